// The main window's construction, forwarding, resize, view switches and
// language, through the real panels.
#include "app/CoreRuntime.h"
#include "device/AttributeTable.h"
#include "device/SystemMessages.h"
#include "simulator/SimulatedHidBackend.h"
#include "tests/support/EventCount.h"
#include "tests/support/MainWindowRecords.h"
#include "tests/support/PostedEvents.h"
#include "tests/support/ProgramState.h"
#include "tests/support/RequestRecorder.h"
#include "tests/support/TextFit.h"
#include "ui/channels/WidgetBalanceShow.h"
#include "ui/channels/WidgetBottom_2.h"
#include "ui/channels/WidgetCar.h"
#include "ui/channels/WidgetChannelItem_2.h"
#include "ui/channels/WidgetChannel_2.h"
#include "ui/channels/WidgetMainValume_2.h"
#include "ui/channels/WidgetPass_2.h"
#include "ui/channels/WidgetTop_2.h"
#include "ui/curve/CurveData.h"
#include "ui/curve/CurveDataManager.h"
#include "ui/curve/InfoShowGroup.h"
#include "ui/curve/PushButtonEQ.h"
#include "ui/curve/WidgetCurve.h"
#include "ui/curve/WidgetCurveConfig.h"
#include "ui/curve/WidgetCurveConfigItem.h"
#include "ui/curve/WidgetOnPainting.h"
#include "ui/foundation/Combobox.h"
#include "ui/foundation/DeviceUiState.h"
#include "ui/foundation/DialogReset.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonChannel.h"
#include "ui/foundation/PushButtonConnect.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/PushButtonSwitchText.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/PushButtonTitle.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/UIGlobalConfig.h"
#include "ui/foundation/UiTiming.h"
#include "ui/foundation/WidgetSliderGroup.h"
#include "ui/input/WidgetRouteInput.h"
#include "ui/input/WidgetRouteInputItem.h"
#include "ui/input/WidgetRouteSetting.h"
#include "ui/shell/DialogLogger.h"
#include "ui/shell/LatePageBuilder.h"
#include "ui/shell/TQ817_MainWindow.h"
#include "ui/shell/WidgetTitle_2.h"

#include <QApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <climits>
#include <cmath>
#include <memory>

using namespace mwtest;

namespace
{

// A page's own edits in the order its focus list holds them: the band rows'
// Q, gain and frequency columns (while the page holds the rows), then the
// crossover panel's.
QList<QWidget*> pageFocusOrder(WidgetTop_2* page)
{
    QList<QWidget*> columns[3];
    for (int n = 1; n <= 31 && page->curveConfig()->holdsRows(); ++n) {
        const QList<QWidget*> edits = page->curveConfig()->row(n)->focusWidgets();
        for (int k = 0; k < 3; ++k)
            columns[k].append(edits.at(k));
    }
    QList<QWidget*> own = columns[0] + columns[1] + columns[2];
    page->passPanel()->appendFocusWidgets(own);
    return own;
}

// The window as the screen shows it, where region is: painted at the
// screen's pixel ratio from the window's origin, so that at a fractional
// factor a widget's edges and glyphs fall on the device pixels they fall on
// there (993 points at 1.1x start 0.3 into a device pixel).
QImage paintedWindow(QWidget* window, const QRegion& region)
{
    const qreal dpr = window->devicePixelRatioF();
    QImage image(QSize(int(std::ceil(window->width() * dpr)), int(std::ceil(window->height() * dpr))),
        QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::black);
    // Where region lies in the window, not moved to the image's corner.
    window->render(&image, region.boundingRect().topLeft(), region);
    return image;
}

// Where a label's text falls on its framed face in shot (a paintedWindow),
// in the widget's device pixels: a pixel is ink when its colour lies a
// quarter of the way or more from face towards text (the antialiasing's
// faint fringe and whatever lies behind are not), and belongs to the frame
// (one point wide) or the face by where its centre lies. Empty when the ink
// lies wholly on the face with room beside it and is centred across to a
// device pixel, else what is wrong.
QString labelOffItsFace(const QImage& shot, const QWidget* widget, const QColor& face, const QColor& text)
{
    const qreal dpr = shot.devicePixelRatio();
    const QRect r(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    const int towards[3]
        = { text.red() - face.red(), text.green() - face.green(), text.blue() - face.blue() };
    const int length = towards[0] * towards[0] + towards[1] * towards[1] + towards[2] * towards[2];
    const auto isInk = [&](QRgb pixel) {
        const int along = (qRed(pixel) - face.red()) * towards[0]
            + (qGreen(pixel) - face.green()) * towards[1] + (qBlue(pixel) - face.blue()) * towards[2];
        return 4 * along >= length;
    };
    // The widget's device pixels along one axis and, among them, the face's.
    struct Span {
        int first = INT_MAX, last = -1, faceFirst = INT_MAX, faceLast = -1;
    };
    const auto span = [dpr](int from, int size) {
        Span s;
        for (int d = int(std::floor(from * dpr)) - 1; d <= int(std::ceil((from + size) * dpr)); ++d) {
            const qreal at = (d + 0.5) / dpr - from;
            if (at < 0 || at >= size)
                continue;
            s.first = qMin(s.first, d);
            s.last = d;
            if (at >= 1 && at < size - 1) {
                s.faceFirst = qMin(s.faceFirst, d);
                s.faceLast = d;
            }
        }
        return s;
    };
    const Span xs = span(r.x(), r.width());
    const Span ys = span(r.y(), r.height());
    QRect ink;
    for (int y = ys.first; y <= ys.last; ++y)
        for (int x = xs.first; x <= xs.last; ++x)
            if (isInk(shot.pixel(x, y)))
                ink |= QRect(x, y, 1, 1);
    const QRect onFace(QPoint(xs.faceFirst, ys.faceFirst), QPoint(xs.faceLast, ys.faceLast));
    const int leftClear = ink.left() - onFace.left();
    const int rightClear = onFace.right() - ink.right();
    // A text too large for its face is clipped to it and fills it, so
    // some face must show beside the ink each way.
    const bool room
        = leftClear + rightClear > 0 && (ink.top() > onFace.top() || ink.bottom() < onFace.bottom());
    if (!ink.isNull() && onFace.contains(ink) && room && std::abs(leftClear - rightClear) <= 1)
        return {};
    return QStringLiteral("ink x %1-%2 y %3-%4 on a face x %5-%6 y %7-%8 (device pixels)")
        .arg(ink.left())
        .arg(ink.right())
        .arg(ink.top())
        .arg(ink.bottom())
        .arg(onFace.left())
        .arg(onFace.right())
        .arg(onFace.top())
        .arg(onFace.bottom());
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void construction();
    void withoutDevice();
    void forwarding_data();
    void forwarding();
    void resizeDoubles();
    void latePagesFollowTheFirstFrame();
    void latePagesArePaintedAhead();
    void recordOnHiddenPageIsPaintedAhead();
    void firstNeedBuildsWhatItNeeds_data();
    void firstNeedBuildsWhatItNeeds();
    void latePageFitsTheWindow();
    void graphicViewFirstShownFitsTheWindow();
    void latePageRepaintsNothingInView();
    void noSmallerThanDesign();

    void channelSelection();
    void bandRowsFollowThePageInView();
    void routeSwitchWithChannelChange();
    void focusListsWalkWhole_data();
    void focusListsWalkWhole();
    void tabStopsOnlyWhereTheFocusShows();
    void overlays();
    void pointInfoHiddenUntilABandIsPressed();
    void dspSwitch_data();
    void dspSwitch();
    void logWindowKeys_data();
    void logWindowKeys();
    void resetUiSendsEmptyLinkMatrix();
    void closedWhileTyping_data();
    void closedWhileTyping();

    void language();
    void englishInTheMaximisedWindowKeepsTheTitleBar();
    void qtTextsFollowTheLanguage();
    void deviceNameReadsOnTheTitle();

private:
    void makeWindow();
    // Made and shown with nothing built between events: what a test needs
    // is made on first need.
    bool showBuiltOnNeed();
    // From the current list's first widget, which has the focus, Right walks
    // expected in order and wraps to its first again.
    void walkRight(const QList<QWidget*>& expected, const QString& name);
    std::unique_ptr<TQ817_MainWindow> window;
};

void TestMainWindow::initTestCase()
{
    CoreRuntime::readConfiguration();
    loadStyleSheets();
}

void TestMainWindow::init()
{
    resetProgramState();
    platform::setHidBackend(platform::SimulatedHidBackend::withOneDsp());
}

void TestMainWindow::cleanup()
{
    window.reset();
    platform::setHidBackend(nullptr);
}

void TestMainWindow::makeWindow()
{
    window = std::make_unique<TQ817_MainWindow>();
}

bool TestMainWindow::showBuiltOnNeed()
{
    uiTiming().lateBuild = false;
    makeWindow();
    window->show();
    return QTest::qWaitForWindowExposed(window.get());
}

void TestMainWindow::construction()
{
    makeWindow();
    TQ817_MainWindow& w = *window;
    QCOMPARE(w.size(), QSize(1200, 700));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(w.windowTitle(), QStringLiteral("ZQF402-775T 调音软件"));

    QCOMPARE(w.titleBar()->geometry(), QRect(0, 0, 1200, 55));
    QCOMPARE(w.bottomPanel()->pos(), QPoint(0, 463));
    QCOMPARE(w.routingPage()->pos(), QPoint(8, 56));
    QVERIFY(w.routingPage()->isHidden());
    for (int c = 1; c <= 12; ++c) {
        QVERIFY(w.buildPageIfMissing(c));
        QCOMPARE(w.buildPageIfMissing(c)->pos(), QPoint(0, 56));
        QCOMPARE(w.buildPageIfMissing(c)->isHidden(), c != 1);
        // Each strip got its page's PEQ pass switch.
        QCOMPARE(w.bottomPanel()->channelPanel()->strip(c)->passSwitch(),
            w.buildPageIfMissing(c)->curveConfig()->passSwitch());
    }
    QCOMPARE(w.selectedChannel(), 1);
    QCOMPARE(w.selectedPage(), w.buildPageIfMissing(1));
    QCOMPARE(UIGlobalConfig::instance()->currentList(), UIGlobalConfig::instance()->focusList(1));
    QVERIFY(UIGlobalConfig::instance()->isUiReady());

    QCOMPARE(w.overlayButtons().size(), 12);
    QRegion overlayArea;
    for (int i = 1; i <= 12; ++i) {
        PushButtonSwitch* b = w.overlayButtons().at(i - 1);
        QCOMPARE(b->geometry(), QRect(993, 52 + 14 * i, 28, 13));
        QCOMPARE(b->text(), QStringLiteral("CH%1").arg(i));
        QCOMPARE(b->value(), 0);
        QCOMPARE(int(b->attrId()), i);
        QVERIFY(b->lookSheet().contains(QStringLiteral("#232C36")));
        overlayArea += b->geometry();
    }
    // Each label whole on its face and centred, as the window paints it: the
    // widest, "CH10" to "CH12", leave one point a side at 1x, and at an odd
    // factor the rounding to device pixels may take that from one side.
    const QImage shot = paintedWindow(&w, overlayArea);
    for (PushButtonSwitch* b : w.overlayButtons()) {
        const QString off = labelOffItsFace(shot, b, QColor(0x23, 0x2c, 0x36), QColor(0x57, 0x57, 0x57));
        QVERIFY2(off.isEmpty(), qPrintable(b->text() + QStringLiteral(": ") + off));
    }
    QTest::mouseClick(w.overlayButtons().at(6), Qt::LeftButton);
    QVERIFY(w.overlayButtons().at(6)->lookSheet().contains(QLatin1String(channelColors[6])));

    QVERIFY(w.startTimer()->isActive());
    QCOMPARE(w.startTimer()->interval(), 100);
    QVERIFY(!w.transferNoticeTimer()->isActive());
    QCOMPARE(w.transferNoticeTimer()->interval(), 2000);
    QVERIFY(w.transferNotice() && w.transferNotice()->isHidden());

    // One simulated device attached: "USB1", connect enabled.
    QCOMPARE(w.attachedDeviceCount(), 1);
    QVERIFY(w.titleBar()->connectButtonWidget()->isEnabled());

    // The start-up timer fires once.
    QTRY_VERIFY(!w.startTimer()->isActive());
}

void TestMainWindow::withoutDevice()
{
    platform::setHidBackend(std::make_shared<platform::SimulatedHidBackend>());
    makeWindow();
    QCOMPARE(window->attachedDeviceCount(), 0);
    QVERIFY(!window->titleBar()->connectButtonWidget()->isEnabled());
    // Only the connect button: the rest of the bar stays usable.
    QVERIFY(window->titleBar()->optionsButtonWidget()->isEnabled());
    QVERIFY(window->titleBar()->isEnabled());
    QCOMPARE(window->titleBar()->usbComboWidget()->count(), 0);
}

void TestMainWindow::forwarding_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("systemFunctions"); // the panel relays them too
    QTest::newRow("title bar") << "title" << true;
    QTest::newRow("a strip") << "strip" << false;
    QTest::newRow("page 7 band panel") << "page7" << true;
    QTest::newRow("routing grid") << "route" << false;
    QTest::newRow("routing page") << "routePage" << true;
    QTest::newRow("car view") << "car" << true;
}

void TestMainWindow::forwarding()
{
    QFETCH(QString, source);
    QFETCH(bool, systemFunctions);
    makeWindow();
    Widget* from = nullptr;
    if (source == QLatin1String("title"))
        from = window->titleBar();
    else if (source == QLatin1String("strip"))
        from = window->bottomPanel()->channelPanel()->strip(4);
    else if (source == QLatin1String("page7"))
        from = window->buildPageIfMissing(7)->curveConfig();
    else if (source == QLatin1String("route"))
        from = window->routingPage()->routeInput();
    else if (source == QLatin1String("routePage"))
        from = window->routingPage();
    else
        from = window->bottomPanel()->carView();
    QVERIFY(from);

    QList<RequestData*> data;
    QList<SystemData*> systems;
    connect(window.get(), &TQ817_MainWindow::evt_dataChanged, this, [&](RequestData* d) { data.append(d); });
    connect(window.get(), &TQ817_MainWindow::evt_systemFunc, this,
        [&](SystemData* d, bool isEmit) { systems.append(isEmit ? nullptr : d); });

    auto* request = new RequestData;
    request->attrId = ATTR_MASTER_VOLUME;
    emit from->evt_dataChanged(request);
    QCOMPARE(data.size(), 1);
    QCOMPARE(data.first(), request);
    delete request;
    if (!systemFunctions)
        return;
    SystemData* function = makeRequest(SYSTEM_FUNC_READ_ALL);
    emit from->evt_systemFunc(function, false);
    QCOMPARE(systems.size(), 1);
    QCOMPARE(systems.first(), function);
    freeResult(function);
}

void TestMainWindow::resizeDoubles()
{
    QVERIFY(showBuiltOnNeed());
    TQ817_MainWindow& w = *window;
    w.on_channelChecked(5);

    QVector<QRect> before;
    const QList<QWidget*> children = w.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        before.append(child->geometry());
    QVector<QSize> canvases;
    QVector<int> setups;
    for (int c = 1; c <= 12; ++c) {
        canvases.append(w.buildPageIfMissing(c)->curveFrame()->canvas()->size());
        setups.append(w.buildPageIfMissing(c)->curveFrame()->canvas()->setupCount());
    }

    w.resize(2400, 1400);
    QTRY_COMPARE(w.size(), QSize(2400, 1400));
    for (int i = 0; i < children.size(); ++i) {
        if (children[i]->isWindow())
            continue;
        const QRect b = before[i];
        QCOMPARE(children[i]->geometry(), QRect(b.x() * 2, b.y() * 2, b.width() * 2, b.height() * 2));
    }
    QCOMPARE(w.overlayButtons().last()->geometry(), QRect(1986, 440, 56, 26));
    const WidgetOnPainting* inView = w.builtPage(5)->curveFrame()->canvas();
    QCOMPARE(inView->size(), canvases[4] * 2);
    const PlotGeometry plot = CurveData::plotGeometryFor(inView->width(), inView->height());
    for (int c = 1; c <= 12; ++c) {
        // Every channel's curve where the overlays draw it, page laid out or not.
        const CurveData* curve = CurveDataManager::instance()->curveData(c);
        QCOMPARE(curve->geometry().left, plot.left);
        QCOMPARE(curve->geometry().top, plot.top);
        QCOMPARE(curve->plotWidth(), plot.plotWidth);
        QCOMPARE(curve->plotHeight(), plot.plotHeight);
        QCOMPARE(curve->freqToX(1000.0f), CurveDataManager::instance()->curveData(5)->freqToX(1000.0f));
        QCOMPARE(w.builtPage(c)->isVisible(), c == 5);
        // The one set of band rows is on the page in view.
        QCOMPARE(w.builtPage(c)->curveConfig()->holdsRows(), c == 5);
    }
    QCOMPARE(w.selectedPage(), w.builtPage(5));
    QVERIFY(!w.routingPage()->routeInput()->cellsBuilt());
    // A hidden page is laid out, its canvas set up, when it is next shown.
    for (int c = 1; c <= 12; ++c) {
        WidgetOnPainting* canvas = w.builtPage(c)->curveFrame()->canvas();
        if (c != 5)
            QCOMPARE(canvas->setupCount(), setups[c - 1]);
        w.on_channelChecked(c);
        QCOMPARE(canvas->size(), canvases[c - 1] * 2);
        QVERIFY2(canvas->setupCount() > setups[c - 1], qPrintable(QStringLiteral("canvas %1").arg(c)));
    }
    w.on_channelChecked(5);

    // Rows and cells made at this size sit where they would had they been
    // there from the start.
    const QRect row5 = w.buildPageIfMissing(5)->curveConfig()->row(7)->geometry();
    const QRect edit5 = w.buildPageIfMissing(5)->curveConfig()->row(7)->gainEdit()->geometry();
    w.on_channelChecked(9);
    WidgetCurveConfigItem* row9 = w.buildPageIfMissing(9)->curveConfig()->row(7);
    QCOMPARE(row9->geometry(), row5);
    QCOMPARE(row9->gainEdit()->geometry(), edit5);
    QVERIFY(row9->isVisible());
    // Over its own page's band panel, where a row of that panel would sit.
    WidgetCurveConfig* bands9 = w.buildPageIfMissing(9)->curveConfig();
    QCOMPARE(row9->mapTo(&w, QPoint()) - bands9->mapTo(&w, QPoint()), QPoint((38 + 6 * 31) * 2, 0));
    w.on_routeSwitch(true);
    const QList<WidgetRouteInputItem*> cells = w.routingPage()->routeInput()->rowCells(3);
    QCOMPARE(cells.at(4)->geometry(), QRect(120 * 2, 28 * 3 * 2, 54 * 2, 27 * 2));
    QVERIFY(cells.at(4)->lineEdit()->isVisible());
    QCOMPARE(cells.at(4)->lineEdit()->size(), QSize(54 * 2, 27 * 2));
}

// The page in view is built with the window, with the one set of band rows;
// the other eleven pages and the routing cells follow between events once
// the first frame is out, wired and listed as if built with it, and sending
// nothing.
void TestMainWindow::latePagesFollowTheFirstFrame()
{
    makeWindow();
    TQ817_MainWindow& w = *window;
    RequestRecorder rec;
    rec.watch(&w);
    QCOMPARE(w.findChildren<WidgetTop_2*>().size(), 1);
    QVERIFY(!w.allPagesBuilt());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    WidgetRouteInput* grid = w.routingPage()->routeInput();
    QTRY_VERIFY_WITH_TIMEOUT(w.latePages()->finished(), 30000);
    QVERIFY(grid->cellsBuilt());
    QVERIFY(w.allPagesBuilt());

    const QList<QWidget*> bottom = w.bottomPanel()->focusWidgets();
    WidgetChannel_2* strips = w.bottomPanel()->channelPanel();
    for (int c = 1; c <= 12; ++c) {
        WidgetTop_2* page = w.buildPageIfMissing(c);
        QCOMPARE(page->geometry(), QRect(0, 56, 1200, 404));
        QCOMPARE(page->isHidden(), c != 1);
        // Under the routing page, the bottom panel and the overlay buttons.
        QVERIFY(w.children().indexOf(page) < w.children().indexOf(w.routingPage()));
        WidgetCurveConfig* bands = page->curveConfig();
        QCOMPARE(bands->holdsRows(), c == 1);
        QCOMPARE(strips->strip(c)->passSwitch(), bands->passSwitch());
        QCOMPARE(UIGlobalConfig::instance()->focusList(c), pageFocusOrder(page) + bottom);
    }
    QCOMPARE(UIGlobalConfig::instance()->focusList(ROUTE_FOCUS_HIGH), grid->focusHigh() + bottom);
    QCOMPARE(rec.count(), 0);
    QVERIFY(rec.systems().isEmpty());
}

// After the late pieces, a hidden page has had its first paint off screen
// (its style rules are computed), and it keeps nothing that paint drew: one
// canvas frame serves the pages, held by the page in view.
void TestMainWindow::latePagesArePaintedAhead()
{
    makeWindow();
    TQ817_MainWindow& w = *window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY_WITH_TIMEOUT(w.latePages()->finished(), 30000);
    // The last page painted ahead; the pages before it are done.
    WidgetOnPainting* last = w.buildPageIfMissing(12)->curveFrame()->canvas();
    QTRY_VERIFY_WITH_TIMEOUT(last->frameRenders() > 0, 30000);

    WidgetTop_2* page = w.buildPageIfMissing(7);
    WidgetOnPainting* canvas = page->curveFrame()->canvas();
    QVERIFY(page->isHidden());
    QCOMPARE(canvas->frameRenders(), 1);
    QVERIFY(!canvas->keepsFrame());
    QVERIFY(!w.buildPageIfMissing(1)->curveFrame()->canvas()->keepsFrame());
    EventCount paints(QEvent::Paint);
    canvas->installEventFilter(&paints);
    w.on_channelChecked(7);
    QTRY_VERIFY(paints.count > 0);
    QVERIFY(canvas->frameRenders() >= 2);
    // The page in view takes the frame from the last page painted ahead
    // (whose later parts may still be running), and draws from it after.
    canvas->repaint();
    QVERIFY(canvas->keepsFrame());
    QVERIFY(!last->keepsFrame());
    const int rendered = canvas->frameRenders();
    canvas->repaint();
    QCOMPARE(canvas->frameRenders(), rendered);
}

// A record for a hidden page changes what it draws; the page is painted
// ahead again, so its next view still only shows.
void TestMainWindow::recordOnHiddenPageIsPaintedAhead()
{
    makeWindow();
    TQ817_MainWindow& w = *window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY_WITH_TIMEOUT(w.latePages()->finished(), 30000);
    WidgetOnPainting* canvas = w.builtPage(7)->curveFrame()->canvas();
    QTRY_COMPARE(canvas->frameRenders(), 1);

    w.on_updateUi(recordReply(ATTR_MODULE_INFO, 7, distinctChannelRecord(7, delayStep().ms)));
    QTRY_COMPARE_WITH_TIMEOUT(canvas->frameRenders(), 2, 30000);
    QTRY_VERIFY(w.latePages()->finished());
    EventCount paints(QEvent::Paint);
    canvas->installEventFilter(&paints);
    w.on_channelChecked(7);
    QTRY_VERIFY(paints.count > 0);
    QCOMPARE(canvas->frameRenders(), 2);
}

void TestMainWindow::firstNeedBuildsWhatItNeeds_data()
{
    QTest::addColumn<QString>("need");
    QTest::addColumn<QList<int>>("built");
    QTest::newRow("a key") << "key" << QList<int> { 1 };
    QTest::newRow("a click on an overlay button") << "overlay" << QList<int> { 1 };
    QTest::newRow("a channel record from the device") << "record" << QList<int> { 1 };
    QTest::newRow("a strip's speaker type") << "speaker" << QList<int> { 1, 7 };
    QTest::newRow("a channel's page") << "channel" << QList<int> { 1, 7 };
    QTest::newRow("a linked member's pass") << "pass" << QList<int> { 1, 7 };
}

// Until the pages are built between events, what the user or the device
// does builds only the pages it shows or hands a control to; a record goes
// to the model, and the page shows it when built.
void TestMainWindow::firstNeedBuildsWhatItNeeds()
{
    QFETCH(QString, need);
    QFETCH(QList<int>, built);
    QVERIFY(showBuiltOnNeed());
    TQ817_MainWindow& w = *window;
    RequestRecorder rec;
    rec.watch(&w);
    QByteArray record = distinctChannelRecord(7, delayStep().ms);
    record[kRecPass] = 1;
    if (need == "key") {
        QTest::keyClick(&w, Qt::Key_Escape);
    } else if (need == "overlay") {
        QTest::mouseClick(w.overlayButtons().at(6), Qt::LeftButton);
        QCOMPARE(overlayChannels, QList<int> { 7 });
    } else if (need == "record") {
        w.on_updateUi(recordReply(ATTR_MODULE_INFO, 7, record));
    } else if (need == "speaker") {
        emit w.bottomPanel()->evt_freqTypeChanged(7, 3);
    } else if (need == "channel") {
        QTest::mouseClick(w.bottomPanel()->channelPanel()->strip(7)->channelButton(), Qt::LeftButton);
        QCOMPARE(w.selectedChannel(), 7);
    } else {
        QByteArray block = systemBlock("DSP");
        for (int c = 1; c <= 12; ++c) {
            const quint16 word = c == 1 || c == 7 ? quint16(0x0041) : quint16(1 << (c - 1));
            block[36 + 2 * (c - 1)] = char(word & 0xFF);
            block[36 + 2 * (c - 1) + 1] = char(word >> 8);
        }
        w.on_updateUi(recordReply(ATTR_MODULE_INFO, 0, block));
        QTest::mouseClick(w.selectedPage()->curveConfig()->passSwitch(), Qt::LeftButton);
    }
    QList<int> pages;
    for (int c = 1; c <= 12; ++c) {
        if (w.builtPage(c))
            pages << c;
    }
    QCOMPARE(pages, built);
    if (need == "record")
        QCOMPARE(w.buildPageIfMissing(7)->curveConfig()->passValue(), 1);
    if (need == "pass") {
        // Both members' pass switched and sent.
        QCOMPARE(w.builtPage(7)->curveConfig()->passValue(), 1);
        QCOMPARE(rec.count(), 2);
    }
    if (need == "speaker") {
        // The low speaker's presets: high-pass at the lowest crossover.
        QCOMPARE(w.builtPage(7)->passPanel()->highFrequency(), deviceConfigFloat(CONFIG_LOWEST_CROSSOVER));
    }
}

// A page first built after a resize sits, with its rows and canvas, where
// it would had it been built with the window.
void TestMainWindow::latePageFitsTheWindow()
{
    QVERIFY(showBuiltOnNeed());
    TQ817_MainWindow& w = *window;
    w.resize(2400, 1400);
    QTRY_COMPARE(w.size(), QSize(2400, 1400));
    QVERIFY(!w.allPagesBuilt());
    WidgetTop_2* early = w.buildPageIfMissing(1);
    WidgetTop_2* late = w.buildPageIfMissing(9);
    QCOMPARE(late->geometry(), early->geometry());
    QCOMPARE(late->curveFrame()->canvas()->geometry(), early->curveFrame()->canvas()->geometry());
    QCOMPARE(late->passPanel()->geometry(), early->passPanel()->geometry());
    // The rows it takes over sit where they sat on the page in view.
    const QRect row = early->curveConfig()->row(7)->geometry();
    const QRect edit = early->curveConfig()->row(7)->gainEdit()->geometry();
    w.on_channelChecked(9);
    QCOMPARE(late->curveConfig()->row(7)->geometry(), row);
    QCOMPARE(late->curveConfig()->row(7)->gainEdit()->geometry(), edit);
    QVERIFY(late->curveConfig()->row(7)->isVisible());
}

// The graphic view's names are built when that view is first shown: in a
// window already enlarged they sit where they would had they been there
// from the start, on a page built with the window and on one built later.
void TestMainWindow::graphicViewFirstShownFitsTheWindow()
{
    QVERIFY(showBuiltOnNeed());
    TQ817_MainWindow& w = *window;
    w.resize(2400, 1400);
    QTRY_COMPARE(w.size(), QSize(2400, 1400));
    WidgetTop_2* early = w.buildPageIfMissing(1);
    QVERIFY(!early->balanceShow());
    w.on_balanceClicked(true);
    QVERIFY(early->balanceShow() && early->balanceShow()->isVisible());
    QCOMPARE(early->balanceShow()->geometry(), QRect(96, 384, 1922, 52));
    QCOMPARE(early->balanceShow()->names().first()->geometry(), QRect(126, 12, 130, 32));
    QVERIFY(!early->balanceLine()->isVisible());

    WidgetTop_2* late = w.buildPageIfMissing(9);
    QVERIFY(late->balanceShow() && late->balanceShow()->isVisibleTo(late));
    QCOMPARE(late->balanceShow()->geometry(), early->balanceShow()->geometry());
    QCOMPARE(
        late->balanceShow()->names().last()->geometry(), early->balanceShow()->names().last()->geometry());
    w.on_balanceClicked(false);
    QVERIFY(!late->balanceShow()->isVisibleTo(late));
    QVERIFY(late->balanceLine()->isVisibleTo(late));
}

// A page built while another is in view, over it in the window, repaints
// nothing of it: twelve late pages would otherwise repaint the one in view
// eleven times while the window settles.
void TestMainWindow::latePageRepaintsNothingInView()
{
    QVERIFY(showBuiltOnNeed());
    TQ817_MainWindow& w = *window;
    EventCount paints(QEvent::Paint);
    WidgetTop_2* inView = w.buildPageIfMissing(1);
    inView->installEventFilter(&paints);
    // Settled: the start-up timer's repaint done, no edit with a blinking
    // cursor (activation gives band 1's edit the focus), and every update
    // asked so far painted.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTRY_VERIFY(!w.startTimer()->isActive());
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    QCoreApplication::sendPostedEvents();
    paints.count = 0;

    WidgetTop_2* late = w.buildPageIfMissing(7);
    QTest::qWait(100);
    QCOMPARE(paints.count, 0);
    QVERIFY(w.children().indexOf(late) < w.children().indexOf(w.routingPage()));
    QCOMPARE(late->geometry(), inView->geometry());

    // The check itself sees a repaint of the page in view.
    inView->update();
    QTRY_VERIFY(paints.count > 0);
}

// Fonts keep their size while the layout scales, so below the design an
// edit would scroll the start of its number away ("0.0dB" for -10.0 dB).
// Where the design does not fit a screen the program draws at a smaller
// factor instead: the minimum is the design in points at every factor, and
// in device pixels the design times the factor, exactly.
void TestMainWindow::noSmallerThanDesign()
{
    makeWindow();
    TQ817_MainWindow& w = *window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    WidgetMainValume_2* volume = w.bottomPanel()->volumeStrip();
    volume->setVolume(-10.0f);
    const QRect design = volume->volumeEdit()->geometry();

    w.resize(900, 525);
    QCoreApplication::processEvents();
    QCOMPARE(w.size(), QSize(1200, 700));
    QCOMPARE(w.minimumSize(), QSize(1200, 700));
    const qreal factor = w.windowHandle()->devicePixelRatio();
    QCOMPARE(factor, qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());
    QCOMPARE(w.grab().size(), QSize(1200, 700) * factor);
    LineEditNum* edit = volume->volumeEdit();
    QCOMPARE(edit->geometry(), design);
    QCOMPARE(edit->text(), QStringLiteral("-10.0dB"));
    QVERIFY(edit->fontMetrics().horizontalAdvance(edit->text()) <= edit->contentsRect().width());
}

void TestMainWindow::channelSelection()
{
    makeWindow();
    RequestRecorder rec;
    rec.watch(window.get());
    // Through a strip's channel button, as the user picks a channel.
    QTest::mouseClick(window->bottomPanel()->channelPanel()->strip(7)->channelButton(), Qt::LeftButton);
    QCOMPARE(window->selectedChannel(), 7);
    for (int c = 1; c <= 12; ++c)
        QCOMPARE(window->buildPageIfMissing(c)->isHidden(), c != 7);
    QCOMPARE(UIGlobalConfig::instance()->currentList(), UIGlobalConfig::instance()->focusList(7));
    QCOMPARE(CurveDataManager::instance()->currentChannel(), 7);
    // A channel without a page changes nothing.
    window->on_channelChecked(13);
    window->on_channelChecked(0);
    QCOMPARE(window->selectedChannel(), 7);
    QVERIFY(window->buildPageIfMissing(7)->isVisibleTo(window.get()));
}

// One set of band rows serves the pages. A click on another channel takes
// text typed and not entered to the channel it was typed for; the rows then
// show, and send, the channel in view.
void TestMainWindow::bandRowsFollowThePageInView()
{
    makeWindow();
    TQ817_MainWindow& w = *window;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    RequestRecorder rec;
    rec.watch(&w);
    auto bandId = [](int channel, int band) { return 40 * channel + 12 + band; };
    CurveDataManager* curves = CurveDataManager::instance();
    curves->updatePoint(5, 9, kBandPointId, CURVE_PEAK, 2.0f, -4.0f, 125.0f, 0.0f, 0, 0);

    WidgetCurveConfigItem* row = w.buildPageIfMissing(1)->curveConfig()->row(9);
    LineEditNum* gain = row->gainEdit();
    gain->setFocus();
    QTRY_VERIFY(gain->hasFocus());
    gain->selectAll();
    QTest::keyClicks(gain, QStringLiteral("3"));
    QCOMPARE(rec.count(), 0);

    QTest::mouseClick(w.bottomPanel()->channelPanel()->strip(5)->channelButton(), Qt::LeftButton);
    QCOMPARE(w.selectedChannel(), 5);
    QCOMPARE(rec.count(), 1);
    QCOMPARE(rec.forAttr(bandId(1, 9)).size(), 1);
    QCOMPARE(quint8(rec.forAttr(bandId(1, 9)).first().payload.at(4)), quint8(150));
    QCOMPARE(curves->pointData(1, 9)->gain, 3.0f);
    WidgetCurveConfig* bands = w.buildPageIfMissing(5)->curveConfig();
    QCOMPARE(bands->row(9), row);
    QVERIFY(row->isVisible());
    QVERIFY(!w.buildPageIfMissing(1)->curveConfig()->holdsRows());
    QCOMPARE(gain->text(), QStringLiteral("-4.0"));
    QCOMPARE(row->freqEdit()->value(), 125.0f);
    QCOMPARE(row->qEdit()->value(), 2.0f);
    QCOMPARE(UIGlobalConfig::instance()->currentList().first(), bands->row(1)->qEdit());
    // A click finds what lies under it: the rows, and beside them the page's own switch and button.
    auto hit
        = [&w](QWidget* target) { return w.childAt(target->mapTo(&w, target->rect().center())) == target; };
    QVERIFY(hit(bands->passSwitch()));
    QVERIFY(hit(bands->resetButton()));
    QVERIFY(hit(bands->row(1)->gainEdit()));
    QVERIFY(hit(bands->row(31)->qEdit()));

    gain->setFocus();
    gain->selectAll();
    QTest::keyClicks(gain, QStringLiteral("6"));
    QTest::keyClick(gain, Qt::Key_Return);
    QCOMPARE(rec.count(), 2);
    QCOMPARE(rec.forAttr(bandId(5, 9)).size(), 1);
    QCOMPARE(curves->pointData(5, 9)->gain, 6.0f);
    QCOMPARE(curves->pointData(1, 9)->gain, 3.0f);
}

void TestMainWindow::routeSwitchWithChannelChange()
{
    makeWindow();
    TQ817_MainWindow& w = *window;
    w.show();
    // The title bar's route switch, clicked as the user does.
    QTest::mouseClick(w.titleBar()->routeSwitchWidget(), Qt::LeftButton);
    QVERIFY(w.routingPage()->isVisible());
    for (PushButtonSwitch* b : w.overlayButtons())
        QVERIFY(b->isHidden());
    QVERIFY(!UIGlobalConfig::instance()->mainList().isEmpty());
    QCOMPARE(UIGlobalConfig::instance()->currentList(), UIGlobalConfig::instance()->mainList());

    w.on_channelChecked(4);
    QCOMPARE(w.selectedChannel(), 4);
    QVERIFY(w.buildPageIfMissing(4)->isVisible());
    QVERIFY(w.routingPage()->isVisible());
    QCOMPARE(UIGlobalConfig::instance()->currentList(), UIGlobalConfig::instance()->focusList(4));

    QTest::mouseClick(w.titleBar()->routeSwitchWidget(), Qt::LeftButton);
    QVERIFY(w.routingPage()->isHidden());
    for (PushButtonSwitch* b : w.overlayButtons())
        QVERIFY(b->isVisible());
    QCOMPARE(UIGlobalConfig::instance()->currentList(), UIGlobalConfig::instance()->focusList(4));
}

void TestMainWindow::walkRight(const QList<QWidget*>& expected, const QString& name)
{
    QCOMPARE(UIGlobalConfig::instance()->currentList().size(), expected.size());
    QVERIFY2(QApplication::focusWidget() == expected.first(), qPrintable(name));
    for (int i = 1; i <= expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QVERIFY2(QApplication::focusWidget() == expected.at(i % expected.size()),
            qPrintable(QStringLiteral("%1, step %2").arg(name).arg(i)));
    }
}

void TestMainWindow::focusListsWalkWhole_data()
{
    QTest::addColumn<bool>("routingFirst");
    QTest::newRow("routing page shown first") << true;
    QTest::newRow("channel pages shown first") << false;
}

// Every list is its page's own edits and then the 25 of the bottom panel
// (master volume, twelve gains, twelve delays), whichever page the user
// opened first: the routing cells and band rows are made at first show.
// Tab goes round the window through the boxes that show the focus (edits
// and lists), never to a slider, which marks none; every edit of the page
// in view is on the way.
void TestMainWindow::tabStopsOnlyWhereTheFocusShows()
{
    QVERIFY(showBuiltOnNeed());
    TQ817_MainWindow& w = *window;
    // Leaving a crossover box that shows "OFF" sends its corner again.
    RequestRecorder rec;
    rec.watch(&w);
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const QList<QWidget*> pageEdits = pageFocusOrder(w.buildPageIfMissing(1));
    QWidget* first = pageEdits.first();
    first->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), first);
    QSet<QWidget*> visited;
    for (QWidget* focused = first; visited.size() < 1000;) {
        visited.insert(focused);
        QVERIFY2(qobject_cast<LineEditNum*>(focused) || qobject_cast<Combobox*>(focused),
            qPrintable(QStringLiteral("Tab stopped on a %1 in a %2")
                           .arg(QString::fromLatin1(focused->metaObject()->className()),
                               QString::fromLatin1(focused->parentWidget()->metaObject()->className()))));
        QTest::keyClick(focused, Qt::Key_Tab);
        focused = QApplication::focusWidget();
        QVERIFY(focused);
        if (focused == first)
            break;
    }
    for (QWidget* edit : pageEdits)
        QVERIFY(visited.contains(edit));
}

void TestMainWindow::focusListsWalkWhole()
{
    QFETCH(bool, routingFirst);
    makeWindow();
    TQ817_MainWindow& w = *window;
    // Leaving a crossover box that shows "OFF" sends its corner again.
    RequestRecorder rec;
    rec.watch(&w);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    WidgetChannel_2* strips = w.bottomPanel()->channelPanel();
    PushButtonSwitch* routeSwitch = w.titleBar()->routeSwitchWidget();
    auto showChannel = [&](int c) { QTest::mouseClick(strips->strip(c)->channelButton(), Qt::LeftButton); };
    if (routingFirst) {
        QTest::mouseClick(routeSwitch, Qt::LeftButton);
        QTest::mouseClick(routeSwitch, Qt::LeftButton);
    }
    for (int c = 12; c >= 1; --c)
        showChannel(c);

    const QList<QWidget*> bottom = w.bottomPanel()->focusWidgets();
    QCOMPARE(bottom.size(), 25);
    for (int c = 1; c <= 12; ++c) {
        showChannel(c == 1 ? 2 : 1); // a change of page selects the list
        showChannel(c);
        walkRight(pageFocusOrder(w.buildPageIfMissing(c)) + bottom, QStringLiteral("CH%1").arg(c));
        if (QTest::currentTestFailed())
            return;
    }

    WidgetRouteInput* grid = w.routingPage()->routeInput();
    // Every cell routed, so every edit can take the focus.
    const QByteArray routed(28, char(0x80 | 50));
    for (int c = 1; c <= 12; ++c)
        grid->setChannelRoute(c, reinterpret_cast<const unsigned char*>(routed.constData()));
    QTest::mouseClick(routeSwitch, Qt::LeftButton);
    walkRight(grid->focusHigh() + bottom, QStringLiteral("routing, high level"));
    if (QTest::currentTestFailed())
        return;
    // The source the device reports picks the list; the user clicks into it.
    setActiveSourceGroup(1);
    const struct {
        int index;
        QList<QWidget*> cells;
        const char* name;
    } modes[]
        = { { 1, grid->focusLow(), "routing, low level" }, { 3, grid->focusDigital(), "routing, digital" } };
    for (const auto& mode : modes) {
        w.on_soundSourceChanged(mode.index);
        QTest::mouseClick(mode.cells.first(), Qt::LeftButton);
        walkRight(mode.cells + bottom, QLatin1String(mode.name));
        if (QTest::currentTestFailed())
            return;
    }
}

void TestMainWindow::overlays()
{
    makeWindow();
    window->show();
    QTest::mouseClick(window->overlayButtons().at(2), Qt::LeftButton);
    QTest::mouseClick(window->overlayButtons().at(9), Qt::LeftButton);
    QCOMPARE(overlayChannels, (QList<int> { 3, 10 }));
    QTest::mouseClick(window->overlayButtons().at(2), Qt::LeftButton);
    QCOMPARE(overlayChannels, (QList<int> { 10 }));
    QTest::mouseClick(window->overlayButtons().at(9), Qt::LeftButton);
    QVERIFY(overlayChannels.isEmpty());
}

// Nothing of the curve's overlays lies over its axis labels when the window
// opens, nor when the user turns to another channel: the point information
// waits for a press on a band point, though the view's first edit has the
// focus.
void TestMainWindow::pointInfoHiddenUntilABandIsPressed()
{
    makeWindow();
    TQ817_MainWindow& w = *window;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(drainPostedEvents());
    auto canvasOf = [&w](int c) { return w.buildPageIfMissing(c)->curveFrame()->canvas(); };
    QCOMPARE(QApplication::focusWidget(), w.buildPageIfMissing(1)->curveConfig()->row(1)->qEdit());
    QVERIFY(!canvasOf(1)->infoGroup()->isShown());
    // Nothing else of the canvas covers a gain label.
    const CurveData* curve = CurveDataManager::instance()->curveData(1);
    const QFont font = canvasOf(1)->labelFont();
    for (const AxisLabel& label : curve->axisLabels(QFontMetrics(font, canvasOf(1)))) {
        const QRect ink = inkRectAt(font, label.origin, label.text);
        for (QWidget* child : canvasOf(1)->findChildren<QWidget*>())
            QVERIFY2(!child->isVisible() || !child->geometry().intersects(ink), qPrintable(label.text));
    }

    QTest::mouseClick(w.bottomPanel()->channelPanel()->strip(2)->channelButton(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), w.buildPageIfMissing(2)->curveConfig()->row(1)->qEdit());
    QVERIFY(!canvasOf(2)->infoGroup()->isShown());
    QTest::mouseClick(w.bottomPanel()->channelPanel()->strip(1)->channelButton(), Qt::LeftButton);
    QVERIFY(!canvasOf(1)->infoGroup()->isShown());

    QTest::mousePress(canvasOf(1)->pointButton(7), Qt::LeftButton);
    QTest::mouseRelease(canvasOf(1)->pointButton(7), Qt::LeftButton);
    QVERIFY(canvasOf(1)->infoGroup()->isShown());
    QCOMPARE(canvasOf(1)->infoGroup()->key(), 7);
}

void TestMainWindow::dspSwitch_data()
{
    QTest::addColumn<int>("channel");
    for (int c = 1; c <= 12; ++c)
        QTest::addRow("page %d", c) << c;
}

void TestMainWindow::dspSwitch()
{
    QFETCH(int, channel);
    makeWindow();
    RequestRecorder rec;
    rec.watch(window.get());
    window->on_channelChecked(channel);
    window->on_DSPSwitch(0);
    for (int c = 1; c <= 12; ++c)
        QCOMPARE(window->buildPageIfMissing(c)->isEnabled(), c != channel);
    // The band rows the page shows with it.
    QVERIFY(!window->buildPageIfMissing(channel)->curveConfig()->row(5)->isEnabled());
    QVERIFY(!window->bottomPanel()->channelPanel()->isEnabled());
    QVERIFY(!window->titleBar()->lowSourceComboWidget()->isEnabled());
    QVERIFY(window->titleBar()->tipLabelWidget()->isVisibleTo(window->titleBar()));
    QCOMPARE(window->titleBar()->tipLabelWidget()->text(), QStringLiteral("DSP音效已关闭"));
    QCOMPARE(window->titleBar()->dspSwitchWidget()->value(), 0);

    // A value other than 0 and 1 only logs.
    window->on_DSPSwitch(2);
    QVERIFY(!window->buildPageIfMissing(channel)->isEnabled());

    window->on_DSPSwitch(1);
    QVERIFY(window->buildPageIfMissing(channel)->isEnabled());
    QVERIFY(window->buildPageIfMissing(channel)->curveConfig()->row(5)->isEnabled());
    QVERIFY(window->bottomPanel()->channelPanel()->isEnabled());
    QVERIFY(window->titleBar()->lowSourceComboWidget()->isEnabled());
    QCOMPARE(window->titleBar()->tipLabelWidget()->text(), QStringLiteral("DSP音效已开启"));
    QCOMPARE(window->titleBar()->dspSwitchWidget()->value(), 1);
    // Showing values sends nothing.
    QCOMPARE(rec.count(), 0);
}

void TestMainWindow::logWindowKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("windows");
    QTest::newRow("Ctrl+F1 three times") << int(Qt::Key_F1) << int(Qt::ControlModifier) << 3 << 3;
    QTest::newRow("F1 alone") << int(Qt::Key_F1) << int(Qt::NoModifier) << 2 << 0;
    QTest::newRow("Ctrl+F2") << int(Qt::Key_F2) << int(Qt::ControlModifier) << 2 << 0;
}

void TestMainWindow::logWindowKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, presses);
    QFETCH(int, windows);
    makeWindow();
    auto loggers = [] {
        QList<DialogLogger*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* logger = qobject_cast<DialogLogger*>(w))
                out.append(logger);
        return out;
    };
    const int before = loggers().size();
    for (int i = 0; i < presses; ++i)
        QTest::keyClick(window.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    const QList<DialogLogger*> opened = loggers();
    QCOMPARE(opened.size() - before, windows);
    for (DialogLogger* logger : opened) {
        QVERIFY(logger->isVisible());
        QCOMPARE(logger->textView()->document()->maximumBlockCount(), 200);
        logger->close(); // deletes itself
    }
    QTRY_COMPARE(loggers().size(), 0);
}

void TestMainWindow::resetUiSendsEmptyLinkMatrix()
{
    makeWindow();
    // A group to clear first: CH3 and CH5 linked as the device reports it.
    QByteArray matrix(24, '\0');
    for (int c = 1; c <= 12; ++c) {
        const quint16 word = (c == 3 || c == 5) ? quint16((1 << 2) | (1 << 4)) : quint16(1 << (c - 1));
        matrix[2 * (c - 1)] = char(word & 0xFF);
        matrix[2 * (c - 1) + 1] = char(word >> 8);
    }
    window->bottomPanel()->channelPanel()->applyLinkMatrix(
        reinterpret_cast<const unsigned char*>(matrix.constData()));
    RequestRecorder rec;
    rec.watch(window.get());
    window->on_resetUI();
    QCOMPARE(rec.count(), 1);
    const RequestRecorder::Request& r = rec.requests().first();
    QCOMPARE(r.attrId, int(ATTR_LINK_MATRIX));
    QCOMPARE(r.kind, int(VALUE_KIND_MATRIX));
    QCOMPARE(r.command, int(kCommandWrite));
    // Every channel by itself again.
    QByteArray identity(24, '\0');
    for (int c = 1; c <= 12; ++c) {
        const quint16 word = quint16(1 << (c - 1));
        identity[2 * (c - 1)] = char(word & 0xFF);
        identity[2 * (c - 1) + 1] = char(word >> 8);
    }
    QCOMPARE(r.payload.toHex(' '), identity.toHex(' '));
}

void TestMainWindow::closedWhileTyping_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("strip gain") << "strip";
    QTest::newRow("master volume") << "volume";
    QTest::newRow("crossover corner") << "corner";
}

// Closing the window while typing in an edit: the edit loses the focus in
// the window's destructor, which must neither reach the half-gone window
// nor send what was typed.
void TestMainWindow::closedWhileTyping()
{
    QFETCH(QString, source);
    RequestRecorder recorder;
    makeWindow();
    recorder.watch(window.get());
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    LineEditNum* edit = nullptr;
    if (source == QLatin1String("strip"))
        edit = window->bottomPanel()->channelPanel()->strip(1)->gainEdit();
    else if (source == QLatin1String("volume"))
        edit = window->bottomPanel()->volumeStrip()->volumeEdit();
    else
        edit = window->buildPageIfMissing(1)->passPanel()->lowGroup()->edit();
    QVERIFY(edit && edit->isVisible());
    QTest::mouseClick(edit, Qt::LeftButton);
    QTRY_VERIFY(edit->hasFocus());
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("-3"));
    QCOMPARE(edit->text(), QStringLiteral("-3"));
    recorder.clear();

    window.reset();
    QCOMPARE(recorder.count(), 0);
    QVERIFY(recorder.systems().isEmpty());
}

void TestMainWindow::language()
{
    makeWindow();
    TQ817_MainWindow& w = *window;
    const QString timedOut = QStringLiteral("连接超时!");
    auto translated = [&] { return QCoreApplication::translate("TQ817_MainWindow", "连接超时!"); };

    // "  中文" before English was ever chosen: nothing but the texts set again.
    w.on_languageChanged(LANGUAGE_GERMAN);
    QCOMPARE(w.windowTitle(), QStringLiteral("ZQF402-775T 调音软件"));
    QCOMPARE(translated(), timedOut);

    // English twice: the same translator installed again, still English.
    w.on_languageChanged(LANGUAGE_ENGLISH);
    w.on_languageChanged(LANGUAGE_ENGLISH);
    QCOMPARE(w.windowTitle(), QStringLiteral("ZQF402-775T Tuning software"));
    QCOMPARE(translated(), QStringLiteral("Connection timed out!"));
    QCOMPARE(w.buildPageIfMissing(3)->eqToggle()->text().contains(QChar(0x56FE)), false);

    // Value 1 changes only the title's suffix; the translator stays.
    w.on_languageChanged(LANGUAGE_CHINESE);
    QCOMPARE(w.windowTitle(), QStringLiteral("ZQF402-775T 调音软件"));
    QCOMPARE(translated(), QStringLiteral("Connection timed out!"));

    w.on_languageChanged(LANGUAGE_GERMAN);
    QCOMPARE(w.windowTitle(), QStringLiteral("ZQF402-775T 调音软件"));
    QCOMPARE(translated(), timedOut);
}

// Qt's own dialogs speak the interface's language: its Chinese translation
// while the interface is Chinese (as it starts), none in English.
// The title bar makes its call button again for English: in a maximised
// window it stays beside the save button, not at its place in the design.
void TestMainWindow::englishInTheMaximisedWindowKeepsTheTitleBar()
{
    makeWindow();
    TQ817_MainWindow& w = *window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.resize(1920, 1080);
    QCoreApplication::processEvents();
    PushButtonSystem* call = w.titleBar()->callButtonWidget();
    const QRect before = call->geometry();
    QVERIFY(before.x() > 1141);
    w.titleBar()->languageMenuWidget()->actions().at(0)->trigger(); // "  English"
    QCOMPARE(call->text(), QStringLiteral("Load"));
    QCOMPARE(call->geometry(), before);
    w.resize(1200, 700);
    QCoreApplication::processEvents();
    QCOMPARE(call->geometry(), QRect(1141, 28, 49, 24));
    w.titleBar()->languageMenuWidget()->actions().at(1)->trigger(); // "  中文"
}

void TestMainWindow::qtTextsFollowTheLanguage()
{
    const QString lookIn = QStringLiteral("Look in:");
    auto qtText = [&] { return QCoreApplication::translate("QFileDialog", "Look in:"); };
    QCOMPARE(qtText(), lookIn);
    makeWindow();
    TQ817_MainWindow& w = *window;
    const QString chinese = qtText();
    QVERIFY2(
        chinese != lookIn && chinese.contains(QRegularExpression(QStringLiteral("[\\x{4E00}-\\x{9FFF}]"))),
        qPrintable(chinese));

    w.on_languageChanged(LANGUAGE_ENGLISH);
    QCOMPARE(qtText(), lookIn);
    QCOMPARE(QCoreApplication::translate("TQ817_MainWindow", "连接超时!"),
        QStringLiteral("Connection timed out!"));
    w.on_languageChanged(LANGUAGE_CHINESE); // the title only; the translators stay
    QCOMPARE(qtText(), lookIn);
    w.on_languageChanged(LANGUAGE_GERMAN);
    QCOMPARE(qtText(), chinese);
    w.on_languageChanged(LANGUAGE_GERMAN);
    QCOMPARE(qtText(), chinese);

    window.reset();
    QCOMPARE(qtText(), lookIn);
}

// The device's name is drawn in #1A1A1A: whatever the window draws behind
// where its glyphs fall stands out from that colour.
void TestMainWindow::deviceNameReadsOnTheTitle()
{
    makeWindow();
    TQ817_MainWindow& w = *window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Label* name = w.titleBar()->deviceTextLabelWidget();
    QCOMPARE(name->text(), QString());
    const QImage behind = w.grab().toImage();
    name->ensurePolished();
    QCOMPARE(name->palette().color(QPalette::WindowText), QColor(0x1A, 0x1A, 0x1A));

    auto luminance = [](const QColor& c) {
        auto channel = [](double v) {
            v /= 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    const double text = luminance(QColor(0x1A, 0x1A, 0x1A));
    // A long name in capitals and descenders: as much of the strip as names use.
    const QString longest = QStringLiteral("DSP-12CH Typical Long Name gjpqy");
    const QRect ink = inkRect(name->font(), name->contentsRect(), int(name->alignment()), longest)
                          .translated(name->mapTo(&w, QPoint(0, 0)));
    QVERIFY(!ink.isEmpty());
    // Every screen pixel under the ink, at the screen's ratio.
    const qreal dpr = behind.devicePixelRatio();
    const QRect under(QPoint(int(ink.left() * dpr), int(ink.top() * dpr)),
        QPoint(int(std::ceil((ink.right() + 1) * dpr)) - 1, int(std::ceil((ink.bottom() + 1) * dpr)) - 1));
    double worst = 100.0;
    for (int y = under.top(); y <= under.bottom(); ++y)
        for (int x = under.left(); x <= under.right(); ++x)
            worst = qMin(worst, (luminance(behind.pixelColor(x, y)) + 0.05) / (text + 0.05));
    QVERIFY2(worst >= 4.5, qPrintable(QString::number(worst)));
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
