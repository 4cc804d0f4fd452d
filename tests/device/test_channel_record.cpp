/*
 * Checks the byte layout of a channel record from both sides against one hand-written image. The
 * small float and word helpers are tested first, since the record functions' results are compared
 * with bytes laid out in that same low-byte-first order. sampleRecord() is the shared reference:
 * decoding it must give known values, and encoding a record filled in by hand must give the same
 * bytes. Round trips over extreme patterns then show that decode and encode keep bits they would
 * not accept as settings. The crossover and float band forms are tested on their own short byte
 * strings.
 */
#include "device/ChannelRecord.h"

#include <QtTest>
#include <cmath>
#include <cstring>

namespace
{

// The pointer looks into the array's own buffer, so the array must outlive it and stay unmodified.
// It carries no length, so a caller has to make sure the array is long enough.
const unsigned char* bytesOf(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

// Gives a float's exact bit pattern. Comparing patterns instead of floats matters twice: NaN never
// equals itself, and QCOMPARE on floats is fuzzy and would let a slightly wrong value through.
std::uint32_t bitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// A record whose every field differs from its neighbours: route bytes 1..28,
// mute 1, phase 1, gain -6.5 dB, delay 12.25, HPF 80 Hz slope 3 Bessel,
// LPF 20600 Hz slope 7 Butterworth, PEQ pass 1, freqType 4, and band b at
// 100 * b Hz with gain code 100 + b and Q code 10 + b.
QByteArray sampleRecord()
{
    // The fixed part is 52 bytes: route at 0, mute at 28, phase at 29, gain at 30, delay at 34,
    // the two six-byte crossovers at 38 and 44, then PEQ pass at 50 and freqType at 51. The bands
    // follow from offset 52.
    QByteArray r = QByteArray::fromHex("0102030405060708090A0B0C0D0E0F101112131415161718191A1B1C" // route
                                       "01" // mute
                                       "01" // phase
                                       "0000D0C0" // gain -6.5
                                       "00004441" // delay 12.25
                                       "0000A042"
                                       "03"
                                       "01" // HPF 80 Hz
                                       "00F0A046"
                                       "07"
                                       "02" // LPF 20600 Hz
                                       "01" // PEQ pass
                                       "04"); // freqType
    // Bands count from 1 here. Band 1 gives 100.0, 101 and 11, which is 00 00 C8 42 65 0B.
    for (int band = 1; band <= kEqBandCount; ++band) {
        unsigned char out[kBandRecordBytes];
        putFloat(out, 100.0f * band);
        out[4] = static_cast<unsigned char>(100 + band);
        out[5] = static_cast<unsigned char>(10 + band);
        r.append(reinterpret_cast<const char*>(out), kBandRecordBytes);
    }
    return r;
}

} // namespace

// Each _data function fills the rows for the test of the same name, which Qt Test then runs once
// per row.
class TestChannelRecord : public QObject
{
    Q_OBJECT
private slots:
    void floatsAreLittleEndian_data();
    void floatsAreLittleEndian();
    void wordsAreLittleEndian();
    void decodeReadsEveryField();
    void encodeWritesTheLayout();
    void recordSurvivesDecodeAndEncode_data();
    void recordSurvivesDecodeAndEncode();
    void crossoverChecks_data();
    void crossoverChecks();
    void floatBandFormReadsItsThreeFloats();
};

void TestChannelRecord::floatsAreLittleEndian_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint32>("bits");
    // The expected patterns of zero and NaN are written as integers, so a NaN's payload is checked
    // exactly and does not depend on float arithmetic.
    QTest::newRow("zero") << QByteArray::fromHex("00000000") << quint32(0x00000000);
    QTest::newRow("one") << QByteArray::fromHex("0000803F") << quint32(0x3F800000);
    QTest::newRow("-20 dB") << QByteArray::fromHex("0000A0C1") << quint32(0xC1A00000);
    QTest::newRow("19.6 Hz") << QByteArray::fromHex("CDCC9C41") << bitsOf(19.6f);
    QTest::newRow("20600 Hz") << QByteArray::fromHex("00F0A046") << bitsOf(20600.0f);
    QTest::newRow("quiet NaN") << QByteArray::fromHex("0000C07F") << quint32(0x7FC00000);
    QTest::newRow("minus infinity") << QByteArray::fromHex("000080FF") << quint32(0xFF800000);
}

void TestChannelRecord::floatsAreLittleEndian()
{
    QFETCH(QByteArray, bytes);
    QFETCH(quint32, bits);
    // Reading is compared by bits. The float for the writing half is rebuilt from the expected
    // bits, not taken from floatAt, so an error in reading cannot cancel one in writing.
    QCOMPARE(bitsOf(floatAt(bytesOf(bytes))), bits);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    unsigned char out[4] = {};
    putFloat(out, value);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(out), 4).toHex(), bytes.toHex());
}

void TestChannelRecord::wordsAreLittleEndian()
{
    // Three words back to back, read at offsets 0, 2 and 4. Swapped bytes would turn the first
    // into 0x3412 and the last into 0x0100, while FFFF reads the same either way.
    const QByteArray bytes = QByteArray::fromHex("3412FFFF0100");
    QCOMPARE(wordAt(bytesOf(bytes)), std::uint16_t(0x1234));
    QCOMPARE(wordAt(bytesOf(bytes) + 2), std::uint16_t(0xFFFF));
    QCOMPARE(wordAt(bytesOf(bytes) + 4), std::uint16_t(0x0001));
    unsigned char out[2] = {};
    putWord(out, 0xA55A);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(out), 2).toHex(), QByteArray("5aa5"));
}

void TestChannelRecord::decodeReadsEveryField()
{
    const QByteArray bytes = sampleRecord();
    // The size is checked before decoding, because decodeChannelRecord gets a bare pointer and
    // cannot tell a short record.
    QCOMPARE(bytes.size(), kChannelRecordBytes);
    const ChannelRecord r = decodeChannelRecord(bytesOf(bytes));
    for (int i = 0; i < kRoutingRowBytes; ++i)
        QCOMPARE(int(r.route[std::size_t(i)]), i + 1);
    QCOMPARE(int(r.mute), 1);
    QCOMPARE(int(r.phase), 1);
    QCOMPARE(r.gainDb, -6.5f);
    QCOMPARE(r.delay, 12.25f);
    QCOMPARE(r.highPass.freqHz, 80.0f);
    QCOMPARE(int(r.highPass.slopeIndex), 3);
    QCOMPARE(int(r.highPass.filterType), 1);
    QCOMPARE(r.lowPass.freqHz, 20600.0f);
    QCOMPARE(int(r.lowPass.slopeIndex), 7);
    QCOMPARE(int(r.lowPass.filterType), 2);
    QCOMPARE(int(r.peqPass), 1);
    QCOMPARE(int(r.freqType), 4);
    for (int band = 1; band <= kEqBandCount; ++band) {
        // The sample numbers bands from 1 but the array starts at 0, so bands[0] must hold 100 Hz
        // with codes 101 and 11.
        const BandRecord& b = r.bands[std::size_t(band - 1)];
        QCOMPARE(b.freq, 100.0f * band);
        QCOMPARE(int(b.gainCode), 100 + band);
        QCOMPARE(int(b.qCode), 10 + band);
    }
}

void TestChannelRecord::encodeWritesTheLayout()
{
    // Built field by field, not decoded: an offset wrong on both sides
    // would pass a round trip.
    ChannelRecord r;
    for (int i = 0; i < kRoutingRowBytes; ++i)
        r.route[std::size_t(i)] = static_cast<std::uint8_t>(i + 1);
    r.mute = 1;
    r.phase = 1;
    r.gainDb = -6.5f;
    r.delay = 12.25f;
    r.highPass = { 80.0f, 3, 1 };
    r.lowPass = { 20600.0f, 7, 2 };
    r.peqPass = 1;
    r.freqType = 4;
    for (int band = 1; band <= kEqBandCount; ++band) {
        r.bands[std::size_t(band - 1)] = BandRecord { 100.0f * band, static_cast<std::uint8_t>(100 + band),
            static_cast<std::uint8_t>(10 + band) };
    }
    // The buffer starts as 5A, not zero, so that a zero byte the encoder fails to write is seen,
    // such as the first two of the gain, 00 00 D0 C0.
    QByteArray out(kChannelRecordBytes, '\x5A');
    encodeChannelRecord(r, reinterpret_cast<unsigned char*>(out.data()));
    QCOMPARE(out.toHex(), sampleRecord().toHex());
}

void TestChannelRecord::recordSurvivesDecodeAndEncode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("zeros") << QByteArray(kChannelRecordBytes, '\0');
    // Byte i holds i, wrapping after 255. Offset 42, the high-pass slope, thus becomes 42, far
    // past the table, and must still come back: decoding may not clamp or reject it.
    QByteArray counting(kChannelRecordBytes, '\0');
    for (int i = 0; i < counting.size(); ++i)
        counting[i] = static_cast<char>(i);
    QTest::newRow("counting") << counting;
    // Every float a NaN whose payload must come back unchanged.
    QTest::newRow("all FF") << QByteArray(kChannelRecordBytes, '\xFF');
}

void TestChannelRecord::recordSurvivesDecodeAndEncode()
{
    QFETCH(QByteArray, bytes);
    QByteArray out(kChannelRecordBytes, '\0');
    // The output starts as zeros, so the zeros row alone could not show a skipped byte; the other
    // two rows do.
    encodeChannelRecord(decodeChannelRecord(bytesOf(bytes)), reinterpret_cast<unsigned char*>(out.data()));
    QCOMPARE(out.toHex(), bytes.toHex());
}

void TestChannelRecord::crossoverChecks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<float>("freqHz");
    QTest::addColumn<bool>("freqValid");
    QTest::addColumn<bool>("slopeValid");
    QTest::addColumn<bool>("filterTypeValid");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    QTest::newRow("48 dB Butterworth")
        << QByteArray::fromHex("0000A0420702") << 80.0f << true << true << true;
    // This row and the next sit just past a limit: slope 7 is accepted above but 8 is not, and
    // filter type 2 is accepted but 3 is not. Each spoils one field, so the other two checks must
    // still pass.
    QTest::newRow("slope past the table")
        << QByteArray::fromHex("0000A0420802") << 80.0f << true << false << true;
    QTest::newRow("type past the table")
        << QByteArray::fromHex("0000A0420003") << 80.0f << true << true << false;
    QTest::newRow("NaN frequency") << QByteArray::fromHex("0000C07F0000") << nan << false << true << true;
    QTest::newRow("infinite frequency") << QByteArray::fromHex("0000807F0000")
                                        << std::numeric_limits<float>::infinity() << false << true << true;
}

void TestChannelRecord::crossoverChecks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(float, freqHz);
    QFETCH(bool, freqValid);
    QFETCH(bool, slopeValid);
    QFETCH(bool, filterTypeValid);
    const CrossoverRecord r = readCrossoverRecord(bytesOf(bytes));
    // Compared by bits because one row expects NaN.
    QCOMPARE(bitsOf(r.freqHz), bitsOf(freqHz));
    QCOMPARE(r.freqValid(), freqValid);
    QCOMPARE(r.slopeValid(), slopeValid);
    QCOMPARE(r.filterTypeValid(), filterTypeValid);
    // Writing back must give the input even in the invalid rows: validity is only reported, and
    // the stored values stay as they were read.
    unsigned char out[kCrossoverRecordBytes] = {};
    writeCrossoverRecord(r, out);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(out), kCrossoverRecordBytes).toHex(), bytes.toHex());
}

void TestChannelRecord::floatBandFormReadsItsThreeFloats()
{
    // Two leading bytes, then Hz, gain code, Q code.
    const QByteArray bytes = QByteArray::fromHex("AABB"
                                                 "00007A44"
                                                 "0000F042"
                                                 "00002041");
    QCOMPARE(bytes.size(), kFloatBandRecordBytes);
    const FloatBandRecord r = readFloatBandRecord(bytesOf(bytes));
    // The gain and Q codes are floats in this form, where a BandRecord holds them as bytes: 00 00
    // F0 42 is 120.0 and 00 00 20 41 is 10.0. The leading AA BB is not zero, so a read starting
    // two bytes early gives wrong numbers.
    QCOMPARE(r.freqHz, 1000.0f);
    QCOMPARE(r.gainCode, 120.0f);
    QCOMPARE(r.qCode, 10.0f);
}

// No application object is needed, as nothing here uses an event loop. The moc include below is
// required because the Q_OBJECT class is declared in a source file.
QTEST_APPLESS_MAIN(TestChannelRecord)
#include "test_channel_record.moc"
