/*
 * Checks the six-byte band record and the two codes inside it: gain in tenths of a dB offset by
 * 120, and Q in tenths. Data-driven slots feed single values and out-of-range records through the
 * encoder and the decoder, then two loops and a byte-for-byte comparison show that both directions
 * agree. The slots share no state, so they can run in any order.
 */
#include "device/ChannelParameterBlock.h"
#include "ui/curve/BandRecord.h"

#include <QtTest>
#include <limits>

class TestBandRecord : public QObject
{
    Q_OBJECT
private slots:
    // The request and the mode file share one code: the value as shown.
    void gainCodes_data()
    {
        QTest::addColumn<float>("gain");
        QTest::addColumn<int>("code");
        QTest::newRow("+3.5") << 3.5f << 155;
        QTest::newRow("0") << 0.0f << 120;
        QTest::newRow("-3.5") << -3.5f << 85;
        // 2.35f lies just below 2.35, so it rounds down to 23 tenths and the code is 120 + 23 =
        // 143; the negative twin mirrors this to 97.
        QTest::newRow("2.35f shows 2.3") << 2.35f << 143;
        QTest::newRow("-2.35f shows -2.3") << -2.35f << 97;
        // -8.1f is a little below -8.1, which puts 120 - 81.000004 just under 39: the code must be
        // rounded, as truncation could give 38.
        QTest::newRow("-8.1") << -8.1f << 39;
        QTest::newRow("3.47 shows 3.5") << 3.47f << 155;
        QTest::newRow("dragged 3.4567") << 3.4567f << 155;
        QTest::newRow("-12") << -12.0f << 0;
        QTest::newRow("+12") << 12.0f << 240;
        QTest::newRow("+13.5 clamps") << 13.5f << 240;
        // Unclamped, 120 - 300 = -180 would become 76 in one byte, a cut of only 4.4 dB.
        QTest::newRow("-30 clamps, no wrap") << -30.0f << 0;
        QTest::newRow("+inf") << std::numeric_limits<float>::infinity() << 240;
        QTest::newRow("nan is flat") << std::numeric_limits<float>::quiet_NaN() << 120;
    }
    void gainCodes()
    {
        QFETCH(float, gain);
        QFETCH(int, code);
        QCOMPARE(int(bandGainCode(gain)), code);
    }

    void qCodes_data()
    {
        QTest::addColumn<float>("q");
        QTest::addColumn<int>("code");
        // 0.7f is stored slightly below 0.7, yet ten times it must give 7 and not 6.
        QTest::newRow("0.7f") << 0.7f << 7;
        QTest::newRow("1.0") << 1.0f << 10;
        QTest::newRow("0.4") << 0.4f << 4;
        QTest::newRow("15") << 15.0f << 150;
        QTest::newRow("4.3") << 4.3f << 43;
        QTest::newRow("0 clamps") << 0.0f << 4;
        QTest::newRow("30 clamps, no wrap") << 30.0f << 150;
    }
    void qCodes()
    {
        QFETCH(float, q);
        QFETCH(int, code);
        QCOMPARE(int(bandQCode(q)), code);
    }

    void decodeClampsWhatComesIn_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<float>("freq");
        QTest::addColumn<bool>("freqValid");
        QTest::addColumn<float>("gain");
        QTest::addColumn<float>("q");
        // Four float bytes, low byte first, then gain code and Q code: 0000fa43 is 500.0, 0x82 =
        // 130 is +1.0 dB, 0x0a = 10 is Q 1.0.
        QTest::newRow("500 Hz +1 dB Q 1")
            << QByteArray::fromHex("0000fa43820a") << 500.0f << true << 1.0f << 1.0f;
        QTest::newRow("gain code 255")
            << QByteArray::fromHex("0000fa43ff0a") << 500.0f << true << 12.0f << 1.0f;
        QTest::newRow("q code 0") << QByteArray::fromHex("0000fa437800") << 500.0f << true << 0.0f << 0.4f;
        QTest::newRow("q code 200") << QByteArray::fromHex("0000fa4378c8") << 500.0f << true << 0.0f << 15.0f;
        QTest::newRow("21000 Hz") << QByteArray::fromHex("0010a4467878") << 20600.0f << true << 0.0f << 12.0f;
        QTest::newRow("0 Hz") << QByteArray::fromHex("000000007878") << 19.7f << true << 0.0f << 12.0f;
        // A non-finite frequency only clears freqValid; gain and Q are still decoded.
        QTest::newRow("nan Hz") << QByteArray::fromHex("0000c07f7878") << 0.0f << false << 0.0f << 12.0f;
        QTest::newRow("-inf Hz") << QByteArray::fromHex("000080ff7878") << 0.0f << false << 0.0f << 12.0f;
    }
    void decodeClampsWhatComesIn()
    {
        QFETCH(QByteArray, record);
        QFETCH(float, freq);
        QFETCH(bool, freqValid);
        QFETCH(float, gain);
        QFETCH(float, q);
        const DecodedBand band = decodeBandRecord(reinterpret_cast<const unsigned char*>(record.constData()));
        QCOMPARE(band.freqValid, freqValid);
        if (freqValid)
            QCOMPARE(band.freq, freq);
        QCOMPARE(band.gain, gain);
        QCOMPARE(band.q, q);
    }

    // Walks both code ranges in full, so a byte that is decoded to a float and written back stays
    // the same.
    void everyCodeSurvivesDecodeThenEncode()
    {
        for (int g = kGainCodeMin; g <= kGainCodeMax; ++g)
            QCOMPARE(int(bandGainCode(bandGainOfCode(g))), g);
        for (int q = kQCodeMin; q <= kQCodeMax; ++q)
            QCOMPARE(int(bandQCode(bandQOfCode(q))), q);
    }

    void recordBytesRoundTrip()
    {
        unsigned char bytes[kBandRecordSize] = {};
        // 628.0f is 0x441d0000, stored low byte first; 120 - 81 = 39 = 0x27, and Q 0.7 is 7.
        writeBandRecord(encodeBand(628.0f, -8.1f, 0.7f), bytes);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(bytes), kBandRecordSize).toHex(),
            QByteArray("00001d442707"));
        const BandRecord back = readBandRecord(bytes);
        QCOMPARE(back.freq, 628.0f);
        QCOMPARE(int(back.gainCode), 39);
        QCOMPARE(int(back.qCode), 7);
        QCOMPARE(kBandRecordSize, kBandRecordBytes);
    }
};

QTEST_GUILESS_MAIN(TestBandRecord)
#include "test_band_record.moc"
