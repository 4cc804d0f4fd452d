// The two fixed-band EQ panels, 10 and 15 bands, on the curve page's
// background, one above the other.
#include "communication/RequestData.h"
#include "config/GlobalXMLConfiguration.h"
#include "tests/gallery/GalleryPages.h"
#include "ui/curve/CurveDataManager.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/older/FixedBandPanel.h"

#include <QWidget>

namespace
{

constexpr int kPageWidthPx = 1200;
// The step from one panel's top to the next, not the space between them: the panels sit at y 16
// and 216 in a window 400 high.
constexpr int kPanelGapPx = 200;

// One body serves both panel classes, which need only share the constructor arguments used here.
// The channel's curve data is created before its panel, and each call needs its own channel: 1
// gives a first argument of 53, 2 gives 93.
template <typename Panel> void addPanel(QWidget* window, int channel, int y)
{
    CurveDataManager::instance()->createCurveData(channel);
    auto* panel = new Panel(40 * channel + 13, channel, window);
    panel->move(10, y);
    // Nobody listens to the requests here; free them.
    QObject::connect(panel, &Widget::evt_dataChanged, panel, [](RequestData* data) { delete data; });
}

QWidget* buildFixedBands()
{
    xmlConfiguration.XMLInit1(QStringLiteral(":/res/xml/K905_460.xml"));
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("fixedBandGallery"));
    window->setAttribute(Qt::WA_StyledBackground);
    // The selector swapped in must match the object name set above, or the sheet's rules miss this
    // window.
    window->setStyleSheet(styleSheetMap[QStringLiteral("WidgetNQGFMain")].replace(
        QStringLiteral("WidgetTop_2"), QStringLiteral("QWidget#fixedBandGallery")));
    window->resize(kPageWidthPx, 2 * kPanelGapPx);
    addPanel<WidgetCurveConfig_2>(window, 1, 16);
    addPanel<WidgetCurveConfig_3>(window, 2, 16 + kPanelGapPx);
    return window;
}

} // namespace

GALLERY_PAGE("fixed-bands", buildFixedBands);
