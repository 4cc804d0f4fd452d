// A source the user picks while a status read is on its way: the real main
// window on the simulated device, the read held at the device until the pick
// has been made, so its reply names the source played before the pick.
#include "app/CoreRuntime.h"
#include "device/AttributeTable.h"
#include "device/DeviceTiming.h"
#include "simulator/SimulatedDsp.h"
#include "simulator/SimulatedDspState.h"
#include "tests/support/CoreHarness.h"
#include "tests/support/ProgramState.h"
#include "tests/support/WindowOnDevice.h"
#include "ui/foundation/Combobox.h"
#include "ui/foundation/PushButtonConnect.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/input/WidgetRouteInput.h"
#include "ui/input/WidgetRouteSetting.h"
#include "ui/shell/TQ817_MainWindow.h"
#include "ui/shell/WidgetTitle_2.h"

#include <QAbstractItemView>
#include <QQueue>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace
{

constexpr int kSysHighSource = 13;
constexpr int kSysLowSource = 61;
constexpr int kStatusModule = 0;

bool isStatusRead(const QByteArray& report)
{
    // Report id first, then the frame: command at 4, module and address at 5 and 6.
    return report.size() > 7 && static_cast<unsigned char>(report[5]) == kRead
        && static_cast<unsigned char>(report[6]) == kStatusModule
        && static_cast<unsigned char>(report[7]) == ATTR_STATUS;
}

// Keeps the next status read it receives until released: the host's link
// waits for its reply, so every request asked meanwhile queues behind it.
class HoldingDsp : public platform::SimulatedDsp
{
public:
    void holdNextStatusRead()
    {
        std::lock_guard<std::mutex> lock(m_holdMutex);
        m_armed = true;
    }
    bool holding() const
    {
        std::lock_guard<std::mutex> lock(m_holdMutex);
        return m_holding;
    }
    void release()
    {
        {
            std::lock_guard<std::mutex> lock(m_holdMutex);
            m_armed = false;
            m_holding = false;
        }
        m_released.notify_all();
    }

    bool onOutputReport(const QByteArray& report) override
    {
        if (isStatusRead(report)) {
            std::unique_lock<std::mutex> lock(m_holdMutex);
            if (m_armed) {
                m_armed = false;
                m_holding = true;
                m_released.wait_for(lock, std::chrono::seconds(10), [this] { return !m_holding; });
                m_holding = false;
            }
        }
        return SimulatedDsp::onOutputReport(report);
    }

private:
    mutable std::mutex m_holdMutex;
    std::condition_variable m_released;
    bool m_armed = false; // guarded by m_holdMutex
    bool m_holding = false; // guarded by m_holdMutex
};

} // namespace

class TestSourcePick : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pickOutlivesOlderStatusReply_data();
    void pickOutlivesOlderStatusReply();

private:
    TQ817_MainWindow* window() const { return rig.window.get(); }

    WindowOnDevice rig;
    std::shared_ptr<HoldingDsp> dsp;
    // The source index of each status reply, noted as it reaches the device
    // facade and moved to handled once the window has dealt with it.
    QQueue<int> arriving;
    QVector<int> handled;
};

void TestSourcePick::initTestCase()
{
    CoreRuntime::readConfiguration();
    loadStyleSheets();
}

void TestSourcePick::init()
{
    resetProgramState();
    // One read a beat, as the program asks them, slow enough that no second
    // read is asked while the test picks.
    deviceTiming().heartbeatMs = kQuietBeatMs;
    dsp = std::make_shared<HoldingDsp>();
    rig.build(dsp);
    arriving.clear();
    handled.clear();
    connect(
        rig.core->device(), &VirtualDeviceManager::evt_updateUi, this,
        [this](RequestData* data) { arriving.enqueue(data->attrId == ATTR_STATUS ? data->payload[2] : -1); },
        Qt::DirectConnection);
    rig.join();
    connect(
        rig.core->device(), &VirtualDeviceManager::evt_updateUi, this,
        [this](RequestData*) {
            const int index = arriving.isEmpty() ? -1 : arriving.dequeue();
            if (index >= 0)
                handled.append(index);
        },
        Qt::QueuedConnection);
    QVERIFY(QTest::qWaitForWindowExposed(window()));
}

void TestSourcePick::cleanup()
{
    dsp->release();
    rig.stopCore();
    rig.release();
    dsp.reset();
    deviceTiming().reset();
}

void TestSourcePick::pickOutlivesOlderStatusReply_data()
{
    QTest::addColumn<int>("group"); // the group the device plays
    QTest::addColumn<int>("picked"); // the item the user picks in that group's list
    QTest::addColumn<bool>("refused"); // the device refuses the write
    QTest::addColumn<int>("shownAtLast"); // what the list shows once a later reply came

    QTest::newRow("high list") << 2 << 1 << false << 1;
    QTest::newRow("low list") << 1 << 2 << false << 2;
    // A device that did not take the pick is shown as it is at the next reply.
    QTest::newRow("high list, write refused") << 2 << 1 << true << 0;
}

void TestSourcePick::pickOutlivesOlderStatusReply()
{
    QFETCH(int, group);
    QFETCH(int, picked);
    QFETCH(bool, refused);
    QFETCH(int, shownAtLast);

    const bool low = group == platform::SimulatedDspState::kLowGroupPlaying;
    const int attrId = low ? ATTR_LOW_SOURCE : ATTR_HIGH_SOURCE;
    const auto write = findAttribute(attrId);
    QVERIFY(write);
    dsp->editState([group](platform::SimulatedDspState& state) {
        QByteArray block = state.moduleRecord(0);
        block[kSysHighSource] = 0;
        block[kSysLowSource] = 0;
        state.setModuleRecord(0, block);
        state.setPlayingGroup(std::uint8_t(group));
    });
    if (refused)
        dsp->refuseAt(write->module, write->address);
    Combobox* list
        = low ? window()->titleBar()->lowSourceComboWidget() : window()->titleBar()->highSourceComboWidget();
    WidgetRouteInput* routing = window()->routingPage()->routeInput();

    QTest::mouseClick(window()->titleBar()->connectButtonWidget(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!handled.isEmpty(), 10000);
    QCOMPARE(list->currentIndex(), 0);

    // The list is open when the read reaches the device; the pick is made
    // while the device keeps it, so the write queues behind it.
    QTest::mouseClick(list, Qt::LeftButton);
    QTRY_VERIFY(list->view()->isVisible());
    dsp->clearLog();
    dsp->holdNextStatusRead();
    QTRY_VERIFY_WITH_TIMEOUT(dsp->holding(), 5000);
    const int repliesBefore = handled.size();
    for (int i = 0; i < picked; ++i)
        QTest::keyClick(list->view(), Qt::Key_Down);
    QTest::keyClick(list->view(), Qt::Key_Return);
    QCOMPARE(list->currentIndex(), picked);
    dsp->release();

    QTRY_VERIFY_WITH_TIMEOUT(handled.size() > repliesBefore, 5000);
    QCOMPARE(handled.at(repliesBefore), 0); // the held read's reply names the source played before
    if (!refused) {
        QCOMPARE(list->currentIndex(), picked);
        if (low)
            QCOMPARE(routing->sourceMode(), picked);
        QTRY_COMPARE_WITH_TIMEOUT(
            int(dsp->state().moduleRecord(0).at(low ? kSysLowSource : kSysHighSource)), picked, 5000);
    }

    // A reply to a read asked after the write shows what the device plays.
    const int repliesAfter = handled.size();
    QTRY_VERIFY_WITH_TIMEOUT(handled.size() > repliesAfter, 5000);
    QCOMPARE(handled.last(), shownAtLast);
    QCOMPARE(list->currentIndex(), shownAtLast);
    if (low)
        QCOMPARE(routing->sourceMode(), shownAtLast);

    // The pick left as one write; the replies shown sent nothing.
    int writes = 0;
    for (const QByteArray& frame : dsp->receivedFrames()) {
        if (frame.size() > 7 && static_cast<unsigned char>(frame[4]) == kWrite
            && static_cast<unsigned char>(frame[5]) == write->module
            && static_cast<unsigned char>(frame[6]) == write->address) {
            ++writes;
            QCOMPARE(int(static_cast<unsigned char>(frame[7])), picked);
        }
    }
    QCOMPARE(writes, 1);
}

QTEST_MAIN(TestSourcePick)
#include "test_source_pick.moc"
