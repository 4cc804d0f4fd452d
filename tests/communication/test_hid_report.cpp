/*
 * Checks the two helpers that pack a frame into a fixed-size HID report and unpack a reply from
 * one, without touching a device. Each test runs once per row of its data table. The outgoing test
 * compares the whole report byte for byte, while the incoming test checks the verdict, the length
 * read from the header and where the payload starts.
 */
#include "communication/HidReport.h"

#include <QByteArray>
#include <QtTest>
#include <cstring>

class TestHidReport : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its table by the _data suffix, so rename both together.
    void outputReport_data();
    void outputReport();
    void inputReport_data();
    void inputReport();
};

void TestHidReport::outputReport_data()
{
    QTest::addColumn<int>("frameLen");
    QTest::addColumn<bool>("fits");

    QTest::newRow("empty") << 0 << true;
    QTest::newRow("link command") << 9 << true;
    // Byte 0 stays zero and the frame starts at byte 1, so 256 frame bytes fill a 257-byte report.
    QTest::newRow("one full report") << 256 << true;
    QTest::newRow("one byte too long") << 257 << false;
    QTest::newRow("largest job frame") << 1027 << false;
}

void TestHidReport::outputReport()
{
    QFETCH(int, frameLen);
    QFETCH(bool, fits);

    QByteArray frame(1027, '\0');
    // Values run from 0x40 to 0x6F, so no frame byte can pass for zero padding or the 0xA5
    // prefill.
    for (int i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<char>(0x40 + i % 0x30);
    // A longer earlier frame must not leave its tail behind the new one.
    std::uint8_t report[kHidReportBytes];
    std::memset(report, 0xA5, sizeof(report));

    QCOMPARE(fillHidOutputReport(report, reinterpret_cast<const unsigned char*>(frame.constData()), frameLen),
        fits);

    const QByteArray wire(reinterpret_cast<const char*>(report), kHidReportBytes);
    // A frame that does not fit must still leave the report all zero, with no part of it copied.
    QByteArray expected(kHidReportBytes, '\0');
    if (fits)
        expected.replace(1, frameLen, frame.left(frameLen));
    QCOMPARE(wire.toHex(), expected.toHex());
}

void TestHidReport::inputReport_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<int>("bytesRead");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("claimedLength");

    const auto fullReport = [](const QByteArray& head) {
        QByteArray report(kHidReportBytes, '\0');
        report.replace(0, head.size(), head);
        return report;
    };
    // Bytes 1 and 2 hold the length, low byte first: 02 00 is 2, and 01 04 below is 0x0401, or
    // 1025.
    QTest::newRow("acknowledge") << fullReport(QByteArray::fromHex("000200EEBB")) << kHidReportBytes << true
                                 << 2;
    QTest::newRow("empty reply") << fullReport(QByteArray::fromHex("000000")) << kHidReportBytes << true << 0;
    QTest::newRow("whole report") << fullReport(QByteArray::fromHex("00FE00")) << kHidReportBytes << true
                                  << 254;
    QTest::newRow("one past the report")
        << fullReport(QByteArray::fromHex("00FF00")) << kHidReportBytes << false << 255;
    QTest::newRow("record size") << fullReport(QByteArray::fromHex("000104")) << kHidReportBytes << false
                                 << 1025;
    QTest::newRow("above record size")
        << fullReport(QByteArray::fromHex("00FFFF")) << kHidReportBytes << false << 0xFFFF;
    // The 3 header bytes count against bytesRead: 3 + 8 exceeds 10, while 3 + 7 just fits.
    QTest::newRow("short read carries less") << fullReport(QByteArray::fromHex("000800")) << 10 << false << 8;
    QTest::newRow("short read that fits") << fullReport(QByteArray::fromHex("000700")) << 10 << true << 7;
    // The buffer is full size, but only 2 bytes count as read, so the 02 in it must not be
    // reported as a length.
    QTest::newRow("no length field") << fullReport(QByteArray::fromHex("0002")) << 2 << false << 0;
}

void TestHidReport::inputReport()
{
    QFETCH(QByteArray, report);
    QFETCH(int, bytesRead);
    QFETCH(bool, valid);
    QFETCH(int, claimedLength);

    const HidReply reply
        = parseHidInputReport(reinterpret_cast<const std::uint8_t*>(report.constData()), bytesRead);
    QCOMPARE(reply.valid, valid);
    QCOMPARE(reply.claimedLength, claimedLength);
    // Compares addresses, not contents: the payload must point into the caller's report, which
    // therefore has to outlive the reply.
    if (valid)
        QCOMPARE(static_cast<const void*>(reply.bytes), static_cast<const void*>(report.constData() + 3));
}

QTEST_GUILESS_MAIN(TestHidReport)
#include "test_hid_report.moc"
