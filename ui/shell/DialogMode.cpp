/*
 * Offers six mode buttons and a file button and passes the pick on as a signal. The constructor
 * builds the widgets and selects the first button; init then sets the kind, the captions and the
 * slot in use. A mode button emits evt_modeClick and leaves the dialog open, while the file button
 * asks for a name, emits evt_click and closes. Each selection goes through choose, which keeps one
 * button selected at a time.
 */
#include "ui/shell/DialogMode.h"

#include "ui/foundation/Label.h"
#include "ui/foundation/PushButtonChoose.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/shell/FileDialogs.h"
#include "ui/shell/LabelStyle.h"
#include "ui/shell/TitleRequests.h"

namespace
{
constexpr int kModeButtonX[DialogMode::kModeButtons] = { 21, 75, 129, 182, 236, 290 };
constexpr int kModeButtonY = 84;
constexpr int kModeButtonSizePx = 36;
} // namespace

DialogMode::DialogMode(QWidget* parent)
    : Dialog(parent)
{
    const QString labelStyle = configuredLabelStyle(QStringLiteral("DialogModeLabel"));
    labelSlot = new Label(this);
    // Taller than their 15-pixel lines and centred on them: a label clips its
    // text, and descenders reach below 15.
    Label::init(labelSlot, QString(), 20, 53, 200, 19, labelStyle);
    labelLine = new Label(this);
    Label::init(labelLine, QString(), 9, 132, 340, 1, labelStyle);
    labelFile = new Label(this);
    Label::init(labelFile, QString(), 20, 149, 200, 19, labelStyle);

    const QString names[kModeButtons] = { tr("M1"), tr("M2"), tr("M3"), tr("M4"), tr("M5"), tr("M6") };
    for (int i = 0; i < kModeButtons; ++i) {
        auto* button = new PushButtonChoose(this);
        // The id is the index plus one, so M1 reports 1 and M6 reports 6.
        PushButtonChoose::init(button, names[i], kModeButtonX[i], kModeButtonY, kModeButtonSizePx,
            kModeButtonSizePx, styleSheetMap.value(QStringLiteral("WidgetDlgMode_ON")),
            styleSheetMap.value(QStringLiteral("WidgetDlgMode_OFF")), i + 1);
        connect(button, &PushButtonChoose::evt_click, this, &DialogMode::on_modeClick);
        modeButtons[i] = button;
    }
    buttonFile = new PushButtonSystem(this);
    initButton(
        buttonFile, QString(), 230, 172, 98, 36, styleSheetMap.value(QStringLiteral("WidgetDlgModeButton")));
    connect(buttonFile, &QPushButton::clicked, this, &DialogMode::on_click);
    choose(modeButtons[0]);
}

void DialogMode::init(int kind_, int currentSlot, const QString& title, const QString& slotCaption,
    const QString& fileCaption, const QString& fileButtonText, int x, int y, int width, int height,
    const QString& style, int unused)
{
    Q_UNUSED(x)
    Q_UNUSED(y)
    Q_UNUSED(style)
    Q_UNUSED(unused)
    resize(width, height);
    kind = kind_;
    initFrame();
    setTitle(title);
    labelSlot->setText(slotCaption);
    labelFile->setText(fileCaption);
    buttonFile->setText(fileButtonText);
    // Slots 2 to 6 map to indexes 1 to 5, so 4 selects M4; 1 and values out of range select M1. No
    // evt_modeClick goes out for this preset.
    const bool known = currentSlot >= 2 && currentSlot <= kModeButtons;
    choose(modeButtons[known ? currentSlot - 1 : 0]);
}

PushButtonChoose* DialogMode::modeButton(int id) const
{
    return id >= 1 && id <= kModeButtons ? modeButtons[id - 1] : nullptr;
}

void DialogMode::choose(PushButtonChoose* button)
{
    // Unselecting comes first, so picking the current button again leaves it selected. current is
    // null only on the constructor's call.
    if (current)
        current->unselect();
    current = button;
    current->select();
}

void DialogMode::on_modeClick()
{
    // sender() is null when the slot is called directly; nothing is chosen then.
    auto* button = qobject_cast<PushButtonChoose*>(sender());
    if (!button)
        return;
    choose(button);
    emit evt_modeClick(button->id());
}

void DialogMode::on_click()
{
    // The answer is emitted as askFileName returns it, before close, so a directly connected
    // receiver runs while the dialog is open. Any other kind only closes.
    if (kind == MODE_DIALOG_CALL)
        emit evt_click(askFileName(FileDialogKind::Open, this, tr("选择"), kModeFileOpenFilter));
    else if (kind == MODE_DIALOG_SAVE)
        emit evt_click(askFileName(FileDialogKind::Save, this, tr("保存"), kModeFileSaveFilter));
    close();
}
