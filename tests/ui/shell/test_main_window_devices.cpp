// Counting the attached devices and following arrivals and removals, on a
// simulated backend whose plug events come through the change source.
#include "app/CoreRuntime.h"
#include "simulator/SimulatedDeviceChangeSource.h"
#include "simulator/SimulatedDsp.h"
#include "simulator/SimulatedHidBackend.h"
#include "tests/support/MainWindowRecords.h"
#include "tests/support/PostedEvents.h"
#include "tests/support/ProgramState.h"
#include "ui/foundation/Combobox.h"
#include "ui/foundation/DialogReset.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonConnect.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/PushButtonTitle.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/UIGlobalConfig.h"
#include "ui/shell/TQ817_MainWindow.h"
#include "ui/shell/WidgetTitle_2.h"

#include <QTest>
#include <memory>

using namespace mwtest;

namespace
{
std::shared_ptr<platform::SimulatedDsp> keyboard()
{
    platform::HidDeviceInfo info = platform::SimulatedDsp::defaultInfo();
    info.vendorId = 0x046D;
    info.productId = 0xC31C;
    return std::make_shared<platform::SimulatedDsp>(info);
}

QStringList usbEntries(WidgetTitle_2* title)
{
    QStringList out;
    for (int i = 0; i < title->usbComboWidget()->count(); ++i)
        out.append(title->usbComboWidget()->itemText(i));
    return out;
}
} // namespace

class TestMainWindowDevices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        CoreRuntime::readConfiguration();
        loadStyleSheets();
    }
    void init();
    void cleanup();

    void count_data();
    void count();
    void keyboardArrivesWhileUsb2Chosen();
    void arrivalWithoutIds();
    void removals_data();
    void removals();

private:
    void start(const QVector<std::shared_ptr<platform::SimulatedDsp>>& attached);
    int totalOpenAttempts() const;

    std::shared_ptr<platform::SimulatedDeviceChangeSource> source;
    std::shared_ptr<platform::SimulatedHidBackend> backend;
    std::unique_ptr<LogCapture> log;
    std::unique_ptr<TQ817_MainWindow> window;
};

void TestMainWindowDevices::init()
{
    resetProgramState();
    source = std::make_shared<platform::SimulatedDeviceChangeSource>();
    platform::setDeviceChangeSource(source);
    backend = std::make_shared<platform::SimulatedHidBackend>(source);
    platform::setHidBackend(backend);
}

void TestMainWindowDevices::cleanup()
{
    window.reset();
    log.reset();
    // Every trial open was closed again.
    QCOMPARE(backend->openHandleCount(), 0);
    platform::setHidBackend(nullptr);
    platform::setDeviceChangeSource(nullptr);
    backend.reset();
    source.reset();
}

void TestMainWindowDevices::start(const QVector<std::shared_ptr<platform::SimulatedDsp>>& attached)
{
    for (const auto& device : attached)
        backend->addInterface(device);
    log = std::make_unique<LogCapture>();
    window = std::make_unique<TQ817_MainWindow>();
}

int TestMainWindowDevices::totalOpenAttempts() const
{
    int n = 0;
    for (const auto& iface : backend->interfaces())
        n += backend->openAttempts(iface->info().path);
    return n;
}

void TestMainWindowDevices::count_data()
{
    QTest::addColumn<int>("dsps");
    QTest::addColumn<bool>("withKeyboard");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("two matching plus one other") << 2 << true << QStringList { "USB1", "USB2" };
    QTest::newRow("one") << 1 << false << QStringList { "USB1" };
    QTest::newRow("none, a keyboard only") << 0 << true << QStringList();
    QTest::newRow("nothing attached") << 0 << false << QStringList();
}

void TestMainWindowDevices::count()
{
    QFETCH(int, dsps);
    QFETCH(bool, withKeyboard);
    QFETCH(QStringList, entries);
    QVector<std::shared_ptr<platform::SimulatedDsp>> attached;
    if (dsps > 0)
        attached.append(std::make_shared<platform::SimulatedDsp>());
    if (withKeyboard)
        attached.append(keyboard());
    if (dsps > 1)
        attached.append(std::make_shared<platform::SimulatedDsp>());
    start(attached);

    QCOMPARE(window->attachedDeviceCount(), dsps);
    QCOMPARE(usbEntries(window->titleBar()), entries);
    QCOMPARE(window->titleBar()->connectButtonWidget()->isEnabled(), dsps > 0);
    QCOMPARE(log->count(QStringLiteral("connect success")), dsps);
    QCOMPARE(log->count(QStringLiteral("find 8888 1234")), dsps);
    QVERIFY(log->contains(QStringLiteral("m_index = %1").arg(dsps)));
    QVERIFY(log->contains(QStringLiteral("RegisterDevice")));
    QVERIFY(!window->scanHandleOpen());
    // Every interface was tried read-write, the way the link opens it.
    for (const auto& device : attached)
        QCOMPARE(backend->openAttempts(device->info().path), 1);
}

void TestMainWindowDevices::keyboardArrivesWhileUsb2Chosen()
{
    start({ std::make_shared<platform::SimulatedDsp>(), std::make_shared<platform::SimulatedDsp>() });
    window->titleBar()->usbComboWidget()->setCurrentIndex(1);
    QCOMPARE(UIGlobalConfig::instance()->usbIndex(), 1);
    log->clear();

    backend->plug(keyboard());
    QTRY_VERIFY(log->contains(QStringLiteral("in 046D C31C")));
    const int arrived = log->indexOf(QStringLiteral("设备插入"));
    QVERIFY(arrived >= 0);
    QVERIFY(log->indexOf(QStringLiteral("m_index = 2"), arrived) > arrived);
    QCOMPARE(usbEntries(window->titleBar()), (QStringList { "USB1", "USB2" }));
    // The next connect still opens the device the user chose.
    QCOMPARE(window->titleBar()->usbComboWidget()->currentIndex(), 1);
    QCOMPARE(UIGlobalConfig::instance()->usbIndex(), 1);
}

void TestMainWindowDevices::arrivalWithoutIds()
{
    start({ std::make_shared<platform::SimulatedDsp>() });
    const int opens = totalOpenAttempts();
    log->clear();
    source->raiseInterfaceArrival(
        QStringLiteral("\\\\?\\HID#SOMEDEVICE#7&1#{4d1e55b2-f16f-11cf-88cb-001111000030}"));
    QTRY_VERIFY(log->contains(QStringLiteral("WM_DEVICECHANGE")));
    QVERIFY(drainPostedEvents());
    QCOMPARE(totalOpenAttempts(), opens);
    QVERIFY(!log->contains(QStringLiteral("m_index = 1")));
}

void TestMainWindowDevices::removals_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("scans");
    QTest::addColumn<bool>("usbRemoved");
    QTest::addColumn<int>("count");
    QTest::newRow("a USB stick (volume, flags 0)") << "volume0" << 1 << true << 2;
    QTest::newRow("a volume with flags") << "volume1" << 1 << false << 2;
    QTest::newRow("the second device") << "dsp" << 2 << false << 1;
}

void TestMainWindowDevices::removals()
{
    QFETCH(QString, what);
    QFETCH(int, scans);
    QFETCH(bool, usbRemoved);
    QFETCH(int, count);
    auto second = std::make_shared<platform::SimulatedDsp>();
    start({ std::make_shared<platform::SimulatedDsp>(), second });
    log->clear();
    if (what == QLatin1String("volume0"))
        source->raiseVolumeRemoval(0);
    else if (what == QLatin1String("volume1"))
        source->raiseVolumeRemoval(1);
    else
        backend->unplug(second);
    QTRY_VERIFY(log->contains(QStringLiteral("设备移除")));
    QVERIFY(drainPostedEvents());
    QCOMPARE(log->lines().filter(QStringLiteral("m_index = ")).size(), scans);
    QCOMPARE(log->contains(QStringLiteral("USB_Removed")), usbRemoved);
    if (usbRemoved)
        QVERIFY(log->indexOf(QStringLiteral("USB_Removed")) > log->indexOf(QStringLiteral("m_index = 2")));
    QCOMPARE(log->contains(QStringLiteral("out 8888 1234")), what == QLatin1String("dsp"));
    QCOMPARE(window->attachedDeviceCount(), count);
    QCOMPARE(window->titleBar()->usbComboWidget()->count(), count);
}

QTEST_MAIN(TestMainWindowDevices)
#include "test_main_window_devices.moc"
