#include "ui/foundation/Dialog.h"

#include "ui/foundation/Label.h"
#include "ui/foundation/PushButtonTitle.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/Widget.h"

Dialog::Dialog(QWidget* parent)
    : QDialog(parent)
{
    applyStyleSheet(this, styleSheetMap.value(QStringLiteral("WidgetDlgMain")));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
}

Dialog::~Dialog()
{
    // QDialog's destructor hides the dialog, and the focus leaving then
    // would reach a dialog already half gone.
    Widget::releaseFocusQuietly(this);
}

void Dialog::initFrame()
{
    const int widthPx = width();
    labelTitle = new Label(this);
    Label::init(labelTitle, QString(), 0, 0, widthPx, kTitleHeightPx,
        styleSheetMap.value(QStringLiteral("WidgetDlgTitle")));
    buttonClose = new PushButtonTitle(this);
    PushButtonTitle::init(buttonClose, QString(), widthPx - kCloseRightOffsetPx, kCloseTopPx, kCloseSizePx,
        kCloseSizePx, styleSheetMap.value(QStringLiteral("WidgetDlgClose")));
    // hide(), not reject(): a running exec() then returns the result last set,
    // which exec() resets to 0, so closing counts as not accepted.
    connect(buttonClose, &PushButtonTitle::clicked, this, &Dialog::hide);
}

void Dialog::setTitle(const QString& title)
{
    if (labelTitle)
        labelTitle->setText(title);
}
