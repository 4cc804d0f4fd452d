// The routing page against the simulated device: the rows it reads appear
// in the grid, and the reset box's choices reach the device and come back.
#include "app/CoreRuntime.h"
#include "device/AttributeTable.h"
#include "simulator/SimulatedDsp.h"
#include "tests/support/CoreHarness.h"
#include "tests/support/ModalCloser.h"
#include "tests/support/ProgramState.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/input/RoutingTable.h"
#include "ui/input/WidgetRouteInput.h"
#include "ui/input/WidgetRouteInputItem.h"
#include "ui/input/WidgetRouteSetting.h"

#include <QtTest>
#include <memory>

using platform::SimulatedDsp;
using platform::SimulatedDspState;

// QObject has to be the first base, as moc demands. CoreFixture brings the harness and the
// simulated device, which startPage() starts anew in each test and cleanup() takes down.
class TestRouteDevice : public QObject, private CoreFixture
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void deviceRowsAppearInGrid();
    void resetChoicesReachDevice();

private:
    void startPage();
    // The channel records that came since `from`, handed over as the main
    // window does; returns how many.
    int handOverRecords(int from = 0);
    void compareGrid(int channel, const QByteArray& row);

    std::unique_ptr<WidgetRouteSetting> m_page;
};

void TestRouteDevice::initTestCase()
{
    CoreRuntime::readConfiguration();
    CoreRuntime::prepareApplication();
}

void TestRouteDevice::init()
{
    resetProgramState();
}

void TestRouteDevice::cleanup()
{
    // The page goes first, as its signals are connected to the harness.
    m_page.reset();
    stopCore();
}

void TestRouteDevice::startPage()
{
    // The core comes before the page, since the connects below need the harness to exist.
    startCore(std::make_shared<SimulatedDsp>(), kLinkBeatMs, kDefaultHoldMs);
    m_page = std::make_unique<WidgetRouteSetting>(nullptr);
    connect(m_page.get(), &Widget::evt_dataChanged, m_harness.get(), &CoreHarness::evt_dataChanged);
    connect(m_page.get(), &Widget::evt_systemFunc, m_harness.get(), &CoreHarness::evt_systemFunc);
    m_harness->connectDevice(0);
    QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_LINK_STATUS, 1, 6000));
}

// Takes the records in the order they came. `from` is an index into the harness's growing list, so
// passing the list's size before a reset replays only what the reset brought.
int TestRouteDevice::handOverRecords(int from)
{
    int count = 0;
    const QVector<CoreHarness::Event> updates = m_harness->updates(ATTR_MODULE_INFO);
    for (int i = from; i < updates.size(); ++i) {
        const CoreHarness::Event& e = updates.at(i);
        // setChannelRoute() gets a bare pointer and no length, so a short record must be dropped
        // here. Updates for modules outside the routing rows are skipped too, which is why
        // thirteen updates can count as twelve.
        if (e.module >= 1 && e.module <= kRouteRows && e.record.size() >= kRouteRowBytes) {
            m_page->routeInput()->setChannelRoute(
                e.module, reinterpret_cast<const unsigned char*>(e.record.constData()));
            ++count;
        }
    }
    return count;
}

void TestRouteDevice::compareGrid(int channel, const QByteArray& row)
{
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(routingTable[channel - 1]), kRouteRowBytes), row);
    for (WidgetRouteInputItem* cell : m_page->routeInput()->rowCells(channel - 1)) {
        // Bits 0 to 6 hold the level, bit 7 the route: 0x8A shows 10 in an enabled edit, 0x0A
        // shows 10 in a grey one. The cast keeps a signed char from turning the byte negative.
        const int byte = std::uint8_t(row.at(cell->rowByte()));
        QCOMPARE(cell->lineEdit()->text(), QString::number(byte & 0x7F));
        QCOMPARE(cell->lineEdit()->isEnabled(), (byte & 0x80) != 0);
    }
}

void TestRouteDevice::deviceRowsAppearInGrid()
{
    startPage();
    QVERIFY(QTest::qWaitFor([&] { return m_harness->updates(ATTR_MODULE_INFO).size() >= 13; }, 6000));
    QCOMPARE(handOverRecords(), 12);
    for (int c = 1; c <= kRouteRows; ++c)
        compareGrid(c, SimulatedDspState::defaultChannelRecord(c).left(kRouteRowBytes));

    // An edit writes the row the device gave, cell-less bytes included.
    WidgetRouteInputItem* hi2 = m_page->routeInput()->rowCells(1).at(2);
    QVERIFY(hi2->lineEdit()->isEnabled());
    hi2->lineEdit()->selectAll();
    QTest::keyClicks(hi2->lineEdit(), QStringLiteral("42"));
    QTest::keyClick(hi2->lineEdit(), Qt::Key_Return);
    QByteArray expected = SimulatedDspState::defaultChannelRecord(2).left(kRouteRowBytes);
    // 42 is 0x2A, so with the routed bit kept the byte becomes 0xAA. The row's third cell edits
    // byte 1, not byte 2.
    expected[1] = char(0x80 | 42);
    // The write reaches the device some time after the key press, so the comparison is repeated
    // for up to five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(m_dsp->state().moduleRecord(2).left(kRouteRowBytes), expected, 5000);
}

void TestRouteDevice::resetChoicesReachDevice()
{
    startPage();
    QVERIFY(QTest::qWaitFor([&] { return m_harness->updates(ATTR_MODULE_INFO).size() >= 13; }, 6000));
    handOverRecords();

    int from = m_harness->updates(ATTR_MODULE_INFO).size();
    // The answer is arranged before the click, because the click does not return until the box is
    // closed.
    closeNextModal(QStringLiteral("清空"));
    QTest::mouseClick(m_page->resetButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return m_harness->updates(ATTR_MODULE_INFO).size() >= from + 13; }, 6000));
    QCOMPARE(handOverRecords(from), 12);
    for (int c = 1; c <= kRouteRows; ++c) {
        QByteArray cleared = SimulatedDspState::defaultChannelRecord(c).left(kRouteRowBytes);
        // Clearing takes bit 7 off the twenty cells alone; levels and cell-less bytes stay, for
        // example 0x94 becomes 0x14.
        for (int i = 0; i < 20; ++i)
            cleared[kRouteSourceColumn[i]] = char(cleared.at(kRouteSourceColumn[i]) & 0x7F);
        compareGrid(c, cleared);
    }

    // Marked again, so that the records of the clearing are not taken for those of the defaults.
    from = m_harness->updates(ATTR_MODULE_INFO).size();
    closeNextModal(QStringLiteral("默认"));
    QTest::mouseClick(m_page->resetButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return m_harness->updates(ATTR_MODULE_INFO).size() >= from + 13; }, 6000));
    QCOMPARE(handOverRecords(from), 12);
    for (int c = 1; c <= kRouteRows; ++c)
        compareGrid(c, SimulatedDspState::defaultChannelRecord(c).left(kRouteRowBytes));
}

QTEST_MAIN(TestRouteDevice)
#include "test_route_device.moc"
