/*
 * Lays seven caption labels over one background label on a strip of fixed size, and can replace
 * their texts after a language change. The constructor fills m_names in the order of the caption
 * table, and retranslate() relies on that order to pair label i with row i.
 */
#include "ui/channels/WidgetBalanceShow.h"

#include "ui/foundation/Label.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QCoreApplication>

namespace
{

constexpr int kWidth = 961;
constexpr int kHeight = 26;
constexpr int kNameY = 6;
constexpr int kNameWidth = 65;
constexpr int kNameHeight = 16;

struct ClassName {
    int x;
    const char* text;
};

// QT_TRANSLATE_NOOP only marks a text for translation; tr() looks it up when it is shown. The
// context must stay equal to the class name, or tr() finds nothing.
const ClassName kClassNames[] = {
    { 63, QT_TRANSLATE_NOOP("WidgetBalanceShow", "超低音") },
    { 234, QT_TRANSLATE_NOOP("WidgetBalanceShow", "低音") },
    { 350, QT_TRANSLATE_NOOP("WidgetBalanceShow", "中低音") },
    { 522, QT_TRANSLATE_NOOP("WidgetBalanceShow", "中音") },
    { 707, QT_TRANSLATE_NOOP("WidgetBalanceShow", "中高音") },
    { 842, QT_TRANSLATE_NOOP("WidgetBalanceShow", "高音") },
    { 911, QT_TRANSLATE_NOOP("WidgetBalanceShow", "超高音") },
};

} // namespace

WidgetBalanceShow::WidgetBalanceShow(QWidget* parent)
    : Widget(parent)
    , m_background(new Label(this))
{
    resize(kWidth, kHeight);
    shareStyleSheets(this, { QStringLiteral("WidgetCarLabelText") });
    Label::init(m_background, QString(), 0, 0, kWidth, kHeight, styleSheetMap["WidgetTopBalancePic"]);
    const QString nameStyle = styleSheetMap["WidgetCarLabelText"];
    for (const ClassName& name : kClassNames) {
        auto* label = new Label(this);
        Label::init(label, tr(name.text), name.x, kNameY, kNameWidth, kNameHeight, nameStyle);
        m_names.append(label);
    }
}

void WidgetBalanceShow::retranslate()
{
    for (int i = 0; i < m_names.size(); ++i)
        m_names[i]->setText(tr(kClassNames[i].text));
}
