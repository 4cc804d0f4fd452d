#include "tests/support/CurvePage.h"
#include "tests/support/ImageDifference.h"
#include "tests/support/PostedEvents.h"
#include "tests/support/ProgramState.h"
#include "tests/support/RequestRecorder.h"
#include "tests/support/TextFit.h"
#include "ui/curve/BandRecord.h"
#include "ui/curve/CurveBackground.h"
#include "ui/curve/CurveDataManager.h"
#include "ui/curve/EQPointInfo.h"
#include "ui/curve/InfoShowGroup.h"
#include "ui/curve/PushButtonEQ.h"
#include "ui/curve/PushButtonQ.h"
#include "ui/curve/WidgetCurve.h"
#include "ui/curve/WidgetCurveConfig.h"
#include "ui/curve/WidgetCurveConfigItem.h"
#include "ui/curve/WidgetOnPainting.h"
#include "ui/foundation/DeviceUiState.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/LineEditNum.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <memory>

using curvepage::Drag;
using curvepage::PageStandIn;

Q_DECLARE_METATYPE(PushButtonEQ*)

namespace
{

constexpr int kChannel = 3;

const CurveInfo& point(int channel, int key)
{
    return *CurveDataManager::instance()->pointData(channel, key);
}

QImage render(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The canvas's own painting, without the point buttons on it.
QImage renderOwn(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

int countNear(const QImage& image, QRgb colour, const QRect& area, int tolerance = 40)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour))
                    + std::abs(qBlue(p) - qBlue(colour))
                <= tolerance)
                ++n;
        }
    return n;
}

// A point button alone on a parent, as the drag vectors have it.
struct LoneButton {
    LoneButton()
    {
        parent.resize(970, 173);
        button = new PushButtonEQ(1, kChannel, nullptr, &parent);
        button->init(QStringLiteral("1"), 500, 80, 16, 16, QString(), QString());
        button->setLimits(0, 943, -3, 140);
    }
    QWidget parent;
    PushButtonEQ* button = nullptr;
};

// A point at px = 500 with the info group placed at it.
struct PlacedGroup {
    PlacedGroup(float q, float gain, float freq, int x = 500, const QString& canvasSheet = QString())
        : info(1, kBandPointId)
    {
        parent.resize(970, 173);
        parent.setStyleSheet(canvasSheet);
        info.setParams(0, CURVE_PEAK, q, gain, freq, 0, 0, 0);
        button = new PushButtonEQ(1, kChannel, &info, &parent);
        button->init(QStringLiteral("1"), x, 80, 16, 16, QString(), QString());
        group = std::make_unique<InfoShowGroup>(&parent);
        group->showForPoint(button, true);
    }
    QWidget parent;
    EQPointInfo info;
    PushButtonEQ* button = nullptr;
    std::unique_ptr<InfoShowGroup> group;
};

} // namespace

class TestCurveCanvas : public QObject
{
    Q_OBJECT

    std::unique_ptr<PageStandIn> m_page;
    RequestRecorder* m_rec = nullptr;

    WidgetOnPainting* canvas() const { return m_page->canvas; }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<PushButtonEQ*>();
        curvepage::prepareResources();
    }

    void init()
    {
        resetProgramState();
        overlayChannels.clear();
        m_page = std::make_unique<PageStandIn>(kChannel);
        m_rec = new RequestRecorder(m_page.get());
        m_rec->watch(m_page->panel);
    }

    void cleanup()
    {
        m_page.reset();
        overlayChannels.clear();
    }

    void pointButton_dragClampsToLimits_data()
    {
        QTest::addColumn<bool>("xLocked");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QPoint>("centre");

        QTest::newRow("free") << false << QPoint(510, 140) << QPoint(518, 148);
        QTest::newRow("x-locked") << true << QPoint(500, 140) << QPoint(508, 148);
    }

    void pointButton_dragClampsToLimits()
    {
        QFETCH(bool, xLocked);
        QFETCH(QPoint, position);
        QFETCH(QPoint, centre);

        LoneButton lone;
        lone.button->setXLocked(xLocked);
        QSignalSpy moved(lone.button, &PushButtonEQ::evt_buttonMoved);
        QSignalSpy clicked(lone.button, &PushButtonEQ::evt_buttonClicked);

        Drag drag(lone.button);
        QCOMPARE(clicked.count(), 1); // on the press, not the release
        QCOMPARE(moved.count(), 0);
        drag.moveBy(10, 120); // unclamped (510, 200)
        drag.release();

        QCOMPARE(lone.button->pos(), position);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(QPoint(moved.at(0).at(0).toInt(), moved.at(0).at(1).toInt()), centre);
        QCOMPARE(clicked.count(), 1);
    }

    // Q 1.0 puts the handles at 418 and 584; the handle's distance from the
    // point gives the Q and moves the other handle as its mirror.
    void handles_dragSetsQ_data()
    {
        QTest::addColumn<int>("leftX");
        QTest::addColumn<float>("q");
        QTest::addColumn<int>("rightX");

        QTest::newRow("outer end") << 416 << 0.4f << 587;
        QTest::newRow("inner end") << 481 << 15.0f << 522;
        QTest::newRow("13 pixels in") << 429 << 3.32f << 574;
        QTest::newRow("past the outer end") << 380 << 0.4f << 587;
    }

    void handles_dragSetsQ()
    {
        QFETCH(int, leftX);
        QFETCH(float, q);
        QFETCH(int, rightX);

        PlacedGroup placed(1.0f, -3.5f, 1000.0f);
        PushButtonQ* left = placed.group->leftHandle();
        QCOMPARE(left->x(), 418);
        QCOMPARE(placed.group->rightHandle()->x(), 584);
        QCOMPARE(left->minX(), 500 - 84);
        QCOMPARE(left->maxX(), 500 - 19);
        QSignalSpy moved(placed.group.get(), &InfoShowGroup::evt_QButtonMoved);

        Drag drag(left);
        drag.moveBy(leftX - 418, 0);
        drag.release();

        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.at(0).at(0).value<PushButtonEQ*>(), placed.button);
        QVERIFY(std::abs(moved.at(0).at(1).toFloat() - q) < 1e-5f);
        QCOMPARE(placed.group->rightHandle()->x(), rightX);
    }

    void label_showsValuesAboveOrBelow_data()
    {
        QTest::addColumn<float>("gain");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("below");

        QTest::newRow("-3.5 dB") << -3.5f << "F:1000.0Hz. G:-3.5dB. Q:1.0" << false;
        QTest::newRow("+0.04 rounds to 0.0") << 0.04f << "F:1000.0Hz. G:0.0dB. Q:1.0" << false;
        QTest::newRow("+0.06 rounds to 0.1") << 0.06f << "F:1000.0Hz. G:0.1dB. Q:1.0" << true;
    }

    void label_showsValuesAboveOrBelow()
    {
        QFETCH(float, gain);
        QFETCH(QString, text);
        QFETCH(bool, below);

        PlacedGroup placed(1.0f, gain, 1000.0f);
        Label* label = placed.group->label();
        QCOMPARE(label->text(), text);
        QVERIFY(!label->isHidden());
        QCOMPARE(label->y(), below ? 80 + 16 : 80 - label->height());
        QCOMPARE(label->x() + label->width() / 2, 500 + 8);
    }

    // The label of a point at either end of the plot stays whole inside the
    // canvas instead of centring over the point.
    void label_staysInsideTheCanvas_data()
    {
        QTest::addColumn<int>("buttonX");
        QTest::newRow("left end") << 2;
        QTest::newRow("right end") << 950;
    }

    void label_staysInsideTheCanvas()
    {
        QFETCH(int, buttonX);
        PlacedGroup placed(1.0f, 0.0f, 20000.0f, buttonX);
        Label* label = placed.group->label();
        QVERIFY(label->x() >= 0);
        QVERIFY(label->x() + label->width() <= placed.parent.width());
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
    }

    // Wherever the point is, the label lies inside the plot and covers no
    // axis label and no point's number: it turns away from the plot's edges,
    // from the crossover points under a band and from raised neighbours.
    void label_neverCoversAxisOrPointLabels_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("band");
        QTest::addColumn<float>("gain");
        QTest::addColumn<float>("neighbourGain"); // the bands either side
        const QList<QPair<const char*, QSize>> sizes { { "design", QSize(970, 173) },
            { "maximised at 1920x1080", QSize(1552, 266) }, { "maximised at 2560x1440", QSize(2069, 355) },
            { "fitted below the design", QSize(776, 138) } };
        struct Case {
            const char* name;
            int band;
            float gain;
            float neighbourGain;
        };
        const Case cases[] = { { "band 1", 1, 0.0f, 0.0f }, { "band 1 raised over H", 1, 0.5f, 0.0f },
            { "band 2", 2, 0.0f, 0.0f }, { "band 4", 4, 0.0f, 0.0f }, { "band 16", 16, 0.0f, 0.0f },
            { "band 30", 30, 0.0f, 0.0f }, { "band 31", 31, 0.0f, 0.0f },
            { "band 1 at -12", 1, -12.0f, 0.0f }, { "band 1 at +12", 1, 12.0f, 0.0f },
            { "band 31 at +12", 31, 12.0f, 0.0f }, { "band 31 at -12", 31, -12.0f, 0.0f },
            { "band 16 at +12", 16, 12.0f, 0.0f }, { "band 16 under raised neighbours", 16, 0.0f, 3.0f },
            { "band 16 over lowered neighbours", 16, 1.0f, -2.0f } };
        for (const auto& size : sizes) {
            for (const Case& c : cases)
                QTest::addRow("%s, %s", size.first, c.name)
                    << size.second << c.band << c.gain << c.neighbourGain;
        }
    }

    void label_neverCoversAxisOrPointLabels()
    {
        QFETCH(QSize, size);
        QFETCH(int, band);
        QFETCH(float, gain);
        QFETCH(float, neighbourGain);
        CurveDataManager* curves = CurveDataManager::instance();
        const auto setGain = [&](int key, float db) {
            if (key < 1 || key > 31)
                return;
            const CurveInfo info = point(kChannel, key);
            curves->updatePoint(kChannel, key, info.id, info.curveType, info.q, db, info.freq, info.reserved,
                info.filterType, info.slopeIndex);
        };
        setGain(band, gain);
        setGain(band - 1, neighbourGain);
        setGain(band + 1, neighbourGain);
        canvas()->resize(size);
        canvas()->setupGeometry();
        curvepage::click(canvas()->pointButton(band));
        Label* label = canvas()->infoGroup()->label();
        QVERIFY(!label->isHidden());
        const QRect place = label->geometry();
        const QString where = QStringLiteral("label at %1,%2 %3x%4")
                                  .arg(place.x())
                                  .arg(place.y())
                                  .arg(place.width())
                                  .arg(place.height());

        const CurveData* curve = curves->curveData(kChannel);
        const QRect plot(curve->left(), curve->top(), curve->plotWidth() + 1, curve->plotHeight() + 1);
        QVERIFY2(plot.contains(place), qPrintable(where));
        const QFont font = canvas()->labelFont();
        for (const AxisLabel& axis : curve->axisLabels(QFontMetrics(font, canvas()))) {
            const QRect ink = inkRectAt(font, axis.origin, axis.text, canvas()->devicePixelRatioF());
            QVERIFY2(!place.intersects(ink), qPrintable(where + QStringLiteral(" covers ") + axis.text));
        }
        for (int key : curve->pointKeys()) {
            const PushButtonEQ* button = canvas()->pointButton(key);
            QVERIFY2(!button->geometry().intersects(place),
                qPrintable(where + QStringLiteral(" covers point ") + button->text()));
        }
        // Only the label moves: the handles keep the distance that is the Q.
        const PushButtonEQ* own = canvas()->pointButton(band);
        const float o = (point(kChannel, band).q - 0.4f) / 14.6f * 65;
        QCOMPARE(canvas()->infoGroup()->leftHandle()->pos(), QPoint(int(own->x() - 84 + o), own->y()));
        QCOMPARE(
            canvas()->infoGroup()->rightHandle()->pos(), QPoint(int(own->x() + 16 + 6 + 65 - o), own->y()));
    }

    // The label is fitted to every text it shows, also to a text it showed
    // before, and again once its font changes.
    void label_fitsEachTextAgain()
    {
        PlacedGroup placed(1.0f, 0.0f, 1000.0f);
        Label* label = placed.group->label();
        const QSize shortText = label->size();
        QCOMPARE(shortText, label->sizeHint());

        placed.info.setParams(0, CURVE_PEAK, 12.5f, -11.5f, 12500.0f, 0, 0, 0);
        placed.group->showForPoint(placed.button, true);
        QCOMPARE(label->size(), label->sizeHint());
        QVERIFY(label->width() > shortText.width());

        placed.info.setParams(0, CURVE_PEAK, 1.0f, 0.0f, 1000.0f, 0, 0, 0);
        placed.group->showForPoint(placed.button, true);
        QCOMPARE(label->size(), shortText);

        label->setStyleSheet(QStringLiteral("Label { font-size: 24px; }"));
        placed.group->showForPoint(placed.button, true);
        QCOMPARE(label->size(), label->sizeHint());
        QVERIFY(label->width() > shortText.width());
    }

    // Groups share the sizes they measured, but only between labels of one
    // look: a canvas whose sheet pads its labels gets its own.
    void label_sharedSizesFollowTheLook()
    {
        PlacedGroup plain(1.0f, 0.0f, 1000.0f);
        PlacedGroup same(1.0f, 0.0f, 1000.0f);
        QCOMPARE(same.group->label()->size(), plain.group->label()->size());

        PlacedGroup padded(1.0f, 0.0f, 1000.0f, 500, QStringLiteral("QLabel { padding: 6px; }"));
        Label* label = padded.group->label();
        QCOMPARE(label->size(), label->sizeHint());
        QVERIFY(label->width() > plain.group->label()->width());
    }

    void setup_onlyOnSizeChange()
    {
        QCOMPARE(canvas()->setupCount(), 2); // the constructor's two
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        QVERIFY(drainPostedEvents());
        const int shown = canvas()->setupCount(); // the first paint records the size
        QVERIFY(shown <= 3);
        render(canvas());
        canvas()->repaint();
        QCOMPARE(canvas()->setupCount(), shown);
        canvas()->resize(800, 150);
        render(canvas());
        canvas()->repaint();
        QVERIFY(drainPostedEvents());
        QCOMPARE(canvas()->setupCount(), shown + 1);
        // The buttons follow the new geometry: band 18 (1 kHz, 0 dB) sits on
        // its model position again, in the size the re-layout gave it.
        CurveData* curve = CurveDataManager::instance()->curveData(kChannel);
        PushButtonEQ* b = canvas()->pointButton(18);
        QCOMPARE(b->x(), int(curve->freqToX(1000.0f) - b->width() / 2));
        QCOMPARE(b->y(), int(curve->gainToY(0.0f) - b->height() / 2));
    }

    // A repaint that changes nothing shown reuses the last frame; a changed
    // curve, overlay list or pass watermark draws anew.
    void repaint_reusesFrameUntilSomethingChanges()
    {
        PageStandIn page5(5);
        overlayChannels = { 5 };
        render(canvas());
        const int drawn = canvas()->frameRenders();
        render(canvas());
        canvas()->repaint();
        QCOMPARE(canvas()->frameRenders(), drawn);

        CurveDataManager::instance()->updatePoint(5, 10, 0, CURVE_PEAK, 1.0f, 6.0f, 160.0f, 0, 0, 0);
        const QImage changed = renderOwn(canvas());
        QCOMPARE(canvas()->frameRenders(), drawn + 1);
        const CurveData* curve = CurveDataManager::instance()->curveData(5);
        const int peakY = int(curve->gainToY(6.0f));
        const int x = int(curve->freqToX(160.0f));
        QVERIFY(countNear(changed, curveColors[5], QRect(x - 2, peakY - 2, 5, 5), 30) > 0);

        overlayChannels = { 5, 3 };
        render(canvas());
        QCOMPARE(canvas()->frameRenders(), drawn + 2);
        canvas()->on_PEQPASSChanged(1);
        render(canvas());
        QCOMPARE(canvas()->frameRenders(), drawn + 3);
        render(canvas());
        QCOMPARE(canvas()->frameRenders(), drawn + 3);
    }

    // The frame is drawn in the screen's pixels and laid on them as they
    // are at a whole scale: a curve's peak shows where the model puts it at
    // any scale, and after the canvas grew and shrank again (its frame's
    // memory is kept for the largest size).
    void frame_liesWhereTheModelSays()
    {
        CurveDataManager::instance()->updatePoint(kChannel, 10, 0, CURVE_PEAK, 1.0f, 6.0f, 160.0f, 0, 0, 0);
        const QSize design = canvas()->size();
        for (const QSize& size : { design, design * 2, design }) {
            canvas()->resize(size);
            const qreal ratio = canvas()->devicePixelRatioF();
            QImage image(canvas()->size() * ratio, QImage::Format_RGB32);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::white);
            canvas()->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
            const CurveData* curve = CurveDataManager::instance()->curveData(kChannel);
            const QPoint peak = (QPointF(curve->freqToX(160.0f), curve->gainToY(6.0f)) * ratio).toPoint();
            const QRect near(peak - QPoint(3, 3) * ratio, QSize(7, 7) * ratio);
            QVERIFY2(countNear(image, curveColors[kChannel], near, 30) > 0,
                qPrintable(QStringLiteral("no curve at %1,%2 in %3x%4")
                               .arg(peak.x())
                               .arg(peak.y())
                               .arg(size.width())
                               .arg(size.height())));
        }
    }

    // The canvas trusts a model's revision: a write that bypasses the
    // registry (straight to a point) must still reach the next repaint,
    // and a write of equal values must not redraw.
    void repaint_seesWritesStraightToAPoint()
    {
        PageStandIn page5(5);
        overlayChannels = { 5 };
        renderOwn(canvas());
        const int drawn = canvas()->frameRenders();
        CurveData* curve = CurveDataManager::instance()->curveData(5);
        curve->pointInfo(10)->setParams(0, CURVE_PEAK, 1.0f, -6.0f, 160.0f, 0, 0, 0);
        const QImage changed = renderOwn(canvas());
        QCOMPARE(canvas()->frameRenders(), drawn + 1);
        const int dipY = int(curve->gainToY(-6.0f));
        const int x = int(curve->freqToX(160.0f));
        QVERIFY(countNear(changed, curveColors[5], QRect(x - 2, dipY - 2, 5, 5), 30) > 0);

        curve->pointInfo(10)->setParams(0, CURVE_PEAK, 1.0f, -6.0f, 160.0f, 0, 0, 0);
        QCOMPARE(renderOwn(canvas()), changed);
        QCOMPARE(canvas()->frameRenders(), drawn + 1);
    }

    void overlay_paintsInListOrder_data()
    {
        QTest::addColumn<QList<int>>("overlay");
        QTest::addColumn<int>("topChannel");

        QTest::newRow("[3, 5]: 5 on top") << QList<int> { 3, 5 } << 5;
        QTest::newRow("[5, 3]: 3 on top") << QList<int> { 5, 3 } << 3;
        QTest::newRow("none: own curve") << QList<int>() << 3;
    }

    void overlay_paintsInListOrder()
    {
        QFETCH(QList<int>, overlay);
        QFETCH(int, topChannel);

        PageStandIn page5(5); // flat as well: both curves lie on the 0 dB row
        overlayChannels = overlay;
        const QImage image = renderOwn(canvas());
        const QRect row(300, 83, 200, 2);
        QCOMPARE(countNear(image, curveColors[topChannel], row, 12), row.width() * row.height());
    }

    // A drag repaint redraws only the changed curves over cached layers; it
    // must show what a repaint of everything shows, overlay order included.
    void dragRepaint_matchesFullRepaint_data()
    {
        QTest::addColumn<QList<int>>("overlay");
        QTest::addColumn<QList<int>>("steps"); // the channel changed at each step
        QTest::addColumn<bool>("watermark");

        QTest::newRow("own curve under the overlays")
            << QList<int> { 5, 7, 9 } << QList<int> { 3, 3, 3 } << false;
        QTest::newRow("own curve, watermark") << QList<int> { 5, 7, 9 } << QList<int> { 3, 3, 3 } << true;
        QTest::newRow("middle overlay") << QList<int> { 5, 7, 9 } << QList<int> { 7, 7, 7 } << false;
        QTest::newRow("top overlay") << QList<int> { 5, 7, 9 } << QList<int> { 9, 9 } << false;
        QTest::newRow("own curve also overlaid") << QList<int> { 5, 3, 9 } << QList<int> { 3, 3 } << false;
        QTest::newRow("changed curve moves") << QList<int> { 5, 7, 9 } << QList<int> { 7, 3, 9, 9 } << true;
    }

    void dragRepaint_matchesFullRepaint()
    {
        QFETCH(QList<int>, overlay);
        QFETCH(QList<int>, steps);
        QFETCH(bool, watermark);

        std::vector<std::unique_ptr<PageStandIn>> pages;
        for (int ch : overlay) {
            if (ch != kChannel)
                pages.push_back(std::make_unique<PageStandIn>(ch));
        }
        CurveDataManager* curves = CurveDataManager::instance();
        // Crossing peaks, so that the curves overlap and their order shows.
        for (int ch : overlay + QList<int> { kChannel })
            curves->updatePoint(ch, 10, 0, CURVE_PEAK, 1.0f, ch - 6.0f, 100.0f + 40 * ch, 0, 0, 0);
        overlayChannels = overlay;
        canvas()->on_PEQPASSChanged(watermark ? 1 : 0);
        renderOwn(canvas());

        QImage dragged;
        for (int i = 0; i < steps.size(); ++i) {
            curves->updatePoint(
                steps[i], 18, 0, CURVE_PEAK, 1.0f, -8.0f + 3.0f * i, 900.0f + 20 * i, 0, 0, 0);
            const int drawn = canvas()->frameRenders();
            dragged = renderOwn(canvas());
            QCOMPARE(canvas()->frameRenders(), drawn + 1);
        }
        // Another overlay list and back draws everything anew.
        overlayChannels.clear();
        renderOwn(canvas());
        overlayChannels = overlay;
        const QImage full = renderOwn(canvas());

        // Blending two overlapping antialiased edges in a layer first rounds
        // differently by a level at most.
        const int worst = worstDifference(dragged, full);
        QVERIFY2(worst <= 1, qPrintable(QStringLiteral("differs by %1").arg(worst)));
    }

    void watermark_followsPassValue_data()
    {
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<bool>("shown");

        QTest::newRow("1") << QList<int> { 1 } << true;
        QTest::newRow("1 then 0") << QList<int> { 1, 0 } << false;
        QTest::newRow("1 then 2 keeps it") << QList<int> { 1, 2 } << true;
        QTest::newRow("2 alone") << QList<int> { 2 } << false;
    }

    void watermark_followsPassValue()
    {
        QFETCH(QList<int>, values);
        QFETCH(bool, shown);

        for (int v : values)
            m_page->frame->evt_PEQPASSChanged(v);
        QCOMPARE(canvas()->passWatermark(), shown);
        // The grab is in the screen's pixels; the area is in the canvas's.
        const QImage image = render(canvas());
        const qreal ratio = image.devicePixelRatio();
        const QRect area(QPoint(300, 20) * ratio, QSize(400, 120) * ratio);
        const int red = countNear(image, qRgb(255, 0, 0), area);
        QCOMPARE(red > 200 * ratio * ratio, shown);
        // Nothing of it outside, at any scale.
        QCOMPARE(countNear(image, qRgb(255, 0, 0), image.rect()), red);
    }

    // A language switch repaints the watermark in the new language at once,
    // although no curve changed.
    void watermark_followsLanguage()
    {
        m_page->frame->evt_PEQPASSChanged(1);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        const QImage chinese = renderOwn(canvas());
        QCoreApplication::processEvents();
        const int drawn = canvas()->frameRenders();

        QTranslator english;
        QVERIFY(english.load(QStringLiteral(":/res/tr/english.qm")));
        QVERIFY(QCoreApplication::installTranslator(&english));
        QTRY_COMPARE(canvas()->frameRenders(), drawn + 1);
        const QImage translated = renderOwn(canvas());
        QVERIFY(translated != chinese);
        QVERIFY(countNear(translated, qRgb(255, 0, 0), QRect(300, 20, 400, 120)) > 200);

        QCoreApplication::removeTranslator(&english);
        QTRY_COMPARE(canvas()->frameRenders(), drawn + 2);
        QCOMPARE(renderOwn(canvas()), chinese);
    }

    void infoGroup_showAndHideRules()
    {
        InfoShowGroup* group = canvas()->infoGroup();
        QVERIFY(!group->isShown());
        PushButtonEQ* band7 = canvas()->pointButton(7);

        // Until a band point is pressed, a row's change or focus moves and
        // lights its point but shows no information.
        m_page->frame->evt_ConfigChanged(7);
        m_page->frame->evt_ConfigLightChanged(7, true);
        QVERIFY(band7->isSelected());
        QVERIFY(!group->isShown());
        m_page->frame->evt_ConfigLightChanged(7, false);

        curvepage::click(band7);
        QVERIFY(group->isShown());
        QCOMPARE(group->key(), 7);
        QCOMPARE(canvas()->selectedPoint(), band7);

        m_page->frame->evt_ConfigChanged(9999);
        QVERIFY(!group->isShown());
        curvepage::click(canvas()->pointButton(9));
        QVERIFY(group->isShown());
        QCOMPARE(group->key(), 9);

        m_page->frame->evt_ConfigLightChanged(7, false);
        QVERIFY(group->isShown());
        QCOMPARE(group->key(), 7);
        m_page->frame->evt_ConfigLightChanged(HPF_POINT_KEY, true);
        QVERIFY(!group->isShown());

        // A press on a crossover point neither hides it nor selects it.
        m_page->frame->evt_ConfigChanged(7);
        curvepage::click(canvas()->pointButton(LPF_POINT_KEY));
        QVERIFY(group->isShown());
        QCOMPARE(canvas()->selectedPoint(), canvas()->pointButton(9));

        // Hidden, then a resize: the set-up shows it again at the last point.
        m_page->frame->evt_ConfigChanged(9999);
        canvas()->resize(900, 160);
        render(canvas());
        QVERIFY(group->isShown());
        QCOMPARE(group->key(), 7);
        QCOMPARE(group->leftHandle()->minX(), group->pointButton()->x() - 84);
        QCOMPARE(group->leftHandle()->maxX(), group->pointButton()->x() - 19);

        // Every band reloaded in turn: each button on its model place, the
        // group at the last band.
        for (int band = 1; band <= 31; ++band)
            m_page->frame->evt_ConfigChanged(band);
        QCOMPARE(group->key(), 31);
    }

    // What the canvas shows after a reload of the whole panel: each button
    // on its model place, the information at the last band, fitted as one
    // band after another leaves it.
    void bandsReloaded_endAsEachBandInTurn()
    {
        CurveDataManager* curves = CurveDataManager::instance();
        render(canvas());
        for (int band = 1; band <= 31; ++band) {
            const CurveInfo* info = curves->pointData(kChannel, band);
            QVERIFY(info);
            curves->updatePoint(kChannel, band, info->id, CURVE_PEAK, 0.5f + band / 10.0f, band % 7 - 3.0f,
                20.0f + 600.0f * band, 0, 0, 0);
        }
        const auto shown = [this] {
            QList<QRect> places;
            for (int band = 1; band <= 31; ++band)
                places.append(canvas()->pointButton(band)->geometry());
            InfoShowGroup* group = canvas()->infoGroup();
            places << group->label()->geometry() << group->leftHandle()->geometry()
                   << group->rightHandle()->geometry();
            return qMakePair(places, group->label()->text());
        };
        // Before any band point is pressed a reload (each page show makes
        // one) only moves the points: the information stays hidden.
        m_page->panel->refreshFromCurve();
        QVERIFY(!canvas()->infoGroup()->isShown());
        QCOMPARE(canvas()->pointButton(30)->geometry(),
            QRect(int(curves->curveData(kChannel)->freqToX(18020.0f) - 8),
                int(curves->curveData(kChannel)->gainToY(-1.0f) - 8), 16, 16));

        curvepage::click(canvas()->pointButton(3));
        m_page->panel->refreshFromCurve();
        const auto reloaded = shown();
        QCOMPARE(canvas()->infoGroup()->key(), 31);
        QCOMPARE(reloaded.second, QStringLiteral("F:18620.0Hz. G:0.0dB. Q:3.6"));
        QVERIFY(reloaded.first.at(0) != reloaded.first.at(30));

        m_page->frame->evt_ConfigChanged(5);
        QVERIFY(shown() != reloaded);
        for (int band = 1; band <= 31; ++band)
            m_page->frame->evt_ConfigChanged(band);
        QCOMPARE(shown(), reloaded);
    }

    void graphicMode_locksColumnsAndHandles()
    {
        canvas()->setGraphicMode(true);
        InfoShowGroup* group = canvas()->infoGroup();
        PushButtonEQ* band20 = canvas()->pointButton(20);
        const int column = band20->x();
        Drag drag(band20);
        drag.moveBy(40, -20);
        drag.release();

        QCOMPARE(band20->x(), column);
        QVERIFY(!group->leftHandle()->isEnabled());
        QVERIFY(!group->rightHandle()->isEnabled());
        QVERIFY(group->isShown());
        QVERIFY(point(kChannel, 20).gain > 1.0f);
        CurveData* curve = CurveDataManager::instance()->curveData(kChannel);
        QCOMPARE(point(kChannel, 20).freq, float(curve->xToFreq(column + 8)));
        QVERIFY(!canvas()->pointButton(LPF_POINT_KEY)->isXLocked());

        canvas()->setGraphicMode(false);
        QVERIFY(group->leftHandle()->isEnabled());
        QVERIFY(!band20->isXLocked());
    }

    // A crossover drag gives the dragged button the speaker type's range.
    void crossoverDrag_speakerTypeLimits_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("freqTypeIndex");
        QTest::addColumn<float>("minHz");

        QTest::newRow("low-pass, mid type") << LPF_POINT_KEY << 1 << 19.6f;
        QTest::newRow("high-pass, full range") << HPF_POINT_KEY << 5 << 19.6f;
        QTest::newRow("high-pass, tweeter") << HPF_POINT_KEY << 0 << 1000.0f;
    }

    void crossoverDrag_speakerTypeLimits()
    {
        QFETCH(int, key);
        QFETCH(int, freqTypeIndex);
        QFETCH(float, minHz);

        freqTypeTable[kChannel - 1] = freqTypeIndex;
        CurveData* curve = CurveDataManager::instance()->curveData(kChannel);
        PushButtonEQ* button = canvas()->pointButton(key);
        QSignalSpy pf(canvas(), &WidgetOnPainting::evt_CurvePFChanged);
        const int lowPassMaxBefore = int(curve->freqToX(point(kChannel, LPF_POINT_KEY).freq) - 8);

        Drag drag(button);
        drag.moveBy(key == LPF_POINT_KEY ? -200 : 300, 0);
        drag.release();

        QCOMPARE(pf.count(), 1);
        QCOMPARE(pf.at(0).at(0).toInt(), key);
        QCOMPARE(button->minX(), int(curve->freqToX(minHz) - 8));
        if (freqTypeIndex == 0)
            QCOMPARE(button->maxX(), lowPassMaxBefore); // stays at the low-pass point
        else
            QCOMPARE(button->maxX(), int(curve->freqToX(20600.0f) - 8 + 1));
        QCOMPARE(point(kChannel, key).gain, 0.0f);
        QVERIFY(std::isfinite(point(kChannel, key).freq));
        QCOMPARE(m_rec->count(), 0); // the crossover panel sends, not the band panel
    }

    void configPF_restoresPassLimits()
    {
        freqTypeTable[kChannel - 1] = 1;
        CurveData* curve = CurveDataManager::instance()->curveData(kChannel);
        Drag drag(canvas()->pointButton(LPF_POINT_KEY));
        drag.moveBy(-300, 0);
        drag.release();
        PushButtonEQ* low = canvas()->pointButton(LPF_POINT_KEY);
        PushButtonEQ* high = canvas()->pointButton(HPF_POINT_KEY);
        QCOMPARE(low->minX(), int(curve->freqToX(19.6f) - 8));

        m_page->frame->evt_ConfigPFChanged(LPF_POINT_KEY);
        const ButtonLimits lowLimits = curve->lowPassButtonLimits(16, 16);
        const ButtonLimits highLimits = curve->highPassButtonLimits(16, 16);
        QCOMPARE(low->minX(), lowLimits.minX);
        QCOMPARE(low->maxX(), lowLimits.maxX);
        QCOMPARE(high->minX(), highLimits.minX);
        QCOMPARE(low->y(), int(curve->gainToY(-3.0f) - 8));
    }

    // The axis labels show whole at every size a window gives the canvas:
    // they grow with its width, and a window wider than the design's shape
    // leaves them less height. Also in a font whose line is tall for its
    // glyphs (what "Arial" may be on a system without it).
    void labels_wholeInsideTheCanvas_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("family");
        const QString own; // the canvas's own font
        const QString tallLine = QStringLiteral("Noto Sans CJK SC");
        QTest::newRow("design") << QSize(970, 173) << own;
        QTest::newRow("maximised at 1920x1080") << QSize(1552, 266) << own;
        QTest::newRow("maximised at 2560x1440") << QSize(2069, 355) << own;
        QTest::newRow("maximised at 2560x1080") << QSize(2069, 266) << own;
        QTest::newRow("design, tall line") << QSize(970, 173) << tallLine;
        QTest::newRow("maximised at 1920x1080, tall line") << QSize(1552, 266) << tallLine;
        QTest::newRow("maximised at 2560x1080, tall line") << QSize(2069, 266) << tallLine;
    }

    void labels_wholeInsideTheCanvas()
    {
        QFETCH(QSize, size);
        QFETCH(QString, family);
        canvas()->resize(size);
        canvas()->setupGeometry();
        QFont font = canvas()->labelFont();
        if (!family.isEmpty())
            font.setFamily(family);
        const CurveData* curve = CurveDataManager::instance()->curveData(kChannel);
        const std::vector<AxisLabel> labels = curve->axisLabels(QFontMetrics(font, canvas()));
        QCOMPARE(int(labels.size()), 12 + 9);
        const int bottom = curve->top() + curve->plotHeight();
        QRect previous;
        for (const AxisLabel& label : labels) {
            const QRect ink = inkRectAt(font, label.origin, label.text, canvas()->devicePixelRatioF());
            const QString where = label.text + QLatin1Char(' ') + QString::number(ink.x()) + QLatin1Char(',')
                + QString::number(ink.y()) + QLatin1Char(' ') + QString::number(ink.width())
                + QLatin1Char('x') + QString::number(ink.height());
            QVERIFY2(canvas()->rect().contains(ink), qPrintable(where));
            if (label.text.endsWith(QLatin1String("Hz"))) {
                QVERIFY2(ink.top() > bottom, qPrintable(where)); // under the plot's last line
                QVERIFY2(!ink.intersects(previous), qPrintable(where));
                previous = ink;
            } else {
                QVERIFY2(ink.right() < curve->left(), qPrintable(where));
            }
        }
    }

    // Where the two corners meet, the low-pass point steps a row down so
    // that "H" and "L" both read; apart again it is back on the -3 dB row.
    // Its height carries nothing: a drag still sets the frequency under it.
    void crossovers_stayReadableWhereTheyMeet()
    {
        CurveDataManager* curves = CurveDataManager::instance();
        CurveData* curve = curves->curveData(kChannel);
        PushButtonEQ* high = canvas()->pointButton(HPF_POINT_KEY);
        PushButtonEQ* low = canvas()->pointButton(LPF_POINT_KEY);
        const int row = int(curve->gainToY(-3.0f) - 8);
        const auto setCorner = [&](int key, float hz) {
            const CurveInfo info = point(kChannel, key);
            curves->updatePoint(kChannel, key, info.id, info.curveType, info.q, 0.0f, hz, info.reserved,
                info.filterType, info.slopeIndex);
            m_page->frame->evt_ConfigPFChanged(key);
        };
        QCOMPARE(low->y(), row);
        setCorner(HPF_POINT_KEY, 1000.0f);
        setCorner(LPF_POINT_KEY, 1000.0f);
        QCOMPARE(low->x(), high->x());
        QCOMPARE(high->y(), row);
        QCOMPARE(low->y(), row + low->height());
        QVERIFY(!high->geometry().intersects(low->geometry()));

        Drag drag(low);
        drag.moveBy(40, 25);
        QCOMPARE(low->y(), row);
        QCOMPARE(point(kChannel, LPF_POINT_KEY).freq, float(curve->xToFreq(low->x() + 8)));
        drag.moveBy(0, -25); // back onto the high-pass point
        QCOMPARE(low->x(), high->x());
        QCOMPARE(low->y(), row + low->height());
        QCOMPARE(point(kChannel, LPF_POINT_KEY).freq, float(curve->xToFreq(high->x() + 8)));
        drag.release();

        setCorner(LPF_POINT_KEY, 5000.0f);
        QCOMPARE(low->y(), row);
        Drag up(high);
        up.moveBy(400, 0); // stopped at the low-pass point
        QCOMPARE(high->x(), low->x());
        QCOMPARE(high->y(), row);
        QCOMPARE(low->y(), row + low->height());
        up.release();
    }

    // After a re-layout the buttons and handles sit where the panel put them
    // until the next set-up; a drag from there must not put NaN or values
    // past the band's ranges into the model, the row or the request.
    void dragOffThePlot_keepsValuesFinite()
    {
        canvas()->setGraphicMode(true); // the column stays where the re-layout left it
        PushButtonEQ* band31 = canvas()->pointButton(31);
        band31->move(964, band31->y());
        Drag drag(band31);
        drag.moveBy(0, -20);
        drag.release();

        const CurveInfo& info = point(kChannel, 31);
        QVERIFY(std::isfinite(info.freq));
        QCOMPARE(info.freq, 20600.0f);
        QCOMPARE(m_page->panel->row(31)->freqEdit()->value(), info.freq);
        QCOMPARE(m_rec->count(), 1);
        QCOMPARE(m_rec->requests().first().floatAt(0), 20600.0f);
    }

    void handleOffItsRange_keepsQInRange()
    {
        PushButtonEQ* band10 = canvas()->pointButton(10);
        curvepage::click(band10);
        // The point moves away from its handles (as a re-layout moves it).
        band10->move(band10->x() + 60, band10->y());
        Drag drag(canvas()->infoGroup()->leftHandle());
        drag.moveBy(3, 0);
        drag.release();

        const float q = point(kChannel, 10).q;
        QVERIFY(q >= 0.4f && q <= 15.0f);
        QCOMPARE(m_page->panel->row(10)->qEdit()->value(), q);
        QCOMPARE(m_rec->count(), 1);
        QCOMPARE(int(static_cast<unsigned char>(m_rec->requests().first().payload[5])), bandQCode(q));
    }

    void handleDrag_emitsClickAndSetsBandQ()
    {
        PushButtonEQ* band18 = canvas()->pointButton(18);
        curvepage::click(band18);
        QSignalSpy clicks(canvas(), &WidgetOnPainting::evt_EQButtonClick);
        InfoShowGroup* group = canvas()->infoGroup();
        Drag drag(group->rightHandle());
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.at(0).at(0).toInt(), 18);
        drag.moveBy(-13, 0);
        drag.release();

        const float q = point(kChannel, 18).q;
        QVERIFY(q > 3.9f && q < 4.1f); // 16 pixels in
        QCOMPARE(group->label()->text(), QStringLiteral("F:1000.0Hz. G:0.0dB. Q:%1").arg(q, 0, 'f', 1));
        QCOMPARE(m_rec->count(), 1);
    }

    void background_slotNeverReadsPastItsCount()
    {
        QVERIFY(curveBackgroundImage().isNull()); // none is shipped
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        const auto slot = [&](quint32 count) {
            QByteArray s("IMGEND");
            for (int i = 0; i < 4; ++i)
                s.append(char((count >> (8 * i)) & 0xFF));
            return s + png;
        };
        const QByteArray good = slot(quint32(png.size()));
        const QByteArray lying = slot(quint32(png.size()) + 1);
        QCOMPARE(decodeCurveBackground(reinterpret_cast<const unsigned char*>(good.constData()), good.size())
                     .size(),
            QSize(4, 3));
        QVERIFY(decodeCurveBackground(reinterpret_cast<const unsigned char*>(lying.constData()), lying.size())
                    .isNull());
        QVERIFY(decodeCurveBackground(reinterpret_cast<const unsigned char*>(good.constData()), 9).isNull());
        m_page->frame->updateBackground(); // the empty slot leaves the frame as it is
        QVERIFY(!m_page->frame->autoFillBackground());
    }
};

QTEST_MAIN(TestCurveCanvas)
#include "test_curve_canvas.moc"
