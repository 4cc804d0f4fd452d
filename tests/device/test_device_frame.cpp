/*
 * Compares the frames built by four encoders with complete expected byte strings, then tests the
 * rules behind them. A test fills a RequestData, lets resolveAttribute() work on it, and passes it
 * to encode(), which picks the encoder under test. The value kind decides how many payload bytes
 * go out; kinds 7, 21 and 31 take that number from the request itself, so they also get tests at
 * and beyond their limits. The last tests go the other way, checking the sums of given frames and
 * sorting replies by form and module.
 */
#include "communication/RequestData.h"
#include "device/AttributeTable.h"
#include "device/DeviceFrame.h"

#include <QtTest>
#include <cstring>

namespace
{

// Test rows carry these values as plain int columns, and encode() turns them back into a call.
enum Encoder { Main, Small, Sum16, A1 };

int encode(int encoder, unsigned char* dst, const RequestData& data)
{
    switch (encoder) {
    case Small:
        return buildFrameSmall(dst, data);
    case Sum16:
        return buildFrameSum16(dst, data);
    case A1:
        return buildFrameA1(dst, data);
    default:
        return buildFrame(dst, data);
    }
}

void setChunkCount(RequestData& data, std::int32_t count)
{
    // Going through unsigned keeps the shifts well defined for negative counts: -1 becomes FF FF
    // FF FF and 10 becomes 0A 00 00 00.
    const auto u = static_cast<std::uint32_t>(count);
    for (int i = 0; i < 4; ++i)
        data.payload[kChunkCountOffset + i] = static_cast<unsigned char>(u >> (8 * i));
}

// A record whose payload bytes are all non-zero, so a frame that takes too
// many of them shows it.
RequestData patterned(int kind)
{
    RequestData data;
    data.valueKind = kind;
    data.attrId = ATTR_MASTER_VOLUME;
    data.command = kCommandWrite;
    // Resolved before encoding, as the encoders are given the resolved request. The pattern
    // written next runs from 1 to 251 and starts again, so it never holds a zero.
    resolveAttribute(data);
    for (int i = 0; i < kPayloadBytes; ++i)
        data.payload[i] = static_cast<unsigned char>(i % 251 + 1);
    return data;
}

QByteArray bytes(const unsigned char* p, int n)
{
    return QByteArray(reinterpret_cast<const char*>(p), n);
}

} // namespace

class TestDeviceFrame : public QObject
{
    Q_OBJECT
private slots:
    // A frame is two lead bytes, a two-byte length with the low byte first, the command, two
    // address bytes, the payload and the sum. The sum leaves out the second lead byte and the
    // length: for "link", E0 + B7 + 00 + 03 + 11 = 1AB, of which AB is sent. The length counts
    // everything after itself, so one payload byte gives 5.
    void frames_data()
    {
        QTest::addColumn<int>("encoder");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("attrId");
        QTest::addColumn<int>("command");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("length"); // payloadLength, or the kind-21 count
        QTest::addColumn<QByteArray>("frame");
        const int w = kCommandWrite;
        const int r = kCommandRead;
        auto row = [](const char* name, int encoder, int kind, int id, int cmd, const char* payload,
                       int length, const char* frame) {
            QTest::newRow(name) << encoder << kind << id << cmd << QByteArray::fromHex(payload) << length
                                << QByteArray::fromHex(frame);
        };
        row("link", Main, 2, 3, w, "11", 0, "E0A20500B7000311AB");
        row("unlink", Main, 2, 3, w, "AA", 0, "E0A20500B70003AA44");
        row("status read", Main, 0, 21, r, "", 0, "E0A20400B00015A5");
        row("firmware read", Main, 0, 9, r, "", 0, "E0A20400B0000999");
        row("module 5 read", Main, 2, 4, r, "05", 0, "E0A20500B000040599");
        row("master volume -10 dB", Main, 3, 12, w, "000020C1", 0, "E0A20800B7000C000020C184");
        row("ch3 mute", Main, 2, 126, w, "01", 0, "E0A20500B70301019C");
        row("mode slot save 3", Main, 26, 6, w, "83", 0, "E0A20800B700068300000020");
        row("ch1 high-pass", Main, 13, 50, w, "0000A0420302", 0, "E0A20A00B701050000A042030284");
        // Only six payload bytes are given, but kind 11 sends 14. The other eight are zeros from
        // the rest of the request's payload.
        row("ch2 band 1 with zero tail", Main, 11, 93, w, "00007A44780A", 0,
            "E0A21200B7020800007A44780A0000000000000000E1");
        row("link matrix", Main, 7, 33, w, "00112233445566778899AABBCCDDEEFF1021324354657687", 24,
            "E0A21C00B7002100112233445566778899AABBCCDDEEFF10213243546576870C");
        row("kind 7 empty", Main, 7, 33, w, "", 0, "E0A20400B70021B8");
        row("kind 21 count 0 keeps flag", Main, 21, 5, w, "01", 0, "E0A20500B70005019D");
        // The third payload byte, 02, is the number of data bytes after a six-byte header, so
        // eight bytes go out and the length is 12.
        row("archive chunk", Main, 31, 44, w, "010002000000ABCD", 0, "E0A20C00B700F1010002000000ABCD03");
        // A kind outside 0 to 31 still gives a valid frame, only without payload.
        row("kind above 31", Main, 40, 3, w, "11", 0, "E0A20400B700039A");
        row("negative kind", Main, -1, 3, w, "11", 0, "E0A20400B700039A");
        // The wide sum takes two bytes, low byte first, so the length becomes 6 and 1AB is sent as
        // AB 01.
        row("sum16 link", Sum16, 2, 3, w, "11", 0, "E0A20600B7000311AB01");
        row("sum16 chunk", Sum16, 21, 5, w, "010908", 2, "E0A20800B70005010908AE01");
        row("A1 link", A1, 2, 3, w, "11", 0, "E0A10500B7000311AB");
        row("A1 kind 10", A1, 10, 10, w, "010203040506", 0, "E0A10A00B7000A010203040506B6");
        // The small encoder has its own sizes: eight bytes for kind 9, which has no payload in the
        // main encoder, and none for kind 5, which has two there.
        row("small kind 9", Small, 9, 9, r, "0102030405060708", 0, "E0A20C00B000090102030405060708BD");
        row("small kind 5 has none", Small, 5, 3, w, "11", 0, "E0A20400B700039A");
    }
    void frames()
    {
        QFETCH(int, encoder);
        QFETCH(int, kind);
        QFETCH(int, attrId);
        QFETCH(int, command);
        QFETCH(QByteArray, payload);
        QFETCH(int, length);
        QFETCH(QByteArray, frame);

        RequestData data;
        data.valueKind = kind;
        data.attrId = attrId;
        data.command = static_cast<std::uint8_t>(command);
        QVERIFY(resolveAttribute(data));
        std::memcpy(data.payload, payload.constData(), static_cast<size_t>(payload.size()));
        // Kind 21 keeps its count inside the payload array, while payloadLength serves the rest.
        if (kind == 21)
            setChunkCount(data, length);
        else
            data.payloadLength = length;
        RequestData before = data;

        unsigned char dst[kMaxFrameBytes] = {};
        const int len = encode(encoder, dst, data);
        QCOMPARE(bytes(dst, len).toHex().toUpper(), frame.toHex().toUpper());
        QCOMPARE(std::memcmp(&before, &data, sizeof(data)), 0);

        // Recomputing the sum from the finished frame must give the stored one, so the checking
        // functions agree with the builders.
        if (encoder == Sum16)
            QCOMPARE(frameSum16(dst, len), dst[len - 2] | dst[len - 1] << 8);
        else
            QCOMPARE(frameSum8(dst, len), int(dst[len - 1]));
    }

    void payloadSizeByKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("size");
        // Indexed by kind. The entries for 7, 21 and 31 hold only for the lengths that
        // payloadSizeByKind() sets.
        const int sizes[32] = { 0, 0, 1, 4, 8, 2, 4, 24, 1, 0, 6, 14, 6, 6, 5, 4, 3, 2, 4, 0, 0, 11, 0, 27, 2,
            0, 4, 0, 0, 28, 6, 9 };
        for (int kind = 0; kind < 32; ++kind)
            QTest::addRow("kind %d", kind) << kind << sizes[kind];
        QTest::newRow("kind 32") << 32 << 0;
        QTest::newRow("kind -1") << -1 << 0;
    }
    void payloadSizeByKind()
    {
        QFETCH(int, kind);
        QFETCH(int, size);
        RequestData data = patterned(kind);
        // All three lengths are set for every kind, so a fixed-size kind that wrongly used one of
        // them would show a wrong size.
        data.payloadLength = 24; // kind 7
        setChunkCount(data, 10); // kind 21: flag and 10 bytes
        data.payload[kArchiveLengthOffset] = 3; // kind 31: header and 3 bytes

        QCOMPARE(framePayloadLength(data), size);
        unsigned char dst[kMaxFrameBytes] = {};
        const int len = buildFrame(dst, data);
        QCOMPARE(len, size + kFrameOverheadBytes);
        // The four extra bytes are the command, the two address bytes and the sum, so a payload of
        // 24 gives 28.
        QCOMPARE(dst[2] | dst[3] << 8, size + 4);
        QCOMPARE(bytes(dst + kFrameHeaderBytes, size), bytes(data.payload, size));
    }

    // The limits follow from the overhead. A plain frame adds 8 bytes, so the largest block is
    // kMaxFrameBytes - 8. The archive form adds its six-byte header, giving 14, and the wide sum
    // one more byte than the plain one, giving 9. A chunk also sends its flag byte, hence its data
    // size plus 9.
    void invalidLengthsBuildNoFrame_data()
    {
        QTest::addColumn<int>("encoder");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("length"); // payloadLength, count or length byte by kind
        QTest::addColumn<int>("frameLen"); // 0: refused
        QTest::newRow("block negative") << int(Main) << 7 << -1 << 0;
        QTest::newRow("block over payload") << int(Main) << 7 << kPayloadBytes + 1 << 0;
        QTest::newRow("block one report") << int(Main) << 7 << kMaxFrameBytes - 8 << kMaxFrameBytes;
        QTest::newRow("block past one report") << int(Main) << 7 << kMaxFrameBytes - 7 << 0;
        QTest::newRow("chunk negative") << int(Main) << 21 << -1 << 0;
        QTest::newRow("chunk full") << int(Main) << 21 << kChunkMaxDataBytes << kChunkMaxDataBytes + 9;
        QTest::newRow("chunk over data area") << int(Main) << 21 << kChunkMaxDataBytes + 1 << 0;
        // Adding the flag byte to this count would overflow an int, so the count itself has to be
        // checked first.
        QTest::newRow("chunk huge") << int(Main) << 21 << INT_MAX << 0;
        QTest::newRow("archive one report") << int(Main) << 31 << kMaxFrameBytes - 14 << kMaxFrameBytes;
        QTest::newRow("archive past one report") << int(Main) << 31 << kMaxFrameBytes - 13 << 0;
        QTest::newRow("sum16 block one report") << int(Sum16) << 7 << kMaxFrameBytes - 9 << kMaxFrameBytes;
        QTest::newRow("sum16 block past one report") << int(Sum16) << 7 << kMaxFrameBytes - 8 << 0;
        QTest::newRow("sum16 chunk over data area") << int(Sum16) << 21 << kChunkMaxDataBytes + 1 << 0;
        QTest::newRow("A1 block negative") << int(A1) << 7 << -1 << 0;
        QTest::newRow("small block over payload") << int(Small) << 7 << kPayloadBytes + 1 << 0;
    }
    void invalidLengthsBuildNoFrame()
    {
        QFETCH(int, encoder);
        QFETCH(int, kind);
        QFETCH(int, length);
        QFETCH(int, frameLen);
        RequestData data = patterned(kind);
        if (kind == 7)
            data.payloadLength = length;
        else if (kind == 21)
            setChunkCount(data, length);
        else
            data.payload[kArchiveLengthOffset] = static_cast<unsigned char>(length);

        // The 16 spare bytes keep dst[len] inside the array even when the frame is the largest
        // allowed.
        unsigned char dst[kMaxFrameBytes + 16];
        std::memset(dst, 0x5A, sizeof(dst));
        // This has to come before the call. It also makes the warning compulsory: the test fails
        // if a refused frame logs nothing.
        if (frameLen == 0)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("frame refused"));
        const int len = encode(encoder, dst, data);
        QCOMPARE(len, frameLen);
        // An accepted frame must leave the byte after it alone, and a refused one must not have
        // written even a header.
        if (len > 0) {
            QCOMPARE(int(dst[len]), 0x5A);
        } else {
            QCOMPARE(bytes(dst, sizeof(dst)), QByteArray(sizeof(dst), 0x5A));
        }
    }

    void frameSumsStayInsideTheFrame()
    {
        const QByteArray frame = QByteArray::fromHex("E0A20500B7000311AB");
        const auto* p = reinterpret_cast<const unsigned char*>(frame.constData());
        // frameSum16 treats the last two bytes as the stored sum. On this narrow-sum frame it
        // therefore drops 11 as well as AB and gives 1AB - 11 = 19A.
        QCOMPARE(frameSum8(p, frame.size()), 0xAB);
        QCOMPARE(frameSum16(p, frame.size()), 0x19A);
        // A length field claiming more payload than the bytes given.
        const QByteArray lying = QByteArray::fromHex("E0A2FF00B7000311AB");
        const auto* q = reinterpret_cast<const unsigned char*>(lying.constData());
        // The length field says 255, yet only nine bytes are given. The answer is -1, which no sum
        // can equal.
        QCOMPARE(frameSum8(q, lying.size()), -1);
        QCOMPARE(frameSum16(q, lying.size()), -1);
        // Three bytes end in the middle of the length field, so there is no length to read.
        QCOMPARE(frameSum8(p, 3), -1);
    }

    // EE alone does not decide the form: BB after it means acknowledge, 55 refusal, and other
    // values leave the reply as data. The module is the byte at offset 5, whatever the form, or -1
    // when the reply is too short to have one.
    void replyForms_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("module");
        QTest::newRow("acknowledge") << QByteArray::fromHex("EEBB0000000000") << int(ReplyForm::Acknowledge)
                                     << 0;
        QTest::newRow("refusal") << QByteArray::fromHex("EE55") << int(ReplyForm::Refusal) << -1;
        QTest::newRow("data") << QByteArray::fromHex("E0A20900B0030001020304") << int(ReplyForm::Data) << 3;
        QTest::newRow("EE then other")
            << QByteArray::fromHex("EE00000000050000") << int(ReplyForm::Data) << 5;
        QTest::newRow("one byte") << QByteArray::fromHex("EE") << int(ReplyForm::Data) << -1;
        QTest::newRow("empty") << QByteArray() << int(ReplyForm::Data) << -1;
    }
    void replyForms()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, form);
        QFETCH(int, module);
        const auto* p = reinterpret_cast<const unsigned char*>(reply.constData());
        QCOMPARE(int(classifyReply(p, reply.size())), form);
        QCOMPARE(replyModule(p, reply.size()), module);
    }
};

QTEST_APPLESS_MAIN(TestDeviceFrame)
#include "test_device_frame.moc"
