// The screen is the device: the real main window on the simulated device,
// each row a short sequence a user makes (some while a read of the whole
// device, a recall or a load is under way, or across a reconnect), then,
// once every job is answered, a read of the whole device. Afterwards every
// page shows what the device holds, the device holds the gains typed last,
// and a mode file saved then holds the device's channel records byte for byte.
#include "app/CoreRuntime.h"
#include "device/AttributeTable.h"
#include "device/ChannelRecord.h"
#include "device/DeviceTiming.h"
#include "device/SystemData.h"
#include "device/SystemMessages.h"
#include "simulator/SimulatedDsp.h"
#include "simulator/SimulatedDspState.h"
#include "support_screen.h"
#include "tests/support/CoreHarness.h"
#include "tests/support/MainWindowRecords.h"
#include "tests/support/ModalCloser.h"
#include "tests/support/ProgramState.h"
#include "tests/support/WindowOnDevice.h"
#include "ui/channels/WidgetBottom_2.h"
#include "ui/channels/WidgetChannelItem_2.h"
#include "ui/channels/WidgetChannel_2.h"
#include "ui/channels/WidgetMainValume_2.h"
#include "ui/channels/WidgetTop_2.h"
#include "ui/curve/PushButtonEQ.h"
#include "ui/curve/WidgetCurve.h"
#include "ui/curve/WidgetCurveConfig.h"
#include "ui/curve/WidgetOnPainting.h"
#include "ui/foundation/Combobox.h"
#include "ui/foundation/DialogReset.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonChannel.h"
#include "ui/foundation/PushButtonChoose.h"
#include "ui/foundation/PushButtonConnect.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/PushButtonTitle.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/shell/DialogMode.h"
#include "ui/shell/FileDialogs.h"
#include "ui/shell/TQ817_MainWindow.h"
#include "ui/shell/WidgetTitle_2.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <memory>

using namespace mwtest;

namespace
{

constexpr int kTagBytes = 5;
constexpr double kOffHighPass = 19.6;
constexpr int kLastChannel = 12; // its record is the last of a read of the whole device

enum class Act {
    Select, // a strip's channel button
    Link, // a strip's link switch
    DragBand, // a band point on the page's canvas
    Gain, // typed into a strip's gain edit
    Speaker, // the strip's speaker-type list, item value
    Pass, // the page's PEQ pass switch
    SaveSlot,
    RecallSlot,
    SaveFile,
    LoadFile,
    ResetCurrent,
    ResetAll,
    FactoryReset,
    HighSource, // the title bar's high-priority list, item value
    // The steps that follow one of these run while it is under way; Await
    // waits for the read of the whole device it ends with.
    StartReadAll,
    StartRecall, // mode slot
    StartLoadFile, // the file of SaveFile
    Await,
    // Typed into a strip's gain edit with the window active, not confirmed.
    Unconfirmed,
    // Disconnect and connect again with the connect button.
    Reconnect,
    // Typed into the master volume edit: from Enter on, it never shows
    // another value.
    MasterVolume,
};

struct Step {
    Act act = Act::Select;
    int channel = 0;
    int value = 0; // band, list item or mode slot
    QPoint by; // drag
    QString text; // typed
};
using Steps = QVector<Step>;

Step select(int c)
{
    return { Act::Select, c, 0, {}, {} };
}
Step link(int c)
{
    return { Act::Link, c, 0, {}, {} };
}
Step dragBand(int c, int band, QPoint by)
{
    return { Act::DragBand, c, band, by, {} };
}
Step gain(int c, const char* text)
{
    return { Act::Gain, c, 0, {}, QString::fromLatin1(text) };
}
Step speaker(int c, int freqType)
{
    return { Act::Speaker, c, freqType, {}, {} };
}
Step act(Act a, int value = 0)
{
    return { a, 0, value, {}, {} };
}
Step unconfirmed(int c, const char* text)
{
    return { Act::Unconfirmed, c, 0, {}, QString::fromLatin1(text) };
}
Step masterVolume(const char* text)
{
    return { Act::MasterVolume, 0, 0, {}, QString::fromLatin1(text) };
}

// Every channel starts full range (so any may join a group) with values
// of its own everywhere else.
QByteArray startRecord(int c)
{
    QByteArray r = platform::SimulatedDspState::defaultChannelRecord(c);
    r[kRecMute] = char(c % 3 == 0);
    r[kRecPhase] = char(c % 4 == 1);
    putFloat(r, kRecGain, -2.5f * c);
    putFloat(r, kRecDelay, 0.021f * float(10 * c)); // whole delay steps
    putFloat(r, kRecHighPass, 30.0f + 5 * c);
    r[kRecHighPass + 4] = char(c % 8);
    r[kRecHighPass + 5] = char(c % 3);
    putFloat(r, kRecLowPass, 6000.0f + 500 * c);
    r[kRecLowPass + 4] = char((c + 3) % 8);
    r[kRecLowPass + 5] = char((c + 1) % 3);
    r[kRecFreqType] = 6;
    for (int b = 0; b < 31; ++b) {
        const int at = kRecBands + 6 * b;
        putFloat(r, at, b == 30 ? 20000.0f - 10 * c : floatAt(r, at) + c);
        r[at + 4] = char(120 + 10 * ((b + c) % 13 - 6));
        r[at + 5] = char(5 + (b * c) % 40);
    }
    return r;
}

// What the shown text says against what the device holds.
void compareNumber(QStringList& out, const QString& where, const QString& shown, double held)
{
    double value = 0;
    double half = 0;
    if (!screen::shownNumber(shown, &value, &half)) {
        out << QStringLiteral("%1 shows \"%2\", the device holds %3").arg(where, shown).arg(held);
        return;
    }
    if (std::abs(value - held) > half + 1e-4 * std::max(1.0, std::abs(held)))
        out << QStringLiteral("%1 shows \"%2\", the device holds %3").arg(where, shown).arg(held, 0, 'g', 9);
}

void compareCorner(QStringList& out, const QString& where, const QString& shown, double held, bool offBelow)
{
    double value = 0;
    if (screen::shownNumber(shown, &value)) {
        compareNumber(out, where, shown, held);
        return;
    }
    const bool off = offBelow ? held <= kOffHighPass + 1e-3 : held >= 20600.0 - 1e-2;
    if (shown != QLatin1String("OFF") || !off)
        out << QStringLiteral("%1 shows \"%2\", the device holds %3").arg(where, shown).arg(held);
}

void compareInt(QStringList& out, const QString& where, int shown, int held)
{
    if (shown != held)
        out << QStringLiteral("%1 shows %2, the device holds %3").arg(where).arg(shown).arg(held);
}

QStringList differences(const screen::Shown& shown, const platform::SimulatedDspState& device)
{
    QStringList out;
    for (int c = 1; c <= kChannels; ++c) {
        const QByteArray r = device.moduleRecord(c);
        const screen::ShownChannel& s = shown.channels[c - 1];
        const QString ch = QStringLiteral("CH%1 ").arg(c);
        compareNumber(out, ch + "gain", s.gain, floatAt(r, kRecGain));
        compareInt(out, ch + "mute", s.muted, r[kRecMute] != 0);
        compareInt(out, ch + "phase", s.inverted, r[kRecPhase] != 0);
        compareInt(out, ch + "speaker type", s.freqType, r[kRecFreqType]);
        if (s.delayUnit == 0)
            compareNumber(out, ch + "delay", s.delay, floatAt(r, kRecDelay));
        compareCorner(out, ch + "high pass", s.highPass, floatAt(r, kRecHighPass), true);
        compareInt(out, ch + "high-pass slope", s.highSlope, r[kRecHighPass + 4]);
        compareInt(out, ch + "high-pass family", s.highFamily, r[kRecHighPass + 5]);
        compareCorner(out, ch + "low pass", s.lowPass, floatAt(r, kRecLowPass), false);
        compareInt(out, ch + "low-pass slope", s.lowSlope, r[kRecLowPass + 4]);
        compareInt(out, ch + "low-pass family", s.lowFamily, r[kRecLowPass + 5]);
        compareInt(out, ch + "PEQ pass", s.pass, r[kRecPass]);
        for (int b = 0; b < 31; ++b) {
            const int at = kRecBands + 6 * b;
            const QString band = ch + QStringLiteral("band %1 ").arg(b + 1);
            compareNumber(out, band + "frequency", s.bands[b].freq, floatAt(r, at));
            compareNumber(out, band + "gain", s.bands[b].gain, (quint8(r[at + 4]) - 120) / 10.0);
            compareNumber(out, band + "Q", s.bands[b].q, quint8(r[at + 5]) / 10.0);
        }
        for (const screen::ShownCell& cell : s.cells) {
            const quint8 held = quint8(r[cell.rowByte]);
            const QString where = ch + QStringLiteral("route byte %1 ").arg(cell.rowByte);
            compareNumber(out, where + "level", cell.level, held & 0x7F);
            compareInt(out, where + "routed", cell.editable, (held & 0x80) != 0);
        }
    }
    const QByteArray system = device.moduleRecord(0);
    compareNumber(out, QStringLiteral("master volume"), shown.masterVolume, floatAt(system, 8));
    compareInt(out, QStringLiteral("master mute"), shown.masterMuted, system[12]);
    compareInt(out, QStringLiteral("high-priority source"), shown.highSource, system[13]);
    compareInt(out, QStringLiteral("low-priority source"), shown.lowSource, system[61]);
    compareInt(out, QStringLiteral("current mode"), shown.currentMode, system[6]);
    return out;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

Q_DECLARE_METATYPE(Steps)

class TestScreenMatchesDevice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void screenIsTheDevice_data();
    void screenIsTheDevice();
    void unansweredModeSaveIsTold();

private:
    // Every job made so far has been answered, and those its answers made.
    void settle();
    void typeMasterVolume(const QString& text);
    void connectDevice();
    void run(const Step& step);
    void readWholeDevice();
    // What reads of the whole device have brought so far: their end, and the
    // last channel's records, which go up just after it.
    struct ReadAllCount {
        int done = 0;
        int lastRecords = 0;
    };
    ReadAllCount readAllCount() const;
    void waitForDone(const ReadAllCount& before);
    void chooseInModeDialog(QPushButton* opener, int slot);
    void saveModeFile(const QString& path);

    TQ817_MainWindow* window() const { return rig.window.get(); }
    WidgetChannel_2* strips() const { return window()->bottomPanel()->channelPanel(); }
    WidgetTop_2* page(int c) const { return window()->buildPageIfMissing(c); }

    WindowOnDevice rig;
    std::shared_ptr<platform::SimulatedDsp> dsp;
    std::unique_ptr<screen::WindowFeed> feed;
    QTemporaryDir dir;
    ReadAllCount started; // before the read a Start step began
};

void TestScreenMatchesDevice::initTestCase()
{
    CoreRuntime::readConfiguration();
    loadStyleSheets();
    QVERIFY(dir.isValid());
}

void TestScreenMatchesDevice::init()
{
    resetProgramState();
    deviceTiming().heartbeatMs = kLinkBeatMs;
    deviceTiming().coalesceMs = 5;
    dsp = std::make_shared<platform::SimulatedDsp>();
    dsp->editState([](platform::SimulatedDspState& state) {
        for (int c = 1; c <= kChannels; ++c)
            state.setModuleRecord(c, startRecord(c));
    });
    rig.build(dsp);
    feed = std::make_unique<screen::WindowFeed>();
    feed->attach(rig.core->device());
    rig.join();
    feed->follow(rig.core->device());
    QVERIFY(QTest::qWaitForWindowExposed(window()));
}

void TestScreenMatchesDevice::cleanup()
{
    setFileDialogAnswer(nullptr);
    rig.stopCore();
    feed.reset();
    rig.release();
    dsp.reset();
    deviceTiming().reset();
}

TestScreenMatchesDevice::ReadAllCount TestScreenMatchesDevice::readAllCount() const
{
    return { feed->results(SYSTEM_RESULT_TRANSFER_DONE), feed->moduleRecords(kLastChannel) };
}

void TestScreenMatchesDevice::waitForDone(const ReadAllCount& before)
{
    QTRY_VERIFY_WITH_TIMEOUT(feed->results(SYSTEM_RESULT_TRANSFER_DONE) > before.done, 15000);
    // The device layer ends the read before it hands up the last record.
    QTRY_VERIFY_WITH_TIMEOUT(feed->moduleRecords(kLastChannel) > before.lastRecords, 5000);
}

void TestScreenMatchesDevice::connectDevice()
{
    const ReadAllCount done = readAllCount();
    QTest::mouseClick(window()->titleBar()->connectButtonWidget(), Qt::LeftButton);
    waitForDone(done);
    QVERIFY(window()->titleBar()->isConnected());
}

void TestScreenMatchesDevice::readWholeDevice()
{
    const ReadAllCount done = readAllCount();
    // As the EQ reset of all channels and a mode recall ask for it.
    emit window()->evt_systemFunc(makeReadAllRequest(), false);
    waitForDone(done);
    // And one status reply after it, which may move the source lists again.
    const int status = feed->updates(ATTR_STATUS);
    QTRY_VERIFY_WITH_TIMEOUT(feed->updates(ATTR_STATUS) > status, 5000);
}

void TestScreenMatchesDevice::settle()
{
    // The link answers in order: once a read made now is answered, so is
    // every job before it; a second one covers the reads those answers made.
    for (int round = 0; round < 2; ++round) {
        const int answered = feed->updates(ATTR_NOISE_THRESHOLD);
        emit window()->evt_dataChanged(makeReadRequest(ATTR_NOISE_THRESHOLD).release());
        QTRY_VERIFY_WITH_TIMEOUT(feed->updates(ATTR_NOISE_THRESHOLD) > answered, 10000);
    }
}

void TestScreenMatchesDevice::typeMasterVolume(const QString& text)
{
    LineEditNum* edit = window()->bottomPanel()->volumeStrip()->volumeEdit();
    // A slow device, and the edit made just as a status read has reached it:
    // its answer, with the volume as it was, comes after the edit.
    dsp->setLatencyMs(150);
    const auto statusReads = [this] {
        int n = 0;
        for (const QByteArray& f : dsp->receivedFrames())
            n += f.size() >= 7 && quint8(f[4]) == kRead && quint8(f[5]) == 0
                && quint8(f[6]) == attributeTable()[ATTR_STATUS].address;
        return n;
    };
    const int reads = statusReads();
    QTRY_VERIFY_WITH_TIMEOUT(statusReads() > reads, 10000);
    QStringList shown;
    QTimer sample;
    connect(&sample, &QTimer::timeout, this, [&] {
        if (shown.isEmpty() || shown.last() != edit->text())
            shown << edit->text();
    });
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    const QString typed = edit->text();
    sample.start(0);
    // Two beats, each with its status reply, and everything answered.
    const int status = feed->updates(ATTR_STATUS);
    QTRY_VERIFY_WITH_TIMEOUT(feed->updates(ATTR_STATUS) >= status + 2, 10000);
    settle();
    sample.stop();
    dsp->setLatencyMs(0);
    QCOMPARE(shown, QStringList { typed });
    double held = 0;
    QVERIFY(screen::shownNumber(typed, &held));
    QCOMPARE(floatAt(dsp->state().moduleRecord(0), 8), float(held));
}

void TestScreenMatchesDevice::chooseInModeDialog(QPushButton* opener, int slot)
{
    onNextModal([slot](QWidget* box) {
        auto* dialog = qobject_cast<DialogMode*>(box);
        QVERIFY(dialog);
        QTest::mouseClick(slot > 0 ? static_cast<QWidget*>(dialog->modeButton(slot)) : dialog->fileButton(),
            Qt::LeftButton);
    });
    QTest::mouseClick(opener, Qt::LeftButton);
}

void TestScreenMatchesDevice::saveModeFile(const QString& path)
{
    QFile::remove(path);
    setFileDialogAnswer([path](FileDialogKind, QWidget*, const QString&, const QString&) { return path; });
    chooseInModeDialog(window()->titleBar()->saveButtonWidget(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(readFile(path).size(), 2863, 5000);
}

void TestScreenMatchesDevice::run(const Step& step)
{
    const ReadAllCount done = readAllCount();
    const QString file = dir.filePath(QStringLiteral("row.dat"));
    switch (step.act) {
    case Act::Select:
        QTest::mouseClick(strips()->strip(step.channel)->channelButton(), Qt::LeftButton);
        QTRY_COMPARE(window()->selectedChannel(), step.channel);
        break;
    case Act::Link:
        QTest::mouseClick(strips()->strip(step.channel)->linkSwitch(), Qt::LeftButton);
        break;
    case Act::DragBand: {
        QCOMPARE(window()->selectedChannel(), step.channel);
        QWidget* point = page(step.channel)->curveFrame()->canvas()->pointButton(step.value);
        QVERIFY(point && point->isVisible());
        screen::drag(point, step.by);
        break;
    }
    case Act::Gain: {
        LineEditNum* edit = strips()->strip(step.channel)->gainEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, step.text);
        QTest::keyClick(edit, Qt::Key_Return);
        break;
    }
    case Act::Speaker:
        screen::pickItem(strips()->strip(step.channel)->freqTypeCombo(), step.value - 1);
        QCOMPARE(strips()->channelFreqType(step.channel), step.value);
        break;
    case Act::Pass:
        QTest::mouseClick(page(window()->selectedChannel())->curveConfig()->passSwitch(), Qt::LeftButton);
        break;
    case Act::SaveSlot:
        chooseInModeDialog(window()->titleBar()->saveButtonWidget(), step.value);
        QTRY_COMPARE(int(dsp->state().moduleRecord(0).at(6)), step.value);
        break;
    case Act::RecallSlot:
        chooseInModeDialog(window()->titleBar()->callButtonWidget(), step.value);
        waitForDone(done);
        break;
    case Act::SaveFile:
        saveModeFile(file);
        break;
    case Act::LoadFile:
        setFileDialogAnswer(
            [file](FileDialogKind, QWidget*, const QString&, const QString&) { return file; });
        chooseInModeDialog(window()->titleBar()->callButtonWidget(), 0);
        waitForDone(done);
        break;
    case Act::ResetCurrent: {
        const int records = feed->updates(ATTR_MODULE_INFO);
        closeNextModal(QStringLiteral("当前"));
        QTest::mouseClick(page(window()->selectedChannel())->curveConfig()->resetButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(feed->updates(ATTR_MODULE_INFO) > records, 5000);
        break;
    }
    case Act::ResetAll:
        closeNextModal(QStringLiteral("所有"));
        QTest::mouseClick(page(window()->selectedChannel())->curveConfig()->resetButton(), Qt::LeftButton);
        waitForDone(done);
        break;
    case Act::FactoryReset:
        closeNextModal(QStringLiteral("确认"));
        window()->titleBar()->action(2)->trigger();
        waitForDone(done);
        break;
    case Act::HighSource:
        screen::pickItem(window()->titleBar()->highSourceComboWidget(), step.value);
        QTRY_COMPARE(int(dsp->state().moduleRecord(0).at(13)), step.value);
        break;
    case Act::StartReadAll:
        started = done;
        emit window()->evt_systemFunc(makeReadAllRequest(), false);
        break;
    case Act::StartRecall:
        started = done;
        chooseInModeDialog(window()->titleBar()->callButtonWidget(), step.value);
        break;
    case Act::StartLoadFile:
        started = done;
        setFileDialogAnswer(
            [file](FileDialogKind, QWidget*, const QString&, const QString&) { return file; });
        chooseInModeDialog(window()->titleBar()->callButtonWidget(), 0);
        break;
    case Act::Await:
        waitForDone(started);
        break;
    case Act::Unconfirmed: {
        // As a user's window is: the edit loses its focus when the window does.
        window()->activateWindow();
        QApplication::setActiveWindow(window());
        QVERIFY(QTest::qWaitForWindowActive(window()));
        LineEditNum* edit = strips()->strip(step.channel)->gainEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, step.text);
        break;
    }
    case Act::Reconnect: {
        QPushButton* button = window()->titleBar()->connectButtonWidget();
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window()->titleBar()->isConnected(), 10000);
        QTest::mouseClick(button, Qt::LeftButton);
        waitForDone(done);
        break;
    }
    case Act::MasterVolume:
        typeMasterVolume(step.text);
        break;
    }
}

void TestScreenMatchesDevice::screenIsTheDevice_data()
{
    QTest::addColumn<Steps>("steps");
    // Channels whose bands end at the band panel's own defaults.
    QTest::addColumn<QVector<int>>("flat");
    const QVector<int> none;
    const QVector<int> all { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };

    QTest::newRow("CH1+CH2 linked, a band dragged on each")
        << Steps { select(1), link(2), dragBand(1, 10, { 0, -25 }), select(2), dragBand(2, 20, { 18, 30 }) }
        << none;
    QTest::newRow("a group of twelve, a gain change") << Steps { select(1), link(2), link(3), link(4),
        link(5), link(6), link(7), link(8), link(9), link(10), link(11), link(12), gain(5, "-23.5") }
                                                      << none;
    QTest::newRow("speaker type 1 then 6") << Steps { select(3), speaker(3, 1), speaker(3, 6) } << none;
    QTest::newRow("speaker type 2") << Steps { select(4), speaker(4, 2) } << none;
    QTest::newRow("PEQ pass on a group") << Steps { select(1), link(2), link(3), act(Act::Pass) } << none;
    QTest::newRow("save to mode 2, change, recall 2") << Steps { act(Act::SaveSlot, 2), gain(4, "-30"),
        select(4), dragBand(4, 7, { 0, 30 }), act(Act::RecallSlot, 2) }
                                                      << none;
    QTest::newRow("save a mode file, change, load it") << Steps { act(Act::SaveFile), gain(6, "-44"),
        speaker(6, 2), select(7), dragBand(7, 25, { -10, -20 }), act(Act::LoadFile) }
                                                       << none;
    QTest::newRow("EQ reset of one channel") << Steps { select(5), dragBand(5, 12, { 0, -30 }), select(6),
        dragBand(6, 12, { 0, 30 }), select(5), act(Act::ResetCurrent) }
                                             << QVector<int> { 5 };
    QTest::newRow("EQ reset of a linked channel") << Steps { select(1), link(2), dragBand(1, 15, { 0, -30 }),
        act(Act::ResetCurrent) } << QVector<int> { 1, 2 };
    QTest::newRow("EQ reset of all channels")
        << Steps { select(8), dragBand(8, 3, { 0, -30 }), act(Act::ResetAll) } << all;
    QTest::newRow("factory reset") << Steps { gain(2, "-12"), select(1), link(3), act(Act::FactoryReset) }
                                   << all;
    QTest::newRow("the high-priority source changed") << Steps { act(Act::HighSource, 1) } << none;

    // The edit is what the device ends with and what the screen shows, in
    // whatever order it meets a read of the whole device.
    QTest::newRow("gains typed just before and during a read of the whole device") << Steps {
        gain(12, "-31.2"), act(Act::StartReadAll), gain(11, "-31.1"), gain(10, "-31"), act(Act::Await)
    } << none;
    QTest::newRow("gains typed at once after a recall") << Steps { act(Act::SaveSlot, 2), gain(9, "-30"),
        act(Act::StartRecall, 2), gain(12, "-31.2"), gain(11, "-31.1"), gain(10, "-31"), act(Act::Await) }
                                                        << none;
    QTest::newRow("gains typed at once after loading a mode file") << Steps { act(Act::SaveFile),
        gain(6, "-44"), act(Act::StartLoadFile), gain(12, "-31.2"), gain(6, "-20"), act(Act::Await) }
                                                                   << none;
    QTest::newRow("a gain typed, not confirmed, then disconnect and connect")
        << Steps { unconfirmed(3, "-36"), act(Act::Reconnect) } << none;
    QTest::newRow("the master volume typed while status replies come")
        << Steps { masterVolume("-42.5"), masterVolume("-37.5"), masterVolume("-42.5") } << none;
}

void TestScreenMatchesDevice::screenIsTheDevice()
{
    QFETCH(Steps, steps);
    QFETCH(QVector<int>, flat);
    connectDevice();
    // The gains typed and confirmed since the last step that replaces every
    // value: the device must end with them.
    QMap<int, QString> typed;
    for (const Step& step : steps) {
        run(step);
        if (QTest::currentTestFailed())
            return;
        if (step.act == Act::Gain)
            typed[step.channel] = step.text;
        else if (step.act == Act::RecallSlot || step.act == Act::LoadFile || step.act == Act::StartRecall
            || step.act == Act::StartLoadFile || step.act == Act::FactoryReset || step.act == Act::Link)
            typed.clear();
    }
    settle();
    const QStringList before = screen::describe(screen::readScreen(window()));
    readWholeDevice();

    const platform::SimulatedDspState device = dsp->state();
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        QCOMPARE(floatAt(device.moduleRecord(it.key()), kRecGain), it.value().toFloat());
    const screen::Shown shown = screen::readScreen(window());
    const QStringList problems = differences(shown, device);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    // The device held what the screen showed all along: reading it moved nothing.
    const QStringList after = screen::describe(shown);
    QStringList moved;
    for (int i = 0; i < after.size(); ++i)
        if (before.value(i) != after[i])
            moved << before.value(i) + QStringLiteral("  ->  ") + after[i];
    QVERIFY2(moved.isEmpty(), qPrintable(moved.join(QLatin1Char('\n'))));
    for (int c : flat) {
        for (int b = 1; b <= 31; ++b) {
            const screen::ShownBand& band = shown.channels[c - 1].bands[b - 1];
            double hz = 0;
            double gain = 1;
            QVERIFY(screen::shownNumber(band.freq, &hz) && screen::shownNumber(band.gain, &gain));
            QCOMPARE(float(hz), defaultBandFreqHz(b));
            QCOMPARE(gain, 0.0);
            QCOMPARE(band.q, QStringLiteral("1.0"));
        }
    }

    const QString path = dir.filePath(QStringLiteral("now.dat"));
    saveModeFile(path);
    const QByteArray saved = readFile(path);
    QCOMPARE(saved.left(kTagBytes), QByteArray("US003"));
    for (int c = 1; c <= kChannels; ++c)
        QCOMPARE(saved.mid(kTagBytes + kRecordBytes * (c - 1), kRecordBytes).toHex(),
            device.moduleRecord(c).toHex());
    QCOMPARE(saved.right(2), QByteArray(2, '\0'));
    QCOMPARE(dsp->strictRefusalCount(), 0);
}

// A save to a mode slot is told whatever becomes of it: one the device never
// answers like one it refuses, and the tip of the save before goes with it.
void TestScreenMatchesDevice::unansweredModeSaveIsTold()
{
    connectDevice();
    chooseInModeDialog(window()->titleBar()->saveButtonWidget(), 1);
    Label* tip = window()->titleBar()->tipLabelWidget();
    QTRY_VERIFY_WITH_TIMEOUT(tip->isVisibleTo(window()->titleBar()), 5000);
    QCOMPARE(tip->text(), QStringLiteral("已保存到 M1"));

    QStringList boxes;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<DialogReset*>(QApplication::activeModalWidget());
        if (!box || box->isHidden() || !box->closeButton()->isVisibleTo(box))
            return; // the transfer notice is no message
        QStringList texts;
        for (Label* label : box->findChildren<Label*>())
            if (label != box->titleLabel())
                texts << label->text();
        boxes << texts.join(QLatin1Char('|'));
        box->close();
    });
    watch.start(20);
    dsp->setSilent(true);
    chooseInModeDialog(window()->titleBar()->saveButtonWidget(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(boxes.contains(QStringLiteral("未能保存到 M2!")), 15000);
    QVERIFY(!tip->isVisibleTo(window()->titleBar()));
    // The device never took it.
    QCOMPARE(int(dsp->state().moduleRecord(0).at(6)), 1);
}

QTEST_MAIN(TestScreenMatchesDevice)
#include "test_screen_matches_device.moc"
