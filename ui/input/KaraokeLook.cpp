/*
 * Picks style sheets for the karaoke controls in two ways. A control's sheet comes from the
 * theme's map when it has text there, otherwise from a built-in table keyed by the same names. A
 * caption's sheet is a theme template whose three placeholders are filled from a widget entry of
 * the configuration. Both ways only read the shared map and return a string, so applying the sheet
 * is left to the caller.
 */
#include "ui/input/KaraokeLook.h"

#include "config/GlobalXMLConfiguration.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QHash>

namespace
{
// The switch picture (44 x 17) sits in the right part of its 55 x 38
// button, clear of the group caption that ends just left of the button.
const QHash<QString, QString>& ownSheets()
{
    // Built on the first call and kept for the life of the program, which is why a reference to it
    // can be returned.
    static const QHash<QString, QString> sheets {
        { QStringLiteral("QDoubleSpinBox"),
            QStringLiteral(
                "QDoubleSpinBox { font-family: \"Microsoft YaHei\", \"Noto Sans CJK SC\", sans-serif;"
                " font-size: 12px; color: #FEFEFE; background-color: #1C242B;"
                " border: 1px solid #3B4B57; border-radius: 2px; padding: 0px 4px;"
                " selection-color: #FFFFFF; selection-background-color: #2295FF; }"
                "QDoubleSpinBox:focus { border: 1px solid #2295FF; }"
                "QDoubleSpinBox:disabled { color: #6E6E6E; background-color: #262B33; }") },
        { QStringLiteral("QSlider"),
            QStringLiteral(
                "QSlider { background: transparent; }"
                "QSlider::groove:horizontal { height: 4px; background: #3B4B57; border-radius: 2px; }"
                "QSlider::sub-page:horizontal { background: #2295FF; border-radius: 2px; }"
                "QSlider::handle:horizontal { width: 14px; margin: -5px 0px; border-radius: 7px;"
                " background: #FEFEFE; }"
                "QSlider::sub-page:horizontal:disabled { background: #4A5560; }"
                "QSlider::handle:horizontal:disabled { background: #6E6E6E; }") },
        { QStringLiteral("QFrameLine"),
            QStringLiteral("QFrame { background-color: #3B4B57; border: none; }") },
        { QStringLiteral("PushButtonSwitchKGB_on"),
            QStringLiteral("PushButtonSwitch { border: none; background: transparent; padding-left: 10px;"
                           " image: url(:/res/img/K905_R460_PC/switch_on.png); }") },
        { QStringLiteral("PushButtonSwitchKGB_off"),
            QStringLiteral("PushButtonSwitch { border: none; background: transparent; padding-left: 10px;"
                           " image: url(:/res/img/K905_R460_PC/switch_off.png); }") },
    };
    return sheets;
}
} // namespace

QString karaokeSheet(const QString& key)
{
    // value(), not operator[]: asking must not plant an empty key.
    const QString themed = styleSheetMap.value(key);
    // A theme entry that exists but is empty counts as silent too. A key found in neither place
    // gives an empty string.
    return themed.isEmpty() ? ownSheets().value(key) : themed;
}

QString karaokeCaptionStyle(const QString& widgetEntry)
{
    QString sheet = styleSheetMap.value(QStringLiteral("QLabelKGB"));
    // The general label template stands in when the karaoke one is missing or empty.
    if (sheet.isEmpty())
        sheet = styleSheetMap.value(QStringLiteral("QLabelUniversal"));
    if (sheet.isEmpty())
        return sheet;
    const UIWidgetAttributes entry = xmlConfiguration.GetUIWidgetAttributes(widgetEntry);
    // Each arg() fills the lowest-numbered placeholder left, so the order of the calls is the
    // template's order: size, colour, weight.
    return sheet.arg(entry.qss.value(QStringLiteral("fontSize")))
        .arg(entry.qss.value(QStringLiteral("color")))
        .arg(entry.qss.value(QStringLiteral("fontWeight")));
}
