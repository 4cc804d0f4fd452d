// The bottom panel and the master volume strip: user edits, the quiet
// fan-out of device records, the English fit, and the requests landing in
// the simulated device's records through the running core.
#include "app/CoreRuntime.h"
#include "device/AttributeTable.h"
#include "simulator/SimulatedDsp.h"
#include "simulator/SimulatedDspState.h"
#include "tests/support/CoreHarness.h"
#include "tests/support/ProgramState.h"
#include "tests/support/RequestRecorder.h"
#include "ui/channels/WidgetBottom_2.h"
#include "ui/channels/WidgetCar.h"
#include "ui/channels/WidgetChannelItem_2.h"
#include "ui/channels/WidgetChannel_2.h"
#include "ui/channels/WidgetMainValume_2.h"
#include "ui/curve/CurveDataManager.h"
#include "ui/foundation/Combobox.h"
#include "ui/foundation/DeviceUiState.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonChannel.h"
#include "ui/foundation/PushButtonChoose.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/PushButtonSwitchText.h"
#include "ui/foundation/Slider.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QFontMetrics>
#include <QTranslator>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <limits>

using platform::SimulatedDsp;
using platform::SimulatedDspState;

namespace
{

// Replaces the whole text of edit by real key events and ends with Return, so the edit's own
// parsing, clamping and sending run as they do for a user.
void typeInto(LineEditNum* edit, const QString& text)
{
    // With everything selected the first key replaces the old text; otherwise the digits would mix
    // with what is shown, such as "0.0dB".
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Reads four bytes in the host's byte order. It copies them because record offsets such as 30 and
// 34 are not aligned for a float. Nothing checks the range: bytes must hold offset + 4 bytes.
float floatAt(const QByteArray& bytes, int offset)
{
    float v = 0.0f;
    std::memcpy(&v, bytes.constData() + offset, sizeof(v));
    return v;
}

// The inverse of floatAt, with the same demand on the length. The non-const data() detaches bytes
// first, so another QByteArray sharing the buffer keeps its contents.
void putFloat(QByteArray& bytes, int offset, float v)
{
    std::memcpy(bytes.data() + offset, &v, sizeof(v));
}

// The pointer holds only while bytes is neither changed nor destroyed, so pass it straight on, as
// applySystemBlock does for the two matrices.
const unsigned char* at(const QByteArray& bytes, int offset)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData()) + offset;
}

// The main window's fan-out of one channel record and of the system block,
// in its order.
void applyChannelRecord(WidgetBottom_2& bottom, int ch, const QByteArray& record)
{
    // Bytes go through std::uint8_t because char may be signed: a byte of 0x80 or more would
    // otherwise reach the setter as a negative number.
    bottom.channelPanel()->setChannelFreqType(ch, std::uint8_t(record.at(51)));
    bottom.channelPanel()->setChannelMute(ch, std::uint8_t(record.at(28)));
    bottom.channelPanel()->setChannelPhase(ch, std::uint8_t(record.at(29)));
    bottom.channelPanel()->setChannelGain(ch, floatAt(record, 30));
    bottom.carView()->setChannelDelay(ch, floatAt(record, 34), false);
}

// Run this after applyChannelRecord has gone through all twelve channels: links and bridges are
// then laid over values already in place. Byte 7 is the delay unit, 8 to 11 the volume, 12 the
// mute, and the matrices start at 36 and 69.
void applySystemBlock(WidgetBottom_2& bottom, const QByteArray& block)
{
    // Clears the old links first, so that only those of this block's matrix remain.
    bottom.channelPanel()->resetLinks();
    bottom.channelPanel()->applyLinkMatrix(at(block, 36));
    bottom.channelPanel()->applyBridgeMatrix(at(block, 69));
    bottom.carView()->setDelayUnit(std::uint8_t(block.at(7)));
    bottom.volumeStrip()->setMute(std::uint8_t(block.at(12)));
    bottom.volumeStrip()->setVolume(floatAt(block, 8));
    // Comes last, when links, bridges, mute and volume are all set.
    bottom.channelPanel()->refreshView();
}

// Gives channels 1 to 12 their curve data and makes channel 1 current. throughTheDevice relies on
// that: its link click joins channel 3 to channel 1.
void registerCurves()
{
    for (int ch = 1; ch <= 12; ++ch)
        CurveDataManager::instance()->createCurveData(ch);
    CurveDataManager::instance()->setCurrentChannel(1);
}

// Whether text, with margin pixels of width kept back, fits the widget's full size on one line.
// The text need not be the one the widget shows, so a longer or untranslated one can be tried.
bool textFits(QWidget* widget, const QString& text, int margin = 0)
{
    // The sheet's font applies once the widget is polished.
    widget->ensurePolished();
    const QFontMetrics metrics(widget->font());
    // Heights by the inked glyphs: the 10 px labels are lower than a line.
    const bool fits = metrics.horizontalAdvance(text) + margin <= widget->width()
        && metrics.tightBoundingRect(text).height() <= widget->height();
    // A failing QVERIFY prints only the expression, so the font and the measured sizes are logged
    // here.
    if (!fits)
        qWarning() << text << widget->font() << metrics.horizontalAdvance(text)
                   << metrics.tightBoundingRect(text) << widget->size();
    return fits;
}

} // namespace

// Most tests drive the widgets alone and catch their requests in a RequestRecorder; only
// throughTheDevice starts the fixture's core.
class TestBottomPanel : public QObject, private CoreFixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        CoreRuntime::readConfiguration();
        CoreRuntime::prepareApplication();
        loadStyleSheets();
    }

    // Runs before each test and each data row. The tests share process-wide state such as
    // bridgeFlags, freqTypeTable and the CurveDataManager, so it is reset before the curves are
    // registered again.
    void init()
    {
        resetProgramState();
        registerCurves();
    }

    // Runs after a failed test too, so a wait that times out in throughTheDevice leaves no running
    // core to the next test.
    void cleanup() { stopCore(); }

    void layout()
    {
        WidgetBottom_2 bottom;
        QCOMPARE(bottom.size(), QSize(1200, 240));
        QCOMPARE(bottom.volumeStrip()->geometry(), QRect(0, 0, 94, 240));
        // The strip is 94 px wide and the panel starts at 93, so the two share one pixel column.
        QCOMPARE(bottom.channelPanel()->pos(), QPoint(93, 0));
        QCOMPARE(bottom.carView()->pos(), QPoint(1030, 0));
        WidgetMainValume_2* volume = bottom.volumeStrip();
        QCOMPARE(volume->volumeEdit()->text(), QStringLiteral("0.0dB"));
        QVERIFY(!volume->muteSwitch()->isOn());

        const QList<QWidget*> focus = bottom.focusWidgets();
        // One volume edit, twelve gain edits and twelve delay edits make 25. Channel 1 has indexes
        // 1 and 13, channel 12 has 12 and 24.
        QCOMPARE(focus.size(), 25);
        QCOMPARE(focus.at(0), volume->volumeEdit());
        for (int ch = 1; ch <= 12; ++ch) {
            QCOMPARE(focus.at(ch), bottom.channelPanel()->strip(ch)->gainEdit());
            QCOMPARE(focus.at(12 + ch), bottom.carView()->delayEdit(ch));
        }
        bottom.setPanelsEnabled(false);
        QVERIFY(
            !volume->isEnabled() && !bottom.channelPanel()->isEnabled() && !bottom.carView()->isEnabled());
        bottom.setPanelsEnabled(true);
        QVERIFY(volume->isEnabled() && bottom.channelPanel()->isEnabled() && bottom.carView()->isEnabled());
    }

    // Typed numbers are clamped to -60 to +6 dB, and the clamped value is both shown and sent:
    // "10" gives "6.0dB" and 6.0f.
    void typedVolume_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<float>("sent");
        QTest::newRow("above +6") << "10"
                                  << "6.0dB" << 6.0f;
        QTest::newRow("below -60") << "-80"
                                   << "-60.0dB" << -60.0f;
        QTest::newRow("inside") << "-12.5"
                                << "-12.5dB" << -12.5f;
    }

    void typedVolume()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(float, sent);
        WidgetBottom_2 bottom;
        WidgetMainValume_2* volume = bottom.volumeStrip();
        RequestRecorder rec;
        // Watches the bottom panel, not the strip, so the request must also be passed on by the
        // panel.
        rec.watch(&bottom);
        typeInto(volume->volumeEdit(), typed);
        QCOMPARE(volume->volumeEdit()->text(), shown);
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.requests().at(0).kind, 3);
        QCOMPARE(rec.requests().at(0).attrId, 12);
        QCOMPARE(rec.requests().at(0).floatAt(0), sent);
        // The slider counts hundredths of a dB, so the tolerance lies just above half a step,
        // 0.005.
        QVERIFY(std::fabs(volume->volume() - sent) < 0.006f);
    }

    void sliderSendsEachValue()
    {
        WidgetMainValume_2 volume;
        RequestRecorder rec;
        rec.watch(&volume);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(volume.volumeSlider(), Qt::Key_Down);
        // Each key press lowers the volume by 0.1 dB from 0 and sends its own request: -0.1, -0.2,
        // then -0.3. None is merged with the next.
        QCOMPARE(rec.count(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY(std::fabs(rec.requests().at(i).floatAt(0) + 0.1f * (i + 1)) < 1e-5f);
        QCOMPARE(volume.volumeEdit()->text(), QStringLiteral("-0.3dB"));
    }

    // Positions are hundredths of a dB, so -12.5 dB is -1250. Values out of range are clamped,
    // while NaN leaves the -3.0 dB set beforehand.
    void deviceVolume_data()
    {
        QTest::addColumn<float>("given");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("position");
        QTest::newRow("inside") << -12.5f << "-12.5dB" << -1250;
        QTest::newRow("above the range") << 9.0f << "6.0dB" << 600;
        QTest::newRow("below the range") << -70.0f << "-60.0dB" << -6000;
        QTest::newRow("NaN keeps the volume") << std::numeric_limits<float>::quiet_NaN() << "-3.0dB" << -300;
    }

    void deviceVolume()
    {
        QFETCH(float, given);
        QFETCH(QString, shown);
        QFETCH(int, position);
        WidgetMainValume_2 volume;
        volume.setVolume(-3.0f);
        RequestRecorder rec;
        rec.watch(&volume);
        volume.setVolume(given);
        // The same value again must be as quiet as the first time.
        volume.setVolume(given);
        QCOMPARE(volume.volumeEdit()->text(), shown);
        QCOMPARE(volume.volumeSlider()->position(), position);
        QCOMPARE(rec.count(), 0);
    }

    void mute()
    {
        WidgetMainValume_2 volume;
        RequestRecorder rec;
        rec.watch(&volume);
        QTest::mouseClick(volume.muteSwitch(), Qt::LeftButton);
        QCOMPARE(volume.muteSwitch()->lookSheet(), styleSheetMap["WidgetMainValumeMute"]);
        QTest::mouseClick(volume.muteSwitch(), Qt::LeftButton);
        // Kind 2, attribute 13, command b7 and one payload byte: 1 for muted, 0 for sounding.
        QCOMPARE(rec.lines(), (QStringList { "2 13 b7 01", "2 13 b7 00" }));
        rec.clear();
        volume.setMute(1);
        QCOMPARE(volume.isMuted(), 1);
        // Sent while already muted: the strip stays muted and reads back 1, not the 7 it was
        // given.
        volume.setMute(7);
        QCOMPARE(volume.isMuted(), 1);
        volume.setMute(0);
        QCOMPARE(volume.isMuted(), 0);
        QCOMPARE(rec.count(), 0);
    }

    void quietFanOut_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::newRow("device defaults") << false;
        QTest::newRow("edited records") << true;
    }

    // Feeds a full set of device records to the panel and checks that they are shown but nothing
    // is sent back; an echo would return to the device as if the user had edited it.
    void quietFanOut()
    {
        QFETCH(bool, edited);
        const SimulatedDspState state;
        QByteArray block = state.moduleRecord(0);
        // Indexed by channel number, so element 0 stays unused.
        QByteArray records[13];
        for (int ch = 1; ch <= 12; ++ch)
            records[ch] = state.moduleRecord(ch);
        if (edited) {
            // The values differ between channels so that a mix-up shows: odd channels are muted,
            // every third has its phase set, gains run from -1.5 to -18 dB and delays from 0.5 to
            // 6 ms.
            for (int ch = 1; ch <= 12; ++ch) {
                records[ch][28] = char(ch % 2);
                records[ch][29] = char(ch % 3 == 0);
                records[ch][51] = char(ch == 6 || ch == 8 ? 2 : 6);
                putFloat(records[ch], 30, -1.5f * ch);
                putFloat(records[ch], 34, 0.5f * ch);
            }
            block[7] = 1;
            block[12] = 1;
            putFloat(block, 8, -20.0f);
            // Words are two bytes, low byte first, and bit n - 1 stands for channel n. Word 3
            // starts at 36 + 4, and 0x14 has bits 2 and 4 set.
            block[36 + 2 * 2] = 0x14; // link word 3: channels 3 and 5
            block[69 + 2 * 6] = char(0xC0); // bridge word 7: CH7/CH8
        }
        WidgetBottom_2 bottom;
        RequestRecorder rec;
        rec.watch(&bottom);
        // This signal is no request, so the recorder would miss it; a spy checks that it stays
        // silent as well.
        QSignalSpy freqTypes(&bottom, &WidgetBottom_2::evt_freqTypeChanged);
        for (int ch = 1; ch <= 12; ++ch)
            applyChannelRecord(bottom, ch, records[ch]);
        applySystemBlock(bottom, block);
        QCOMPARE(rec.count(), 0);
        QCOMPARE(freqTypes.count(), 0);

        WidgetChannel_2* panel = bottom.channelPanel();
        // Linking must not level the members: channels 3 and 5 are linked in the edited row, yet
        // keep -4.5 and -7.5 dB from their own records.
        for (int ch = 1; ch <= 12; ++ch) {
            QCOMPARE(panel->channelFreqType(ch), int(records[ch].at(51)));
            // The table counts both channels and types from 0, the record from 1: a record byte of
            // 6 for channel 1 is 5 at index 0.
            QCOMPARE(freqTypeTable[ch - 1], int(records[ch].at(51)) - 1);
            QCOMPARE(panel->channelMute(ch), records[ch].at(28) == 1);
            QCOMPARE(panel->channelPhase(ch), records[ch].at(29) == 1);
            QVERIFY(std::fabs(panel->channelGain(ch) - floatAt(records[ch], 30)) < 0.006f);
            QCOMPARE(bottom.carView()->delayForSave(ch), WidgetCar::quantizeDelay(floatAt(records[ch], 34)));
        }
        QCOMPARE(bottom.carView()->delayUnit(), int(std::uint8_t(block.at(7))));
        QCOMPARE(bottom.volumeStrip()->isMuted(), int(block.at(12)));
        QCOMPARE(bottom.volumeStrip()->volume(), floatAt(block, 8));
        if (edited) {
            QCOMPARE(CurveDataManager::instance()->groupMembers(3), (QList<int> { 5, 3 }));
            // One flag stands for a pair of channels: index 3 is CH7/CH8. The second strip of a
            // bridged pair is disabled.
            QCOMPARE(bridgeFlags[3], 1);
            QVERIFY(!panel->strip(8)->isEnabled());
            // 1 ms is 43 steps of 0.023 ms, 0.989 ms, shown as 33.626 cm.
            QCOMPARE(bottom.carView()->delayEdit(2)->text(), QStringLiteral("33.63"));
        } else {
            QVERIFY(CurveDataManager::instance()->linkedChannels(1).isEmpty());
            QCOMPARE(bottom.carView()->delayEdit(1)->text(),
                QString::number(double(bottom.carView()->delayForSave(1)), 'f', 3));
        }
    }

    void englishFits()
    {
        QTranslator english;
        QVERIFY(english.load(QStringLiteral(":/res/tr/english.qm")));
        QCoreApplication::installTranslator(&english);
        WidgetBottom_2 bottom;
        // Nothing is checked of the records here, but the phase click below emits one, and the
        // recorder takes and frees it.
        RequestRecorder rec;
        rec.watch(&bottom);
        bottom.volumeStrip()->retranslate();
        bottom.channelPanel()->retranslate();
        bottom.carView()->retranslate();
        // Labels are found by their order among the strip's children; one created ahead of these
        // two would shift both indexes.
        Label* title = bottom.volumeStrip()->findChildren<Label*>().at(0);
        Label* caption = bottom.volumeStrip()->findChildren<Label*>().at(1);
        QCOMPARE(title->text(), QStringLiteral("Master volume"));
        QVERIFY(textFits(title, title->text()));
        QVERIFY(textFits(caption, caption->text()));
        for (int unit = 0; unit < 3; ++unit)
            QVERIFY(
                textFits(bottom.carView()->unitCaption(unit), bottom.carView()->unitCaption(unit)->text()));
        QCOMPARE(bottom.carView()->unitCaption(UNIT_MS)->text(), QStringLiteral("ms"));
        WidgetChannelItem_2* strip = bottom.channelPanel()->strip(1);
        QCOMPARE(strip->freqTypeCombo()->itemText(5), QStringLiteral(" FF"));
        QCOMPARE(strip->phaseSwitch()->text(), QStringLiteral("0°"));
        QTest::mouseClick(strip->phaseSwitch(), Qt::LeftButton);
        QCOMPARE(strip->phaseSwitch()->text(), QStringLiteral("180°"));
        // The text is clipped to the switch less its 2 px side borders.
        QVERIFY(textFits(strip->phaseSwitch(), strip->phaseSwitch()->text(), 4));
        // The Chinese caption is only measured, not set, so the same switch is held to both
        // languages.
        QVERIFY(textFits(strip->phaseSwitch(), QString::fromUtf8("反相"), 4));
        QVERIFY(textFits(strip->channelLabel(), QStringLiteral("CH12")));
        for (int i = 0; i < 6; ++i)
            QVERIFY(textFits(strip->freqTypeCombo(), strip->freqTypeCombo()->itemText(i), 20));
        // The translator works for the whole application, so it is taken out before later tests
        // build their widgets.
        QCoreApplication::removeTranslator(&english);
    }

    // Makes one edit of each sort on the panel and waits until all of them stand in the simulated
    // device's records.
    void throughTheDevice()
    {
        startCore(std::make_shared<SimulatedDsp>(), kQuietBeatMs, kDefaultHoldMs);
        m_harness->connectDevice(0);
        // The edits start only after the link is up and the transfer is reported done.
        QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_LINK_STATUS, 1));
        QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_TRANSFER_DONE));

        WidgetBottom_2 bottom;
        connect(&bottom, &Widget::evt_dataChanged, m_harness.get(), &CoreHarness::evt_dataChanged);
        connect(&bottom, &WidgetBottom_2::evt_channelChecked, CurveDataManager::instance(),
            &CurveDataManager::setCurrentChannel);
        WidgetChannel_2* panel = bottom.channelPanel();

        // The signal carries no arguments, so the flag must be set before it is emitted.
        bridgeFlags[3] = 1;
        emit bottom.evt_bridgeChanged();
        // Channel 1 is still current, so this links 3 to 1, and link word 1 becomes 1 + 4 = 5.
        QTest::mouseClick(panel->strip(3)->linkSwitch(), Qt::LeftButton);
        typeInto(panel->strip(2)->gainEdit(), "-7.5");
        // Typed before the unit changes, so 10 means milliseconds; after the next click it would
        // be read as inches.
        typeInto(bottom.carView()->delayEdit(5), "10");
        QTest::mouseClick(bottom.carView()->unitButton(UNIT_IN), Qt::LeftButton);
        typeInto(bottom.volumeStrip()->volumeEdit(), "-20");

        // The second link matrix is held by the write coalescing for a while.
        const auto landed = [&] {
            // Without links or bridges each word holds just its own channel's bit, from 0100 for
            // word 1 to 0008 for word 12. Here link word 1 is 0x0005, channels 1 and 3, and bridge
            // word 7 is 0x00C0, channels 7 and 8.
            const QByteArray system = m_dsp->state().moduleRecord(0);
            return system.mid(36, 24)
                == QByteArray::fromHex("050002000400080010002000400080000001000200040008")
                && system.mid(69, 24)
                == QByteArray::fromHex("010002000400080010002000c00080000001000200040008")
                && std::uint8_t(system.at(7)) == UNIT_IN && floatAt(system, 8) == -20.0f
                && floatAt(m_dsp->state().moduleRecord(2), 30) == -7.5f
                && floatAt(m_dsp->state().moduleRecord(5), 34) == WidgetCar::quantizeDelay(10.0f);
        };
        // Keeps processing events while it polls, and returns as soon as every edit has landed;
        // 3000 ms is only the limit.
        QVERIFY(QTest::qWaitFor(landed, 3000));
    }
};

// Creates the application object before the tests run, so widgets can be built in them.
QTEST_MAIN(TestBottomPanel)
#include "test_bottom_panel.moc"
