// The delay view on the car picture, and the draggable car picture.
#include "device/AttributeTable.h"
#include "tests/support/ProgramState.h"
#include "tests/support/RequestRecorder.h"
#include "ui/channels/WidgetCar.h"
#include "ui/foundation/DeviceUiState.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonChoose.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/older/PushButtonCar.h"
#include "ui/older/WidgetDelayPic.h"
#include "ui/older/WidgetPF.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <limits>

namespace
{

// Puts the device's delay-step selector (1, 2 or 3) in force.
void selectDelayStep(int selector)
{
    // The block starts as a copy of the configuration now in force, so that changing byte 2 leaves
    // the other settings as they are. The tests below expect steps of 0.023 ms for selector 1,
    // 0.021 ms for 2 and 0.01 ms for 3.
    unsigned char block[kDeviceConfigBytes];
    std::memcpy(block, deviceConfigBlock(), sizeof(block));
    block[2] = static_cast<unsigned char>(selector);
    QVERIFY(applyDeviceConfigBlock(block, sizeof(block)));
}

void typeInto(LineEditNum* edit, const QString& text)
{
    // Selecting the old text first makes the typed keys replace it; without this, "10" would be
    // inserted into the "0.000" already shown. Return then commits the entry.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The tolerance is absolute, not relative, and far below one delay step, so a result that is one
// step off fails. A NaN on either side makes the comparison false.
bool near(float a, float b, float tolerance = 1e-4f)
{
    return std::fabs(a - b) <= tolerance;
}

// One recorded announcement of the delay picture, its three signal arguments copied in order. The
// tests find ctrl false for values announced while painting and true for those announced when a
// drag is released.
struct Emission {
    int id;
    float value;
    bool ctrl;
};

QVector<Emission> emissions(const QSignalSpy& spy)
{
    QVector<Emission> out;
    // A QSignalSpy is a list of calls, and each call is a list of QVariants in the order of the
    // signal's parameters. The result keeps the order of emission, which the tests compare too.
    for (const QList<QVariant>& args : spy)
        out.append({ args.at(0).toInt(), args.at(1).toFloat(), args.at(2).toBool() });
    return out;
}

} // namespace

// Covers the delay view, the draggable listener picture and an empty panel without a device: input
// comes from direct calls or simulated mouse and key events, and output is read from the widgets,
// a RequestRecorder or a signal spy. Where a test counts requests or signals, it attaches the
// recorder or spy after its set-up calls, so those stay out of the count. Tests that never call
// selectDelayStep expect the 0.023 ms step.
class TestCarView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadStyleSheets(); }
    // Qt Test calls this before each test function and again before each data row, so a delay step
    // chosen by one row can't leak into the next.
    void init() { resetProgramState(); }

    void startState()
    {
        WidgetCar car;
        QCOMPARE(car.size(), QSize(168, 233));
        // Odd channels stand in the left column and even ones in the right, two to a row, with
        // rows 30 px apart. Channel 4 has (4 - 1) / 2 = 1, so its edit is at x 120, y 78 and its
        // marker at x 105, y 73.
        for (int ch = 1; ch <= 12; ++ch) {
            QCOMPARE(car.delayEdit(ch)->text(), QStringLiteral("0.000"));
            QCOMPARE(
                car.delayEdit(ch)->geometry(), QRect(ch % 2 ? 0 : 120, 48 + 30 * ((ch - 1) / 2), 42, 10));
            QCOMPARE(car.marker(ch)->geometry(), QRect(ch % 2 ? 40 : 105, 43 + 30 * ((ch - 1) / 2), 17, 17));
        }
        QCOMPARE(car.currentUnitButton(), car.unitButton(UNIT_MS));
        QVERIFY(car.unitButton(UNIT_MS)->isChosen());
        QVERIFY(!car.unitButton(UNIT_CM)->isChosen());
        QCOMPARE(car.currentMarker(), car.marker(1));
        QVERIFY(car.marker(1)->isChosen());
    }

    void typedDelay_data()
    {
        QTest::addColumn<int>("selector");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<float>("storedMs");
        QTest::addColumn<QString>("shown");

        // A typed value is converted to ms and rounded to whole steps: 10 / 0.023 is 434.8, so 435
        // steps or 10.005 ms are stored. The edit shows the stored value rather than the typed
        // one.
        QTest::newRow("0.023 ms 10") << 1 << int(UNIT_MS) << "10" << 10.005f << "10.005";
        // 20 / 0.023 is 869.6, so 870 steps are stored, or 20.01 ms. That is past the highest
        // value the edit shows, so text and stored delay differ here: 20.000 against 20.01.
        QTest::newRow("0.023 ms 20 is 870 steps") << 1 << int(UNIT_MS) << "20" << 20.01f << "20.000";
        QTest::newRow("0.023 ms below half a step") << 1 << int(UNIT_MS) << "0.01" << 0.0f << "0.000";
        QTest::newRow("0.023 ms above half a step") << 1 << int(UNIT_MS) << "0.012" << 0.023f << "0.023";
        QTest::newRow("0.023 ms above the range") << 1 << int(UNIT_MS) << "25" << 20.01f << "20.000";
        // The cm rows work out at 34 cm per ms: 100 / 34 is 2.941 ms, which rounds to 128 steps or
        // 2.944 ms, and that is shown again as 100.10.
        QTest::newRow("0.023 cm 100") << 1 << int(UNIT_CM) << "100" << 2.944f << "100.10";
        QTest::newRow("0.023 cm max") << 1 << int(UNIT_CM) << "680.34" << 20.01f << "680.34";
        QTest::newRow("0.023 in 40") << 1 << int(UNIT_IN) << "40" << 2.99f << "40.02";
        QTest::newRow("0.023 in max") << 1 << int(UNIT_IN) << "267.72" << 20.01f << "267.72";
        QTest::newRow("0.01 ms 10") << 3 << int(UNIT_MS) << "10" << 10.0f << "10.000";
        QTest::newRow("0.01 in max") << 3 << int(UNIT_IN) << "267.72" << 20.0f << "267.72";
        // 680.34 / 34 is 20.01 ms, or 952.9 steps of 0.021, so 953 are stored. The same limit
        // typed in ms, 20 / 0.021 = 952.4, gives 952 steps, as the next row expects.
        QTest::newRow("0.021 cm max is 953 steps") << 2 << int(UNIT_CM) << "680.34" << 20.013f << "680.34";
        QTest::newRow("0.021 ms 20") << 2 << int(UNIT_MS) << "20" << 19.992f << "19.992";
        QTest::newRow("0.021 ms negative") << 2 << int(UNIT_MS) << "-3" << 0.0f << "0.000";
    }

    void typedDelay()
    {
        QFETCH(int, selector);
        QFETCH(int, unit);
        QFETCH(QString, typed);
        QFETCH(float, storedMs);
        QFETCH(QString, shown);
        selectDelayStep(selector);
        WidgetCar car;
        // The unit is set before the recorder is attached, so the single request expected below
        // can only come from the typed delay.
        car.setDelayUnit(unit);
        RequestRecorder rec;
        rec.watch(&car);

        typeInto(car.delayEdit(4), typed);

        QVERIFY2(
            near(car.delayForSave(4), storedMs), qPrintable(QString::number(car.delayForSave(4), 'f', 6)));
        QCOMPARE(car.delayEdit(4)->text(), shown);
        QCOMPARE(rec.count(), 1);
        const RequestRecorder::Request& r = rec.requests().at(0);
        QCOMPARE(r.kind, 3);
        // Attribute ids advance by 40 per channel, with the delay at offset 9: channel 4 gives
        // 169, and channel 7 gives the 289 seen in a later test.
        QCOMPARE(r.attrId, 40 * 4 + 9);
        QCOMPARE(r.command, 0xB7);
        // The request carries exactly what is stored and later saved.
        QCOMPARE(r.floatAt(0), car.delayForSave(4));
        // A value typed for one channel must leave the other eleven at zero.
        for (int ch = 1; ch <= 12; ++ch) {
            if (ch != 4)
                QCOMPARE(car.delayForSave(ch), 0.0f);
        }
    }

    void quantize_data()
    {
        QTest::addColumn<float>("ms");
        QTest::addColumn<float>("expected");
        const float inf = std::numeric_limits<float>::infinity();
        // 0.0115 is exactly half of 0.023 and goes up to one step, while 0.011 is 0.48 of a step
        // and goes down to zero.
        QTest::newRow("half step rounds up") << 0.0115f << 0.023f;
        QTest::newRow("below half") << 0.011f << 0.0f;
        QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN() << 0.0f;
        // Infinity becomes zero, not the longest delay; a finite value such as 1e36 is kept, so
        // quantizeDelay itself sets no upper limit.
        QTest::newRow("+inf") << inf << 0.0f;
        QTest::newRow("-inf") << -inf << 0.0f;
        QTest::newRow("negative") << -2.0f << 0.0f;
        // 4e37 steps: an int count would overflow; the result stays whole steps.
        QTest::newRow("huge") << 1e36f << 1e36f;
    }

    void quantize()
    {
        QFETCH(float, ms);
        QFETCH(float, expected);
        const float q = WidgetCar::quantizeDelay(ms);
        // This comes first because the tolerance check below is meant for finite numbers. That
        // check adds a relative part for the huge row to a fixed part for the rows that expect
        // zero.
        QVERIFY(std::isfinite(q));
        QVERIFY2(
            std::fabs(q - expected) <= std::fabs(expected) * 1e-6f + 1e-6f, qPrintable(QString::number(q)));
    }

    void deviceDelayIsShownNotSent()
    {
        selectDelayStep(2);
        WidgetCar car;
        RequestRecorder rec;
        rec.watch(&car);
        // The last argument decides whether a request goes out. With false the value is still
        // rounded, 5 / 0.021 = 238.1 giving 238 steps or 4.998 ms, and shown, but nothing is sent.
        car.setChannelDelay(7, 5.0f, false);
        QCOMPARE(car.delayEdit(7)->text(), QStringLiteral("4.998"));
        QVERIFY(near(car.delayForSave(7), 4.998f));
        QCOMPARE(rec.count(), 0);

        car.setChannelDelay(7, 5.0f, true);
        // A recorded line holds the kind, the attribute id, the command in hex and the payload in
        // hex. The payload is taken from the request itself here, and its value is compared on the
        // next line.
        QCOMPARE(rec.lines(), QStringList { QStringLiteral("3 289 b7 %1").arg(rec.requests().at(0).hex()) });
        QCOMPARE(rec.requests().at(0).floatAt(0), car.delayForSave(7));
    }

    void delayInputsOutsideTheView()
    {
        WidgetCar car;
        RequestRecorder rec;
        rec.watch(&car);
        // Channels run from 1 to 12, so 0, 13 and -1 lie just outside. They are ignored even with
        // sending switched on, and delayForSave answers 0 for such a channel.
        car.setChannelDelay(0, 5.0f, true);
        car.setChannelDelay(13, 5.0f, true);
        car.setChannelDelay(-1, 5.0f, true);
        QCOMPARE(car.delayForSave(0), 0.0f);
        QCOMPARE(car.delayForSave(13), 0.0f);

        // A unit the view has no conversion for: logged, nothing changes.
        car.setDelayUnit(UNIT_CM);
        car.setDelayUnit(3);
        car.setDelayUnit(-1);
        QCOMPARE(car.delayUnit(), int(UNIT_CM));
        QCOMPARE(car.currentUnitButton(), car.unitButton(UNIT_CM));
        // A value from anything but one of the twelve edits.
        car.on_LineEditChanged(3.0f);
        QCOMPARE(rec.count(), 0);
        for (int ch = 1; ch <= 12; ++ch)
            QCOMPARE(car.delayForSave(ch), 0.0f);
    }

    void unitClickWritesOnlyTheUnit()
    {
        WidgetCar car;
        car.setChannelDelay(1, 10.0f, false);
        RequestRecorder rec;
        rec.watch(&car);

        QTest::mouseClick(car.unitButton(UNIT_CM), Qt::LeftButton);
        // The payload is the unit's number in one byte. No delay request accompanies it, because
        // the stored delay stays in ms and just its display changes: 10.005 ms * 34 is 340.17 cm.
        QCOMPARE(rec.lines(), QStringList { "2 11 b7 01" });
        QCOMPARE(car.delayEdit(1)->text(), QStringLiteral("340.17"));
        QVERIFY(car.unitButton(UNIT_CM)->isChosen());
        QVERIFY(!car.unitButton(UNIT_MS)->isChosen());

        QTest::mouseClick(car.unitButton(UNIT_IN), Qt::LeftButton);
        QCOMPARE(car.delayEdit(1)->text(), QStringLiteral("133.92"));
        // The chosen button again: the unit is written again and stays chosen.
        QTest::mouseClick(car.unitButton(UNIT_IN), Qt::LeftButton);
        QCOMPARE(rec.lines(), (QStringList { "2 11 b7 01", "2 11 b7 02", "2 11 b7 02" }));
        QVERIFY(car.unitButton(UNIT_IN)->isChosen());
        QVERIFY(near(car.delayForSave(1), 10.005f));
    }

    void upKeyStepsInTheUnit()
    {
        WidgetCar car;
        car.setDelayUnit(UNIT_CM);
        RequestRecorder rec;
        rec.watch(&car);
        QTest::keyClick(car.delayEdit(2), Qt::Key_Up);
        // The key moves by one device step, not by one unit of the last shown digit: 0.023 ms * 34
        // is 0.782 cm, shown as 0.78.
        QCOMPARE(car.delayEdit(2)->text(), QStringLiteral("0.78"));
        QVERIFY(near(car.delayForSave(2), 0.023f));
        QCOMPARE(rec.count(), 1);
    }

    void storedDelaysSurviveAStepChange()
    {
        WidgetCar car;
        RequestRecorder rec;
        rec.watch(&car);
        car.setChannelDelay(1, 10.0f, false);
        selectDelayStep(3);
        car.setChannelDelay(2, 10.0f, false);
        // Channel 1 keeps the 435 steps of 0.023 ms it was rounded to earlier, although 10.005 is
        // no multiple of the new 0.01 ms step. Channel 2 is set after the switch and lands on
        // exactly 10.
        QVERIFY(near(car.delayForSave(1), 10.005f));
        QVERIFY(near(car.delayForSave(2), 10.0f));
        QCOMPARE(car.delayEdit(1)->text(), QStringLiteral("10.005"));
        // The edits step by the new step from the next re-show on.
        QTest::keyClick(car.delayEdit(3), Qt::Key_Up);
        QCOMPARE(car.delayEdit(3)->text(), QStringLiteral("0.010"));
    }

    void delayForSaveIsTheStoredDelay()
    {
        WidgetCar car;
        car.setChannelDelay(3, 2.944f, false);
        car.setChannelDelay(4, 0.023f, false);
        // Both inputs are already whole steps, 128 and 1, and must survive another rounding.
        // Losing one to floating-point error would save 2.921 or 0 instead.
        QCOMPARE(car.delayForSave(3), WidgetCar::quantizeDelay(2.944f));
        QCOMPARE(car.delayForSave(4), WidgetCar::quantizeDelay(0.023f));
        QVERIFY(car.delayForSave(4) > 0.0f);
    }

    void markers()
    {
        WidgetCar car;
        QSignalSpy checked(&car, &WidgetCar::evt_channelChecked);
        QTest::mouseClick(car.marker(5), Qt::LeftButton);
        QCOMPARE(checked.count(), 1);
        QCOMPARE(checked.at(0).at(0).toInt(), 5);
        QVERIFY(car.marker(5)->isChosen());
        QVERIFY(!car.marker(1)->isChosen());
        // The chosen marker again: stays chosen, announces again.
        QTest::mouseClick(car.marker(5), Qt::LeftButton);
        QCOMPARE(checked.count(), 2);
        QVERIFY(car.marker(5)->isChosen());

        // Unlike a click, this call moves the choice without announcing it, so the signal count
        // stays at 2. Channel 13 has no marker and leaves the choice at 8.
        car.on_channelChecked(8);
        QCOMPARE(car.currentMarker(), car.marker(8));
        QVERIFY(!car.marker(5)->isChosen());
        car.on_channelChecked(13);
        QCOMPARE(car.currentMarker(), car.marker(8));
        QCOMPARE(checked.count(), 2);
    }

    void delayPicAtTheCentre()
    {
        WidgetDelayPic pic;
        QCOMPARE(pic.size(), QSize(94, 147));
        QCOMPARE(pic.listeningPosition(), QPoint(47, 73));
        // The button is 14 px square and centred on the listener: 47 - 7 = 40 and 73 - 7 = 66.
        QCOMPARE(pic.speakerButton()->geometry(), QRect(40, 66, 14, 14));
        QSignalSpy spy(&pic, &WidgetDelayPic::evt_delayMoveChanged);
        // The delays are announced while painting, and grab() forces a paint without showing the
        // widget.
        pic.grab();
        const QVector<Emission> e = emissions(spy);
        QCOMPARE(e.size(), 6);
        // Painting announces the odd ids first and then the even ones, so expected[] is looked up
        // by id and not by position.
        const int order[] = { 1, 3, 5, 2, 4, 6 };
        // The numbers fit 20 * (1 - distance / diagonal), so the nearest speaker waits longest.
        // Speaker 3 is level with the listener and 47 px away: 20 * (1 - 47 / 174.48) = 14.613.
        const float expected[] = { 10.048f, 10.048f, 14.613f, 14.613f, 9.952f, 9.952f };
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(e[i].id, order[i]);
            QVERIFY(!e[i].ctrl);
            QVERIFY2(
                near(e[i].value, expected[e[i].id - 1], 0.0005f), qPrintable(QString::number(e[i].value)));
        }
        QVERIFY(near(float(pic.diagonal()), 174.48f, 0.005f));
    }

    void delayPicAtTheCorner()
    {
        WidgetDelayPic pic;
        pic.show(); // delivers the first resize, which centres the listener
        pic.on_buttonMoved(0, 0);
        QSignalSpy spy(&pic, &WidgetDelayPic::evt_delayMoveChanged);
        pic.grab();
        QCOMPARE(spy.count(), 6);
        // The listener sits on speaker 1, at distance 0, which gives the full 20 ms; speaker 6 is
        // a whole diagonal away and gives 0. Speaker 2 is 94 px away: 20 * (1 - 94 / 174.48) =
        // 9.225.
        QVERIFY(near(pic.delay(1), 20.0f));
        QVERIFY(near(pic.delay(6), 0.0f));
        QVERIFY(near(pic.delay(3), 11.633f, 0.0005f));
        QVERIFY(near(pic.delay(2), 9.225f, 0.0005f));
    }

    void delayPicRelease()
    {
        WidgetDelayPic pic;
        QSignalSpy spy(&pic, &WidgetDelayPic::evt_delayMoveChanged);
        // A release with no drag before it announces nothing.
        pic.on_buttonUp();
        QCOMPARE(spy.count(), 0);

        pic.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pic));
        PushButtonCar* button = pic.speakerButton();
        const QPoint centre = button->rect().center();
        QTest::mousePress(button, Qt::LeftButton, {}, centre);
        // Far beyond the bottom-right edge, the button held.
        QMouseEvent move(QEvent::MouseMove, centre + QPoint(500, 500),
            button->mapToGlobal(centre + QPoint(500, 500)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &move);
        // The button stops at its bounds, where its centre lies on the picture's corner. With the
        // 14 px button that is position 87, 140, and adding half the button gives the listener at
        // 94, 147.
        QCOMPARE(button->pos(), QPoint(button->maxX(), button->maxY()));
        QCOMPARE(pic.listeningPosition(), QPoint(94, 147));
        // The drag may already have caused painting, so the spy is emptied before repaint(), which
        // paints at once.
        spy.clear();
        pic.repaint();
        for (const Emission& e : emissions(spy)) {
            QVERIFY(e.value >= 0.0f && e.value <= 20.0f);
            QVERIFY(!e.ctrl);
        }
        spy.clear();
        QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
        const QVector<Emission> e = emissions(spy);
        // A release announces ids 1 to 7 in numeric order, one more than a paint does. Id 7
        // carries 0, and speaker 6, where the listener now sits, gets the full 20 ms.
        QCOMPARE(e.size(), 7);
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(e[i].id, i + 1);
            QVERIFY(e[i].ctrl);
        }
        QCOMPARE(e.last().value, 0.0f);
        QVERIFY(near(e[5].value, 20.0f));
        // The drag has ended: a second release announces nothing.
        spy.clear();
        pic.on_buttonUp();
        QCOMPARE(spy.count(), 0);
    }

    void delayPicResizeAndZeroSize()
    {
        WidgetDelayPic pic;
        pic.show();
        pic.resize(200, 100);
        QCOMPARE(pic.listeningPosition(), QPoint(100, 50));
        // The re-layout scaled the button; the bounds follow its new size.
        PushButtonCar* button = pic.speakerButton();
        // The lower bound is negative by half the button's size, so that the button's centre, not
        // its edge, can reach the picture's border.
        QCOMPARE(button->minX(), -(button->width() / 2));
        QCOMPARE(button->maxX(), button->minX() + 200);
        QCOMPARE(button->maxY(), -(button->height() / 2) + 100);

        // Without area there is no diagonal: nothing is announced, no NaN.
        pic.resize(0, 0);
        // Created after the shrink, so that it counts just what drawing at zero size announces.
        QSignalSpy spy(&pic, &WidgetDelayPic::evt_delayMoveChanged);
        QPixmap target(1, 1);
        pic.render(&target);
        QCOMPARE(spy.count(), 0);
    }

    void emptyPanel()
    {
        QWidget parent;
        // The parent owns the panel and deletes it when it leaves scope, so there is no delete
        // here.
        auto* pf = new WidgetPF(&parent);
        QCOMPARE(pf->parentWidget(), &parent);
        QVERIFY(pf->children().isEmpty());
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestCarView)
#include "test_car_view.moc"
