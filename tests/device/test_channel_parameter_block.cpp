/*
 * Checks the functions that build requests for the device, together with the id arithmetic for
 * channels, bands and tones. Most built requests are turned into one line of text by describe(),
 * which takes the payload size from payloadSizeOf(), and are compared with bytes written out by
 * hand. Mode-file chunks are examined field by field instead, because their count lies outside the
 * framed bytes. Input that cannot be sent must give a null pointer and a warning.
 */
#include "communication/RequestData.h"
#include "device/AttributeTable.h"
#include "device/ChannelParameterBlock.h"
#include "device/DeviceFrame.h"

#include <QtTest>
#include <cmath>
#include <limits>

namespace
{

// The frame size the device layer takes for a kind.
int payloadSizeOf(const RequestData& r)
{
    switch (r.valueKind) {
    case VALUE_KIND_NONE:
        return 0;
    case VALUE_KIND_BYTE:
        return 1;
    case VALUE_KIND_INT16:
        return 2;
    case VALUE_KIND_FLOAT:
    case VALUE_KIND_MODE_FILE_SIZE:
    case VALUE_KIND_MODE_SLOT:
        return 4;
    case VALUE_KIND_DOUBLE:
        return 8;
    case VALUE_KIND_TONE:
    case VALUE_KIND_CROSSOVER:
        return 6;
    case VALUE_KIND_BAND:
        return 14;
    case VALUE_KIND_ROUTING_ROW:
        return 28;
    case VALUE_KIND_MATRIX:
        // A matrix is the one kind here whose size is taken from the request's own payloadLength
        // field.
        return r.payloadLength;
    case VALUE_KIND_ARCHIVE_READ:
        return kArchiveChunkHeaderBytes;
    case VALUE_KIND_ARCHIVE_WRITE:
        // Byte 2 of the chunk header is the number of data bytes behind it: with 3 data bytes and
        // the 6-byte header, 9 bytes are framed.
        return kArchiveChunkHeaderBytes + r.payload[2];
    default:
        // Marks a kind this helper does not know. describe() then treats the size as 0, so a
        // payload byte that is set is reported.
        return -1;
    }
}

// "kind id cmd | payload hex"; bytes past the framed size must stay zero.
QString describe(const std::unique_ptr<RequestData>& r)
{
    if (!r)
        return QStringLiteral("null");
    const int size = payloadSizeOf(*r);
    for (int i = qMax(size, 0); i < kPayloadBytes; ++i) {
        if (r->payload[i] != 0)
            return QStringLiteral("byte %1 beyond the payload is set").arg(i);
    }
    // A builder must leave these at zero. Module and address are filled in by resolveAttribute()
    // later on.
    if (r->module != 0 || r->address != 0 || r->replyKind != 0)
        return QStringLiteral("device-layer fields set");
    const QByteArray bytes(reinterpret_cast<const char*>(r->payload), qMax(size, 0));
    return QStringLiteral("%1 %2 %3 | %4")
        .arg(r->valueKind)
        .arg(r->attrId)
        .arg(r->command, 2, 16, QLatin1Char('0'))
        .arg(QString::fromLatin1(bytes.toHex(' ')));
}

std::array<std::uint8_t, kRoutingRowBytes> sampleRow()
{
    std::array<std::uint8_t, kRoutingRowBytes> row {};
    // Bytes 0x80 to 0x9b, each different, so a swapped or missing byte shows in the output.
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = static_cast<std::uint8_t>(0x80 + i);
    return row;
}

// Chunk 2 of mode 2, three bytes long.
ArchiveChunk sampleChunk()
{
    // The image size keeps its default of 6187, which is why 2b 18 appears in the expected chunk
    // headers.
    ArchiveChunk chunk;
    chunk.start = 240;
    chunk.length = 3;
    chunk.mode = 2;
    return chunk;
}

const unsigned char kSampleBytes[] = { 0xAA, 0xBB, 0xCC };

} // namespace

class TestChannelParameterBlock : public QObject
{
    Q_OBJECT
private slots:
    void blockCornersResolve_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("address");
        QTest::newRow("ch1 route") << 1 << int(ATTR_CH_ROUTE) << 45 << 0;
        // Channel 1 begins at id 45 and band 31 is 38 places on, giving id 83 and address 38. The
        // next id, 84, ends the block and is the one whose address does not match its place: 48
        // instead of 39.
        QTest::newRow("ch1 band 31") << 1 << int(ATTR_CH_EQ_BAND) + 30 << 83 << 38;
        QTest::newRow("ch1 freq type") << 1 << int(ATTR_CH_FREQ_TYPE) << 84 << 48;
        QTest::newRow("ch2 route") << 2 << int(ATTR_CH_ROUTE) << 85 << 0;
        QTest::newRow("ch3 peq pass") << 3 << int(ATTR_CH_PEQ_PASS) << 132 << 7;
        QTest::newRow("ch12 route") << 12 << int(ATTR_CH_ROUTE) << 485 << 0;
        QTest::newRow("ch12 freq type") << 12 << int(ATTR_CH_FREQ_TYPE) << 524 << 48;
    }
    void blockCornersResolve()
    {
        QFETCH(int, channel);
        QFETCH(int, param);
        QFETCH(int, id);
        QFETCH(int, address);
        QCOMPARE(channelAttrId(channel, param), id);

        // channelParamOf() has to undo channelAttrId() exactly, at the first and last id of a
        // block as well, where an error of one would name the neighbouring channel.
        const std::optional<ChannelParam> back = channelParamOf(id);
        QVERIFY(back);
        QCOMPARE(back->channel, channel);
        QCOMPARE(back->param, param);

        // Through the device layer's own table.
        auto request = makeByteRequest(id, 1);
        QVERIFY(resolveAttribute(*request));
        QCOMPARE(int(request->module), channel);
        QCOMPARE(int(request->address), address);
    }

    void inverseOutsideTheBlocks_data()
    {
        QTest::addColumn<int>("id");
        // 44 and 525 lie directly outside the channel blocks, which run from 45 to 524.
        QTest::newRow("below") << 44;
        QTest::newRow("tone") << 525;
        QTest::newRow("negative") << -1;
        QTest::newRow("beyond the table") << 549;
    }
    void inverseOutsideTheBlocks()
    {
        QFETCH(int, id);
        QVERIFY(!channelParamOf(id));
    }

    void bandsAndRecordOffsets()
    {
        QCOMPARE(bandAttrId(1, 1), 53);
        // Band 1 lies 13 above 40 * channel, so channel 3 gives 133; band 31 of channel 12 is 480
        // + 13 + 30 = 523.
        QCOMPARE(bandAttrId(3, 1), 40 * 3 + 13);
        QCOMPARE(bandAttrId(12, 31), 523);
        QCOMPARE(recordBandOffset(1), 52);
        // Bands lie 6 bytes apart in the record: 52 + 30 * 6 = 232. The parts before them join
        // without gaps: two of 6 bytes at 38 and 44, then single bytes at 50 and 51.
        QCOMPARE(recordBandOffset(31), 232);
        QCOMPARE(kRecordHpfOffset, 38);
        QCOMPARE(kRecordLpfOffset, 44);
        QCOMPARE(kRecordPeqPassOffset, 50);
        QCOMPARE(kRecordFreqTypeOffset, 51);
    }

    void builders_data()
    {
        // The builders already run while the rows are set up, so the test itself merely compares
        // two strings. The expected text gives the value kind and the id in decimal, then the
        // command and the payload in hex.
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mute byte") << describe(makeByteRequest(channelAttrId(1, ATTR_CH_MUTE), 1))
                                   << "2 46 b7 | 01";
        // Floats go out as 32-bit IEEE values, low byte first: -60 is 0xC2700000 and becomes 00 00
        // 70 c2.
        QTest::newRow("gain -60") << describe(makeFloatRequest(channelAttrId(1, ATTR_CH_GAIN), -60.0f))
                                  << "3 48 b7 | 00 00 70 c2";
        QTest::newRow("delay 0.5") << describe(makeFloatRequest(channelAttrId(2, ATTR_CH_DELAY), 0.5f))
                                   << "3 89 b7 | 00 00 00 3f";
        QTest::newRow("echo delay 240")
            << describe(makeInt16Request(ATTR_ECHO_DELAY, 240)) << "5 539 b7 | f0 00";
        // Two's complement, low byte first: -2 is 0xFFFE. The bytes behind these two must stay
        // zero, so the sign must not spread further into the payload.
        QTest::newRow("int16 negative")
            << describe(makeInt16Request(ATTR_ECHO_DELAY, -2)) << "5 539 b7 | fe ff";
        QTest::newRow("high-pass 20 Hz")
            << describe(makeCrossoverRequest(channelAttrId(1, ATTR_CH_HPF), 20.0f, 1, 2))
            << "13 50 b7 | 00 00 a0 41 01 02";
        // 500 as a float is 0x43FA0000, followed by 130 as 82 and 10 as 0a. The frame for this
        // kind has 14 bytes, so the last eight go out as zeros.
        QTest::newRow("band 500 Hz +1 dB Q 1") << describe(makeBandRequest(bandAttrId(1, 1), 500.0f, 130, 10))
                                               << "11 53 b7 | 00 00 fa 43 82 0a 00 00 00 00 00 00 00 00";
        QTest::newRow("tone bass 80.3 Hz")
            << describe(makeToneRequest(toneAttrId(0, ATTR_TONE_BASS), 80.3f, 150, 10))
            << "12 525 b7 | 9a 99 a0 42 96 0a";
        QTest::newRow("routing row")
            << describe(makeRoutingRowRequest(channelAttrId(12, ATTR_CH_ROUTE), sampleRow()))
            << "29 485 b7 | 80 81 82 83 84 85 86 87 88 89 8a 8b 8c 8d 8e 8f 90 91 92 93 "
               "94 95 96 97 98 99 9a 9b";
        // Word i has just bit i set. With the low byte first, the ninth word, 0x0100, becomes 00
        // 01, so a wrong byte order is visible from there on.
        QTest::newRow("link matrix identity")
            << describe(makeMatrixRequest(ATTR_LINK_MATRIX,
                   { 0x0001, 0x0002, 0x0004, 0x0008, 0x0010, 0x0020, 0x0040, 0x0080, 0x0100, 0x0200, 0x0400,
                       0x0800 }))
            << "7 33 b7 | 01 00 02 00 04 00 08 00 10 00 20 00 40 00 80 00 00 01 00 02 00 04 00 08";
        QTest::newRow("double 3.5") << describe(makeDoubleRequest(channelAttrId(1, ATTR_CH_GAIN), 3.5))
                                    << "4 48 b7 | 00 00 00 00 00 00 0c 40";
        // The kind decides how many bytes are framed. A 16-bit value in a 4-byte kind leaves the
        // upper two at zero.
        QTest::newRow("16-bit value in a wider kind")
            << describe(makeInt16Request(ATTR_ECHO_DELAY, 0x0102, VALUE_KIND_MODE_FILE_SIZE))
            << "6 539 b7 | 02 01 00 00";
        QTest::newRow("read without payload")
            << describe(makeReadRequest(ATTR_NOISE_THRESHOLD)) << "0 18 b0 | ";
        QTest::newRow("command without payload")
            << describe(makeCommandRequest(ATTR_NOISE_AUTO)) << "0 24 b7 | ";
        QTest::newRow("mode 3 recall") << describe(makeModeSlotRequest(3, false)) << "26 6 b7 | 03 00 00 00";
        // Saving sets bit 7 on top of the slot number: 0x80 | 6 = 0x86. A recall sends the number
        // alone.
        QTest::newRow("mode 6 save") << describe(makeModeSlotRequest(6, true)) << "26 6 b7 | 86 00 00 00";
        // The caller's own bit 7 must not turn a recall into a save: 0x81 with false becomes 01.
        // With true, in the next row, the bit is set once and the byte stays 0x81.
        QTest::newRow("slot flag bit dropped")
            << describe(makeModeSlotRequest(0x81, false)) << "26 6 b7 | 01 00 00 00";
        QTest::newRow("slot save keeps one flag")
            << describe(makeModeSlotRequest(0x81, true)) << "26 6 b7 | 81 00 00 00";
        QTest::newRow("module read") << describe(makeModuleInfoRead(5)) << "2 4 b0 | 05";
        QTest::newRow("eq reset all") << describe(makeByteRequest(ATTR_EQ_RESET, 0xFF)) << "2 7 b7 | ff";
        // 2863 is 0x0B2F, sent as a 32-bit number with the low byte first.
        QTest::newRow("mode-file size") << describe(makeModeFileSizeRequest(2863)) << "6 5 b7 | 2f 0b 00 00";
        // Start 240 is f0 00, then length 03, image size 6187 as 2b 18 and mode 02. The write
        // request below has the same six bytes, followed by the data.
        QTest::newRow("archive chunk read")
            << describe(makeArchiveReadRequest(sampleChunk())) << "30 44 b0 | f0 00 03 2b 18 02";
        QTest::newRow("archive chunk write") << describe(makeArchiveWriteRequest(sampleChunk(), kSampleBytes))
                                             << "31 44 b7 | f0 00 03 2b 18 02 aa bb cc";
    }
    void builders()
    {
        QFETCH(QString, built);
        QFETCH(QString, expected);
        QCOMPARE(built, expected);
    }

    void matrixCarriesItsLength()
    {
        auto r = makeMatrixRequest(ATTR_BRIDGE_MATRIX, {});
        // Even an empty argument gives the full 24 bytes, twelve words of two bytes each, so the
        // length does not depend on what was passed in.
        QCOMPARE(r->payloadLength, 24);
        QCOMPARE(r->valueKind, int(VALUE_KIND_MATRIX));
    }

    // The count stands behind the whole data area; the encoder frames the
    // flag and the counted bytes only.
    void modeFileChunkCarriesItsCount()
    {
        auto r = makeModeFileChunkRequest(kSampleBytes, 3, true);
        QVERIFY(r);
        QCOMPARE(r->valueKind, int(VALUE_KIND_MODE_FILE_CHUNK));
        QCOMPARE(r->attrId, int(ATTR_MODE_FILE));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(r->payload), 4).toHex(), QByteArray("01aabbcc"));
        // The flag is in byte 0 and the data from byte 1, while the count sits at its own offset.
        // For three data bytes the count is 3 and the framed length 1 + 3 = 4.
        QCOMPARE(le32At(r->payload + kChunkCountOffset), 3u);
        QCOMPARE(framePayloadLength(*r), 4);
        QCOMPARE(makeModeFileChunkRequest(kSampleBytes, 3, false)->payload[0], std::uint8_t(0));
    }

    void oversizedChunksBuildNothing()
    {
        const unsigned char big[kArchiveChunkMaxBytes + 1] = {};
        ArchiveChunk chunk = sampleChunk();
        // One byte over the limit, the smallest length that must be refused.
        chunk.length = kArchiveChunkMaxBytes + 1;
        const QRegularExpression warning(QStringLiteral("not sent, length"));
        // One expected warning for each of the three calls below; a missing one fails the test.
        // Add another call and this number has to grow with it.
        for (int i = 0; i < 3; ++i)
            QTest::ignoreMessage(QtWarningMsg, warning);
        QVERIFY(!makeModeFileChunkRequest(big, kChunkMaxDataBytes + 1, false));
        // A negative length is refused like an excessive one, so checking the upper limit alone is
        // not enough.
        QVERIFY(!makeModeFileChunkRequest(big, -1, false));
        QVERIFY(!makeArchiveWriteRequest(chunk, big));
    }

    void nonFiniteFloatsBuildNothing_data()
    {
        QTest::addColumn<float>("value");
        QTest::newRow("nan") << std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("+inf") << std::numeric_limits<float>::infinity();
        QTest::newRow("-inf") << -std::numeric_limits<float>::infinity();
    }
    void nonFiniteFloatsBuildNothing()
    {
        QFETCH(float, value);
        const QRegularExpression warning(QStringLiteral("not sent, value is not finite"));
        // Five builders are called with the value and each has to warn once, so this count must
        // follow the calls below.
        for (int i = 0; i < 5; ++i)
            QTest::ignoreMessage(QtWarningMsg, warning);
        QVERIFY(!makeFloatRequest(channelAttrId(1, ATTR_CH_GAIN), value));
        QVERIFY(!makeCrossoverRequest(channelAttrId(1, ATTR_CH_LPF), value, 0, 0));
        QVERIFY(!makeBandRequest(bandAttrId(1, 1), value, 120, 10));
        QVERIFY(!makeToneRequest(toneAttrId(0, ATTR_TONE_MID), value, 120, 10));
        // Widening to double keeps NaN and both infinities as they are, so the double builder
        // meets the same case as the float ones.
        QVERIFY(!makeDoubleRequest(channelAttrId(1, ATTR_CH_GAIN), double(value)));
    }
};

// An application object without a GUI is enough here, since the tests just build requests and
// compare bytes.
QTEST_GUILESS_MAIN(TestChannelParameterBlock)
#include "test_channel_parameter_block.moc"
