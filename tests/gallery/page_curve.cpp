// The EQ editor as a channel page places it: the curve canvas over the band
// panel, twice (the second with the EQ pass on).
#include "communication/RequestData.h"
#include "config/GlobalXMLConfiguration.h"
#include "device/ChannelRecord.h"
#include "tests/gallery/GalleryPages.h"
#include "ui/curve/BandRecord.h"
#include "ui/curve/CurveDataManager.h"
#include "ui/curve/PushButtonEQ.h"
#include "ui/curve/WidgetCurve.h"
#include "ui/curve/WidgetCurveConfig.h"
#include "ui/curve/WidgetOnPainting.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

namespace
{

constexpr int kPageWidthPx = 1200;
constexpr int kPageHeightPx = 404;

struct Band {
    int band;
    float gainDb;
};

// One channel's canvas and band panel, wired as the page frame wires them,
// with the crossover points moved in and a few bands set.
QWidget* buildPage(QWidget* parent, int channel, int y, float highPassHz, float lowPassHz,
    std::initializer_list<Band> bands, quint8 pass)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("curveGalleryPage"));
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet(styleSheetMap[QStringLiteral("WidgetNQGFMain")].replace(
        QStringLiteral("WidgetTop_2"), QStringLiteral("QWidget#curveGalleryPage")));
    page->setGeometry(0, y, kPageWidthPx, kPageHeightPx);

    CurveDataManager* curves = CurveDataManager::instance();
    curves->createCurveData(channel);
    CurveData* curve = curves->curveData(channel);
    curve->addPoint(LPF_POINT_KEY, kLowPassPointId);
    curve->addPoint(HPF_POINT_KEY, kHighPassPointId);

    auto* panel = new WidgetCurveConfig(40 * channel + 13, channel, 31, page);
    panel->move(10, 227);
    auto* frame = new WidgetCurve(channel, page);
    frame->move(13, 10);
    frame->connectBandPanel(panel);
    // Nobody listens to the requests here; free them.
    QObject::connect(panel, &Widget::evt_dataChanged, panel, [](RequestData* data) { delete data; });

    // The bands as a device record brings them.
    unsigned char records[31 * kBandRecordSize];
    for (int n = 1; n <= 31; ++n) {
        float gain = 0.0f;
        for (const Band& b : bands)
            if (b.band == n)
                gain = b.gainDb;
        writeBandRecord(encodeBand(defaultBandFreqHz(n), gain, 1.0f), records + kBandRecordSize * (n - 1));
    }
    panel->applyBandRecords(records, sizeof(records), pass);
    // Crossover values as the crossover panel's readback sets them, once the
    // canvas has built the samples that show them.
    curves->updatePoint(
        channel, LPF_POINT_KEY, kLowPassPointId, CURVE_LOW_PASS_24, 0.64f, 0, lowPassHz, 0, 0, 3);
    curves->updatePoint(
        channel, HPF_POINT_KEY, kHighPassPointId, CURVE_HIGH_PASS_24, 0.64f, 0, highPassHz, 0, 0, 3);
    frame->evt_ConfigPFChanged(LPF_POINT_KEY);
    frame->evt_ConfigPFChanged(HPF_POINT_KEY);
    return page;
}

// A press on a point button, as the user makes it.
void press(PushButtonEQ* button)
{
    const QPoint local(button->width() / 2, button->height() / 2);
    for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        QMouseEvent event(type, local, button->mapToGlobal(local), Qt::LeftButton,
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(button, &event);
    }
}

QWidget* buildCurveWindow()
{
    xmlConfiguration.XMLInit1(QStringLiteral(":/res/xml/K905_460.xml"));
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("curveGallery"));
    window->setAttribute(Qt::WA_StyledBackground);
    window->setStyleSheet(galleryBackgroundSheet(QStringLiteral("QWidget#curveGallery")));
    window->resize(kPageWidthPx, 2 * kPageHeightPx + 8);

    QWidget* first = buildPage(window, 1, 0, 60.0f, 12000.0f, { { 8, 6.0f }, { 18, -4.5f } }, 0);
    buildPage(window, 2, kPageHeightPx + 8, 120.0f, 8000.0f, { { 5, -3.0f }, { 24, 4.5f } }, 1);
    overlayChannels = { 2 };
    // The first page's 1 kHz band pressed: its label and both Q handles show.
    auto* canvas = first->findChild<WidgetOnPainting*>();
    QTimer::singleShot(0, canvas, [canvas] { press(canvas->pointButton(18)); });
    return window;
}

} // namespace

GALLERY_PAGE("curve", [] { return buildCurveWindow(); });
