/*
 * Fills a shared style sheet's placeholders from one configuration record.
 */
#include "ui/shell/LabelStyle.h"

#include "config/GlobalXMLConfiguration.h"
#include "ui/foundation/StyleSheetRegistry.h"

QString configuredLabelStyle(const QString& recordName)
{
    // Order matters: size, colour and weight replace the sheet's numbered place markers, lowest
    // first.
    const UIWidgetAttributes record = xmlConfiguration.GetUIWidgetAttributes(recordName);
    return styleSheetMap.value(QStringLiteral("QLabelUniversal"))
        .arg(record.qss.value(QStringLiteral("fontSize")), record.qss.value(QStringLiteral("color")),
            record.qss.value(QStringLiteral("fontWeight")));
}
