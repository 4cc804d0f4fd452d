/*
 * Builds a titled message box on the Dialog frame; textBox() adds its label first, then has init()
 * size and frame the box.
 */
#include "ui/foundation/DialogReset.h"

#include "ui/foundation/Label.h"
#include "ui/foundation/StyleSheetRegistry.h"

namespace
{

constexpr int kTextBoxWidthPx = 315;
constexpr int kTextBoxHeightPx = 130;
constexpr int kTextX = 1;
constexpr int kTextY = 72;

} // namespace

DialogReset::DialogReset(QWidget* parent)
    : Dialog(parent)
{
}

void DialogReset::init(const QString& title, int x, int y, int width, int height)
{
    Q_UNUSED(x)
    Q_UNUSED(y)
    resize(width, height);
    initFrame();
    // Must follow initFrame(): until that has made the title label, setTitle() silently does
    // nothing.
    setTitle(title);
}

DialogReset* DialogReset::textBox(QWidget* parent, const QString& text, int textHeight)
{
    auto* box = new DialogReset(parent);
    auto* label = new Label(box);
    label->setAlignment(Qt::AlignCenter);
    Label::init(label, text, kTextX, kTextY, kTextBoxWidthPx, textHeight,
        styleSheetMap[QStringLiteral("WidgetDlgResetLabel")]);
    box->init(tr("  提示"), 0, 0, kTextBoxWidthPx, kTextBoxHeightPx);
    // With a null parent, deleting the box falls to the caller.
    return box;
}
