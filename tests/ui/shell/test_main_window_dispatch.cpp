// Replies, system results, the transfer notice and mode files, handed to
// the real main window as the device layer hands them over.
#include "app/CoreRuntime.h"
#include "device/AttributeTable.h"
#include "device/ChannelParameterBlock.h"
#include "device/ReplyDispatch.h"
#include "device/SystemMessages.h"
#include "device/WriteOrder.h"
#include "simulator/SimulatedHidBackend.h"
#include "tests/support/MainWindowRecords.h"
#include "tests/support/ModalCloser.h"
#include "tests/support/PostedEvents.h"
#include "tests/support/ProgramState.h"
#include "tests/support/RequestRecorder.h"
#include "tests/support/TextFit.h"
#include "ui/channels/WidgetBalanceShow.h"
#include "ui/channels/WidgetBottom_2.h"
#include "ui/channels/WidgetCar.h"
#include "ui/channels/WidgetChannel_2.h"
#include "ui/channels/WidgetMainValume_2.h"
#include "ui/channels/WidgetPass_2.h"
#include "ui/channels/WidgetTop_2.h"
#include "ui/curve/CurveInfo.h"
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
#include "ui/foundation/PushButtonConnect.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/PushButtonTitle.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/UIGlobalConfig.h"
#include "ui/foundation/UiTiming.h"
#include "ui/foundation/WidgetSliderGroup.h"
#include "ui/input/RoutingTable.h"
#include "ui/input/WidgetRouteInput.h"
#include "ui/input/WidgetRouteSetting.h"
#include "ui/shell/TQ817_MainWindow.h"
#include "ui/shell/WidgetTitle_2.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <sys/stat.h>

using namespace mwtest;

namespace
{

// The texts of the labels in a box, joined.
QString boxText(QWidget* box)
{
    // findChildren() descends through nested widgets, so labels inside panels count too. The title
    // label is left out, which keeps the expected strings down to the message itself. The cast
    // below is unchecked: the box handed in has to be a Dialog.
    QStringList texts;
    for (Label* label : box->findChildren<Label*>())
        if (label != static_cast<Dialog*>(box)->titleLabel())
            texts.append(label->text());
    return texts.join(QLatin1Char('|'));
}

// Arms a watch for the next modal box: its text lands in *text and the box
// is closed. Boxes that never come leave *text empty; stop() ends the watch.
class BoxWatch : public QObject
{
public:
    // Polls rather than hooking the window. The timer fires from whichever event loop is running,
    // a modal box's own nested loop included, so a box that blocks its caller is still read and
    // closed. The watch has to exist before the call that may open a box.
    BoxWatch()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* box = QApplication::activeModalWidget();
            auto* dialog = qobject_cast<DialogReset*>(box);
            // isVisibleTo() asks whether the button itself is hidden, not whether it is on screen.
            // Once the transfer notice has been given its close button it would pass this test and
            // be taken for a message box.
            if (!dialog || dialog->isHidden() || !dialog->closeButton()->isVisibleTo(dialog))
                return; // the transfer notice has no close button: not a message box
            texts.append(boxText(dialog));
            // Closed right after its text is stored, so the next tick 20 ms later does not record
            // the same box again. With stacked boxes the active one goes first and the one below
            // follows on a later tick.
            dialog->close();
        });
        m_timer.start(20);
    }
    // One entry per closed box, in the order they were closed. Tests compare the whole list, so a
    // surplus box fails them as a missing one does.
    QStringList texts;

private:
    // Stops with the watch, since it is a member; a box opened after the watch has gone out of
    // scope stays open.
    QTimer m_timer;
};

// Builds a configuration block from the one the program holds now, with byte 2 as the delay-step
// selector. The tests below expect selector 2 to give 0.021 ms, and selector 3 to give 0.01 ms and
// 0.34 cm.
QByteArray block44(quint8 step)
{
    // This constructor copies the bytes, so changing the result leaves the program's own block
    // alone.
    QByteArray b(reinterpret_cast<const char*>(deviceConfigBlock()), kDeviceConfigBytes);
    b[2] = char(step);
    return b;
}

// Link matrix with CH3 and CH5 as one group. Each channel has a 16-bit word, low byte first, in
// which bit c-1 stands for channel c. 0x0014 sets bits 2 and 4, so CH3 and CH5 name each other;
// the other channels carry just their own bit and are unlinked.
QByteArray linkMatrix35()
{
    QByteArray m(24, '\0');
    for (int c = 1; c <= 12; ++c) {
        const quint16 word = (c == 3 || c == 5) ? quint16(0x0014) : quint16(1 << (c - 1));
        // Channel c sits at bytes 2(c-1) and 2(c-1)+1: CH3 at 4 and 5, CH5 at 8 and 9. Writing the
        // halves by hand fixes the byte order whatever the host's is.
        m[2 * (c - 1)] = char(word & 0xFF);
        m[2 * (c - 1) + 1] = char(word >> 8);
    }
    return m;
}

// The pointer is into the array's own storage: it holds only while the array lives and is not
// changed, so pass a named array, not a temporary that has to outlast the statement.
const unsigned char* bytes(const QByteArray& b)
{
    return reinterpret_cast<const unsigned char*>(b.constData());
}

// Everything a channel page shows of its EQ and crossover: the band rows,
// the point buttons, the crossover edits and the painted canvas.
struct PageView {
    // Frequency, gain and Q of each band in turn, then the high-pass and low-pass edits. The fixed
    // order lets two views be compared as plain lists.
    QStringList texts;
    // Button positions in band order, then the high-pass and the low-pass point.
    QList<QPoint> points;
    QImage canvas;
};

// Takes a snapshot of what the widgets show now, without asking the page to refresh. That is what
// lets a test catch a page that still shows old values although its model has changed.
PageView viewOf(WidgetTop_2* page)
{
    PageView view;
    WidgetCurveConfig* bands = page->curveConfig();
    WidgetOnPainting* canvas = page->curveFrame()->canvas();
    // Bands, rows and point buttons count from 1, unlike the zero-based channel tables used
    // elsewhere in these tests.
    for (int n = 1; n <= bands->bandCount(); ++n) {
        WidgetCurveConfigItem* row = bands->row(n);
        view.texts << row->freqEdit()->text() << row->gainEdit()->text() << row->qEdit()->text();
        view.points << canvas->pointButton(n)->pos();
    }
    view.texts << page->passPanel()->highGroup()->edit()->text()
               << page->passPanel()->lowGroup()->edit()->text();
    view.points << canvas->pointButton(HPF_POINT_KEY)->pos() << canvas->pointButton(LPF_POINT_KEY)->pos();
    // The curve alone: which point's information is up is not the model's.
    view.canvas = QImage(canvas->size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels. Without the fill, places the canvas does not paint could
    // differ between two otherwise equal views.
    view.canvas.fill(Qt::white);
    // DrawWindowBackground without DrawChildren leaves the canvas's child widgets out of the
    // picture. The positions of the point buttons are compared through points instead.
    canvas->render(&view.canvas, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return view;
}

} // namespace

// Drives one main window per test row through its slots and checks three things: what its panels
// then show, which requests it sends and which message boxes open. Qt Test calls init() and
// cleanup() around each row, so window state does not pass from row to row; a slot ending in _data
// supplies the rows for the slot of the same name.
class TestMainWindowDispatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void replies_data();
    void replies();
    void channelRecordTouchesOneChannel();
    void answerOlderThanAWriteOnItsWay();

    void linkStatus_data();
    void linkStatus();
    void notice_data();
    void notice();
    void noticeCloseButtonAfterTwoSeconds();
    void noticeFreedWithWindow();
    void transferFailures_data();
    void transferFailures();
    void savesSayWhereTheyWent_data();
    void savesSayWhereTheyWent();
    void uploadCutByLostLinkToldOnce();
    void modeBlockRefreshesOverlays();
    void linkedRecordShowsOnPageInView_data();
    void linkedRecordShowsOnPageInView();

    void saveImage();
    void actionsBeforePagesAreBuilt_data();
    void actionsBeforePagesAreBuilt();
    void savePathCarriedWhole();
    void load_data();
    void load();

private:
    // Made in init() and destroyed in cleanup(). Some tests replace or destroy it themselves, so
    // do not keep a reference to it across a reset().
    std::unique_ptr<TQ817_MainWindow> window;
    // Shared by the whole run and removed with the test object. Files stay there from row to row,
    // so tests that write files need distinct names.
    QTemporaryDir dir;
};

// Runs once, before the first init(): the configuration and the style sheets are in place before
// any window is built.
void TestMainWindowDispatch::initTestCase()
{
    CoreRuntime::readConfiguration();
    loadStyleSheets();
    QVERIFY(dir.isValid());
}

// The order matters: program-wide state is reset first, then the simulated device is installed,
// and the window is built last, so whatever its construction reads or opens meets a known state
// and the simulator.
void TestMainWindowDispatch::init()
{
    resetProgramState();
    platform::setHidBackend(platform::SimulatedHidBackend::withOneDsp());
    window = std::make_unique<TQ817_MainWindow>();
}

void TestMainWindowDispatch::cleanup()
{
    // The window goes before the backend is taken away, so its destructor still runs with a
    // backend installed.
    window.reset();
    platform::setHidBackend(nullptr);
}

// A module of -1 marks replies that carry no module number. An empty logLine means that no
// particular line is expected. The last row is the one attribute the window is expected not to
// know, and its log line is the "unknown attribute" text the other rows must not produce.
void TestMainWindowDispatch::replies_data()
{
    QTest::addColumn<int>("attrId");
    QTest::addColumn<int>("module");
    QTest::addColumn<QString>("logLine");
    QTest::newRow("1 factory reset") << int(ATTR_FACTORY_RESET) << -1 << QString();
    QTest::newRow("4/0 system block") << int(ATTR_MODULE_INFO) << 0 << QStringLiteral("系统模块");
    QTest::newRow("4/5 channel record") << int(ATTR_MODULE_INFO) << 5 << QStringLiteral("读取模块信息 5");
    QTest::newRow("4/13 module above 12") << int(ATTR_MODULE_INFO) << 13 << QStringLiteral("读取模块信息 13");
    QTest::newRow("18 noise threshold")
        << int(ATTR_NOISE_THRESHOLD) << -1 << QStringLiteral("on_action_11SetUIValue -45.5");
    QTest::newRow("21 status") << int(ATTR_STATUS) << -1 << QString();
    QTest::newRow("24 noise auto") << int(ATTR_NOISE_AUTO) << -1 << QString();
    QTest::newRow("39 DSP off") << int(TQ815_System_DSPEnable) << -1 << QStringLiteral("on_DSPSwitch 0");
    QTest::newRow("43 configuration block") << int(ATTR_DEVICE_CONFIG) << 0 << QString();
    QTest::newRow("42 device text") << int(ATTR_DEVICE_TEXT) << -1 << QStringLiteral("不识别的属性ID");
}

// Builds the reply for the row, hands it to on_updateUi() and then checks the widgets that the
// attribute feeds. The recorder runs throughout, because a widget that reports a programmatic
// change as a user's edit would send the device its own values back.
void TestMainWindowDispatch::replies()
{
    QFETCH(int, attrId);
    QFETCH(int, module);
    QFETCH(QString, logLine);
    TQ817_MainWindow& w = *window;
    WidgetChannel_2* strips = w.bottomPanel()->channelPanel();
    RequestRecorder rec;
    rec.watch(&w);
    // The values before the reply, so the record for module 5 can be shown to leave CH6 alone, and
    // module 13 to leave CH5 alone.
    const float gain5 = strips->channelGain(5);
    const float gain6 = strips->channelGain(6);
    LogCapture log;

    RequestData* reply = nullptr;
    QByteArray block;
    if (attrId == ATTR_MODULE_INFO && module == 0) {
        block = systemBlock("DSP-460 v2");
        // Each field gets a value of its own that the checks below look for, so a field read from
        // the wrong offset shows up as a wrong widget value.
        block[6] = 3; // mode slot
        block[7] = 1; // cm
        putFloat(block, 8, -12.5f);
        block[12] = 1;
        block[13] = 1; // high source: U disk
        // 24 bytes replace 24, so the fields behind the matrix keep their offsets: it fills bytes
        // 36 to 59, and the low source stays at 61. The bridge words at 69 to 92 are put in the
        // same way.
        block.replace(36, 24, linkMatrix35());
        block[61] = 2; // low source: optical
        QByteArray bridge(24, '\0');
        for (int c = 1; c <= 12; ++c) {
            // CH1 and CH2 both carry 0x0003, bits 0 and 1, and so name each other as a pair. The
            // other words hold just the channel's own bit.
            const quint16 word = c <= 2 ? quint16(0x0003) : quint16(1 << (c - 1));
            bridge[2 * (c - 1)] = char(word & 0xFF);
            bridge[2 * (c - 1) + 1] = char(word >> 8);
        }
        block.replace(69, 24, bridge);
        reply = recordReply(attrId, 0, block);
    } else if (attrId == ATTR_MODULE_INFO) {
        // The record's delay is a multiple of the delay step, so the step in force now has to be
        // passed in. Module 13 gets a well-formed record too: it is to be turned away for its
        // number, not for its contents.
        reply = recordReply(attrId, module, distinctChannelRecord(module, delayStep().ms));
    } else if (attrId == ATTR_DEVICE_CONFIG) {
        QByteArray config = block44(3);
        putFloat(config, CONFIG_HIGH_HPF_FLOOR, 1200.0f);
        reply = recordReply(attrId, 0, config);
    } else if (attrId == ATTR_NOISE_THRESHOLD) {
        QByteArray v(4, '\0');
        putFloat(v, 0, -45.5f);
        reply = valueReply(attrId, kReplyFloat, v);
    } else if (attrId == ATTR_STATUS) {
        // Seven bytes: byte 1 is the source group, byte 2 the source index within it, and bytes 3
        // to 6 the volume as a float. Byte 0 stays zero.
        QByteArray status(7, '\0');
        status[1] = 1;
        status[2] = 3;
        putFloat(status, 3, -20.0f);
        reply = valueReply(attrId, kReplyStatus, status);
    } else if (attrId == TQ815_System_DSPEnable) {
        reply = valueReply(attrId, kReplyByte, QByteArray(1, '\0'));
    } else {
        reply = valueReply(attrId, 0, QByteArray(4, '\0'));
    }
    w.on_updateUi(reply); // frees it (the sanitizers see a leak or a double free)

    if (!logLine.isEmpty())
        QVERIFY2(log.contains(logLine), qPrintable(log.lines().join(QLatin1Char('\n'))));
    // The unknown-attribute line is allowed in the device text row alone. A handler that lost its
    // case in the dispatch would otherwise go unnoticed in rows that expect no log line.
    if (logLine != QStringLiteral("不识别的属性ID"))
        QVERIFY(!log.contains(QStringLiteral("不识别的属性ID")));
    // Showing what the device holds never sends anything back.
    QCOMPARE(rec.count(), 0);

    switch (attrId) {
    case ATTR_MODULE_INFO:
        if (module == 0) {
            QCOMPARE(w.titleBar()->currentModeSlot(), 3);
            QCOMPARE(w.bottomPanel()->carView()->delayUnit(), 1);
            QCOMPARE(w.bottomPanel()->volumeStrip()->volume(), -12.5f);
            QCOMPARE(w.bottomPanel()->volumeStrip()->isMuted(), 1);
            QCOMPARE(w.titleBar()->highSourceComboWidget()->currentIndex(), 1);
            QCOMPARE(w.titleBar()->lowSourceComboWidget()->currentIndex(), 2);
            QCOMPARE(w.titleBar()->deviceTextValue(), QStringLiteral("DSP-460 v2"));
            // The matrix is indexed from zero, so [2] is CH3, whose 0x0014 names CH3 and CH5.
            QCOMPARE(strips->linkMatrix()[2], quint16(0x0014));
            // The two words 0x0003 of CH1 and CH2 together raise the one flag at index 0; index 1
            // stays down.
            QCOMPARE(bridgeFlags[0], 1);
            QCOMPARE(bridgeFlags[1], 0);
        } else if (module == 5) {
            // Built again with the same arguments instead of being kept from above, which works
            // because the record depends on just the channel and the delay step.
            const QByteArray r = distinctChannelRecord(5, delayStep().ms);
            QCOMPARE(strips->channelGain(5), floatAt(r, kRecGain));
            QCOMPARE(strips->channelFreqType(5), int(r[kRecFreqType]));
            QCOMPARE(w.buildPageIfMissing(5)->curveConfig()->passValue(), int(r[kRecPass]));
            // Routing rows count from zero, so row 4 belongs to CH5. The first 28 bytes of a
            // channel record are that row, compared as raw bytes.
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(routingTable[4]), 28), r.left(28));
            QCOMPARE(w.buildPageIfMissing(5)->passPanel()->highFrequency(), floatAt(r, kRecHighPass));
            QCOMPARE(w.buildPageIfMissing(5)->passPanel()->lowFrequency(), floatAt(r, kRecLowPass));
            QCOMPARE(strips->channelGain(6), gain6);
        } else {
            // Module 13 is past the twelve channels: it is logged and must not land in a channel's
            // strip.
            QCOMPARE(strips->channelGain(5), gain5);
        }
        break;
    case ATTR_STATUS:
        QCOMPARE(activeSourceGroup(), 1);
        QCOMPARE(w.titleBar()->sourceGroup(), 1);
        QCOMPARE(w.titleBar()->lowSourceComboWidget()->currentIndex(), 3);
        // Index 3 (USB sound card) is a digital source: mode 2.
        QCOMPARE(w.routingPage()->routeInput()->sourceMode(), 2);
        QCOMPARE(w.bottomPanel()->volumeStrip()->volume(), -20.0f);
        break;
    case ATTR_NOISE_AUTO:
        // The reply carried four zero bytes, and the flag has to read 1 after it.
        QCOMPARE(w.titleBar()->noiseAutoFlag(), 1);
        break;
    case TQ815_System_DSPEnable:
        // With the DSP off, both the page in view and the channel strips are greyed out, so no
        // edits can be made there.
        QVERIFY(!w.selectedPage()->isEnabled());
        QVERIFY(!strips->isEnabled());
        break;
    case ATTR_DEVICE_CONFIG:
        // Selector 3 in byte 2 sets both step units at once, and the changed floor shows that the
        // block's floats were taken as well.
        QCOMPARE(delayStep().ms, 0.01f);
        QCOMPARE(delayStep().cm, 0.34f);
        QCOMPARE(deviceConfigFloat(CONFIG_HIGH_HPF_FLOOR), 1200.0f);
        break;
    default:
        break;
    }
}

void TestMainWindowDispatch::channelRecordTouchesOneChannel()
{
    // A record with hostile values is taken through the panels' own checks:
    // the configuration block refuses a disordered block, the strip a NaN gain.
    TQ817_MainWindow& w = *window;
    // A lowest crossover of 30000 puts the block's limits out of order. The floats are then
    // refused and 19.6 stays, while the selector in the same block is still applied.
    QByteArray config = block44(2);
    putFloat(config, CONFIG_LOWEST_CROSSOVER, 30000.0f);
    w.on_updateUi(recordReply(ATTR_DEVICE_CONFIG, 0, config));
    QCOMPARE(deviceConfigFloat(CONFIG_LOWEST_CROSSOVER), 19.6f);
    QCOMPARE(delayStep().ms, 0.021f); // its delay-step selector stands

    // Built after the configuration block, so its delay is in steps of 0.021 ms: nine steps for
    // CH3, or 0.189 ms.
    QByteArray r = distinctChannelRecord(3, delayStep().ms);
    putFloat(r, kRecGain, std::numeric_limits<float>::quiet_NaN());
    const float before = w.bottomPanel()->channelPanel()->channelGain(3);
    w.on_updateUi(recordReply(ATTR_MODULE_INFO, 3, r));
    QCOMPARE(w.bottomPanel()->channelPanel()->channelGain(3), before);
    // Just the NaN gain is dropped, not the record: the delay from the same record has arrived.
    // CH4 still has 0, so the record did not spill into its neighbour.
    QCOMPARE(w.bottomPanel()->carView()->delayForSave(3), floatAt(r, kRecDelay));
    QCOMPARE(w.bottomPanel()->carView()->delayForSave(4), 0.0f);
}

// A record or status reply that went up before the device layer took a write
// the window had already handed down is older than the write: the record is
// read again (behind the write), the status reply's volume is not shown.
void TestMainWindowDispatch::answerOlderThanAWriteOnItsWay()
{
    TQ817_MainWindow& w = *window;
    WidgetChannel_2* strips = w.bottomPanel()->channelPanel();
    RequestRecorder rec;
    rec.watch(&w);
    // The trailing numbers are the places of these writes in the order of requests. A reply
    // stamped n went up when the device layer had taken the writes up to n, so stamp 0 is older
    // than both and stamp 1 covers the gain but not the volume. release() gives the request away
    // with the signal.
    emit w.evt_dataChanged(makeFloatRequest(channelAttrId(5, ATTR_CH_GAIN), -31.0f).release()); // 1
    emit w.evt_dataChanged(makeFloatRequest(ATTR_MASTER_VOLUME, -42.5f).release()); // 2
    const float gain5 = strips->channelGain(5);
    const QByteArray r = distinctChannelRecord(5, delayStep().ms);
    // Guards the test itself: if the record held the gain already shown, the comparisons below
    // would pass whether or not it was applied.
    QVERIFY(floatAt(r, kRecGain) != gain5);
    const auto stamped = [](RequestData* reply, WriteOrder::Stamp taken) {
        setOrderStamp(*reply, taken);
        return reply;
    };

    w.on_updateUi(stamped(recordReply(ATTR_MODULE_INFO, 5, r), 0));
    QCOMPARE(strips->channelGain(5), gain5);
    // Two writes from above and one read: the stale record is not shown, and its channel is asked
    // for again.
    QCOMPARE(rec.count(), 3);
    QCOMPARE(rec.requests().last().attrId, int(ATTR_MODULE_INFO));
    QCOMPARE(rec.requests().last().command, int(kCommandRead));
    // A second older one is not shown either, and asks nothing more.
    w.on_updateUi(stamped(recordReply(ATTR_MODULE_INFO, 5, r), 0));
    QCOMPARE(strips->channelGain(5), gain5);
    // Still 3. A re-read is already on its way, and a further stale answer must not queue another.
    QCOMPARE(rec.count(), 3);
    // The gain write has been taken, not yet the re-read: it is not older.
    w.on_updateUi(stamped(recordReply(ATTR_MODULE_INFO, 5, r), 1));
    QCOMPARE(strips->channelGain(5), floatAt(r, kRecGain));

    WidgetMainValume_2* volume = w.bottomPanel()->volumeStrip();
    // Puts the strip where the volume write left the user's setting, so that a stale -37.5
    // replacing it would be seen.
    volume->setVolume(-42.5f);
    QByteArray status(7, '\0');
    putFloat(status, 3, -37.5f);
    // Stamp 1 is older than volume write 2, so the strip keeps -42.5. The same status with stamp 2
    // is not older, and its -37.5 is shown.
    w.on_updateUi(stamped(valueReply(ATTR_STATUS, kReplyStatus, status), 1));
    QCOMPARE(volume->volume(), -42.5f);
    w.on_updateUi(stamped(valueReply(ATTR_STATUS, kReplyStatus, status), 2));
    QCOMPARE(volume->volume(), -37.5f);
}

void TestMainWindowDispatch::linkStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("upgrading");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QString>("message");
    // Each status runs with and without an upgrade in progress. The link flag is expected to
    // follow the status either way; the upgrade silences just the message boxes. Status 9 stands
    // for an unlisted value, which leaves the link as it was.
    for (bool upgrading : { false, true }) {
        const char* u = upgrading ? " upgrading" : "";
        QTest::addRow("1 linked%s", u) << 1 << upgrading << true << QString();
        QTest::addRow("3 no answer%s", u)
            << 3 << upgrading << false << (upgrading ? QString() : QStringLiteral("连接超时!"));
        QTest::addRow("4 no device%s", u)
            << 4 << upgrading << false << (upgrading ? QString() : QStringLiteral("连接设备失败!"));
        QTest::addRow("5 firmware%s", u)
            << 5 << upgrading << false << (upgrading ? QString() : QStringLiteral("固件版本不匹配!"));
        QTest::addRow("9 other%s", u) << 9 << upgrading << true << QString();
    }
}

void TestMainWindowDispatch::linkStatus()
{
    QFETCH(int, status);
    QFETCH(bool, upgrading);
    QFETCH(bool, linked);
    QFETCH(QString, message);
    TQ817_MainWindow& w = *window;
    // Starts from connected, so that a dropped link can be seen to drop. For status 1 the flag is
    // left as the new window has it, and the result itself has to raise it.
    if (status != 1)
        w.titleBar()->setConnected(true);
    // Set on the program-wide instance, not on the window, so it would outlive this window if
    // nothing reset it.
    UIGlobalConfig::instance()->setUpgrading(upgrading);
    BoxWatch boxes;
    w.on_systemResult(makeResult(SYSTEM_RESULT_LINK_STATUS, status));
    // Boxes may be opened from posted events rather than inside the slot, so these have to run
    // before the list of texts is final.
    QVERIFY(drainPostedEvents());
    QCOMPARE(w.titleBar()->isConnected(), linked);
    QCOMPARE(boxes.texts, message.isEmpty() ? QStringList() : QStringList { message });
}

// Each row is a sequence of results, delivered in order without returning to the event loop
// between them. timer says whether the notice is still waiting to offer its close button, and
// boxes lists the message boxes expected besides the notice.
void TestMainWindowDispatch::notice_data()
{
    QTest::addColumn<QVector<int>>("results"); // result ids; 4 means 4 with status 3
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("timer");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("11 then 10") << QVector<int> { 11, 10 } << true << false << false << QStringList();
    QTest::newRow("11 alone") << QVector<int> { 11 } << true << true << true << QStringList();
    QTest::newRow("11 twice") << QVector<int> { 11, 11 } << true << true << true << QStringList();
    // Without a link the transfer result raises no notice and starts no timer.
    QTest::newRow("11 unlinked") << QVector<int> { 11 } << false << false << false << QStringList();
    QTest::newRow("11 then 4/3") << QVector<int> { 11, 4 } << true << false << false
                                 << QStringList { QStringLiteral("连接超时!") };
    QTest::newRow("11 then 5") << QVector<int> { 11, 5 } << true << false << false << QStringList();
}

void TestMainWindowDispatch::notice()
{
    QFETCH(QVector<int>, results);
    QFETCH(bool, linked);
    QFETCH(bool, visible);
    QFETCH(bool, timer);
    QFETCH(QStringList, boxes);
    TQ817_MainWindow& w = *window;
    w.titleBar()->setConnected(linked);
    BoxWatch watch;
    // 4 alone would not say which link status is meant, so it is sent with the status for no
    // answer. The other ids need no value.
    for (int id : results)
        w.on_systemResult(
            id == 4 ? makeResult(SYSTEM_RESULT_LINK_STATUS, LINK_STATUS_NO_ANSWER) : makeResult(id));
    QVERIFY(drainPostedEvents());

    // Counts visible top-level dialogs instead of asking for the window's own notice: if a
    // repeated result made a second dialog, the window's pointer would show just one of them.
    int shown = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<DialogReset*>(top) && top->isVisible())
            ++shown;
    QCOMPARE(shown, visible ? 1 : 0);
    QCOMPARE(w.transferNoticeTimer()->isActive(), timer);
    if (visible) {
        DialogReset* notice = w.transferNotice();
        QVERIFY(notice->isModal());
        // While its button is hidden the watch above leaves the notice alone, which is why it is
        // still open here to be examined.
        QVERIFY(!notice->closeButton()->isVisibleTo(notice));
        QCOMPARE(boxText(notice), QStringLiteral("数据传输中..."));
        QCOMPARE(notice->titleLabel()->text(), QStringLiteral("  提示"));
        QCOMPARE(notice->size(), QSize(315, 130));
    }
    QCOMPARE(watch.texts, boxes);
}

void TestMainWindowDispatch::noticeCloseButtonAfterTwoSeconds()
{
    TQ817_MainWindow& w = *window;
    // The program's two seconds, shortened: the button waits for the timer.
    uiTiming().noticeMs = 200;
    w.titleBar()->setConnected(true);
    w.on_systemResult(makeResult(SYSTEM_RESULT_TRANSFER_BUSY));
    DialogReset* notice = w.transferNotice();
    QCOMPARE(w.transferNoticeTimer()->interval(), 200);
    QVERIFY(w.transferNoticeTimer()->isActive());
    QVERIFY(!notice->closeButton()->isVisibleTo(notice));
    // 5000 ms is a limit, not a wait: the check repeats until the button appears, which should be
    // soon after 200 ms.
    QTRY_VERIFY_WITH_TIMEOUT(notice->closeButton()->isVisibleTo(notice), 5000);
    QVERIFY(!w.transferNoticeTimer()->isActive());
    QTest::mouseClick(notice->closeButton(), Qt::LeftButton);
    // Polled, as the notice may be hidden a little after the click and not within it.
    QTRY_VERIFY(notice->isHidden());
}

void TestMainWindowDispatch::noticeFreedWithWindow()
{
    window->titleBar()->setConnected(true);
    window->on_systemResult(makeResult(SYSTEM_RESULT_TRANSFER_BUSY));
    // A QPointer turns null when its object is destroyed, so it can be asked safely after the
    // window has gone.
    QPointer<DialogReset> notice = window->transferNotice();
    // Without a parent, Qt's parent-child cleanup does not free the notice; the window has to do
    // it itself.
    QVERIFY(notice && !notice->parent());
    window.reset();
    // No event loop runs between the reset and this check, so the notice has to be deleted
    // directly: a deleteLater() would still be pending here. cleanup() later resets an empty
    // pointer, which does nothing.
    QVERIFY(notice.isNull());
}

void TestMainWindowDispatch::transferFailures_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");
    // False for the two results that report a failed save, since "saved" beside them would
    // contradict them. A failed upload or read says nothing about the save before it, and the tip
    // stays.
    QTest::addColumn<bool>("savedTipStays"); // the tip of a save just before
    QTest::newRow("12 save failed") << int(SYSTEM_RESULT_SAVE_FAILED) << QStringLiteral("文件保存失败!")
                                    << false;
    QTest::newRow("13 upload failed")
        << int(SYSTEM_RESULT_UPLOAD_FAILED) << QStringLiteral("模式文件未写入设备!") << true;
    QTest::newRow("14 read incomplete")
        << int(SYSTEM_RESULT_READ_INCOMPLETE) << QStringLiteral("部分参数未能读取!") << true;
    // The 50 comes from the value that transferFailures() sends with each result; here it is the
    // mode number in the text.
    QTest::newRow("17 mode save refused")
        << int(SYSTEM_RESULT_MODE_SAVE_FAILED) << QStringLiteral("未能保存到 M50!") << false;
    QTest::newRow("8 archive progress") << int(SYSTEM_RESULT_IMPORT_PROGRESS) << QString() << true;
}

void TestMainWindowDispatch::transferFailures()
{
    QFETCH(int, result);
    QFETCH(QString, message);
    QFETCH(bool, savedTipStays);
    // A successful save first, so there is a tip to remove or to keep.
    window->on_systemResult(
        makePathResult(SYSTEM_RESULT_FILE_SAVED, dir.filePath(QStringLiteral("mode.dat"))));
    Label* tip = window->titleBar()->tipLabelWidget();
    QVERIFY(tip->isVisibleTo(window->titleBar()));
    // Started after the save, so the log holds just what the second result writes.
    LogCapture log;
    BoxWatch watch;
    window->on_systemResult(makeResult(result, 50));
    QVERIFY(drainPostedEvents());
    QCOMPARE(watch.texts, message.isEmpty() ? QStringList() : QStringList { message });
    // The row without a message is the one expected to fall through to the unknown-ID log line, so
    // an empty message and that line go together.
    QCOMPARE(log.contains(QStringLiteral("不识别的属性ID")), message.isEmpty());
    // A failed save never stands beside the tip of the one before it.
    QCOMPARE(tip->isVisibleTo(window->titleBar()), savedTipStays);
}

void TestMainWindowDispatch::savesSayWhereTheyWent_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<int>("mode"); // 0: a file
    QTest::addColumn<QString>("name");
    // Empty when the name is too long to be shown whole; the test then checks the beginning, the
    // suffix and the ellipsis instead of the exact text, which depends on font widths.
    QTest::addColumn<QString>("tip");
    QTest::newRow("M3") << false << 3 << QString() << QStringLiteral("已保存到 M3");
    QTest::newRow("M6, English") << true << 6 << QString() << QStringLiteral("Saved to M6");
    QTest::newRow("mode file") << false << 0 << QStringLiteral("车载预设.dat")
                               << QStringLiteral("已保存到 车载预设.dat");
    QTest::newRow("archive, English")
        << true << 0 << QStringLiteral("all.arc") << QStringLiteral("Saved to all.arc");
    // Too long for the tip line: its middle gives way, start and suffix stay.
    QTest::newRow("long name, English")
        << true << 0 << QStringLiteral("front-stage-tuning-for-the-evening-drive-home-version-%1.dat").arg(7)
        << QString();
    QTest::newRow("long name")
        << false << 0
        << QStringLiteral("前置声场调音傍晚回家路上听的版本第七号第二稿前置声场调音傍晚回家路上听的版本.dat")
        << QString();
}

// Shows the window first, so the tip label has its real width when the text is fitted to it.
void TestMainWindowDispatch::savesSayWhereTheyWent()
{
    QFETCH(bool, english);
    QFETCH(int, mode);
    QFETCH(QString, name);
    QFETCH(QString, tip);
    TQ817_MainWindow& w = *window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    if (english)
        w.on_languageChanged(LANGUAGE_ENGLISH);
    BoxWatch watch;
    // The result carries the full path in the temporary directory, while the expected tip has just
    // the file name: the directory must not appear.
    w.on_systemResult(mode > 0 ? makeResult(SYSTEM_RESULT_MODE_SAVED, mode)
                               : makePathResult(SYSTEM_RESULT_FILE_SAVED, dir.filePath(name)));
    QVERIFY(drainPostedEvents());
    Label* label = w.titleBar()->tipLabelWidget();
    QVERIFY(label->isVisibleTo(w.titleBar()));
    if (!tip.isEmpty()) {
        QCOMPARE(label->text(), tip);
    } else {
        QVERIFY2(
            label->text().startsWith(english ? QStringLiteral("Saved to ") : QStringLiteral("已保存到 ")),
            qPrintable(label->text()));
        QVERIFY2(label->text().endsWith(QStringLiteral(".dat")), qPrintable(label->text()));
        // U+2026 is the single ellipsis character, the mark that the name was really shortened.
        QVERIFY2(label->text().contains(QChar(0x2026)), qPrintable(label->text()));
    }
    // An ellipsis alone does not prove that the text fits; this checks the label as it is laid
    // out.
    QCOMPARE(textFitProblemsOf(label), QStringList());
    QVERIFY(watch.texts.isEmpty());
    // The tip goes again by itself.
    QVERIFY(w.titleBar()->tipTimerActive());
    // Undoes the switch to English, so that a language setting that outlives the window does not
    // reach later rows.
    if (english)
        w.on_languageChanged(LANGUAGE_GERMAN);
}

// The link's message is the one the user sees when a link lost mid-upload
// cuts the upload; an upload that ends otherwise has its own.
void TestMainWindowDispatch::uploadCutByLostLinkToldOnce()
{
    // The upload's failure comes first, with the value that marks a cut by a lost link, and is to
    // stay silent; the link status after it brings the one box. Two entries in the list would mean
    // the user was told twice.
    BoxWatch watch;
    window->on_systemResult(makeResult(SYSTEM_RESULT_UPLOAD_FAILED, kTransferCutByLostLink));
    window->on_systemResult(makeResult(SYSTEM_RESULT_LINK_STATUS, LINK_STATUS_NO_ANSWER));
    QVERIFY(drainPostedEvents());
    QTRY_COMPARE(watch.texts, QStringList { QStringLiteral("连接超时!") });
}

void TestMainWindowDispatch::modeBlockRefreshesOverlays()
{
    TQ817_MainWindow& w = *window;
    // The overlay buttons count from zero, so this turns on CH3's curve.
    QTest::mouseClick(w.overlayButtons().at(2), Qt::LeftButton);
    overlayChannels = { 7 }; // stale: the next refresh rebuilds it from the buttons
    const QByteArray r = distinctChannelRecord(3, delayStep().ms);
    w.on_systemResult(makeChannelResult(3, r));
    // {3} can only come from a rebuild, since 7 was put in by hand and its button was not clicked.
    QCOMPARE(overlayChannels, (QList<int> { 3 }));
    QCOMPARE(w.bottomPanel()->channelPanel()->channelGain(3), floatAt(r, kRecGain));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(routingTable[2]), 28), r.left(28));

    // A channel outside 1..12 is only logged.
    LogCapture log;
    overlayChannels = { 7 };
    w.on_systemResult(makeChannelResult(13, r));
    QVERIFY(log.contains(QStringLiteral("导入 13")));
    // The stale 7 is still there, so the refused channel did not trigger a refresh either.
    QCOMPARE(overlayChannels, (QList<int> { 7 }));
}

// CH1 and CH2 linked, CH1 in view: CH2's record reaches CH1's model
// through the group, and the page in view shows it at once, as a switch
// to another page and back would.
void TestMainWindowDispatch::linkedRecordShowsOnPageInView_data()
{
    // The same records go in by both routes, as device replies and as mode file blocks, because
    // the page in view has to be refreshed in either case.
    QTest::addColumn<bool>("fromModeFile");
    QTest::newRow("read of the device") << false;
    QTest::newRow("mode file") << true;
}

void TestMainWindowDispatch::linkedRecordShowsOnPageInView()
{
    QFETCH(bool, fromModeFile);
    TQ817_MainWindow& w = *window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QByteArray block = systemBlock("DSP");
    QByteArray links(24, '\0');
    for (int c = 1; c <= 12; ++c) {
        // CH1 and CH2 both carry 0x0003 and so form a group. The matrix has to arrive before the
        // records: without the group CH2's record would stay with CH2.
        const quint16 word = c <= 2 ? quint16(0x0003) : quint16(1 << (c - 1));
        links[2 * (c - 1)] = char(word & 0xFF);
        links[2 * (c - 1) + 1] = char(word >> 8);
    }
    block.replace(36, 24, links);
    w.on_updateUi(recordReply(ATTR_MODULE_INFO, 0, block));

    QByteArray first = distinctChannelRecord(1, delayStep().ms);
    // Band entries are 6 bytes long with the gain at offset 4, so 6 * 4 + 4 is the gain of the
    // fifth. It counts tenths of a dB from 120: (180 - 120) / 10 = 6 dB. This makes CH1's own
    // record differ from CH2's, so a page left showing it can be told apart.
    first[kRecBands + 6 * 4 + 4] = char(180); // band 5 at +6 dB
    const QByteArray second = distinctChannelRecord(2, delayStep().ms);
    RequestRecorder rec;
    rec.watch(&w);
    // CH2 comes last, so through the group its values are the ones that stand for both channels.
    for (int c = 1; c <= 2; ++c) {
        const QByteArray& r = c == 1 ? first : second;
        if (fromModeFile)
            w.on_systemResult(makeChannelResult(c, r));
        else
            w.on_updateUi(recordReply(ATTR_MODULE_INFO, c, r));
    }
    QCOMPARE(w.selectedPage(), w.buildPageIfMissing(1));
    // Taken before any page switch, as switching would refresh the page and hide a missed update.
    const PageView shown = viewOf(w.buildPageIfMissing(1));
    QCOMPARE(rec.count(), 0);

    // What the model holds, as CH2's record put it.
    WidgetCurveConfigItem* band5 = w.buildPageIfMissing(1)->curveConfig()->row(5);
    // The gain byte decoded as above, this time from CH2's record although CH1's page is read.
    QCOMPARE(band5->gainEdit()->value(), float(second[kRecBands + 6 * 4 + 4] - 120) / 10.0f);
    QCOMPARE(w.buildPageIfMissing(1)->passPanel()->highFrequency(), floatAt(second, kRecHighPass));

    // Away and back makes the page load from the model again, which gives the reference for the
    // earlier snapshot.
    w.on_channelChecked(3);
    w.on_channelChecked(1);
    const PageView switched = viewOf(w.buildPageIfMissing(1));
    QCOMPARE(shown.texts, switched.texts);
    QCOMPARE(shown.points, switched.points);
    QCOMPARE(shown.canvas, switched.canvas);
    QCOMPARE(rec.count(), 0);
}

void TestMainWindowDispatch::saveImage()
{
    TQ817_MainWindow& w = *window;
    // Step 0.021 ms: channel c's delay is 3c steps, 0.063 ms for CH1.
    w.on_updateUi(recordReply(ATTR_DEVICE_CONFIG, 0, block44(2)));
    // Kept as sent, to be compared with the saved image byte by byte.
    QVector<QByteArray> records;
    for (int c = 1; c <= 12; ++c) {
        records.append(distinctChannelRecord(c, delayStep().ms));
        w.on_updateUi(recordReply(ATTR_MODULE_INFO, c, records.last()));
    }
    RequestRecorder rec;
    rec.watch(&w);
    const QString path = dir.filePath(QStringLiteral("a.dat"));
    w.on_saveModeFile(path);

    // Saving sends no reads or writes to the device: the image is made from what the window holds
    // and goes out as one system request carrying path and buffer.
    QCOMPARE(rec.count(), 0);
    QCOMPARE(rec.systems().size(), 1);
    const RequestRecorder::System& s = rec.systems().first();
    QCOMPARE(s.kindTag, 19);
    QCOMPARE(s.funcId, int(SYSTEM_FUNC_SAVE_MODE_FILE));
    QCOMPARE(s.path, path);
    const QByteArray image = s.buffer;
    // 5 bytes of tag, 12 records of 238 bytes and 2 closing zeros: 5 + 2856 + 2 = 2863. The zeros
    // therefore start at 2861.
    QCOMPARE(image.size(), 2863);
    QCOMPARE(image.left(5), QByteArray("US003"));
    QCOMPARE(image.mid(2861), QByteArray(2, '\0'));
    for (int c = 1; c <= 12; ++c) {
        // CH1 starts at 5, CH2 at 243 and CH12 at 2623, which ends right before the closing zeros.
        const QByteArray saved = image.mid(5 + 238 * (c - 1), 238);
        // Byte for byte what the device sent: the record's every field.
        for (int at = 0; at < 238; ++at)
            QVERIFY2(saved[at] == records[c - 1][at],
                qPrintable(QStringLiteral("CH%1 offset %2: %3 != %4")
                               .arg(c)
                               .arg(at)
                               .arg(quint8(saved[at]))
                               .arg(quint8(records[c - 1][at]))));
    }
    // The exact delay, not 0.1.
    QCOMPARE(floatAt(image, 5 + kRecDelay), float(0.021f * 3));
}

// The texts pick the branch in the test. "save" has no branch of its own, since each run saves
// anyway; it is the plain case the others add to.
void TestMainWindowDispatch::actionsBeforePagesAreBuilt_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("a read-all, then a save") << "save";
    QTest::newRow("a language switch") << "language";
    QTest::newRow("a reset") << "reset";
    QTest::newRow("the graphic view") << "graphic";
    QTest::newRow("a mode file's record") << "mode file";
}

// A save, a language switch, a reset or a record needs no page that is not
// built: what the window saves and what a page shows once built are the same
// whether the pages were built before or after.
void TestMainWindowDispatch::actionsBeforePagesAreBuilt()
{
    QFETCH(QString, action);
    struct Outcome {
        QByteArray image;
        PageView view;
        QStringList texts;
        // -1 means that no value has been read yet.
        int pass = -1;
        bool graphic = false;
        int requests = 0;
    };
    // One complete run in a window of its own, replacing the one from init(). Both runs do the
    // same steps; buildFirst decides just whether the pages exist before the data arrives.
    auto run = [&](bool buildFirst) {
        window.reset();
        resetProgramState();
        // Keeps pages from being built in the background, so that in the early run they stay
        // unbuilt until something asks for them. Set after the state reset and before the window
        // is made.
        uiTiming().lateBuild = false;
        window = std::make_unique<TQ817_MainWindow>();
        TQ817_MainWindow& w = *window;
        w.show();
        // A warning, not QVERIFY: that macro returns without a value, which does not compile in a
        // lambda returning an Outcome.
        if (!QTest::qWaitForWindowExposed(&w))
            qWarning("the window was not exposed");
        if (buildFirst)
            w.buildAllPages();
        // Watches from after the page building, so both runs count requests over the same steps.
        RequestRecorder rec;
        rec.watch(&w);
        w.on_updateUi(recordReply(ATTR_DEVICE_CONFIG, 0, block44(2)));
        // CH7 and CH8 linked: CH8's record reaches CH7 through the model.
        QByteArray block = systemBlock("DSP");
        for (int c = 1; c <= 12; ++c) {
            // 0x00C0 sets bits 6 and 7, which are CH7 and CH8.
            const quint16 word = c == 7 || c == 8 ? quint16(0x00C0) : quint16(1 << (c - 1));
            block[36 + 2 * (c - 1)] = char(word & 0xFF);
            block[36 + 2 * (c - 1) + 1] = char(word >> 8);
        }
        w.on_updateUi(recordReply(ATTR_MODULE_INFO, 0, block));
        for (int c = 1; c <= 12; ++c) {
            QByteArray record = distinctChannelRecord(c, delayStep().ms);
            // Odd channels send 1 and even ones 0, so the linked CH7 and CH8 disagree and the
            // order in which their values are applied matters.
            record[kRecPass] = char(c % 2);
            // In this row CH7 to CH12 arrive as mode file blocks and CH1 to CH6 as device replies,
            // so the linked pair takes the mode file route.
            if (action == "mode file" && c >= 7)
                w.on_systemResult(makeChannelResult(c, record));
            else
                w.on_updateUi(recordReply(ATTR_MODULE_INFO, c, record));
        }
        if (action == "language")
            w.on_languageChanged(LANGUAGE_ENGLISH);
        else if (action == "reset")
            w.on_resetUI();
        else if (action == "graphic")
            w.on_balanceClicked(true);
        Outcome out;
        // Saved before CH7's page is opened below, so in the early run the image has to come from
        // the model and not from that page's widgets.
        w.on_saveModeFile(dir.filePath(QStringLiteral("early.dat")));
        if (!rec.systems().isEmpty())
            out.image = rec.systems().last().buffer;
        // Counted before the page switch, so requests caused by showing the page are not part of
        // the comparison.
        out.requests = rec.count();
        // Shown, as a hidden page takes its link group's values when shown.
        w.on_channelChecked(7);
        WidgetTop_2* page = w.selectedPage();
        out.view = viewOf(page);
        // Collects the labels and, below, the button texts of the page, so one that missed the
        // language switch shows up as a difference.
        for (const QLabel* label : page->findChildren<QLabel*>())
            out.texts << label->text();
        for (const QAbstractButton* button : page->findChildren<QAbstractButton*>())
            out.texts << button->text();
        out.pass = page->curveConfig()->passValue();
        // The graphic view may not exist on a page, so its pointer is tested first.
        out.graphic = page->balanceShow() && page->balanceShow()->isVisibleTo(page);
        // Switched back inside the run, so the second run does not begin in English.
        if (action == "language")
            w.on_languageChanged(LANGUAGE_GERMAN);
        return out;
    };
    const Outcome early = run(false);
    const Outcome built = run(true);
    // Checked before the comparison: two empty images, from saves that never came, would be equal
    // as well.
    QCOMPARE(early.image.size(), 2863);
    QCOMPARE(early.image, built.image);
    QCOMPARE(early.view.texts, built.view.texts);
    QCOMPARE(early.view.points, built.view.points);
    QCOMPARE(early.view.canvas, built.view.canvas);
    QCOMPARE(early.texts, built.texts);
    QCOMPARE(early.pass, built.pass);
    QCOMPARE(early.graphic, built.graphic);
    // Ties the flag to the action; equal flags alone would also pass if the view opened in neither
    // run.
    QCOMPARE(early.graphic, action == "graphic");
    QCOMPARE(early.requests, built.requests);
    if (action == "language")
        QVERIFY(early.texts.contains(QStringLiteral("Reset")));
}

void TestMainWindowDispatch::savePathCarriedWhole()
{
    RequestRecorder rec;
    rec.watch(window.get());
    // 200 UTF-8 bytes: a cut at 127 would split a character.
    const QString path = QStringLiteral("/tmp/") + QString(65, QChar(0x6A21)) + QStringLiteral(".dat");
    QVERIFY(path.toUtf8().size() > 127);
    window->on_saveModeFile(path);
    // The path is just carried in the request and compared as a whole; the test needs no such
    // file.
    QCOMPARE(rec.systems().size(), 1);
    QCOMPARE(rec.systems().first().path, path);
}

void TestMainWindowDispatch::load_data()
{
    QTest::addColumn<QByteArray>("content"); // "-" for a missing file, "|" for a named pipe
    QTest::addColumn<QString>("message");
    // The tag and zeros at the full image size are enough for the window to accept the file; the
    // bad rows each change one thing about it.
    QByteArray valid(2863, '\0');
    valid.replace(0, 5, "US003");
    QByteArray shortTag = valid;
    // The length is given because the text holds a zero byte: without it the array would end after
    // four characters and the file would come out one byte short.
    shortTag.replace(0, 5, QByteArray("US00\0", 5));
    QByteArray lower = valid;
    lower.replace(0, 5, "us003");
    QTest::newRow("US00\\0") << shortTag << QStringLiteral("不是有效的模式文件!");
    QTest::newRow("us003") << lower << QStringLiteral("不是有效的模式文件!");
    // One byte below and one above the right size, so the check has to be for equality and not for
    // a minimum.
    QTest::newRow("2862 bytes") << valid.left(2862) << QStringLiteral("不是有效的模式文件!");
    QTest::newRow("2864 bytes") << (valid + '\0') << QStringLiteral("不是有效的模式文件!");
    QTest::newRow("missing") << QByteArray("-") << QStringLiteral("文件无法读取!");
    // Opening it would wait for a writer and freeze the window.
    QTest::newRow("named pipe") << QByteArray("|") << QStringLiteral("文件无法读取!");
    QTest::newRow("valid") << valid << QString();
}

void TestMainWindowDispatch::load()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    TQ817_MainWindow& w = *window;
    WidgetChannel_2* strips = w.bottomPanel()->channelPanel();
    const QByteArray links = linkMatrix35();
    // Links CH3 and CH5 first, so the link matrix tells afterwards whether the load reset the
    // window: 0x0014 means untouched, 0x0004 reset.
    strips->applyLinkMatrix(bytes(links));
    QCOMPARE(strips->linkMatrix()[2], quint16(0x0014));

    // The row's tag is part of the name, since the directory is shared and a file from one row
    // must not be found by the next.
    const QString path = dir.filePath(QStringLiteral("load-%1.dat").arg(QTest::currentDataTag()));
    if (content == "|") {
        // The pipe is made without a writer, and the load still has to return with its message.
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    } else if (content != "-") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is closed, and so flushed, when it goes out of scope at the end of this block,
        // before the window looks at it.
        file.write(content);
    }
    // Watches from after the link matrix was applied, so the preparation is not counted.
    RequestRecorder rec;
    rec.watch(&w);
    BoxWatch watch;
    w.on_loadModeFile(path);
    QVERIFY(drainPostedEvents());

    if (!message.isEmpty()) {
        QCOMPARE(watch.texts, QStringList { message });
        // Nothing reset, nothing sent.
        QCOMPARE(rec.count(), 0);
        QCOMPARE(rec.systems().size(), 0);
        QCOMPARE(strips->linkMatrix()[2], quint16(0x0014));
        return;
    }
    QVERIFY(watch.texts.isEmpty());
    // A good file resets the links first: the one data request is the link matrix, and CH3 is back
    // to its own bit, 0x0004. The loading itself goes out as a system request that carries the
    // path.
    QCOMPARE(rec.count(), 1);
    QCOMPARE(rec.requests().first().attrId, int(ATTR_LINK_MATRIX));
    QCOMPARE(strips->linkMatrix()[2], quint16(0x0004));
    QCOMPARE(rec.systems().size(), 1);
    QCOMPARE(rec.systems().first().kindTag, 20);
    QCOMPARE(rec.systems().first().funcId, int(SYSTEM_FUNC_LOAD_MODE_FILE));
    QCOMPARE(rec.systems().first().path, path);
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestMainWindowDispatch)
#include "test_main_window_dispatch.moc"
