// The karaoke record is packed like the device's records, so most of its
// fields sit at odd offsets; every store must reach them through bytes.
#include "device/DeviceSharedState.h"

#include <QtTest>
#include <cstring>

namespace
{
// Copies the record as it lies in memory. Comparing these bytes is sound because a packed record
// has no padding with undefined content.
QByteArray bytesOf(const KaraokeRecord& record)
{
    return QByteArray(reinterpret_cast<const char*>(&record), sizeof record);
}
} // namespace

class TestKaraokeRecord : public QObject
{
    Q_OBJECT

private slots:
    // Together the rows cover bytes 0 to 22 with no gap or overlap: reverb comes first, then echo
    // from 11 and the direct volume from 19. Attribute order differs from record order, since echo
    // has the lower numbers.
    void eachAttributeLandsInItsField_data()
    {
        QTest::addColumn<int>("attrId");
        QTest::addColumn<int>("offset"); // in the packed record
        QTest::addColumn<int>("size");

        QTest::newRow("537 echo switch") << 537 << 11 << 1;
        QTest::newRow("538 echo volume") << 538 << 12 << 4;
        QTest::newRow("539 echo delay") << 539 << 16 << 2;
        QTest::newRow("540 echo repeat") << 540 << 18 << 1;
        QTest::newRow("541 reverb switch") << 541 << 0 << 1;
        QTest::newRow("542 reverb volume") << 542 << 1 << 4;
        QTest::newRow("543 reverb dry") << 543 << 5 << 1;
        QTest::newRow("544 reverb wet") << 544 << 6 << 2;
        QTest::newRow("545 reverb time") << 545 << 8 << 1;
        QTest::newRow("546 reverb brightness") << 546 << 9 << 1;
        QTest::newRow("547 reverb bass") << 547 << 10 << 1;
        QTest::newRow("548 direct volume") << 548 << 19 << 4;
    }

    void eachAttributeLandsInItsField()
    {
        QFETCH(int, attrId);
        QFETCH(int, offset);
        QFETCH(int, size);

        const unsigned char value[4] = { 0xA1, 0xB2, 0xC3, 0xD4 };
        KaraokeRecord record;
        // Starts from the default record and changes only the bytes of one field, so a store that
        // spills into a neighbour fails too. Attribute 539, for instance, may take only A1 B2, at
        // offsets 16 and 17, though four bytes are on offer.
        QByteArray expected = bytesOf(record);
        expected.replace(offset, size, QByteArray(reinterpret_cast<const char*>(value), size));

        QVERIFY(applyKaraokeValue(record, attrId, value));
        QCOMPARE(bytesOf(record).toHex(), expected.toHex());

        // The same through the shared state, as the device thread stores it.
        DeviceSharedState::instance().reset();
        // The shared state is a single instance that outlives each row. Without the reset above,
        // fields stored by earlier rows would still be there and the whole-record comparison would
        // fail.
        DeviceSharedState::instance().storeKaraokeValue(attrId, value);
        QCOMPARE(bytesOf(DeviceSharedState::instance().karaoke()).toHex(), expected.toHex());
    }

    void moduleRecordsLandInTheirParts()
    {
        KaraokeRecord record;
        const float direct = -12.5f;
        unsigned char bytes[4];
        std::memcpy(bytes, &direct, sizeof bytes);
        QVERIFY(applyKaraokeModule(record, kDirectModule, bytes));
        const float directVolume = record.directVolume; // by value: the field is misaligned
        QCOMPARE(directVolume, direct);

        // Switch 01, volume -50.0 as 00 00 48 C2, delay 300 as 2C 01 and repeat 50. These eight
        // bytes land unchanged at offset 11.
        const QByteArray echo = QByteArray::fromHex("01000048C22C0150");
        QVERIFY(applyKaraokeModule(
            record, kEchoModule, reinterpret_cast<const unsigned char*>(echo.constData())));
        QCOMPARE(bytesOf(record).mid(11, 8), echo);
        QCOMPARE(int(record.echoDelay), 300);
        const float echoVolume = record.echoVolume;
        QCOMPARE(echoVolume, -50.0f);

        // Attribute 536 lies just below the first one in the table. An unknown attribute or module
        // must be reported by returning false.
        QVERIFY(!applyKaraokeValue(record, 536, bytes));
        QVERIFY(!applyKaraokeModule(record, 195, bytes));
    }
};

QTEST_GUILESS_MAIN(TestKaraokeRecord)
#include "test_karaoke_record.moc"
