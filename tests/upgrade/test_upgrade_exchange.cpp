/*
 * Runs the upgrade protocol against a simulated HID interface, from finding the device to the
 * closing report. Each test installs its own backend, adds interfaces, then finds and opens the
 * device before any report is moved. In the exchange tests a firmware file is built and checked
 * first, because the exchange works from the layout found by the check. What the device received
 * is then compared with the file, and the order of the reports is compared as a short text.
 */
#include "simulator/SimulatedDsp.h"
#include "simulator/SimulatedHidBackend.h"
#include "simulator/SimulatedUpgradeInterface.h"
#include "support_upgrade.h"
#include "upgrade/HidDevice.h"
#include "upgrade/UpgradeExchange.h"

#include <QtTest>
#include <atomic>
#include <cstring>
#include <thread>

using platform::SimulatedUpgradeInterface;

Q_DECLARE_METATYPE(UpgradeResult::End)

namespace
{

// One backend holding the given interfaces, installed as the process backend while it lives.
struct BackendRig {
    std::shared_ptr<platform::SimulatedHidBackend> backend
        = std::make_shared<platform::SimulatedHidBackend>();
    BackendRig() { platform::setHidBackend(backend); }
    ~BackendRig() { platform::setHidBackend(nullptr); }
};

// The output reports as words: "cxxx", "codedata", "constdat", "upinfo"; a
// run of data reports as "D<count>".
QString reportWords(const QVector<QByteArray>& reports)
{
    QStringList words;
    int data = 0;
    // Ends a run of data reports. It is called at each command word and once after the loop, or a
    // run at the very end would be lost.
    const auto flush = [&] {
        if (data > 0)
            words << QStringLiteral("D%1").arg(data);
        data = 0;
    };
    for (const QByteArray& r : reports) {
        const char* known[] = { "cxxx", "codedata", "constdat", "upinfo" };
        const char* word = nullptr;
        for (const char* k : known) {
            if (r.startsWith(k))
                word = k;
        }
        // Inside a part every report is data, whatever its first bytes.
        if (word && data % UpgradeExchange::kReportsPerPage == 0) {
            flush();
            words << QString::fromLatin1(word);
        } else {
            ++data;
        }
    }
    flush();
    return words.join(' ');
}

} // namespace

class TestUpgradeExchange : public QObject
{
    Q_OBJECT
private slots:
    void findKeepsFirstUpgradeInterface();
    void findIgnoresNormalMode();
    void readIsBoundedAndZeroed();
    void exchange_data();
    void exchange();
    void endReportEchoesLastAnswer();
};

void TestUpgradeExchange::findKeepsFirstUpgradeInterface()
{
    BackendRig rig;
    // Added first, so the search has to pass over a device in normal mode before it reaches the
    // two it may choose from.
    rig.backend->addInterface(std::make_shared<platform::SimulatedDsp>());
    auto first = std::make_shared<SimulatedUpgradeInterface>();
    auto second = std::make_shared<SimulatedUpgradeInterface>();
    rig.backend->addInterface(first);
    rig.backend->addInterface(second);

    HidDevice device;
    LogCapture capture;
    QVERIFY(device.HID_FindDevices());
    QCOMPARE(device.path(), first->info().path);
    // 256 data bytes and the report ID in front of them.
    QCOMPARE(device.outputReportLength(), 257);
    QVERIFY(capture.contains("UsagePage:FF00 0001"));
    QVERIFY(capture.contains("UsagePage:FF00 AA55"));
    QVERIFY(device.HID_Open());
    device.HID_Close();
    // Shows that neither the search nor the close leaves a handle open.
    QCOMPARE(rig.backend->openHandleCount(), 0);
}

void TestUpgradeExchange::findIgnoresNormalMode()
{
    BackendRig rig;
    rig.backend->addInterface(std::make_shared<platform::SimulatedDsp>());
    HidDevice device;
    QVERIFY(!device.HID_FindDevices());
    QVERIFY(device.path().isEmpty());
    QVERIFY(!device.HID_Open());
    QVERIFY(!device.isOpen());
}

void TestUpgradeExchange::readIsBoundedAndZeroed()
{
    BackendRig rig;
    auto upgrade = std::make_shared<SimulatedUpgradeInterface>();
    rig.backend->addInterface(upgrade);
    HidDevice device;
    QVERIFY(device.HID_FindDevices());
    QVERIFY(device.HID_Open());

    std::uint8_t data[HidDevice::kDataBytes];
    // A value other than zero, so the compare below proves that a read without data clears the
    // buffer.
    std::memset(data, 0xEE, sizeof data);
    // Each read runs on a thread of its own; the test waits for it to come
    // back far longer than the read's own bound, far shorter than a read
    // that ignored it.
    auto readReturns = [&](int timeoutMs, bool* read) {
        std::atomic<bool> returned { false };
        std::thread reader([&] {
            *read = device.HID_ReadReport(data, timeoutMs);
            returned = true;
        });
        const bool prompt = QTest::qWaitFor([&] { return returned.load(); }, 10000);
        // Joined before returning, because the thread uses returned and read by reference. It also
        // makes the value written to read visible here.
        reader.join();
        return prompt;
    };
    // Starts as true, so that only a read which really reports failure passes.
    bool read = true;
    QVERIFY(readReturns(50, &read));
    QVERIFY(!read);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(data), sizeof data), QByteArray(sizeof data, '\0'));

    // An unplugged device fails at once instead of waiting.
    rig.backend->unplug(upgrade);
    read = true;
    // The read may take 60 s but has to be back within the 10 s above, so it cannot pass by simply
    // running into its timeout.
    QVERIFY(readReturns(60000, &read));
    QVERIFY(!read);
    QVERIFY(!device.HID_WriteReport(data));
}

void TestUpgradeExchange::exchange_data()
{
    QTest::addColumn<int>("codeBytes"); // bytes of code to send; < 0: no code package
    QTest::addColumn<int>("constBytes"); // < 0: no constant-data package
    QTest::addColumn<bool>("wantCode");
    QTest::addColumn<bool>("wantConst");
    QTest::addColumn<int>("refusedPage"); // < 0: none
    QTest::addColumn<int>("stallAfter"); // pages answered before the device falls silent; < 0: never
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("reports");
    QTest::addColumn<QList<int>>("progress");
    QTest::addColumn<UpgradeResult::End>("end");
    QTest::addColumn<int>("failedPages");
    QTest::addColumn<QByteArray>("status");

    using End = UpgradeResult::End;
    // Nothing is transferred and the device is told "ok", yet the result does not count as a
    // success, since the end is not Completed.
    QTest::newRow("device wants nothing")
        << 5000 << 100 << false << false << -1 << -1 << false << "cxxx upinfo" << QList<int>()
        << End::NothingWanted << 0 << QByteArray("ok");
    // The file also holds constant data, but only the part the device asks for is sent.
    QTest::newRow("code only, 5000 bytes")
        << 5000 << 100 << true << false << -1 << -1 << false << "cxxx codedata D32 upinfo"
        << QList<int> { 0, 100 } << End::Completed << 0 << QByteArray("ok");
    // Two pages make steps of 50, and the bar reaches 100 at the end.
    QTest::newRow("constant data only, two whole pages")
        << -1 << 8192 << false << true << -1 << -1 << false << "cxxx constdat D32 upinfo"
        << QList<int> { 0, 0, 50, 100 } << End::Completed << 0 << QByteArray("ok");
    QTest::newRow("both parts") << 5000 << 8192 << true << true << -1 << -1 << false
                                << "cxxx codedata D32 constdat D32 upinfo"
                                << QList<int> { 0, 100, 0, 0, 50, 100 } << End::Completed << 0
                                << QByteArray("ok");
    // A refused page does not stop the transfer: both parts go out in full and the end is
    // Completed. The one failed page still turns the status into "er".
    QTest::newRow("one page refused")
        << 5000 << 8192 << true << true << 2 << -1 << false << "cxxx codedata D32 constdat D32 upinfo"
        << QList<int> { 0, 100, 0, 0, 50, 100 } << End::Completed << 1 << QByteArray("er");
    // Being asked for empty data still sends the command and fills the bar, with no data report in
    // between.
    QTest::newRow("empty constant data wanted")
        << -1 << 0 << false << true << -1 << -1 << false << "cxxx constdat upinfo" << QList<int> { 0, 100 }
        << End::Completed << 0 << QByteArray("ok");
    // One page is answered and the next three fail, which ends the part. Four of the five pages
    // have left by then, 4 * 16 = 64 reports, and the bar stops at 40.
    QTest::newRow("device stalls after one page")
        << 5 * 4096 << -1 << true << false << -1 << 1 << false << "cxxx codedata D64 upinfo"
        << QList<int> { 0, 20, 40 } << End::DeviceSilent << 3 << QByteArray("er");
    QTest::newRow("query unanswered") << 5000 << 100 << true << true << -1 << -1 << true << "cxxx upinfo"
                                      << QList<int>() << End::NoAnswer << 0 << QByteArray("er");
    // Constant data is wanted and present too, but the missing code ends the run before either
    // part is begun.
    QTest::newRow("code wanted, file has none")
        << -1 << 100 << true << true << -1 << -1 << false << "cxxx upinfo" << QList<int>() << End::NoCodeImage
        << 0 << QByteArray("er");
}

void TestUpgradeExchange::exchange()
{
    QFETCH(int, codeBytes);
    QFETCH(int, constBytes);
    QFETCH(bool, wantCode);
    QFETCH(bool, wantConst);
    QFETCH(int, refusedPage);
    QFETCH(int, stallAfter);
    QFETCH(bool, silent);
    QFETCH(QString, reports);
    QFETCH(QList<int>, progress);
    QFETCH(UpgradeResult::End, end);
    QFETCH(int, failedPages);
    QFETCH(QByteArray, status);

    QVector<QByteArray> packages;
    // A negative size leaves the package out, while 0 adds an empty one; the rows need both cases.
    if (codeBytes >= 0)
        packages << codePackage(codeBytes, 0x6B);
    if (constBytes >= 0)
        packages << constPackage(0xC0DE0001, constBytes);
    const QByteArray image = firmwareFile(packages);
    FirmwareLayout layout;
    QCOMPARE(checkFirmware(image, &layout), FirmwareCheck::Ok);

    BackendRig rig;
    auto upgrade = std::make_shared<SimulatedUpgradeInterface>();
    // The device's behaviour has to be set before run(), which carries out the whole exchange in
    // one call.
    upgrade->setWanted(wantCode, wantConst);
    if (refusedPage >= 0)
        upgrade->refusePage(refusedPage);
    upgrade->stallAfterPages(stallAfter);
    upgrade->setSilent(silent);
    rig.backend->addInterface(upgrade);
    HidDevice device;
    QVERIFY(device.HID_FindDevices());
    QVERIFY(device.HID_Open());

    QList<int> bar;
    UpgradeExchange exchange(device, image, layout);
    exchange.setProgressHandler([&bar](int percent) { bar << percent; });
    const UpgradeResult result = exchange.run();

    QCOMPARE(reportWords(upgrade->outputReports()), reports);
    QCOMPARE(bar, progress);
    QCOMPARE(result.end, end);
    QCOMPARE(result.failedPages, failedPages);
    // Holds in every row: the device gets its end report after a failure as well.
    QVERIFY(result.endReportSent);
    QCOMPARE(result.succeeded(), end == UpgradeResult::End::Completed && failedPages == 0);
    const QByteArray last = upgrade->outputReports().last();
    QCOMPARE(last.left(6), QByteArray("upinfo"));
    // The word takes bytes 0 to 5 and the echoed answer bytes 6 and 7, so the status follows at 8.
    QCOMPARE(last.mid(8, 2), status);
    // A device that fell silent inside a part takes the end report as data.
    QCOMPARE(upgrade->endReportCount(), end == UpgradeResult::End::DeviceSilent ? 0 : 1);

    const SimulatedUpgradeInterface::Query query = upgrade->query();
    // The device is told the length without the skipped 65536 bytes, so 70536 becomes 5000. With
    // no code package the length is 0, and the unsigned subtraction wraps to 0xFFFF0000, which is
    // the value expected then.
    QCOMPARE(query.codeLength, layout.codeLength - 0x10000u);
    QCOMPARE(query.constLength, layout.constLength);
    QCOMPARE(query.constWord, constBytes >= 0 ? 0xC0DE0001u : 0u);
    QCOMPARE(int(query.codeTag), codeBytes >= 0 ? 0x6B : 0);

    // Each part arrives whole, its last page completed with what follows it in the file.
    if (end == UpgradeResult::End::Completed && wantCode) {
        // Rounded up to whole pages: 5000 bytes become 8192.
        const int sent = (codeBytes + 4095) / 4096 * 4096;
        QByteArray expected = image.mid(int(layout.codeOffset), sent);
        // The file may end before the last page does. With 100 bytes of constant data, 109 bytes
        // follow the code, so 5109 come from the file and 3083 are zeros.
        expected.append(QByteArray(sent - expected.size(), '\0'));
        QCOMPARE(upgrade->receivedCode(), expected);
    }
    if (end == UpgradeResult::End::Completed && wantConst) {
        // Needs no rounding, because the rows that get here use 8192 or 0 bytes.
        QCOMPARE(upgrade->receivedConst(), image.mid(int(layout.constOffset), constBytes));
    }
}

void TestUpgradeExchange::endReportEchoesLastAnswer()
{
    // Exactly one page of code, so the device gives a single page acknowledge, and that is its
    // last answer.
    const QByteArray image = firmwareFile({ codePackage(4096) });
    FirmwareLayout layout;
    QCOMPARE(checkFirmware(image, &layout), FirmwareCheck::Ok);
    BackendRig rig;
    auto upgrade = std::make_shared<SimulatedUpgradeInterface>();
    upgrade->setWanted(true, false);
    rig.backend->addInterface(upgrade);
    HidDevice device;
    QVERIFY(device.HID_FindDevices());
    QVERIFY(device.HID_Open());
    UpgradeExchange(device, image, layout).run();

    const QVector<QByteArray> reports = upgrade->outputReports();
    // The query, the code command, 16 data reports for the page and the end report.
    QCOMPARE(reports.size(), 1 + 1 + 16 + 1);
    // The code command carries the answer on from byte 8, the end report the
    // page's acknowledge (numbered 2 by the device) in bytes 6..7.
    QCOMPARE(reports.at(1).mid(8, 2), QByteArray::fromHex("5500"));
    QCOMPARE(reports.last().mid(6, 4), QByteArray::fromHex("0200") + "ok");
    // The rest of the 256-byte report has to be zero, so nothing else of the last answer is sent
    // back.
    QCOMPARE(reports.last().mid(10), QByteArray(246, '\0'));
}

QTEST_GUILESS_MAIN(TestUpgradeExchange)
#include "test_upgrade_exchange.moc"
