// The whole application end to end: the real main window joined to the core
// as main joins them, against the simulated device speaking the frame
// protocol.
#include "app/CoreRuntime.h"
#include "device/AttributeTable.h"
#include "device/ChannelParameterBlock.h"
#include "device/DeviceTiming.h"
#include "device/SystemMessages.h"
#include "device/VirtualDeviceManager.h"
#include "simulator/SimulatedDeviceChangeSource.h"
#include "simulator/SimulatedDsp.h"
#include "simulator/SimulatedDspState.h"
#include "simulator/SimulatedHidBackend.h"
#include "tests/support/CoreHarness.h"
#include "tests/support/MainWindowRecords.h"
#include "tests/support/ModalCloser.h"
#include "tests/support/PostedEvents.h"
#include "tests/support/ProgramState.h"
#include "tests/support/TextFit.h"
#include "ui/channels/WidgetBottom_2.h"
#include "ui/channels/WidgetCar.h"
#include "ui/channels/WidgetChannelItem_2.h"
#include "ui/channels/WidgetChannel_2.h"
#include "ui/channels/WidgetPass_2.h"
#include "ui/channels/WidgetTop_2.h"
#include "ui/curve/CurveData.h"
#include "ui/curve/CurveDataManager.h"
#include "ui/curve/EQPointInfo.h"
#include "ui/curve/WidgetCurve.h"
#include "ui/curve/WidgetCurveConfig.h"
#include "ui/curve/WidgetOnPainting.h"
#include "ui/foundation/Combobox.h"
#include "ui/foundation/DialogReset.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonChoose.h"
#include "ui/foundation/PushButtonConnect.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/PushButtonTitle.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/input/RoutingTable.h"
#include "ui/shell/DialogMode.h"
#include "ui/shell/TQ817_MainWindow.h"
#include "ui/shell/WidgetTitle_2.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>

using namespace mwtest;

namespace
{

// Runs the application in one process, from a mouse click in the real window through the core to a
// simulated device, and checks both ends. For each test, init builds a fresh device with twelve
// distinct channel records, then the core and the window, and cleanup takes them down in a fixed
// order. A test normally calls link first, which clicks Connect and waits until the device's
// records are on screen; it then drives widgets and compares what the device received or holds
// with what the window shows. The records vector is the shared reference for both sides. Results
// arrive asynchronously, so checks that depend on a reply poll with the QTRY macros, which keep
// the event loop running.
constexpr float kStep = 0.021f; // byte 2 = 2 in the device's configuration block
// A system function the device thread does nothing with but echo back.
constexpr int kEchoedFunc = 3;

// The ranges run from U+3000 to U+9FFF and from U+FF00 to U+FFEF, so besides ideographs they catch
// ideographic punctuation and fullwidth forms. A label that is otherwise English but keeps a
// fullwidth colon (U+FF1A) still counts as CJK. The expression is static, so it is built once and
// reused for the many texts checked.
bool hasCjk(const QString& text)
{
    static const QRegularExpression cjk(QStringLiteral("[\\x{3000}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
    return cjk.match(text).hasMatch();
}

// Every notice the window shows, as it shows it.
class NoticeWatch : public QObject
{
public:
    NoticeWatch() { qApp->installEventFilter(this); }
    ~NoticeWatch() override { qApp->removeEventFilter(this); }
    int shown = 0;
    int hidden = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<DialogReset*>(watched);
        // A DialogReset with a parent is an ordinary message box; the transfer notice is the one
        // without a parent. Dropping the parent test would add message boxes to both counts.
        if (box && !box->parent()) {
            if (event->type() == QEvent::Show)
                ++shown;
            else if (event->type() == QEvent::Hide)
                ++hidden;
        }
        // Returning false lets the event go on to its receiver, so watching does not alter how the
        // notice behaves.
        return false;
    }
};

// A file that cannot be opened reads as empty, so a polling check on the size sees 0 and tries
// again until the file has been written.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test runs the private slots as tests, with initTestCase once at the start and init and
// cleanup around each test. No test depends on device or window state left by another; the
// temporary directory is what they share.
class TestMainWindowDevice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void connectShowsTheDevice();
    void stripGainReachesTheDevice();
    void groupPassIsPacedAtTheDevice();
    void recallFromCallDialog();
    void modeFileRoundTrip();
    void refusedWriteShowsTheDevice();
    void shortReadToldOnce();
    void unplugWhileLinked();
    void englishAndBack();

private:
    void link();
    // Takes the expected records as an argument, one per channel with channel 1 at index 0, and
    // compares them with what the window holds, without asking the device.
    void checkShowsRecords(const QVector<QByteArray>& records);
    QString deviceName() const { return QStringLiteral("DSP460-SIM"); }

    std::shared_ptr<platform::SimulatedDeviceChangeSource> source;
    std::shared_ptr<platform::SimulatedHidBackend> backend;
    std::shared_ptr<platform::SimulatedDsp> dsp;
    std::unique_ptr<TQ817_MainWindow> window;
    std::unique_ptr<CoreRuntime> core;
    // Handed to FrameWatch when that is built, so it has to be running by then and has to outlive
    // the watch.
    QElapsedTimer clock;
    std::unique_ptr<FrameWatch> frames;
    // What the device was loaded with in init. A test that changes the device's records before
    // linking must change these too, since later comparisons read from here.
    QVector<QByteArray> records;
    QTemporaryDir dir;
};

void TestMainWindowDevice::initTestCase()
{
    // Done once for the run, before init constructs the first window.
    CoreRuntime::readConfiguration();
    loadStyleSheets();
    QVERIFY(dir.isValid());
}

void TestMainWindowDevice::init()
{
    resetProgramState();
    // Set before the core starts, so that the device layer runs with the test's heartbeat from its
    // first beat.
    deviceTiming().heartbeatMs = kLinkBeatMs;
    source = std::make_shared<platform::SimulatedDeviceChangeSource>();
    // The change source is installed first and also given to the backend, so plugging and
    // unplugging at the backend can be announced through the same object the application listens
    // to.
    platform::setDeviceChangeSource(source);
    backend = std::make_shared<platform::SimulatedHidBackend>(source);
    dsp = std::make_shared<platform::SimulatedDsp>();
    records.clear();
    dsp->editState([this](platform::SimulatedDspState& state) {
        QByteArray config = platform::SimulatedDspState::defaultConfigBlock();
        // Byte 2 of the configuration and kStep belong together: the records are built from kStep,
        // so changing one without the other would make the device describe a different step from
        // the one its records use.
        config[2] = 2;
        state.setConfigBlock(config);
        state.setConfigPrefix(QByteArray("\x11\x22\x33", 3));
        state.setDeviceName(deviceName());
        for (int c = 1; c <= 12; ++c) {
            // Channel c goes to index c - 1 of the vector while the device is addressed by c
            // itself, so channel 12 is records[11]. Distinct records let a mix-up between two
            // channels show as a mismatch.
            records.append(distinctChannelRecord(c, kStep));
            state.setModuleRecord(c, records.last());
        }
    });
    // The device is complete before it is added to the backend, and the backend is installed
    // before the core starts, so the first enumeration finds a device with its name and records in
    // place.
    backend->addInterface(dsp);
    platform::setHidBackend(backend);
    core = std::make_unique<CoreRuntime>();
    core->start();
    window = std::make_unique<TQ817_MainWindow>();
    // The window is joined to the core before it is shown, so nothing it sends or is sent while
    // appearing is lost for want of a connection.
    core->connectWindow(window.get());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    clock.start();
    // Created last: it needs the running clock, and a test's frame counts start from here.
    frames = std::make_unique<FrameWatch>(dsp, clock);
}

void TestMainWindowDevice::cleanup()
{
    // The watch goes first because it was built on the device and the clock. Then the core is shut
    // down while the window still exists, since replies already posted still name the window as
    // their receiver.
    frames.reset();
    core->shutdown();
    core.reset();
    // Replies posted to the window before the device layer stopped are its to free.
    QCoreApplication::sendPostedEvents(window.get(), QEvent::MetaCall);
    // Deleted after the posted calls have been delivered; destroying the window earlier would
    // discard those events together with the pointers they carry.
    window.reset();
    // The global hooks are cleared before the test lets go of its own references, so the next init
    // starts with neither an old backend nor an old source installed.
    platform::setHidBackend(nullptr);
    platform::setDeviceChangeSource(nullptr);
    dsp.reset();
    backend.reset();
    source.reset();
}

// Connecting is finished in three stages: the link flag, the last channel's gain, and the notice
// being gone. Waiting for the flag alone would return while records are still arriving, and a
// test's edit could then be overwritten by the read.
void TestMainWindowDevice::link()
{
    QTest::mouseClick(window->titleBar()->connectButtonWidget(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(window->titleBar()->isConnected(), 5000);
    // The read of the whole device ends with channel 12's record.
    QTRY_COMPARE_WITH_TIMEOUT(
        window->bottomPanel()->channelPanel()->channelGain(12), floatAt(records[11], kRecGain), 5000);
    // The notice may not exist yet, in which case the pointer is null; that counts as hidden.
    QTRY_VERIFY(window->transferNotice() == nullptr || window->transferNotice()->isHidden());
}

void TestMainWindowDevice::checkShowsRecords(const QVector<QByteArray>& expected)
{
    WidgetChannel_2* strips = window->bottomPanel()->channelPanel();
    // Samples several parameters per channel from different widgets, so a record applied to the
    // strips but not to the pages, or to the wrong channel, is noticed. The page is fetched
    // through buildPageIfMissing because a channel the user has not opened has to show the
    // device's values as well.
    for (int c = 1; c <= 12; ++c) {
        const QByteArray& r = expected[c - 1];
        QCOMPARE(strips->channelGain(c), floatAt(r, kRecGain));
        QCOMPARE(int(strips->channelMute(c)), int(r[kRecMute]));
        QCOMPARE(int(strips->channelPhase(c)), int(r[kRecPhase]));
        QCOMPARE(strips->channelFreqType(c), int(r[kRecFreqType]));
        QCOMPARE(window->bottomPanel()->carView()->delayForSave(c), floatAt(r, kRecDelay));
        QCOMPARE(window->buildPageIfMissing(c)->passPanel()->highFrequency(), floatAt(r, kRecHighPass));
        QCOMPARE(window->buildPageIfMissing(c)->passPanel()->lowFrequency(), floatAt(r, kRecLowPass));
        // The first 28 bytes of a record are the channel's routing row. They are compared as raw
        // memory, so the row in routingTable must keep the same byte layout as the record.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(routingTable[c - 1]), 28), r.left(28));
        const EQPointInfo* band = CurveDataManager::instance()->curveData(c)->pointInfo(7);
        // Bands lie six bytes apart in the record, so point 7, the seventh, starts 6 * 6 = 36
        // bytes after kRecBands, where its frequency is stored as a float.
        QCOMPARE(band->data().freq, floatAt(r, kRecBands + 6 * 6));
    }
}

void TestMainWindowDevice::connectShowsTheDevice()
{
    // Must exist before link, because the notice appears and disappears while link is still
    // waiting.
    NoticeWatch notices;
    link();
    // Shown at link-up (the bar's link flag is set at once), hidden when the
    // last record has come.
    QCOMPARE(notices.shown, 1);
    QCOMPARE(notices.hidden, 1);
    // link returns once the notice is hidden, so the records can be compared at once without
    // polling.
    checkShowsRecords(records);
    QCOMPARE(window->titleBar()->deviceTextValue(), deviceName());
    QCOMPARE(window->titleBar()->deviceTextLabelWidget()->text(), deviceName());
    // The button took its linked look with the link, not a second later.
    QCOMPARE(window->titleBar()->connectButtonWidget()->text(), QStringLiteral("已连接"));
    // Nothing shown was written back.
    QCOMPARE(frames->framesFor(kWrite, 5, ATTR_CH_GAIN).size(), 0);
}

void TestMainWindowDevice::stripGainReachesTheDevice()
{
    link();
    LineEditNum* edit = window->bottomPanel()->channelPanel()->strip(4)->gainEdit();
    edit->setFocus();
    // Selecting the old text makes the typed digits replace it; without this they would be
    // inserted into the existing number. Return then commits the edit.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("-7.5"));
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(frames->waitFor(kWrite, 4, ATTR_CH_GAIN));
    const QVector<FrameWatch::Frame> writes = frames->framesFor(kWrite, 4, ATTR_CH_GAIN);
    // The last write is the one that counts: the check allows earlier gain writes for the channel
    // as long as the final value is the one typed.
    QCOMPARE(framePayloadFloat(writes.last().bytes), -7.5f);
    QTRY_COMPARE(floatAt(dsp->state().moduleRecord(4), kRecGain), -7.5f);
}

void TestMainWindowDevice::groupPassIsPacedAtTheDevice()
{
    // One speaker type and the pass off everywhere, so all twelve can link.
    dsp->editState([this](platform::SimulatedDspState& state) {
        // Changed before link, so the normal read of the device brings the values into the window.
        // The records are edited alongside to stay equal to the device.
        for (int c = 1; c <= 12; ++c) {
            records[c - 1][kRecFreqType] = 6;
            records[c - 1][kRecPass] = 0;
            state.setModuleRecord(c, records[c - 1]);
        }
    });
    link();
    WidgetChannel_2* strips = window->bottomPanel()->channelPanel();
    for (int c = 2; c <= 12; ++c)
        QTest::mouseClick(strips->strip(c)->linkSwitch(), Qt::LeftButton);
    // The group includes channel 1 itself, hence 12 after linking 2 to 12. Removing 1 leaves the
    // eleven followers in the order the group keeps, which the order check below relies on.
    QList<int> members = CurveDataManager::instance()->linkedChannels(1);
    QCOMPARE(members.size(), 12);
    members.removeAll(1);

    // The channels of the PEQ pass writes the device took, their times and values.
    auto passFrames = [this](QVector<qint64>* times = nullptr, QList<int>* values = nullptr) {
        QList<int> channels;
        // The frames are copied before their times. A write that arrives between the two calls can
        // then add a time without a frame, but not leave a frame whose index has no time.
        const QVector<QByteArray> all = dsp->receivedFrames();
        const QVector<qint64> at = dsp->receivedFrameTimesUs();
        for (int i = 0; i < all.size(); ++i) {
            const QByteArray& f = all.at(i);
            // In a frame, byte 4 is the kind, byte 5 the module, byte 6 the address and byte 7 the
            // first payload byte. A frame of seven bytes or fewer gets channel 0 and is dropped by
            // the range test before any other byte of it is read.
            const int c = f.size() > 7 ? quint8(f[5]) : 0;
            if (c < 1 || c > 12 || quint8(f[4]) != kWrite)
                continue;
            // The attribute is looked up for the channel found in the frame, so one pass over the
            // list recognises the pass write of any of the twelve channels.
            const AttributeEntry pass = attributeTable()[channelAttrId(c, ATTR_CH_PEQ_PASS)];
            if (quint8(f[5]) != pass.module || quint8(f[6]) != pass.address)
                continue;
            channels << c;
            if (times)
                times->append(at.at(i));
            if (values)
                values->append(int(f[7]));
        }
        return channels;
    };
    // The pass was off in the device and linking wrote nothing to it, so all frames counted later
    // come from the one click.
    QCOMPARE(passFrames().size(), 0);

    // What the device has of the pass each time the window's thread gets to run.
    QList<int> seenByGui;
    // The timer fires in the window's own thread, so it samples only when that thread is free.
    // Twelve writes at least 35 ms apart take 11 * 35 = 385 ms or more, which leaves room for many
    // 5 ms ticks.
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&] { seenByGui << passFrames().size(); });
    tick.start(5);
    QTest::mouseClick(window->buildPageIfMissing(1)->curveConfig()->passSwitch(), Qt::LeftButton);
    // The wait runs the event loop, which is what lets the timer tick while the writes go out.
    QTRY_COMPARE_WITH_TIMEOUT(passFrames().size(), 12, 5000);
    tick.stop();

    // The page's own channel first, then the members in the group's order.
    QVector<qint64> times;
    QList<int> values;
    QCOMPARE(passFrames(&times, &values), QList<int> { 1 } + members);
    // Twelve ones: the switch went from 0 to 1, and each member was sent the new state rather than
    // its own old one.
    QCOMPARE(values, QVector<int>(12, 1).toList());
    for (int i = 1; i < times.size(); ++i)
        QVERIFY2(times.at(i) - times.at(i - 1) >= 35000,
            qPrintable(QStringLiteral("pass writes %1 and %2 %3 us apart")
                           .arg(i - 1)
                           .arg(i)
                           .arg(times.at(i) - times.at(i - 1))));
    // The window kept running while the writes went out one by one.
    QVERIFY(std::any_of(seenByGui.cbegin(), seenByGui.cend(), [](int n) { return n > 0 && n < 12; }));
    for (int c = 1; c <= 12; ++c) {
        // Checks both sides: the device stored the value, and the switch on each linked page
        // followed though only channel 1's was clicked.
        QTRY_COMPARE(int(dsp->state().moduleRecord(c)[kRecPass]), 1);
        QCOMPARE(window->buildPageIfMissing(c)->curveConfig()->passSwitch()->value(), 1);
    }
}

void TestMainWindowDevice::recallFromCallDialog()
{
    link();
    const AttributeEntry slot = attributeTable()[ATTR_MODE_SLOT];
    // Gathers the payload byte of each write to the mode slot from a given frame count on.
    // Comparing the whole result with a single byte also rules out a second slot write, not just a
    // missing one.
    auto modeBytes = [&](int from) {
        QByteArray out;
        for (const FrameWatch::Frame& f : frames->frames().mid(from))
            if (f.bytes.size() > 7 && quint8(f.bytes[4]) == kWrite && quint8(f.bytes[5]) == slot.module
                && quint8(f.bytes[6]) == slot.address)
                out.append(f.bytes[7]);
        return out;
    };
    // Handles the dialog shared by Save and Call; which button opened it decides what the chosen
    // slot is used for.
    auto pickSlot3 = [](QWidget* box) {
        auto* dialog = qobject_cast<DialogMode*>(box);
        QVERIFY(dialog);
        QTest::mouseClick(dialog->modeButton(3), Qt::LeftButton);
    };

    // Slot 3 takes the device as it is (Save, M3); then the user changes CH2.
    int from = frames->count();
    // Armed before the click, since a modal dialog keeps control until it is closed and the test
    // could not reach it afterwards.
    onNextModal(pickSlot3);
    QTest::mouseClick(window->titleBar()->saveButtonWidget(), Qt::LeftButton);
    // A save sends the slot number with the top bit set: 0x80 + 3 = 0x83. The recall further down
    // sends the plain 0x03.
    QTRY_COMPARE(modeBytes(from), QByteArray(1, char(0x83)));
    // Said once the device has taken it.
    QTRY_COMPARE(window->titleBar()->tipLabelWidget()->text(), QStringLiteral("已保存到 M3"));
    QVERIFY(window->titleBar()->tipLabelWidget()->isVisibleTo(window->titleBar()));

    // A save the device refuses is told, and no tip says otherwise.
    window->titleBar()->on_timeoutTips();
    // The earlier tip has been cleared just above, so a tip seen after the refusal could only come
    // from this second save.
    dsp->refuseAt(slot.module, slot.address);
    from = frames->count();
    QString refusal;
    onNextModal(pickSlot3);
    QTest::mouseClick(window->titleBar()->saveButtonWidget(), Qt::LeftButton);
    // Armed after the click, because the first handler was for the slot dialog; the refusal box
    // comes later, when the device's answer is handled during the polling below.
    onNextModal([&refusal](QWidget* box) {
        const QList<Label*> labels = box->findChildren<Label*>();
        for (Label* label : labels)
            if (label->text().contains(QStringLiteral("M3")))
                refusal = label->text();
    });
    QTRY_COMPARE(refusal, QStringLiteral("未能保存到 M3!"));
    QVERIFY(!window->titleBar()->tipLabelWidget()->isVisibleTo(window->titleBar()));
    // The recall writes to the same address as the save, so it would be refused too if this were
    // left in place.
    dsp->clearRefusals();

    LineEditNum* edit = window->bottomPanel()->channelPanel()->strip(2)->gainEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("-30"));
    QTest::keyClick(edit, Qt::Key_Return);
    // The edit has to reach the device before the recall, otherwise a late gain write could land
    // on top of the recalled slot.
    QTRY_COMPARE(floatAt(dsp->state().moduleRecord(2), kRecGain), -30.0f);
    QCOMPARE(window->bottomPanel()->channelPanel()->channelGain(2), -30.0f);

    // Call, M3: the mode byte, then a read of the whole device shows slot 3.
    from = frames->count();
    // Declared here and not at the top of the test, so the notice shown by link is not counted
    // with the one for the recall.
    NoticeWatch notices;
    onNextModal(pickSlot3);
    QTest::mouseClick(window->titleBar()->callButtonWidget(), Qt::LeftButton);
    QTRY_COMPARE(modeBytes(from), QByteArray(1, char(0x03)));
    QTRY_COMPARE_WITH_TIMEOUT(
        window->bottomPanel()->channelPanel()->channelGain(2), floatAt(records[1], kRecGain), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(window->titleBar()->currentModeSlot(), 3, 5000);
    QTRY_VERIFY(window->transferNotice()->isHidden());
    QCOMPARE(notices.shown, 1);
    checkShowsRecords(records);
}

void TestMainWindowDevice::modeFileRoundTrip()
{
    link();
    const QString first = dir.filePath(QStringLiteral("round-trip.dat"));
    const QString second = dir.filePath(QStringLiteral("second.dat"));
    window->on_saveModeFile(first);
    // The file is 5 + 12 * 238 + 2 = 2863 bytes: five bytes in front, twelve channel records, two
    // at the end. The file is read afresh on each try.
    QTRY_COMPARE(readFile(first).size(), 2863);
    QTRY_COMPARE(window->titleBar()->tipLabelWidget()->text(), QStringLiteral("已保存到 round-trip.dat"));
    const QByteArray saved = readFile(first);
    // Channel c starts at 5 + 238 * (c - 1), so channel 12 starts at 2623. Comparing as hex makes
    // a mismatch readable in the test output.
    for (int c = 1; c <= 12; ++c)
        QCOMPARE(saved.mid(5 + 238 * (c - 1), 238).toHex(), records[c - 1].toHex());

    // Change what the pages show, then load the file back.
    WidgetChannel_2* strips = window->bottomPanel()->channelPanel();
    LineEditNum* edit = strips->strip(6)->gainEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("-44"));
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_COMPARE(floatAt(dsp->state().moduleRecord(6), kRecGain), -44.0f);

    window->on_loadModeFile(first);
    // The upload is counted at the device, so this waits for the complete file to have arrived,
    // not just for the window to have sent it.
    QTRY_COMPARE_WITH_TIMEOUT(dsp->state().modeFileUploads(), 1, 10000);
    QCOMPARE(dsp->state().lastModeFile().toHex(), saved.toHex());
    // Polls channel 6 because its gain was changed to -44; once it is back at the record's value
    // the window has taken the loaded state.
    QTRY_COMPARE_WITH_TIMEOUT(strips->channelGain(6), floatAt(records[5], kRecGain), 5000);
    checkShowsRecords(records);

    window->on_saveModeFile(second);
    QTRY_COMPARE(readFile(second).size(), 2863);
    // Equal over the full length, so the bytes around the records come back unchanged as well as
    // the records.
    QCOMPARE(readFile(second).toHex(), saved.toHex());
}

// The device refuses a gain: the strip goes back to the gain the device
// kept, read back from it, and nothing else is written.
void TestMainWindowDevice::refusedWriteShowsTheDevice()
{
    link();
    // Refuses just channel 4's gain; the write to channel 5 below is still accepted.
    dsp->refuseAt(4, ATTR_CH_GAIN);
    const int from = frames->count();
    LineEditNum* edit = window->bottomPanel()->channelPanel()->strip(4)->gainEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("-7.5"));
    QTest::keyClick(edit, Qt::Key_Return);
    // The refused write does go out on the wire, and from keeps the search to frames sent after
    // the refusal was set up.
    QVERIFY(frames->waitFor(kWrite, 4, ATTR_CH_GAIN, from));
    const float kept = floatAt(records[3], kRecGain);
    // The wanted value is the one the device kept, so this passes only after the strip has given
    // up the typed -7.5.
    QTRY_COMPARE_WITH_TIMEOUT(window->bottomPanel()->channelPanel()->channelGain(4), kept, 3000);
    QCOMPARE(edit->text().toFloat(), kept);
    QCOMPARE(floatAt(dsp->state().moduleRecord(4), kRecGain), kept);
    // An edit of another parameter sends whatever was held or queued before
    // it first: once it is on the wire, a second gain write would be too.
    LineEditNum* other = window->bottomPanel()->channelPanel()->strip(5)->gainEdit();
    other->setFocus();
    other->selectAll();
    QTest::keyClicks(other, QStringLiteral("-3.5"));
    QTest::keyClick(other, Qt::Key_Return);
    QVERIFY(frames->waitFor(kWrite, 5, ATTR_CH_GAIN, from));
    // Counts from the start of the test, link included: one write, with neither a retry nor the
    // restored gain being sent back to the device.
    QCOMPARE(frames->framesFor(kWrite, 4, ATTR_CH_GAIN).size(), 1);
}

// Module reads refused while linking: one box says so, in the window's
// language and within its label; a second read of the whole device on the
// same link says nothing, a new link says it again.
void TestMainWindowDevice::shortReadToldOnce()
{
    // Set before linking. link() is not used in this test, because it waits for channel 12's gain,
    // which refused module reads do not deliver.
    dsp->refuseAt(0, ATTR_MODULE_INFO);
    QStringList boxes;
    QStringList tooWide;
    QTimer poll;
    // A repeating timer is used instead of a single handler so that an unexpected extra box is
    // recorded too. Timers keep firing inside a modal dialog's own loop, so the box can be closed
    // from here.
    connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<DialogReset*>(QApplication::activeModalWidget());
        if (!box || !box->parent() || box->isHidden())
            return; // the transfer notice has no parent: not a message box
        for (Label* label : box->findChildren<Label*>()) {
            if (label == box->titleLabel())
                continue;
            // The title is skipped, so boxes holds message texts alone and can be compared with a
            // one-entry list. Texts wider than their label gather over both languages and are
            // judged at the end.
            boxes.append(label->text());
            if (QFontMetrics(label->font()).horizontalAdvance(label->text()) > label->width())
                tooWide.append(label->text());
        }
        box->close();
    });
    poll.start(20);
    QTest::mouseClick(window->titleBar()->connectButtonWidget(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!boxes.isEmpty(), 5000);
    QCOMPARE(boxes, QStringList { QStringLiteral("部分参数未能读取!") });
    QVERIFY(window->titleBar()->isConnected());

    boxes.clear();
    // The window's results, counted after the window has taken each.
    int results = 0;
    const SystemData* echo = nullptr;
    bool echoed = false;
    // Serves as the connection's context. It is declared after the variables the lambda captures
    // by reference, so it is destroyed before them and no queued call can reach them once they are
    // gone.
    QObject counter;
    connect(
        core->device(), &VirtualDeviceManager::evt_systemResult, &counter,
        [&](SystemData* result) {
            ++results;
            // Only the address is compared; the result is not read through, since the window has
            // had it first and may have freed it.
            echoed = echoed || result == echo;
        },
        Qt::QueuedConnection);
    const int from = frames->count();
    emit window->evt_systemFunc(makeRequest(SYSTEM_FUNC_READ_ALL), false);
    QVERIFY(frames->waitFor(kRead, 0, ATTR_MODULE_INFO, from));
    // The read ends with a word of its own; a request the device thread
    // only echoes comes back behind anything told right after it.
    QTRY_VERIFY_WITH_TIMEOUT(results >= 1, 5000);
    SystemData* request = makeRequest(kEchoedFunc);
    // Noted before the request is sent, so its return can be recognised by address.
    echo = request;
    emit window->evt_systemFunc(request, true);
    QTRY_VERIFY_WITH_TIMEOUT(echoed, 5000);
    QVERIFY(boxes.isEmpty());

    // The same button connects and disconnects, so the test waits for the linked look before
    // clicking to disconnect, and for the unlinked look before changing the language.
    QTRY_COMPARE_WITH_TIMEOUT(
        window->titleBar()->connectButtonWidget()->text(), QStringLiteral("已连接"), 5000);
    QTest::mouseClick(window->titleBar()->connectButtonWidget(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window->titleBar()->isConnected(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(
        window->titleBar()->connectButtonWidget()->text(), QStringLiteral("未连接"), 5000);
    window->titleBar()->languageMenuWidget()->actions().at(0)->trigger(); // "  English"
    QTest::mouseClick(window->titleBar()->connectButtonWidget(), Qt::LeftButton);
    // The list was empty after the second read, so a text here comes from the new link.
    QTRY_VERIFY_WITH_TIMEOUT(!boxes.isEmpty(), 5000);
    QCOMPARE(boxes, QStringList { QStringLiteral("Some settings could not be read!") });
    QVERIFY2(tooWide.isEmpty(), qPrintable(tooWide.join(QLatin1Char('\n'))));
    // Back to Chinese, the language whose texts the other tests compare.
    window->titleBar()->languageMenuWidget()->actions().at(1)->trigger(); // "  中文"
}

// Unplugged while linked: the link is shown lost at once, and the device
// plugged back in links with one click.
void TestMainWindowDevice::unplugWhileLinked()
{
    link();
    QStringList boxes;
    // Armed before unplugging so the message box is caught whenever the loss is noticed. The title
    // is left out, as what matters is the message.
    onNextModal([&](QWidget* box) {
        for (Label* label : box->findChildren<Label*>())
            if (label != static_cast<Dialog*>(box)->titleLabel())
                boxes.append(label->text());
    });
    backend->unplug(dsp);
    // The emptied device list and the disabled button are checked before the box: the user cannot
    // click Connect with no device to connect to.
    QTRY_COMPARE(window->titleBar()->usbComboWidget()->count(), 0);
    QVERIFY(!window->titleBar()->connectButtonWidget()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!boxes.isEmpty(), 1500);
    QCOMPARE(boxes, QStringList { QStringLiteral("连接超时!") });
    QVERIFY(!window->titleBar()->isConnected());
    QTRY_COMPARE(window->titleBar()->connectButtonWidget()->text(), QStringLiteral("未连接"));

    // The same simulated device comes back with its state untouched, so the original records are
    // still the right ones to expect.
    backend->plug(dsp);
    QTRY_VERIFY(window->titleBar()->connectButtonWidget()->isEnabled());
    link();
    checkShowsRecords(records);
}

void TestMainWindowDevice::englishAndBack()
{
    link();
    QCOMPARE(window->titleBar()->connectButtonWidget()->text(), QStringLiteral("已连接"));
    // Opens channel 3's page, so its texts are among those collected; the curve labels measured
    // below are taken from the same channel.
    window->on_channelChecked(3);
    struct Seen {
        QString where;
        QString text;
    };
    // Takes the visible labels, buttons and combo box entries in the order of the widget tree. A
    // combo box gives all its items, so an untranslated entry is found even when it is not the
    // selected one.
    auto collect = [this] {
        QVector<Seen> out;
        auto add = [&](QWidget* w, const QString& text) {
            if (!text.isEmpty())
                out.append(
                    { QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('/') + w->objectName(),
                        text });
        };
        for (QWidget* w : window->findChildren<QWidget*>()) {
            // Visibility is asked relative to the window, which leaves out pages that are not on
            // show but does not depend on the window itself being visible.
            if (!w->isVisibleTo(window.get()))
                continue;
            if (w == static_cast<QWidget*>(window->titleBar()->deviceTextLabelWidget()))
                continue; // the device's own text
            w->ensurePolished();
            if (auto* label = qobject_cast<QLabel*>(w))
                add(w, label->text());
            else if (auto* button = qobject_cast<QAbstractButton*>(w))
                add(w, button->text());
            else if (auto* combo = qobject_cast<QComboBox*>(w))
                for (int i = 0; i < combo->count(); ++i)
                    add(w, combo->itemText(i));
        }
        // Closed menus fail the visibility test above, so their actions are read separately. The
        // entry for Chinese is left out because it stays in Chinese in both languages.
        for (QMenu* menu :
            { window->titleBar()->optionsMenuWidget(), window->titleBar()->languageMenuWidget() })
            for (QAction* action : menu->actions())
                if (action->text() != QStringLiteral("  中文"))
                    out.append({ QStringLiteral("menu"), action->text() });
        return out;
    };
    // Every text shows whole, in the channel view and on the routing page, at
    // the design's size and maximised on the common screens (the band boxes
    // "10000".."20000" of the channel shown among them), and so do the
    // curve's axis labels, which the canvas writes itself.
    auto fitProblems = [this] {
        const QStringList device { window->titleBar()->deviceTextLabelWidget()->text() };
        QStringList problems;
        for (const QSize& size : { QSize(1200, 700), QSize(1920, 1080), QSize(2560, 1440) }) {
            window->resize(size);
            // Lets the resize and layout events run before anything is measured; otherwise the old
            // geometry would be judged.
            QCoreApplication::processEvents();
            const QString at = QStringLiteral(" at %1x%2").arg(size.width()).arg(size.height());
            for (const QString& p : textFitProblems(window.get(), device))
                problems << p + at;
            WidgetOnPainting* canvas = window->buildPageIfMissing(3)->curveFrame()->canvas();
            const QFont font = canvas->labelFont();
            // Label positions depend on the font's metrics, so they are computed with the canvas's
            // own font and device. The inked area of each text must then lie wholly inside the
            // canvas.
            for (const AxisLabel& label :
                CurveDataManager::instance()->curveData(3)->axisLabels(QFontMetrics(font, canvas))) {
                if (!canvas->rect().contains(inkRectAt(font, label.origin, label.text)))
                    problems << QStringLiteral("curve label '%1'").arg(label.text) + at;
            }
            window->on_routeSwitch(true);
            for (const QString& p : textFitProblems(window.get(), device))
                problems << p + at;
            // Returns to the channel view, so the next size starts from the same page as the
            // first.
            window->on_routeSwitch(false);
        }
        // The starting size is restored, so the later text collections and the next fit check
        // begin from the same layout.
        window->resize(1200, 700);
        for (const QString& p : problems)
            qWarning().noquote() << p;
        return problems;
    };
    const QVector<Seen> chinese = collect();
    // Guards the later check: if the Chinese pass found no CJK text, finding none in English would
    // prove nothing.
    QVERIFY(std::any_of(chinese.begin(), chinese.end(), [](const Seen& s) { return hasCjk(s.text); }));
    QStringList problems = fitProblems();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));

    window->titleBar()->languageMenuWidget()->actions().at(0)->trigger(); // "  English"
    // The posted events are drained first, so texts that are updated through the event queue are
    // in place before they are collected.
    QVERIFY(drainPostedEvents());
    const QVector<Seen> english = collect();
    for (const Seen& s : english)
        if (hasCjk(s.text))
            problems.append(QStringLiteral("CJK: %1 \"%2\"").arg(s.where, s.text));
    // Added to the untranslated texts, so one failure message lists both kinds of problem.
    problems << fitProblems();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QVERIFY(window->windowTitle().endsWith(QStringLiteral(" Tuning software")));

    window->titleBar()->languageMenuWidget()->actions().at(1)->trigger(); // "  中文"
    QVERIFY(drainPostedEvents());
    const QVector<Seen> back = collect();
    // Comes before the loop because the texts are compared by index; with equal sizes neither list
    // can be read past its end.
    QCOMPARE(back.size(), chinese.size());
    for (int i = 0; i < back.size(); ++i)
        QCOMPARE(back[i].text, chinese[i].text);
    QVERIFY(window->windowTitle().endsWith(QStringLiteral(" 调音软件")));
}

// The macro supplies main with an application object, which qApp and the widgets need. The moc
// include after it is required because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(TestMainWindowDevice)
#include "test_main_window_device.moc"
