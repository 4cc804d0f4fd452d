// Counting the attached devices and following arrivals and removals, on a
// simulated backend whose plug events come through the change source.
#include "app/CoreRuntime.h"
#include "simulator/SimulatedDeviceChangeSource.h"
#include "simulator/SimulatedDsp.h"
#include "simulator/SimulatedHidBackend.h"
#include "tests/support/MainWindowRecords.h"
#include "tests/support/PostedEvents.h"
#include "tests/support/ProgramState.h"
#include "tests/support/TextFit.h"
#include "ui/foundation/Combobox.h"
#include "ui/foundation/DialogReset.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonConnect.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/PushButtonTitle.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/UIGlobalConfig.h"
#include "ui/shell/DeviceOpenNotice.h"
#include "ui/shell/TQ817_MainWindow.h"
#include "ui/shell/WidgetTitle_2.h"

#include <QTest>
#include <QTranslator>
#include <cerrno>
#include <cstring>
#include <memory>

using namespace mwtest;

namespace
{
// A device with other ids than the processor's 8888 1234. The tests plug it in to check that it is
// neither counted nor opened, and wait for its arrival as "in 046D C31C" in the log.
std::shared_ptr<platform::SimulatedDsp> keyboard()
{
    platform::HidDeviceInfo info = platform::SimulatedDsp::defaultInfo();
    info.vendorId = 0x046D;
    info.productId = 0xC31C;
    return std::make_shared<platform::SimulatedDsp>(info);
}

// The node refusingDsp puts its processor on. The expected texts in openFailureTold_data spell out
// the same path, and the unplug steps look the processor up by it, so a change here must be made
// there too.
constexpr auto kNode = "/dev/hidraw3";

// A processor whose every open fails with error.
std::shared_ptr<platform::SimulatedDsp> refusingDsp(int error)
{
    // The default ids stay, so the window takes it for a processor; its removal is logged as "out
    // 8888 1234".
    platform::HidDeviceInfo info = platform::SimulatedDsp::defaultInfo();
    info.path = QString::fromLatin1(kNode);
    auto dsp = std::make_shared<platform::SimulatedDsp>(info);
    // An error of 0 lets the open succeed. openFailureToldOncePerArrival uses that for the
    // processor that works at last.
    dsp->setOpenError(error);
    return dsp;
}

// The texts of the message boxes the window shows now.
QStringList shownMessages(QWidget* window)
{
    QStringList out;
    for (DialogReset* box : window->findChildren<DialogReset*>()) {
        // findChildren also returns hidden boxes that still belong to the window, and those must
        // not count as shown.
        if (!box->isVisible())
            continue;
        for (Label* label : box->findChildren<Label*>()) {
            // The title is a Label as well. Leaving it out makes a box with one body label yield
            // exactly one entry, which is what the size checks rely on.
            if (label != box->titleLabel())
                out.append(label->text());
        }
    }
    return out;
}

// Tests call this between steps, so that a box found by the next shownMessages is a new one.
void closeMessages(QWidget* window)
{
    for (DialogReset* box : window->findChildren<DialogReset*>()) {
        if (box->isVisible())
            box->close();
    }
}

// The ending a logged open failure carries. On Linux with English system messages, EACCES gives
// "(errno 13: Permission denied)".
QString errnoSuffix(int error)
{
    return QStringLiteral("(errno %1: %2)").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
}

// Entries in list order, so a comparison checks numbering and order along with the number of
// devices.
QStringList usbEntries(WidgetTitle_2* title)
{
    QStringList out;
    for (int i = 0; i < title->usbComboWidget()->count(); ++i)
        out.append(title->usbComboWidget()->itemText(i));
    return out;
}
} // namespace

// QTest runs init before and cleanup after each test row, so a row gets its own backend and change
// source. The window does not exist until the test calls start with the devices that are to be
// there from the beginning; later arrivals and removals go through backend or source and are
// followed by their log lines.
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
    void openFailureTold_data();
    void openFailureTold();
    void openFailureToldOncePerArrival();
    void openFailureDuringUpgradeToldAfterIt_data();
    void openFailureDuringUpgradeToldAfterIt();
    void openFailureBoxCentredOnTheWindow();
    void openFailureTextsFit_data();
    void openFailureTextsFit();

private:
    // Attaches the devices, then creates the log capture and the window, in that order.
    void start(const QVector<std::shared_ptr<platform::SimulatedDsp>>& attached);
    int totalOpenAttempts() const;

    // Shared with backend, so that plugging there and raising an event here reach the window by
    // the same route.
    std::shared_ptr<platform::SimulatedDeviceChangeSource> source;
    std::shared_ptr<platform::SimulatedHidBackend> backend;
    // Null until start runs.
    std::unique_ptr<LogCapture> log;
    std::unique_ptr<TQ817_MainWindow> window;
};

void TestMainWindowDevices::init()
{
    resetProgramState();
    // The flag lives in a global object. A failed check leaves its test at once, so
    // openFailureDuringUpgradeToldAfterIt could otherwise hand a set flag to the next test.
    UIGlobalConfig::instance()->setUpgrading(false);
    source = std::make_shared<platform::SimulatedDeviceChangeSource>();
    platform::setDeviceChangeSource(source);
    backend = std::make_shared<platform::SimulatedHidBackend>(source);
    platform::setHidBackend(backend);
}

void TestMainWindowDevices::cleanup()
{
    // The window goes first, while the backend it works on is still registered, and before the
    // open handles are counted. In a test that never called start this does nothing.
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
    // Attached before the window exists, so the window meets these devices in its first count and
    // not as arrivals.
    for (const auto& device : attached)
        backend->addInterface(device);
    // Capturing begins before the window is built; otherwise the lines written by its constructor
    // would be missed.
    log = std::make_unique<LogCapture>();
    window = std::make_unique<TQ817_MainWindow>();
}

// Sums the opens over the attached interfaces. Comparing the sum before and after an event shows
// whether a rescan tried to open something.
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
    // The keyboard is put between the two processors, so the count has to carry on past a device
    // that does not match.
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

    // The count, the list, the connect button and the log must agree. With two processors that
    // means USB1 and USB2, an enabled button, two "connect success" lines and "m_index = 2"; with
    // none, an empty list, a disabled button and "m_index = 0".
    QCOMPARE(window->attachedDeviceCount(), dsps);
    QCOMPARE(usbEntries(window->titleBar()), entries);
    QCOMPARE(window->titleBar()->connectButtonWidget()->isEnabled(), dsps > 0);
    QCOMPARE(log->count(QStringLiteral("connect success")), dsps);
    QCOMPARE(log->count(QStringLiteral("find 8888 1234")), dsps);
    QVERIFY(log->contains(QStringLiteral("m_index = %1").arg(dsps)));
    QVERIFY(log->contains(QStringLiteral("RegisterDevice")));
    // The device's interfaces were tried read-write, the way the link opens
    // them; the other device was not opened at all.
    // No report descriptor is read for a count.
    for (const auto& device : attached) {
        QCOMPARE(backend->openAttempts(device->info().path), device->info().vendorId == 0x8888 ? 1 : 0);
        QCOMPARE(backend->describeCount(device->info().path), 0);
    }
}

void TestMainWindowDevices::keyboardArrivesWhileUsb2Chosen()
{
    start({ std::make_shared<platform::SimulatedDsp>(), std::make_shared<platform::SimulatedDsp>() });
    // Indexes start at 0, so 1 is USB2.
    window->titleBar()->usbComboWidget()->setCurrentIndex(1);
    QCOMPARE(UIGlobalConfig::instance()->usbIndex(), 1);
    // The first count has already logged "m_index = 2"; without clearing, the checks below could
    // match that old line.
    log->clear();

    backend->plug(keyboard());
    QTRY_VERIFY(log->contains(QStringLiteral("in 046D C31C")));
    const int arrived = log->indexOf(QStringLiteral("设备插入"));
    QVERIFY(arrived >= 0);
    // Searching from the arrival line onwards proves that the rescan came after the arrival and
    // still found two processors.
    QVERIFY(log->indexOf(QStringLiteral("m_index = 2"), arrived) > arrived);
    QCOMPARE(usbEntries(window->titleBar()), (QStringList { "USB1", "USB2" }));
    // The next connect still opens the device the user chose.
    QCOMPARE(window->titleBar()->usbComboWidget()->currentIndex(), 1);
    QCOMPARE(UIGlobalConfig::instance()->usbIndex(), 1);
}

// An interface path that carries no vendor and product ids is logged as a device change but starts
// no rescan.
void TestMainWindowDevices::arrivalWithoutIds()
{
    start({ std::make_shared<platform::SimulatedDsp>() });
    const int opens = totalOpenAttempts();
    log->clear();
    source->raiseInterfaceArrival(
        QStringLiteral("\\\\?\\HID#SOMEDEVICE#7&1#{4d1e55b2-f16f-11cf-88cb-001111000030}"));
    QTRY_VERIFY(log->contains(QStringLiteral("WM_DEVICECHANGE")));
    // Lets work posted by the event finish first; a rescan still waiting in the queue would slip
    // past the two checks below.
    QVERIFY(drainPostedEvents());
    QCOMPARE(totalOpenAttempts(), opens);
    QVERIFY(!log->contains(QStringLiteral("m_index = 1")));
}

// scans is the number of "m_index = " lines one removal causes, and count the processors left
// afterwards. Removing a volume leaves both processors in place, while unplugging the second one
// leaves 1 after two scans.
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
    // The removal line shows that the event arrived. Draining the queue after it lets a further
    // scan run before the scans are counted.
    QTRY_VERIFY(log->contains(QStringLiteral("设备移除")));
    QVERIFY(drainPostedEvents());
    QCOMPARE(log->lines().filter(QStringLiteral("m_index = ")).size(), scans);
    QCOMPARE(log->contains(QStringLiteral("USB_Removed")), usbRemoved);
    // The rescan comes first and finds both processors, then "USB_Removed" is written.
    if (usbRemoved)
        QVERIFY(log->indexOf(QStringLiteral("USB_Removed")) > log->indexOf(QStringLiteral("m_index = 2")));
    QCOMPARE(log->contains(QStringLiteral("out 8888 1234")), what == QLatin1String("dsp"));
    QCOMPARE(window->attachedDeviceCount(), count);
    QCOMPARE(window->titleBar()->usbComboWidget()->count(), count);
}

// Both permission errors lead to the same text. The texts must match to the line break, since the
// box is compared unchanged.
void TestMainWindowDevices::openFailureTold_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("text");
    const QString denied = QStringLiteral("处理器已连接（/dev/hidraw3），但当前用户无权打开它。\n"
                                          "请安装本软件的安装包，或将规则 70-dsp-tuner.rules\n"
                                          "放入 /etc/udev/rules.d，然后拔下处理器再重新插上。");
    QTest::newRow("not permitted (EACCES)") << EACCES << false << denied;
    QTest::newRow("not permitted (EPERM)") << EPERM << false << denied;
    QTest::newRow("not permitted, in English")
        << EACCES << true
        << QStringLiteral("The processor is connected (/dev/hidraw3),\nbut this user may not open it.\n"
                          "Install the program's package, or put the rule\n"
                          "70-dsp-tuner.rules into /etc/udev/rules.d,\n"
                          "then unplug the processor and plug it in again.");
    QTest::newRow("busy") << EBUSY << false
                          << QStringLiteral("处理器（/dev/hidraw3）正被另一个程序占用。\n"
                                            "请关闭该程序，然后拔下处理器再重新插上。");
    QTest::newRow("busy, in English")
        << EBUSY << true
        << QStringLiteral("The processor (/dev/hidraw3)\nis held by another program. Close that program,\n"
                          "then unplug the processor and plug it in again.");
    QTest::newRow("gone") << ENOENT << false
                          << QStringLiteral("处理器（/dev/hidraw3）在打开前已被拔下。\n请重新插上处理器。");
    QTest::newRow("gone, in English")
        << ENOENT << true
        << QStringLiteral(
               "The processor (/dev/hidraw3) was unplugged\nbefore it could be opened. Plug it in again.");
    // Here the system's own reason is part of the box text. In the other rows it appears in the
    // log alone.
    QTest::newRow("another error") << EIO << false
                                   << QStringLiteral(
                                          "无法打开处理器（/dev/hidraw3）：\n%1。\n请拔下处理器再重新插上。")
                                          .arg(QString::fromLocal8Bit(std::strerror(EIO)));
}

void TestMainWindowDevices::openFailureTold()
{
    QFETCH(int, error);
    QFETCH(bool, english);
    QFETCH(QString, text);
    QTranslator translator;
    // Installed before the window is built, so that the notice is made in English.
    if (english) {
        QVERIFY(translator.load(QStringLiteral(":/res/tr/english.qm")));
        QCoreApplication::installTranslator(&translator);
    }
    // A device with other ids stands beside the refused processor, to show that it is not opened
    // and adds no message.
    auto other = keyboard();
    auto refusing = refusingDsp(error);
    start({ other, refusing });
    QVERIFY(drainPostedEvents());

    // Told in the window and in the log, with the system's reason there.
    QCOMPARE(shownMessages(window.get()), QStringList { text });
    // The log has the text on one line: simplified turns each line break into a single space, and
    // the errno ending follows after one more.
    QCOMPARE(log->count(text.simplified() + QLatin1Char(' ') + errnoSuffix(error)), 1);
    // A processor that cannot be opened does not count.
    QCOMPARE(window->attachedDeviceCount(), 0);
    QVERIFY(usbEntries(window->titleBar()).isEmpty());
    QVERIFY(!window->titleBar()->connectButtonWidget()->isEnabled());
    // One attempt, so a refused open is not repeated.
    QCOMPARE(backend->openAttempts(refusing->info().path), 1);
    QCOMPARE(backend->openAttempts(other->info().path), 0);
    // The translator is a local object and must not stay installed for later tests. In the Chinese
    // rows it was never installed, and the call does nothing.
    QCoreApplication::removeTranslator(&translator);
}

// Follows one node through refusal, another device's arrival, a second refusal and a successful
// open. The log count of the notice goes 1, 1, 2, and the last stage must show no box.
void TestMainWindowDevices::openFailureToldOncePerArrival()
{
    start({ refusingDsp(EACCES) });
    QVERIFY(drainPostedEvents());
    QCOMPARE(shownMessages(window.get()).size(), 1);
    // Built from the box itself, so this test depends on how often the notice is told and not on
    // its wording.
    const QString told
        = shownMessages(window.get()).front().simplified() + QLatin1Char(' ') + errnoSuffix(EACCES);
    QCOMPARE(log->count(told), 1);
    closeMessages(window.get());

    // A rescan for another device's arrival says nothing more.
    backend->plug(keyboard());
    QTRY_VERIFY(log->contains(QStringLiteral("in 046D C31C")));
    QVERIFY(drainPostedEvents());
    QVERIFY(shownMessages(window.get()).isEmpty());
    QCOMPARE(log->count(told), 1);

    // Unplugged and plugged in again, still refused: told again, once.
    backend->unplug(backend->interfaceAt(QString::fromLatin1(kNode)));
    // The removal must be handled before the next plug, so that the window sees a new arrival on
    // the same node.
    QTRY_VERIFY(log->contains(QStringLiteral("out 8888 1234")));
    backend->plug(refusingDsp(EACCES));
    QTRY_COMPARE(log->count(told), 2);
    QVERIFY(drainPostedEvents());
    QCOMPARE(shownMessages(window.get()).size(), 1);
    closeMessages(window.get());

    // With the rule installed and the processor plugged in again it is
    // listed as any other, and nothing is told.
    log->clear();
    backend->unplug(backend->interfaceAt(QString::fromLatin1(kNode)));
    QTRY_VERIFY(log->contains(QStringLiteral("out 8888 1234")));
    backend->plug(refusingDsp(0));
    QTRY_COMPARE(window->attachedDeviceCount(), 1);
    QVERIFY(drainPostedEvents());
    QVERIFY(shownMessages(window.get()).isEmpty());
    QCOMPARE(usbEntries(window->titleBar()), QStringList { "USB1" });
    QVERIFY(window->titleBar()->connectButtonWidget()->isEnabled());
}

void TestMainWindowDevices::openFailureDuringUpgradeToldAfterIt_data()
{
    QTest::addColumn<bool>("goneFirst");
    QTest::newRow("still refused when the upgrade ends") << false;
    QTest::newRow("unplugged before the upgrade ends") << true;
}

void TestMainWindowDevices::openFailureDuringUpgradeToldAfterIt()
{
    QFETCH(bool, goneFirst);
    start({});
    UIGlobalConfig::instance()->setUpgrading(true);
    backend->plug(refusingDsp(EACCES));
    // The failure is logged even while the upgrade runs; the box alone is held back.
    QTRY_VERIFY(!log->lines().filter(errnoSuffix(EACCES)).isEmpty());
    QVERIFY(drainPostedEvents());
    // Nothing over a running upgrade.
    QVERIFY(shownMessages(window.get()).isEmpty());
    if (goneFirst) {
        backend->unplug(backend->interfaceAt(QString::fromLatin1(kNode)));
        QTRY_VERIFY(log->contains(QStringLiteral("out 8888 1234")));
    }

    // Clearing the flag is what brings the held notice up, provided the processor is still
    // attached.
    UIGlobalConfig::instance()->setUpgrading(false);
    // With the processor gone there is no box to wait for. The drains below give a wrongly shown
    // one time to appear before the check for 0.
    if (!goneFirst)
        QTRY_COMPARE(shownMessages(window.get()).size(), 1);
    QVERIFY(drainPostedEvents());
    QVERIFY(drainPostedEvents());
    QCOMPARE(shownMessages(window.get()).size(), goneFirst ? 0 : 1);
    closeMessages(window.get());
    // Told once: a rescan after it is silent.
    backend->plug(keyboard());
    QTRY_VERIFY(log->contains(QStringLiteral("in 046D C31C")));
    QVERIFY(drainPostedEvents());
    QVERIFY(shownMessages(window.get()).isEmpty());
}

void TestMainWindowDevices::openFailureBoxCentredOnTheWindow()
{
    start({});
    // Where the centred box lies inside the screen (800 x 600 offscreen).
    window->move(-200, -50);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    backend->plug(refusingDsp(EACCES));
    QTRY_COMPARE(shownMessages(window.get()).size(), 1);
    QWidget* box = nullptr;
    // The wait above has seen a message from a visible box, so this loop finds one and box is not
    // null below.
    for (DialogReset* shown : window->findChildren<DialogReset*>())
        box = shown->isVisible() ? shown : box;
    const QPoint offset = box->frameGeometry().center() - window->frameGeometry().center();
    // manhattanLength adds the horizontal and vertical distance. Two pixels are allowed for
    // rounding of the centres: an offset of 1, -1 passes, 2, 1 does not.
    QVERIFY2(
        offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));
}

void TestMainWindowDevices::openFailureTextsFit_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("Chinese") << false;
    QTest::newRow("English") << true;
}

void TestMainWindowDevices::openFailureTextsFit()
{
    QFETCH(bool, english);
    QTranslator translator;
    if (english) {
        QVERIFY(translator.load(QStringLiteral(":/res/tr/english.qm")));
        QCoreApplication::installTranslator(&translator);
    }
    // The boxes are made directly, without a main window or an attached device.
    QWidget parent;
    QStringList problems;
    // The longest node name a machine plausibly has.
    for (const int error : { EACCES, EBUSY, ENOENT, EIO }) {
        QWidget* box = DeviceOpenNotice::makeBox(
            &parent, DeviceOpenNotice::text(QStringLiteral("/dev/hidraw15"), error));
        // Shown before measuring, so that the labels have their final layout.
        box->show();
        problems << textFitProblems(box);
        // Deleting the box also takes it off the parent's list of children, so the parent does not
        // delete it again.
        delete box;
    }
    QCoreApplication::removeTranslator(&translator);
    // Problems from the four texts are gathered and reported together, so one failure does not
    // hide the rest.
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// Supplies main with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMainWindowDevices)
#include "test_main_window_devices.moc"
