// The karaoke dialog: rows to writes, the record it starts from, the focus
// ring, its look, and a round trip through the simulated device.
#include "app/CoreRuntime.h"
#include "device/AttributeTable.h"
#include "device/DeviceSharedState.h"
#include "simulator/SimulatedDsp.h"
#include "tests/support/CoreHarness.h"
#include "tests/support/ProgramState.h"
#include "tests/support/RequestRecorder.h"
#include "ui/foundation/DoubleSpinBox.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/input/DialogKGB.h"
#include "ui/input/WidgetKGB.h"

#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTranslator>
#include <QtTest>
#include <cstring>
#include <memory>

namespace
{

// Writes the value's in-memory bytes straight into the shared record, as if it had been there
// before a dialog is built.
void storeFloat(int attrId, float value)
{
    unsigned char bytes[4];
    std::memcpy(bytes, &value, sizeof bytes);
    DeviceSharedState::instance().storeKaraokeValue(attrId, bytes);
}

// No length goes along with the pointer, so the buffer is brought to four bytes, the size
// storeFloat passes too. Taking the array by value leaves the caller's copy untouched.
void storeBytes(int attrId, QByteArray value)
{
    value.resize(4);
    DeviceSharedState::instance().storeKaraokeValue(
        attrId, reinterpret_cast<const unsigned char*>(value.constData()));
}

// Return commits the text; without it the box would hold an unfinished edit, the state
// destroyedWhileTyping depends on.
void typeInto(DoubleSpinBox* box, const QString& text)
{
    box->selectAll(); // the number, not the suffix
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace

// QObject has to stay the first base class, as moc requires. The private CoreFixture base supplies
// the harness and the frame watch used by the round trip.
class TestKaraoke : public QObject, private CoreFixture
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rowsSend_data();
    void rowsSend();
    void buildingSendsNothing();
    void destroyedWhileTyping();
    void showsRecord_data();
    void showsRecord();
    void switches();
    void eachDialogWalksItsOwnRing();
    void lookIsLegible();
    void roundTripThroughDevice();
};

void TestKaraoke::initTestCase()
{
    CoreRuntime::readConfiguration();
    CoreRuntime::prepareApplication();
    loadStyleSheets();
}

// QtTest calls this before each test function and each data row, so a value stored by one case
// does not leak into the next dialog.
void TestKaraoke::init()
{
    resetProgramState();
}

// Runs after a failed check as well, so a round trip that returns early still has its core
// stopped. It also runs after tests that never started one.
void TestKaraoke::cleanup()
{
    stopCore();
}

void TestKaraoke::rowsSend_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("action"); // "slider" or "type"
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("slider");
    QTest::addColumn<QString>("spinText");

    using D = DialogKGB;
    // Volume sliders count tenths of a dB: -123 is -12.3, sent as a little-endian float, cd cc 44
    // c1. In these rows the leading number goes with the value's width: 3 before four bytes, 5
    // before two and 2 before one.
    QTest::newRow("538 slider -123") << int(D::ROW_ECHO_VOLUME) << "slider"
                                     << "-123" << QStringList { "3 538 b7 cd cc 44 c1" } << -123 << "-12.3dB";
    QTest::newRow("542 typed -0.3") << int(D::ROW_REVERB_VOLUME) << "type"
                                    << "-0.3" << QStringList { "3 542 b7 9a 99 99 be" } << -3 << "-0.3dB";
    QTest::newRow("548 slider to the floor")
        << int(D::ROW_DIRECT_VOLUME) << "slider"
        << "-600" << QStringList { "3 548 b7 00 00 70 c2" } << -600 << "-60.0dB";
    QTest::newRow("539 240") << int(D::ROW_ECHO_DELAY) << "slider"
                             << "240" << QStringList { "5 539 b7 f0 00" } << 240 << "240ms";
    // Slider and box follow each other, and the digits pass through 2 and 24 on the way to 240.
    // Neither may add a write, so exactly one line is expected.
    QTest::newRow("539 typed 240, one write") << int(D::ROW_ECHO_DELAY) << "type"
                                              << "240" << QStringList { "5 539 b7 f0 00" } << 240 << "240ms";
    QTest::newRow("540 100") << int(D::ROW_ECHO_REPEAT) << "slider"
                             << "100" << QStringList { "2 540 b7 64" } << 100 << "100%";
    // 300 is 0x012c and does not fit one byte; the low byte goes first, hence 2c 01.
    QTest::newRow("544 wet 300") << int(D::ROW_REVERB_WET) << "slider"
                                 << "300" << QStringList { "5 544 b7 2c 01" } << 300 << "300%";
    QTest::newRow("546 brightness 2") << int(D::ROW_REVERB_BRIGHTNESS) << "type"
                                      << "2" << QStringList { "2 546 b7 02" } << 2 << "2";
    // The row already stands at 0 after the reset, so committing 0 is no change. The empty list
    // makes any write a failure.
    QTest::newRow("545 same value sends nothing") << int(D::ROW_REVERB_TIME) << "type"
                                                  << "0" << QStringList {} << 0 << "0";
}

void TestKaraoke::rowsSend()
{
    QFETCH(int, row);
    QFETCH(QString, action);
    QFETCH(QString, value);
    QFETCH(QStringList, lines);
    QFETCH(int, slider);
    QFETCH(QString, spinText);

    DialogKGB dialog;
    // Connected once the dialog is built, so the lines hold what the action below caused.
    RequestRecorder rec;
    connect(&dialog, &DialogKGB::dataChanged, &rec, &RequestRecorder::take);
    WidgetKGB* widget = dialog.row(row);
    if (action == QLatin1String("slider"))
        widget->slider()->setValue(value.toInt());
    else
        typeInto(widget->spinBox(), value);

    QCOMPARE(rec.lines(), lines);
    QCOMPARE(widget->slider()->value(), slider);
    QCOMPARE(widget->spinBox()->text(), spinText);
}

void TestKaraoke::buildingSendsNothing()
{
    // Values away from the start, so every row and switch is set while built.
    storeFloat(ATTR_ECHO_VOLUME, -30.5f);
    storeBytes(ATTR_ECHO_DELAY, QByteArray::fromHex("7800"));
    storeBytes(ATTR_REVERB_TIME, QByteArray::fromHex("02"));
    storeBytes(ATTR_ECHO_SWITCH, QByteArray::fromHex("00"));
    // Declared before the dialog so that it outlives it and can still take a signal sent during
    // destruction.
    RequestRecorder rec;
    auto dialog = std::make_unique<DialogKGB>();
    connect(dialog.get(), &DialogKGB::dataChanged, &rec, &RequestRecorder::take);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // Destroyed before the count is read, so a write sent while hiding or tearing down would be
    // counted too.
    dialog.reset();
    QCOMPARE(rec.count(), 0);
}

// The box loses the focus in the dialog's destructor: that must neither
// reach the half-gone dialog nor send what was typed.
void TestKaraoke::destroyedWhileTyping()
{
    RequestRecorder rec;
    auto dialog = std::make_unique<DialogKGB>();
    connect(dialog.get(), &DialogKGB::dataChanged, &rec, &RequestRecorder::take);
    dialog->show();
    dialog->activateWindow();
    // Qt gives keyboard focus to a widget only in an active window, so the window must be active
    // before setFocus can show in hasFocus.
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    DoubleSpinBox* box = dialog->row(DialogKGB::ROW_ECHO_VOLUME)->spinBox();
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("-20"));
    // Proof that the edit is still pending: a committed value would read -20.0dB, with its
    // decimal.
    QCOMPARE(box->text(), QStringLiteral("-20dB"));

    dialog.reset();
    QCOMPARE(rec.count(), 0);
}

void TestKaraoke::showsRecord_data()
{
    QTest::addColumn<int>("attr");
    QTest::addColumn<QByteArray>("stored"); // little-endian, by the field's width
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("slider");
    QTest::addColumn<QString>("spinText");

    auto floatBytes = [](float v) {
        QByteArray b(4, '\0');
        std::memcpy(b.data(), &v, 4);
        return b;
    };
    using D = DialogKGB;
    QTest::newRow("echo volume -0.7")
        << 538 << floatBytes(-0.7f) << int(D::ROW_ECHO_VOLUME) << -7 << "-0.7dB";
    // -59.96 is -599.6 tenths and must round to -600; cutting off the fraction would give -599.
    QTest::newRow("direct volume -59.96 rounds")
        << 548 << floatBytes(-59.96f) << int(D::ROW_DIRECT_VOLUME) << -600 << "-60.0dB";
    // -90 dB would be slider value -900, so both controls have to stop at the lower end, -600.
    QTest::newRow("reverb volume below range clamps")
        << 542 << floatBytes(-90.0f) << int(D::ROW_REVERB_VOLUME) << -600 << "-60.0dB";
    // NaN compares false with every bound, so a plain range clamp cannot be relied on to catch it;
    // the row has to fall back to 0.
    QTest::newRow("reverb volume NaN shows 0") << 542 << floatBytes(std::numeric_limits<float>::quiet_NaN())
                                               << int(D::ROW_REVERB_VOLUME) << 0 << "0.0dB";
    // 2c 01 is 300 with the low byte first, above the row's upper end of 240.
    QTest::newRow("echo delay 300 clamps")
        << 539 << QByteArray::fromHex("2c01") << int(D::ROW_ECHO_DELAY) << 240 << "240ms";
    // Attribute 0 marks a case that stores nothing: the row shows the value the reset record
    // starts with.
    QTest::newRow("repeat ratio at start") << 0 << QByteArray() << int(D::ROW_ECHO_REPEAT) << 30 << "30%";
    QTest::newRow("wet ratio 150") << 544 << QByteArray::fromHex("9600") << int(D::ROW_REVERB_WET) << 150
                                   << "150%";
}

void TestKaraoke::showsRecord()
{
    QFETCH(int, attr);
    QFETCH(QByteArray, stored);
    QFETCH(int, row);
    QFETCH(int, slider);
    QFETCH(QString, spinText);

    // Has to come before the dialog is built, since the dialog takes its values from the record
    // during construction.
    if (attr != 0)
        storeBytes(attr, stored);
    RequestRecorder rec;
    DialogKGB dialog;
    connect(&dialog, &DialogKGB::dataChanged, &rec, &RequestRecorder::take);
    QCOMPARE(dialog.row(row)->slider()->value(), slider);
    QCOMPARE(dialog.row(row)->spinBox()->text(), spinText);
    QCOMPARE(rec.count(), 0);
}

void TestKaraoke::switches()
{
    using D = DialogKGB;
    storeBytes(ATTR_ECHO_SWITCH, QByteArray::fromHex("00"));
    DialogKGB dialog;
    RequestRecorder rec;
    connect(&dialog, &DialogKGB::dataChanged, &rec, &RequestRecorder::take);
    // Collects the enabled state of an inclusive range of rows. Comparing whole vectors also
    // checks the length, so adding a row inside a group's range breaks the expected 3 or 6 until
    // the test is adapted.
    auto enabled = [&](int first, int last) {
        QVector<bool> states;
        for (int i = first; i <= last; ++i)
            states << dialog.row(i)->isEnabled();
        return states;
    };
    const QVector<bool> three_off(3, false), three_on(3, true), six_off(6, false), six_on(6, true);

    // Built from a record whose echo switch is 0.
    QVERIFY(!dialog.echoSwitch()->isOn());
    QCOMPARE(enabled(D::ROW_ECHO_VOLUME, D::ROW_ECHO_REPEAT), three_off);
    QVERIFY(dialog.reverbSwitch()->isOn());
    QCOMPARE(enabled(D::ROW_REVERB_VOLUME, D::ROW_REVERB_BASS), six_on);

    QTest::mouseClick(dialog.echoSwitch(), Qt::LeftButton);
    QCOMPARE(rec.lines(), QStringList { "2 537 b7 01" });
    QCOMPARE(enabled(D::ROW_ECHO_VOLUME, D::ROW_ECHO_REPEAT), three_on);
    QTest::mouseClick(dialog.echoSwitch(), Qt::LeftButton);
    // The recorder still holds the first click's line, so only the last one is compared.
    QCOMPARE(rec.lines().last(), QStringLiteral("2 537 b7 00"));
    QCOMPARE(enabled(D::ROW_ECHO_VOLUME, D::ROW_ECHO_REPEAT), three_off);

    rec.clear();
    QTest::mouseClick(dialog.reverbSwitch(), Qt::LeftButton);
    QCOMPARE(rec.lines(), QStringList { "2 541 b7 00" });
    QCOMPARE(enabled(D::ROW_REVERB_VOLUME, D::ROW_REVERB_BASS), six_off); // the hidden rows too
    QVERIFY(dialog.row(D::ROW_REVERB_DRY)->isHidden());
    QVERIFY(dialog.row(D::ROW_REVERB_WET)->isHidden());
    QVERIFY(dialog.row(D::ROW_DIRECT_VOLUME)->isEnabled());
    QCOMPARE(enabled(D::ROW_ECHO_VOLUME, D::ROW_ECHO_REPEAT), three_off); // the other group stays
}

void TestKaraoke::eachDialogWalksItsOwnRing()
{
    using D = DialogKGB;
    // Both dialogs are alive at once, and the older one is tried first. If the ring were shared,
    // the newer dialog would have replaced it and the older one's keys would lead into the wrong
    // window.
    DialogKGB older;
    auto newer = std::make_unique<DialogKGB>();
    older.show();
    newer->show();
    QVERIFY(QTest::qWaitForWindowExposed(&older));
    QVERIFY(QTest::qWaitForWindowExposed(newer.get()));

    struct Step {
        int from;
        Qt::Key key;
        int to;
    };
    // The ring runs along the lines of the dialog, not down its groups: echo volume is followed by
    // reverb time, and the direct volume at the end of the top line leads to echo delay.
    const Step steps[] = {
        { D::ROW_ECHO_VOLUME, Qt::Key_Right, D::ROW_REVERB_TIME },
        { D::ROW_REVERB_BASS, Qt::Key_Right, D::ROW_ECHO_VOLUME }, // last to first
        { D::ROW_ECHO_VOLUME, Qt::Key_Left, D::ROW_REVERB_BASS }, // first to last
        { D::ROW_DIRECT_VOLUME, Qt::Key_Right, D::ROW_ECHO_DELAY }, // end of the top line
    };
    for (DialogKGB* dialog : { &older, newer.get() }) {
        for (const Step& step : steps) {
            DoubleSpinBox* from = dialog->row(step.from)->spinBox();
            from->setFocus();
            QTest::keyClick(from, step.key);
            // Asks the dialog for its own focus child, which Qt keeps for each window even when
            // that window is not active. The application-wide focus could name just one of the
            // two.
            QCOMPARE(dialog->focusWidget(), dialog->row(step.to)->spinBox());
        }
    }
    // Eight are the three echo rows, the direct row and the four reverb rows that are not hidden;
    // the dry and wet rows are left out.
    QCOMPARE(older.focusRing().size(), 8);

    // The older dialog's keys still walk its own boxes once the newer is gone.
    newer.reset();
    DoubleSpinBox* from = older.row(D::ROW_ECHO_DELAY)->spinBox();
    from->setFocus();
    QTest::keyClick(from, Qt::Key_Right);
    QCOMPARE(older.focusWidget(), older.row(D::ROW_REVERB_BRIGHTNESS)->spinBox());
}

void TestKaraoke::lookIsLegible()
{
    // Runs once with the source texts and once in English, because the captions differ in length
    // and both sets have to fit.
    for (const bool inEnglish : { false, true }) {
        QTranslator english;
        if (inEnglish) {
            QVERIFY(english.load(QStringLiteral(":/res/tr/english.qm")));
            QApplication::installTranslator(&english);
        }
        DialogKGB dialog;
        // The texts are fetched while the dialog is built, so the translator is needed just for
        // that line. Removing it at once keeps it from reaching later dialogs, and in the first
        // pass, where it was not installed, the call does nothing.
        QApplication::removeTranslator(&english);
        RequestRecorder rec;
        connect(&dialog, &DialogKGB::dataChanged, &rec, &RequestRecorder::take);
        dialog.show();
        // Style sheet fonts and colours take effect when a widget is polished, at the latest on
        // showing, so the measurements below wait for that.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.titleLabel()->text(),
            inEnglish ? QStringLiteral("   Karaoke Effects") : QStringLiteral("   Rud"));

        for (int i = 0; i < DialogKGB::ROW_COUNT; ++i) {
            QLabel* caption = dialog.row(i)->caption();
            const QFontMetrics metrics = caption->fontMetrics();
            // A plain label cuts off text wider than itself, so the advance in pixels must stay
            // within its width.
            QVERIFY2(
                metrics.horizontalAdvance(caption->text()) <= caption->width(), qPrintable(caption->text()));
            QVERIFY2(metrics.height() <= caption->height(), qPrintable(caption->text()));
            QCOMPARE(caption->font().pixelSize(), 12);
            QCOMPARE(caption->palette().color(QPalette::WindowText), QColor("#BEBEBE"));
        }
        if (inEnglish)
            QCOMPARE(dialog.row(DialogKGB::ROW_REVERB_BRIGHTNESS)->caption()->text(),
                QStringLiteral("Brightness"));

        // Group captions end before their switches' pictures, which sit
        // past the sheet's 10-pixel left padding.
        const QList<QLabel*> captions = dialog.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        for (const PushButtonSwitch* button : { dialog.echoSwitch(), dialog.reverbSwitch() }) {
            const QLabel* group = nullptr;
            // Picks the rightmost label at y 70 that starts left of the switch. Without the
            // comparison of x positions the reverb switch could be matched with the echo caption,
            // which is also to its left.
            for (const QLabel* label : captions) {
                if (label->y() == 70 && label->x() < button->x() && (!group || label->x() > group->x()))
                    group = label;
            }
            QVERIFY(group);
            const int textEnd = group->x() + group->fontMetrics().horizontalAdvance(group->text());
            // Leaves at least 2 pixels before the picture: with a switch at x 100 the picture
            // starts at 110 and the text may end at 108 at most.
            QVERIFY2(textEnd + 2 <= button->x() + 10,
                qPrintable(QStringLiteral("%1 ends at %2").arg(group->text()).arg(textEnd)));
            QCOMPARE(group->font().pixelSize(), 16);
            QCOMPARE(group->palette().color(QPalette::WindowText), QColor("#FEFEFE"));
        }

        // The widest dB value fits its box, in a light colour on the dark dialog.
        DoubleSpinBox* volume = dialog.row(DialogKGB::ROW_ECHO_VOLUME)->spinBox();
        volume->setValue(-60.0);
        QCOMPARE(volume->text(), QStringLiteral("-60.0dB"));
        QStyleOptionSpinBox option;
        option.initFrom(volume);
        // The edit field is the box without its arrow buttons and frame, the room the text really
        // has.
        const QRect field = volume->style()->subControlRect(
            QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, volume);
        QVERIFY(volume->fontMetrics().horizontalAdvance(volume->text()) <= field.width());
        const QColor text = volume->palette().color(QPalette::Text);
        const QColor base = dialog.palette().color(QPalette::Window);
        // Lightness runs from 0 to 255, so the text must differ from the background by almost half
        // the scale.
        QVERIFY2(qAbs(text.lightness() - base.lightness()) > 120, qPrintable(text.name()));
    }
    // The theme still has no sheets under these keys; the dialog brings its own.
    for (const char* key : { "QLabelKGB", "QDoubleSpinBox", "QSlider", "QFrameLine", "PushButtonSwitchKGB_on",
             "PushButtonSwitchKGB_off" })
        QVERIFY2(styleSheetMap.value(QString::fromLatin1(key)).isEmpty(), key);
}

void TestKaraoke::roundTripThroughDevice()
{
    using D = DialogKGB;
    // The test keeps its own share of the simulated device so that it can make it refuse a write
    // after the core has started.
    auto dsp = std::make_shared<platform::SimulatedDsp>();
    startCore(dsp, kLinkBeatMs, kDefaultHoldMs);
    m_harness->connectDevice(0);
    QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_LINK_STATUS, 1, 6000));
    // The deduced return type drops any reference, so each call copies the record as it is then.
    // The retrying comparisons call it again on every attempt and so see the value arrive.
    auto karaoke = [] { return DeviceSharedState::instance().karaoke(); };

    {
        DialogKGB first;
        connect(&first, &DialogKGB::dataChanged, m_harness.get(), &CoreHarness::evt_dataChanged);
        first.row(D::ROW_ECHO_VOLUME)->slider()->setValue(-123);
        QTRY_COMPARE_WITH_TIMEOUT(karaoke().echoVolume, -12.3f, 5000);
    }

    DialogKGB second;
    connect(&second, &DialogKGB::dataChanged, m_harness.get(), &CoreHarness::evt_dataChanged);
    // The first dialog is gone by now, so -123 can only have come from the record, which was
    // updated through the device.
    QCOMPARE(second.row(D::ROW_ECHO_VOLUME)->slider()->value(), -123); // what the device took

    dsp->refuseAt(kEchoModule, 1);
    // Taken before the slider moves, so the wait below passes over the frame of the earlier echo
    // volume write and finds the new one.
    const int framesBefore = m_watch->count();
    second.row(D::ROW_ECHO_VOLUME)->slider()->setValue(-50);
    QVERIFY(m_watch->waitFor(kWrite, kEchoModule, 1, framesBefore, 5000));
    // One request is on the wire at a time: once a later write is stored,
    // the refused one has been answered.
    second.row(D::ROW_ECHO_DELAY)->slider()->setValue(77);
    QTRY_COMPARE_WITH_TIMEOUT(int(karaoke().echoDelay), 77, 5000);
    // The refused -5.0 must not reach the record, which keeps the last accepted value. The open
    // dialog is not rolled back, so its box and the record differ from here on.
    QCOMPARE(karaoke().echoVolume, -12.3f);
    QCOMPARE(
        second.row(D::ROW_ECHO_VOLUME)->spinBox()->text(), QStringLiteral("-5.0dB")); // what the user set

    // A newly built dialog shows the record: the accepted -12.3 and 77, not the refused value
    // still standing in the second dialog.
    DialogKGB third;
    QCOMPARE(third.row(D::ROW_ECHO_VOLUME)->slider()->value(), -123);
    QCOMPARE(third.row(D::ROW_ECHO_DELAY)->slider()->value(), 77);
}

QTEST_MAIN(TestKaraoke)
#include "test_karaoke.moc"
