/*
 * Checks two pure functions with tables of rows: one compares a device's vendor and product ids
 * with the wanted pair, the other reads both ids out of a Windows-style interface name. No device
 * is touched. Each _data slot fills the rows that the slot of the same name then runs through one
 * by one.
 */
#include "platform/HidMatching.h"

#include <QtTest>

using namespace platform;

class TestHidMatching : public QObject
{
    Q_OBJECT

private slots:
    void matchesIds_data();
    void matchesIds();
    void interfaceIds_data();
    void interfaceIds();
};

void TestHidMatching::matchesIds_data()
{
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");
    QTest::addColumn<bool>("matched");

    QTest::newRow("the device") << 0x8888 << 0x1234 << true;
    QTest::newRow("another product of the vendor") << 0x8888 << 0x1235 << false;
    QTest::newRow("the product id of another vendor") << 0x046D << 0x1234 << false;
    QTest::newRow("ids swapped") << 0x1234 << 0x8888 << false;
    // Ids that stayed zero must not pass for the device.
    QTest::newRow("attributes not read") << 0 << 0 << false;
}

void TestHidMatching::matchesIds()
{
    QFETCH(int, vendor);
    QFETCH(int, product);
    QFETCH(bool, matched);
    QCOMPARE(matchesHidIds(std::uint16_t(vendor), std::uint16_t(product), 0x8888, 0x1234), matched);
}

void TestHidMatching::interfaceIds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matched");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");

    QTest::newRow("hid interface")
        << "\\\\?\\HID#VID_8888&PID_1234#7&2a&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}" << true << 0x8888
        << 0x1234;
    QTest::newRow("lower case") << "\\\\?\\hid#vid_046d&pid_c31c#abc" << true << 0x046D << 0xC31C;
    QTest::newRow("no ids") << "\\\\?\\STORAGE#VOLUME#1" << false << 0 << 0;
    // A vendor field that is no number gives 0, but the name still counts as matched and the
    // product id is read.
    QTest::newRow("not hexadecimal") << "\\\\?\\HID#VID_88Z8&PID_1234#x" << true << 0 << 0x1234;
}

void TestHidMatching::interfaceIds()
{
    QFETCH(QString, name);
    QFETCH(bool, matched);
    QFETCH(int, vendor);
    QFETCH(int, product);

    // Starting from 0xFFFF, which no row expects, shows that an expected 0 was really written by
    // the parser.
    std::uint16_t vid = 0xFFFF;
    std::uint16_t pid = 0xFFFF;
    QCOMPARE(parseInterfaceIds(name, &vid, &pid), matched);
    if (matched) {
        QCOMPARE(int(vid), vendor);
        QCOMPARE(int(pid), product);
    }
}

QTEST_GUILESS_MAIN(TestHidMatching)
#include "test_hid_matching.moc"
