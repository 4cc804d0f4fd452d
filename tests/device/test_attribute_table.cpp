/*
 * Checks the table that maps an attribute id to a module and address on the device. The whole
 * table is compared with a second statement of the rule, in expectedEntry(), and chosen ids are
 * then looked up through resolveAttribute() against literal numbers, so an error shared by table
 * and rule would still show. The last test covers ids outside the table, which must be refused
 * with a warning and leave the request as it was.
 */
#include "communication/RequestData.h"
#include "device/AttributeTable.h"

#include <QtTest>
#include <climits>

namespace
{

// The table's rule written range by range, independent of the generator.
AttributeEntry expectedEntry(int id)
{
    // Both values are narrowed to one byte, which is enough for the highest ones used here, module
    // 194 and address 241.
    auto e = [](int module, int address) {
        AttributeEntry entry;
        entry.module = static_cast<std::uint8_t>(module);
        entry.address = static_cast<std::uint8_t>(address);
        return entry;
    };
    // Each test relies on the ones above it having sorted out the lower ids, so their order
    // matters. Nothing is checked at either end: a negative id would be taken here and one above
    // 548 by the last return, so callers must stay within 0 to 548.
    if (id <= 41)
        return e(0, id);
    if (id == 42)
        return e(0, 48);
    if (id == 43)
        return e(0, 240);
    if (id == 44)
        return e(0, 241);
    if (id <= 524) {
        // Twelve channels have 40 ids each, from 45 to 524. Id 164 gives ch = 159 / 40 = 3 and k =
        // 164 - 120 - 5 = 39, the block's last place, which lies at address 48 instead of 39. Id
        // 165 gives channel 4, k = 0.
        const int ch = (id - 5) / 40;
        const int k = id - 40 * ch - 5;
        return e(ch, k == 39 ? 48 : k);
    }
    if (id <= 536)
        return e(32 + (id - 525) / 3, (id - 525) % 3);
    if (id <= 540)
        return e(192, id - 537);
    if (id <= 547)
        return e(193, id - 541);
    return e(194, 0);
}

} // namespace

class TestAttributeTable : public QObject
{
    Q_OBJECT
private slots:
    void everyIdFollowsTheRule()
    {
        const AttributeTable& table = attributeTable();
        // The size is pinned to a literal before the loop indexes the table, so adding or dropping
        // an id fails here first.
        QCOMPARE(int(table.size()), 549);
        for (int id = 0; id < kAttributeCount; ++id) {
            const AttributeEntry want = expectedEntry(id);
            QVERIFY2(table[id].module == want.module && table[id].address == want.address,
                qPrintable(QStringLiteral("id %1").arg(id)));
        }
    }

    void spotIds_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("address");
        QTest::newRow("link status") << int(TQ815_System_Connect_Status) << 0 << 3;
        QTest::newRow("dsp enable") << int(TQ815_System_DSPEnable) << 0 << 39;
        QTest::newRow("device text") << int(ATTR_DEVICE_TEXT) << 0 << 48;
        QTest::newRow("device config") << int(ATTR_DEVICE_CONFIG) << 0 << 240;
        QTest::newRow("archive chunk") << int(ATTR_ARCHIVE_CHUNK) << 0 << 241;
        QTest::newRow("ch1 route") << 45 << 1 << 0;
        QTest::newRow("ch3 mute") << 126 << 3 << 1;
        QTest::newRow("ch3 last band") << channelAttrId(3, ATTR_CH_EQ_BAND + 30) << 3 << 38;
        QTest::newRow("ch3 freq type") << 164 << 3 << 48;
        QTest::newRow("ch4 route") << 165 << 4 << 0;
        QTest::newRow("ch12 freq type") << 524 << 12 << 48;
        QTest::newRow("first tone") << 525 << 32 << 0;
        QTest::newRow("last tone") << toneAttrId(3, ATTR_TONE_TREBLE) << 35 << 2;
        QTest::newRow("echo switch") << int(ATTR_ECHO_SWITCH) << 192 << 0;
        QTest::newRow("echo repeat") << int(ATTR_ECHO_REPEAT) << 192 << 3;
        QTest::newRow("reverb bass") << int(ATTR_REVERB_BASS) << 193 << 6;
        QTest::newRow("direct volume") << int(ATTR_DIRECT_VOLUME) << 194 << 0;
    }
    void spotIds()
    {
        QFETCH(int, id);
        QFETCH(int, module);
        QFETCH(int, address);
        RequestData data;
        data.attrId = id;
        QVERIFY(resolveAttribute(data));
        QCOMPARE(int(data.module), module);
        QCOMPARE(int(data.address), address);
    }

    void idsOutsideTheTableAreRefused_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("negative") << -1;
        QTest::newRow("one past") << 549;
        // 0x10003 cut to 16 bits would be 3, a valid id. The range check must therefore look at
        // the full int.
        QTest::newRow("low 16 bits valid") << 0x10003;
        QTest::newRow("min") << INT_MIN;
        QTest::newRow("max") << INT_MAX;
    }
    void idsOutsideTheTableAreRefused()
    {
        QFETCH(int, id);
        // Each ignoreMessage() call takes up one warning and fails the test if it does not come.
        // Both lookups warn, hence the second call below.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("attribute id out of range"));
        QVERIFY(!findAttribute(id).has_value());

        RequestData data;
        data.attrId = id;
        // Values that are not the defaults, so that a refused lookup which cleared or overwrote
        // them would be seen.
        data.module = 7;
        data.address = 9;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("attribute id out of range"));
        QVERIFY(!resolveAttribute(data));
        QCOMPARE(int(data.module), 7);
        QCOMPARE(int(data.address), 9);
    }
};

// No application object is created, as the table lookups need no event loop.
QTEST_APPLESS_MAIN(TestAttributeTable)
#include "test_attribute_table.moc"
