#include "ui/input/WidgetRouteSetting.h"

#include "communication/RequestData.h"
#include "device/SystemData.h"
#include "ui/foundation/DialogReset.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/input/OutputReset.h"
#include "ui/input/WidgetRouteInput.h"

#include <QDebug>

namespace
{
constexpr int kPageWidthPx = 1200;
constexpr int kPageHeightPx = 404;
constexpr int kGridTopPx = 57;

constexpr int kBoxWidthPx = 315;
constexpr int kBoxHeightPx = 194;
constexpr int kBoxButtonY = 130;
constexpr int kBoxButtonWidthPx = 84;
constexpr int kBoxButtonHeightPx = 26;
constexpr int kMessageY = 85;
constexpr int kMessageHeightPx = 25;
} // namespace

WidgetRouteSetting::WidgetRouteSetting(QWidget* parent)
    : Widget(parent)
{
    resize(kPageWidthPx, kPageHeightPx);

    m_routeInput = new WidgetRouteInput(this);
    m_routeInput->move(0, kGridTopPx);
    connect(m_routeInput, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);

    m_resetButton = new PushButtonSystem(this);
    // Wide enough for "Reset": the page's right edge stays where it was.
    initButton(
        m_resetButton, tr("重置"), 1112, 27, 45, 25, styleSheetMap[QStringLiteral("WidgetRouteReset")]);
    connect(m_resetButton, &PushButtonSystem::clicked, this, &WidgetRouteSetting::on_resetClick);
    // The grid registers its focus lists itself, as its cells are made.
}

void WidgetRouteSetting::setVisible(bool visible)
{
    if (visible)
        ensureStyled();
    Widget::setVisible(visible);
}

void WidgetRouteSetting::ensureStyled()
{
    if (m_styled)
        return;
    m_styled = true;
    applyStyleSheet(this, styleSheetMap[QStringLiteral("WidgetRouteMain")]);
    // Its picture covers it to the edge: the channel page under it is not
    // painted again each time this page is.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WidgetRouteSetting::retranslate()
{
    m_resetButton->setText(tr("重置"));
}

void WidgetRouteSetting::on_resetClick()
{
    qDebug() << "重置";
    auto* box = new DialogReset(this);
    const QString buttonStyle = styleSheetMap[QStringLiteral("WidgetDlgButton")];
    auto* clear = new PushButtonSystem(box);
    initButton(clear, tr("清空"), 28, kBoxButtonY, kBoxButtonWidthPx, kBoxButtonHeightPx, buttonStyle);
    auto* defaults = new PushButtonSystem(box);
    initButton(defaults, tr("默认"), 115, kBoxButtonY, kBoxButtonWidthPx, kBoxButtonHeightPx, buttonStyle);
    auto* cancel = new PushButtonSystem(box);
    initButton(cancel, tr("取消"), 202, kBoxButtonY, kBoxButtonWidthPx, kBoxButtonHeightPx, buttonStyle);
    // Accept first, so the box has its result before the reset goes out.
    connect(clear, &PushButtonSystem::clicked, box, &DialogReset::accept);
    connect(defaults, &PushButtonSystem::clicked, box, &DialogReset::accept);
    connect(cancel, &PushButtonSystem::clicked, box, &DialogReset::reject);
    connect(clear, &PushButtonSystem::clicked, this, &WidgetRouteSetting::on_resetClear);
    connect(defaults, &PushButtonSystem::clicked, this, &WidgetRouteSetting::on_resetDefault);

    auto* message = new Label(box);
    message->setAlignment(Qt::AlignCenter);
    box->init(tr("  提示"), 354, 166, kBoxWidthPx, kBoxHeightPx);
    // Centred on the line 90..105, tall enough for the 14px font's line.
    Label::init(message, tr("输出配置清空或恢复默认"), 0, kMessageY, box->width(), kMessageHeightPx,
        styleSheetMap[QStringLiteral("WidgetDlgResetLabel")]);

    if (box->exec() == QDialog::Accepted)
        qDebug() << "确定";
    else
        qDebug() << "取消";
    box->deleteLater(); // its buttons and label go with it
}

void WidgetRouteSetting::on_resetClear()
{
    sendOutputReset(this, kOutputResetClear);
}

void WidgetRouteSetting::on_resetDefault()
{
    sendOutputReset(this, kOutputResetDefaults);
}
