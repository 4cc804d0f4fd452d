/*
 * Decodes hand-made byte blocks and checks the fields that come out: the system block, the short
 * status reply and the limits and presets of the device configuration. The sample bytes are
 * written out in hex rather than made by an encoder, so a wrong offset or byte order in the
 * decoders cannot cancel itself out. The tests share no state; each row builds its block, may
 * change one part of it, and decodes it.
 */
#include "device/ChannelRecord.h"
#include "device/SystemRecords.h"

#include <QtTest>
#include <cmath>

namespace
{

// The pointer is good only while the array lives and is not changed, so a temporary must be
// decoded within the same expression.
const unsigned char* bytesOf(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

// Bytes 0..5 "not interpreted", mode 3, delay unit cm, volume -20 dB, muted,
// high source 2, gains -3.5 / -6 / -9.25 dB, threshold -70 dB, bytes 30..35
// carried, link matrix words 0x0003 then identity, source switch 9, low
// source 1, bytes 62..68 carried, bridge matrix words 0x0C00 then 0x0001.., text.
QByteArray sampleBlock(const QByteArray& text, int count)
{
    // Floats are stored low byte first: 0000A0C1 is 0xC1A00000, which is -20. The link matrix
    // starts at byte 36, the bridge matrix at byte 69 and the length byte is byte 93, so the text
    // begins at byte 94.
    QByteArray block = QByteArray::fromHex("A1A2A3A4A5A6" // 0..5
                                           "03" // mode
                                           "01" // delay unit
                                           "0000A0C1" // volume
                                           "01" // mute
                                           "02" // high source
                                           "000060C0" // high-level gain
                                           "0000C0C0" // Bluetooth gain
                                           "000014C1" // USB sound card gain
                                           "00008CC2" // noise threshold
                                           "B1B2B3B4B5B6"); // 30..35
    for (int k = 0; k < 12; ++k) {
        unsigned char word[2];
        putWord(word, k == 0 ? 0x0003 : static_cast<std::uint16_t>(1u << k));
        block.append(reinterpret_cast<const char*>(word), 2);
    }
    block.append(QByteArray::fromHex("09"
                                     "01"
                                     "C1C2C3C4C5C6C7"));
    for (int k = 0; k < 12; ++k) {
        unsigned char word[2];
        putWord(word, k == 0 ? 0x0C00 : 0x0001);
        block.append(reinterpret_cast<const char*>(word), 2);
    }
    // The count is passed apart from the text so that a row can make the two disagree.
    block.append(char(count));
    block.append(text);
    return block;
}

} // namespace

class TestSystemRecords : public QObject
{
    Q_OBJECT
private slots:
    void systemBlockFields();
    void systemBlockText_data();
    void systemBlockText();
    void statusReply_data();
    void statusReply();
    void configFloatsSound_data();
    void configFloatsSound();
};

void TestSystemRecords::systemBlockFields()
{
    const QByteArray block = sampleBlock("DSP", 3);
    QCOMPARE(block.size(), kSystemBlockFixedBytes + 3);
    const SystemBlock b = decodeSystemBlock(bytesOf(block));
    QCOMPARE(int(b.mode), 3);
    QCOMPARE(int(b.delayUnit), 1);
    QCOMPARE(b.volumeDb, -20.0f);
    QCOMPARE(int(b.mute), 1);
    QCOMPARE(int(b.highSource), 2);
    QCOMPARE(b.highLevelGainDb, -3.5f);
    QCOMPARE(b.bluetoothGainDb, -6.0f);
    QCOMPARE(b.usbCardGainDb, -9.25f);
    QCOMPARE(b.noiseThresholdDb, -70.0f);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(b.linkMatrix.data()), kSysMatrixBytes).toHex(),
        block.mid(kSysLinkMatrixOffset, kSysMatrixBytes).toHex());
    QCOMPARE(wordAt(b.linkMatrix.data()), std::uint16_t(0x0003));
    QCOMPARE(int(b.sourceSwitch), 9);
    QCOMPARE(int(b.lowSource), 1);
    QCOMPARE(wordAt(b.bridgeMatrix.data()), std::uint16_t(0x0C00));
    // Each word takes two bytes, so byte 22 is word 11, the last of the twelve. Checking both ends
    // shows that the whole matrix was taken from the right place.
    QCOMPARE(wordAt(b.bridgeMatrix.data() + 22), std::uint16_t(0x0001));
    QCOMPARE(b.deviceText, QStringLiteral("DSP"));
}

void TestSystemRecords::systemBlockText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("shown");
    QTest::newRow("utf8") << QByteArray("DSP-460 V1.2") << 12 << "DSP-460 V1.2";
    // The length byte wins over the bytes that follow: three of the six letters are shown.
    QTest::newRow("length byte shorter") << QByteArray("ABCDEF") << 3 << "ABC";
    QTest::newRow("zero length") << QByteArray("ABC") << 0 << "";
    // All five bytes are within the length, yet the text stops at the zero after AB.
    QTest::newRow("zero ends it early") << QByteArray("AB\0CD", 5) << 5 << "AB";
    QTest::newRow("Chinese") << QByteArray("\xE8\xB0\x83\xE9\x9F\xB3") << 6 << QString::fromUtf8("调音");
}

void TestSystemRecords::systemBlockText()
{
    QFETCH(QByteArray, text);
    QFETCH(int, count);
    QFETCH(QString, shown);
    QCOMPARE(decodeSystemBlock(bytesOf(sampleBlock(text, count))).deviceText, shown);
}

void TestSystemRecords::statusReply_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("index");
    QTest::addColumn<float>("volume");
    QTest::addColumn<bool>("lowPlays");
    // Byte 0 is 7F to show that it has no effect. The group is byte 1, the index byte 2, and the
    // volume fills bytes 3 to 6.
    QTest::newRow("low group, USB card") << QByteArray::fromHex("7F01030000A0C1") << 1 << 3 << -20.0f << true;
    QTest::newRow("high group") << QByteArray::fromHex("0002010000803F") << 2 << 1 << 1.0f << false;
    // Only group 1 counts as low priority; 0 is treated like 2.
    QTest::newRow("group 0 is high") << QByteArray::fromHex("00000000000000") << 0 << 0 << 0.0f << false;
}

void TestSystemRecords::statusReply()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, group);
    QFETCH(int, index);
    QFETCH(float, volume);
    QFETCH(bool, lowPlays);
    QCOMPARE(payload.size(), kStatusReplyBytes);
    const StatusReply r = decodeStatusReply(bytesOf(payload));
    QCOMPARE(int(r.sourceGroup), group);
    QCOMPARE(int(r.sourceIndex), index);
    QCOMPARE(r.volumeDb, volume);
    QCOMPARE(r.lowPriorityPlays(), lowPlays);
}

void TestSystemRecords::configFloatsSound_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<float>("value");
    QTest::addColumn<bool>("sound");
    // Each row changes one float of the built-in block.
    QTest::newRow("built-in") << int(CONFIG_MID_HPF) << 300.0f << true;
    // Raising the lowest limit to 250 is fine because the smallest preset in the block is 300.
    QTest::newRow("narrower range") << int(CONFIG_LOWEST_CROSSOVER) << 250.0f << true;
    QTest::newRow("lowest below the range") << int(CONFIG_LOWEST_CROSSOVER) << 19.5f << false;
    QTest::newRow("highest above the range") << int(CONFIG_HIGHEST_CROSSOVER) << 20601.0f << false;
    // The highest limit drops to the 19.6 of the lowest one, which leaves no range between them
    // and every preset above it.
    QTest::newRow("limits crossed") << int(CONFIG_HIGHEST_CROSSOVER) << 19.6f << false;
    // The limits themselves are allowed values, so a preset equal to the highest one passes.
    QTest::newRow("preset on the limit") << int(CONFIG_MID_LOW_LPF) << 20600.0f << true;
    QTest::newRow("preset outside") << int(CONFIG_LOW_LPF) << 19.0f << false;
    // Comparisons with NaN are false, so a check that only looks for values too low or too high
    // would let it through.
    QTest::newRow("NaN preset") << int(CONFIG_HIGH_HPF) << std::numeric_limits<float>::quiet_NaN() << false;
}

void TestSystemRecords::configFloatsSound()
{
    QFETCH(int, offset);
    QFETCH(float, value);
    QFETCH(bool, sound);
    // The built-in block: 19.6, 20600, 2200, 1000, 300, 2200, 300, 600, 1600.
    QByteArray block = QByteArray::fromHex("000A0206AA011700"
                                           "CDCC9C41"
                                           "00F0A046"
                                           "00800945"
                                           "00007A44"
                                           "00009643"
                                           "00800945"
                                           "00009643"
                                           "00001644"
                                           "0000C844");
    QCOMPARE(block.size(), kDeviceConfigBlockBytes);
    // The unchanged block must pass first; otherwise a false result below could come from the
    // sample and not from the changed float.
    QVERIFY(deviceConfigFloatsSound(bytesOf(block)));
    putFloat(reinterpret_cast<unsigned char*>(block.data()) + offset, value);
    QCOMPARE(deviceConfigFloatsSound(bytesOf(block)), sound);
}

// No application object is created, as the decoders work on plain bytes and need neither signals
// nor an event loop.
QTEST_APPLESS_MAIN(TestSystemRecords)
#include "test_system_records.moc"
