/*
 * Checks the simulated DSP at the level of frames: a request goes out in an output report, and the
 * reply, the stored state and the list of received frames are compared with what the request
 * should have caused. The first tests cover request forms, writes, malformed frames, the chunked
 * mode file and the archive images. The later ones switch on faults such as silence, delay,
 * refusals and false lengths, then strict address checking and the mode slots. Every test builds a
 * new fixture, so no state passes from one to the next, but the order of sends within a test
 * matters.
 */
#include "simulator/SimulatedFrame.h"
#include "support_sim.h"

#include <QElapsedTimer>
#include <QtTest>
#include <cstring>

using platform::SimulatedDspState;
namespace simframe = platform::simframe;

namespace
{
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Low byte first, as the device's multi-byte fields are sent: 300 becomes 2C 01.
QByteArray le16(int v)
{
    QByteArray b(2, '\0');
    b[0] = char(v & 0xFF);
    b[1] = char((v >> 8) & 0xFF);
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

// The leading payload byte is 1 on the last chunk and 0 before that. Chunks go to address 5, the
// same address that takes the file's size as four bytes, so the device has to tell the two apart.
QByteArray modeFileChunk(bool last, const QByteArray& data)
{
    QByteArray payload(1, last ? '\1' : '\0');
    payload.append(data);
    return simframe::buildFrame(simframe::kCommandWrite, 0, 5, payload);
}

// Six bytes: start offset, chunk length in one byte, size of the whole image, and the mode.
// Nothing is range-checked here, which lets the refusal tests build bad headers with it.
QByteArray archiveHeader(int start, int length, int mode)
{
    QByteArray h = le16(start);
    h.append(char(length));
    h.append(le16(SimulatedDspState::kArchiveImageBytes));
    h.append(char(mode));
    return h;
}

QByteArray patterned(int size, int seed)
{
    QByteArray b(size, '\0');
    // Each byte is 5 more than the one before, modulo 256: seed 3 gives 39, 44, 49. Neighbouring
    // chunks therefore differ, and one stored in the wrong place shows in the comparison.
    for (int i = 0; i < size; ++i)
        b[i] = char((seed * 13 + i * 5) & 0xFF);
    return b;
}
} // namespace

class TestSimulatedDsp : public QObject
{
    Q_OBJECT

private slots:
    void answersEachRequestForm_data();
    void answersEachRequestForm();
    void writesChangeTheRecordsThatReadsReturn();
    void rejectsMalformedFrames_data();
    void rejectsMalformedFrames();
    void delimitsFrameByLengthNotByStaleTail();
    void reassemblesModeFile_data();
    void reassemblesModeFile();
    void refusesModeFileChunksOutOfOrder();
    void servesAndStoresArchiveImages();
    void refusesBadArchiveChunks_data();
    void refusesBadArchiveChunks();
    void firmwareVersionIsSettable();
    void factoryResetRestoresDefaults();
    void faultSilentAndAnswerOnKthSend();
    void faultLatency();
    void faultRefusals();
    void faultClaimedLength_data();
    void faultClaimedLength();
    void faultUnsolicitedReport();
    void faultUnplugFailsEveryCall();
    void strictByItsOwnTable_data();
    void strictByItsOwnTable();
    void modeSlotsSaveAndRecall();
    void claimedLengthOnOneAddress();
};

void TestSimulatedDsp::answersEachRequestForm_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("head"); // expected first reply bytes
    QTest::addColumn<int>("moduleByte"); // expected reply byte 5, -1 not checked
    QTest::addColumn<int>("replyLength");

    // An acknowledgement is 8 bytes: EE BB, the length 04 00, then command, module and address
    // echoed from the request, and a closing byte.
    QTest::newRow("link") << hex("E0A20500B7000311AB") << hex("EEBB0400B70003") << -1 << 8;
    QTest::newRow("unlink") << hex("E0A20500B70003AA44") << hex("EEBB") << -1 << 8;
    QTest::newRow("master volume write") << hex("E0A20800B7000C000020C184") << hex("EEBB") << -1 << 8;
    QTest::newRow("channel 3 mute write") << hex("E0A20500B70301019C") << hex("EEBB") << -1 << 8;
    // A read's reply has 7 bytes before its data and 1 after, so 7 bytes of status make 15 in all.
    QTest::newRow("status read") << hex("E0A20400B00015A5") << hex("E0A2") << 0 << 7 + 7 + 1;
    QTest::newRow("firmware read") << hex("E0A20400B0000999") << hex("E0A2") << 0 << 7 + 32 + 1;
    QTest::newRow("config read") << hex("E0A20400B000F080") << hex("E0A2") << 0 << 7 + 1 + 44 + 1;
    QTest::newRow("module 0 read") << hex("E0A20500B000040094") << hex("E0A2") << 0 << 7 + 94 + 8 + 1;
    // The request itself is addressed to module 0 and names the wanted module, 5, in its payload.
    // The reply carries 5 in its module byte, so the host can tell whose record came.
    QTest::newRow("module 5 read") << hex("E0A20500B000040599") << hex("E0A2") << 5 << 7 + 238 + 1;
    QTest::newRow("module 12 read") << hex("E0A20500B000040CA0") << hex("E0A2") << 12 << 7 + 238 + 1;
    QTest::newRow("noise threshold read") << hex("E0A20400B00012A2") << hex("E0A2") << 0 << 7 + 4 + 1;
    QTest::newRow("unknown module read") << hex("E0A20500B0000463F7") << hex("EE55") << -1 << 8;
    QTest::newRow("unknown command") << hex("E0A20400B50015AA") << hex("EE55") << -1 << 8;
    QTest::newRow("mode slot out of range") << hex("E0A20800B7000609000000A6") << hex("EE55") << -1 << 8;
}

void TestSimulatedDsp::answersEachRequestForm()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, head);
    QFETCH(int, moduleByte);
    QFETCH(int, replyLength);

    DspFixture f;
    const QByteArray reply = f.exchange(frame);
    // Compared as hex text, so that a mismatch prints readable bytes.
    QCOMPARE(reply.left(head.size()).toHex(), head.toHex());
    QCOMPARE(reply.size(), replyLength);
    if (moduleByte >= 0)
        QCOMPARE(int(std::uint8_t(reply.at(5))), moduleByte);
    // The device records the bare frame, without the report id in front or the padding behind.
    QCOMPARE(f.dsp->receivedFrames(), QVector<QByteArray> { frame });
}

// Writes several addresses, then looks for the values in three places: the channel and system
// records, the status reply, and the state object. It ties the address of a write to the offset
// where a read returns it.
void TestSimulatedDsp::writesChangeTheRecordsThatReadsReturn()
{
    DspFixture f;
    QCOMPARE(f.exchange(hex("E0A20500B70301019C")).left(2), hex("EEBB")); // ch3 mute = 1
    QCOMPARE(f.exchange(hex("E0A20800B7030300002040FD")).left(2), hex("EEBB")); // ch3 gain = 2.5
    QCOMPARE(f.exchange(hex("E0A20500B7033002CC")).left(2), hex("EEBB")); // ch3 freqType (address 48) = 2
    const QByteArray band = floatBytes(1000.0f) + hex("9B07") + QByteArray(8, '\0'); // band 1: +3.5 dB, Q 0.7
    QCOMPARE(f.exchange(simframe::buildFrame(0xB7, 3, 8, band)).left(2), hex("EEBB"));
    QCOMPARE(f.exchange(hex("E0A20800B7000C000020C184")).left(2), hex("EEBB")); // master volume -10 dB
    QCOMPARE(f.exchange(hex("E0A20600B7C0022C0186")).left(2), hex("EEBB")); // echo delay 300 ms

    // Skips the 7 leading bytes of the reply, so the offsets below count from the start of the
    // channel record.
    const QByteArray ch3 = f.exchange(hex("E0A20500B000040397")).mid(7, 238);
    QCOMPARE(ch3.size(), 238);
    QCOMPARE(int(ch3.at(28)), 1);
    QCOMPARE(floatAt(ch3, 30), 2.5f);
    QCOMPARE(int(ch3.at(51)), 2);
    // Of the 14 bytes written to the band, the first 6 appear in the record; the 8 zero bytes
    // behind them do not belong to this comparison.
    QCOMPARE(ch3.mid(52, 6), band.left(6));
    // Another channel is untouched.
    QCOMPARE(f.exchange(hex("E0A20500B000040498")).mid(7, 238), SimulatedDspState::defaultChannelRecord(4));

    const QByteArray status = f.exchange(hex("E0A20400B00015A5"));
    QCOMPARE(floatAt(status, 7 + 3), -10.0f);
    const QByteArray system = f.exchange(hex("E0A20500B000040094"));
    // The master volume shows up twice, at offset 3 of the status data and at offset 8 of the
    // system record, and a single write must move both.
    QCOMPARE(floatAt(system, 7 + 8), -10.0f);

    const SimulatedDspState state = f.dsp->state();
    // value() gives the payload as it was written, by module and address, while moduleRecord()
    // gives the record built from such writes.
    QCOMPARE(state.value(3, 1), hex("01"));
    QCOMPARE(state.value(0, 12), floatBytes(-10.0f));
    QCOMPARE(state.moduleRecord(192).mid(5, 2), hex("2C01"));
    // An address that was not written has no value, which keeps it distinct from one written as
    // zero.
    QVERIFY(!state.hasValue(3, 2));
}

// Variants of the channel 3 mute write, each with a single fault, so that the test can check that
// the mute did not take effect.
void TestSimulatedDsp::rejectsMalformedFrames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("bad first header byte") << hex("E1A20500B70301019C");
    QTest::newRow("bad second header byte") << hex("E0A10500B70301019C");
    QTest::newRow("bad checksum") << hex("E0A20500B70301019D");
    // A length counts at least command, module, address and checksum, so 3 cannot be valid.
    QTest::newRow("length field below 4") << hex("E0A20300B70301019C");
    // FF 00 claims 255 bytes; with the report id and the 4 bytes up to the length field that would
    // need 260 of the report's 257.
    QTest::newRow("length field beyond report") << hex("E0A2FF00B70301019C");
}

void TestSimulatedDsp::rejectsMalformedFrames()
{
    QFETCH(QByteArray, frame);
    DspFixture f;
    QCOMPARE(f.exchange(frame).left(2), hex("EE55"));
    // A refusal alone is not enough: the frame must be counted as bad and leave both the stored
    // value and the channel record as they were.
    QCOMPARE(f.dsp->badFrameCount(), 1);
    QVERIFY(!f.dsp->state().hasValue(3, 1));
    QCOMPARE(f.dsp->state().moduleRecord(3), SimulatedDspState::defaultChannelRecord(3));
}

void TestSimulatedDsp::delimitsFrameByLengthNotByStaleTail()
{
    DspFixture f;
    // The link reuses one report buffer, so a short frame is followed by the
    // tail of a longer earlier one.
    const QByteArray longFrame = hex("E0A20800B7000C000020C184");
    const QByteArray shortFrame = hex("E0A20500B70301019C");
    QByteArray report = outputReport(longFrame);
    // The short frame covers 9 of the long one's 12 bytes, leaving 20 C1 84 behind it. A device
    // that took more than the length field says would read those as part of the frame.
    report.replace(1, shortFrame.size(), shortFrame);
    QVERIFY(f.backend->setOutputReport(
        f.handle, reinterpret_cast<const std::uint8_t*>(report.constData()), int(report.size())));
    QCOMPARE(f.readReply().left(2), hex("EEBB"));
    QCOMPARE(f.dsp->receivedFrames().value(0), shortFrame);
    QCOMPARE(f.dsp->state().value(3, 1), hex("01"));
}

void TestSimulatedDsp::reassemblesModeFile_data()
{
    QTest::addColumn<int>("size");
    // 22 chunks of 128 are 2816 bytes, and 47 more make 2863.
    QTest::newRow("mode file, 22 full chunks and 47") << 2863;
    QTest::newRow("two full chunks") << 256;
    // The last chunk carries 3 bytes and its flag, 4 in all, just like a size write to the same
    // address. Only the upload in progress tells them apart.
    QTest::newRow("last chunk of 3, same size as a size write") << 131;
    QTest::newRow("empty") << 0;
}

// Announces the size, sends the file in chunks of up to 128 bytes, and compares what the device
// put together. With size 0 the loop does not run, and the size write alone completes the upload.
void TestSimulatedDsp::reassemblesModeFile()
{
    QFETCH(int, size);
    DspFixture f;
    QByteArray file = patterned(size, 3);
    if (size >= 5)
        file.replace(0, 5, "US003");

    QCOMPARE(f.exchange(simframe::buildFrame(0xB7, 0, 5, le32(quint32(size)))).left(2), hex("EEBB"));
    int pos = 0;
    while (pos < size) {
        const int count = qMin(128, size - pos);
        // With 256 bytes the chunk at 128 already reaches the end, so a full chunk can be the last
        // and no empty one follows.
        const bool last = pos + 128 >= size;
        QCOMPARE(f.exchange(modeFileChunk(last, file.mid(pos, count))).left(2), hex("EEBB"));
        pos += count;
        QCOMPARE(f.dsp->state().modeFileInProgress(), !last);
    }
    QCOMPARE(f.dsp->state().modeFileUploads(), 1);
    QCOMPARE(f.dsp->state().lastModeFile(), file);
    // Five leading bytes come before the channel records of 238 bytes each, so channel 7 starts at
    // 5 + 238 * 6 = 1433.
    if (size == SimulatedDspState::kModeFileBytes) {
        // A complete mode file becomes the channel records the device reports.
        for (int c : { 1, 7, 12 })
            QCOMPARE(f.exchange(simframe::buildFrame(0xB0, 0, 4, QByteArray(1, char(c)))).mid(7, 238),
                file.mid(5 + 238 * (c - 1), 238));
    }
}

void TestSimulatedDsp::refusesModeFileChunksOutOfOrder()
{
    DspFixture f;
    // A chunk with no size written first.
    QCOMPARE(f.exchange(modeFileChunk(false, patterned(128, 1))).left(2), hex("EE55"));
    // A chunk that overruns the announced size aborts the upload.
    QCOMPARE(f.exchange(simframe::buildFrame(0xB7, 0, 5, le32(100))).left(2), hex("EEBB"));
    // 128 bytes against the 100 announced. The refusal also ends the upload, so the next attempt
    // has to begin with a new size write.
    QCOMPARE(f.exchange(modeFileChunk(false, patterned(128, 1))).left(2), hex("EE55"));
    QVERIFY(!f.dsp->state().modeFileInProgress());
    // A last chunk that ends short of the size does not count as an upload.
    QCOMPARE(f.exchange(simframe::buildFrame(0xB7, 0, 5, le32(200))).left(2), hex("EEBB"));
    // Marked as last after 100 of the 200 bytes announced.
    QCOMPARE(f.exchange(modeFileChunk(true, patterned(100, 1))).left(2), hex("EE55"));
    // More than the device's buffer.
    QCOMPARE(f.exchange(simframe::buildFrame(0xB7, 0, 5, le32(12801))).left(2), hex("EE55"));
    QCOMPARE(f.dsp->state().modeFileUploads(), 0);
}

// Reads all six images in chunks and rebuilds the archive from them, then writes six new images in
// the same way. Modes count from 1, so image n starts at 6187 * (n - 1) in the joined data.
void TestSimulatedDsp::servesAndStoresArchiveImages()
{
    DspFixture f;
    const QByteArray expected = f.dsp->state().archive();
    // Six images of 6187 bytes are 37122; the other 128 are the archive's header.
    QCOMPARE(expected.size(), 37250);

    // The header is not among the chunks read, so it starts as zeros here and has to equal the one
    // archive() produces.
    QByteArray exported(SimulatedDspState::kArchiveHeaderBytes, '\0');
    int reads = 0;
    for (int mode = 1; mode <= 6; ++mode) {
        for (int start = 0; start < 6187; start += 240) {
            // The last chunk of an image starts at 6000 and holds the remaining 187 bytes.
            const int length = qMin(240, 6187 - start);
            const QByteArray header = archiveHeader(start, length, mode);
            const QByteArray reply = f.exchange(simframe::buildFrame(0xB0, 0, 241, header));
            // The reply repeats the 6 header bytes at offset 7, and the image data follows at 13.
            // With 240 bytes of data the reply is 254 bytes long, which with the 3 in front fills
            // the report of 257.
            QCOMPARE(reply.mid(7, 6), header);
            exported.append(reply.mid(13, length));
            ++reads;
        }
    }
    // Each image takes 26 reads, 25 full ones and a short one, and there are six images.
    QCOMPARE(reads, 156);
    QCOMPARE(exported, expected);

    const QByteArray incoming = patterned(6 * 6187, 9);
    for (int mode = 1; mode <= 6; ++mode) {
        for (int start = 0; start < 6187; start += 240) {
            const int length = qMin(240, 6187 - start);
            const QByteArray data = incoming.mid(6187 * (mode - 1) + start, length);
            QCOMPARE(f.exchange(simframe::buildFrame(0xB7, 0, 241, archiveHeader(start, length, mode) + data))
                         .left(2),
                hex("EEBB"));
        }
    }
    for (int mode = 1; mode <= 6; ++mode)
        QCOMPARE(f.dsp->state().archiveImage(mode), incoming.mid(6187 * (mode - 1), 6187));
}

void TestSimulatedDsp::refusesBadArchiveChunks_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("read of mode 0") << simframe::buildFrame(0xB0, 0, 241, archiveHeader(0, 240, 0));
    QTest::newRow("read of mode 7") << simframe::buildFrame(0xB0, 0, 241, archiveHeader(0, 240, 7));
    // The chunk would end at 6240, past the 6187 bytes of an image.
    QTest::newRow("read past the image") << simframe::buildFrame(0xB0, 0, 241, archiveHeader(6000, 240, 1));
    // One byte more than the 240 that fit in a reply.
    QTest::newRow("read of 241 bytes") << simframe::buildFrame(0xB0, 0, 241, archiveHeader(0, 241, 1));
    QTest::newRow("read without header") << simframe::buildFrame(0xB0, 0, 241, QByteArray());
    QTest::newRow("write with fewer data than its length")
        << simframe::buildFrame(0xB7, 0, 241, archiveHeader(0, 240, 1) + QByteArray(100, 'x'));
}

void TestSimulatedDsp::refusesBadArchiveChunks()
{
    QFETCH(QByteArray, frame);
    DspFixture f;
    // Kept for comparison, because a refused chunk must not leave part of its data behind.
    const QByteArray before = f.dsp->state().archive();
    QCOMPARE(f.exchange(frame).left(2), hex("EE55"));
    QCOMPARE(f.dsp->state().archive(), before);
}

void TestSimulatedDsp::firmwareVersionIsSettable()
{
    DspFixture f;
    QCOMPARE(f.dsp->firmwareVersion(), QStringLiteral("W357-A-MV372-V1.9-200917-NX2093"));
    QCOMPARE(f.exchange(hex("E0A20400B0000999")).mid(7, 11), QByteArray("W357-A-MV37"));
    f.dsp->setFirmwareVersion(QStringLiteral("V2.0"));
    const QByteArray reply = f.exchange(hex("E0A20400B0000999"));
    // The explicit size 5 takes in the zero byte, which a plain string literal would lose; it
    // shows that the shorter text is terminated.
    QCOMPARE(reply.mid(7, 5), QByteArray("V2.0\0", 5));
    f.dsp->setFirmwareVersion(QString());
    QCOMPARE(int(f.exchange(hex("E0A20400B0000999")).at(7)), 0);
}

void TestSimulatedDsp::factoryResetRestoresDefaults()
{
    DspFixture f;
    // Mutes channel 3 so that the reset has something to undo; without this the final comparison
    // would pass on a fresh device.
    f.exchange(hex("E0A20500B70301019C"));
    const QByteArray reset = simframe::buildFrame(0xB7, 0, 1, hex("CC"));
    QCOMPARE(f.exchange(reset).left(2), hex("EEBB"));
    QCOMPARE(f.dsp->state().moduleRecord(3), SimulatedDspState::defaultChannelRecord(3));
}

void TestSimulatedDsp::faultSilentAndAnswerOnKthSend()
{
    DspFixture f;
    const QByteArray status = hex("E0A20400B00015A5");
    f.dsp->setSilent(true);
    QVERIFY(f.exchange(status, 20).isEmpty());
    // A silent device still receives and records the frame; just the answer is withheld.
    QCOMPARE(f.dsp->receivedFrames().size(), 1);
    f.dsp->setSilent(false);

    // The answer comes on the third send in a row of the same frame, and the count then starts
    // over, which the second round shows.
    f.dsp->setAnswerOnSend(3);
    for (int round = 0; round < 2; ++round) {
        QVERIFY(f.exchange(status, 15).isEmpty());
        QVERIFY(f.exchange(status, 15).isEmpty());
        QCOMPARE(f.exchange(status).left(2), hex("E0A2"));
    }
    // A different frame restarts the count.
    QVERIFY(f.exchange(status, 15).isEmpty());
    // Three sends in all, but no frame was sent three times in a row, so none is answered. A plain
    // count of sends would have answered the last one.
    QVERIFY(f.exchange(hex("E0A20500B7000311AB"), 15).isEmpty());
    QVERIFY(f.exchange(status, 15).isEmpty());
}

void TestSimulatedDsp::faultLatency()
{
    DspFixture f;
    // The delay has to be longer than the first read's 10 ms and is then waited out in short
    // reads, with 5 s as the limit.
    f.dsp->setLatencyMs(80);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(f.send(hex("E0A20400B00015A5")));
    QVERIFY(f.readReply(10).isEmpty());
    QByteArray reply;
    while (reply.isEmpty() && timer.elapsed() < 5000)
        reply = f.readReply(10);
    QCOMPARE(reply.left(2), hex("E0A2"));
    // Five milliseconds of slack below the 80 set, for the grain of the clocks.
    QVERIFY(timer.elapsed() >= 75);
}

void TestSimulatedDsp::faultRefusals()
{
    DspFixture f;
    f.dsp->setRefusing(true);
    QCOMPARE(f.exchange(hex("E0A20500B7000311AB")).left(2), hex("EE55"));
    // The refused link request must not have linked the device.
    QVERIFY(!f.dsp->state().isLinked());
    f.dsp->clearRefusals();
    // Refuses a single address: 21 is the 15 in the status read, so the link request to address 3
    // goes through again.
    f.dsp->refuseAt(0, 21);
    QCOMPARE(f.exchange(hex("E0A20400B00015A5")).left(2), hex("EE55"));
    QCOMPARE(f.exchange(hex("E0A20500B7000311AB")).left(2), hex("EEBB"));
    QVERIFY(f.dsp->state().isLinked());
}

void TestSimulatedDsp::faultClaimedLength_data()
{
    QTest::addColumn<int>("claimed");
    QTest::newRow("shorter than the reply") << 3;
    QTest::newRow("longer than the report holds") << 300;
    QTest::newRow("longer than any reply buffer") << 1100;
}

void TestSimulatedDsp::faultClaimedLength()
{
    QFETCH(int, claimed);
    DspFixture f;
    f.dsp->setClaimedLength(claimed);
    QVERIFY(f.send(hex("E0A20500B7000311AB")));
    // Takes the whole report, since readReply would cut the data by the very claim under test.
    const QByteArray report = f.readReport();
    QCOMPARE(report.size(), 257);
    QCOMPARE(int(std::uint8_t(report.at(0))), 0);
    // The claim goes out low byte first, so 1100 is 4C 04, while the report keeps its size and the
    // real reply its place at offset 3.
    QCOMPARE(std::uint8_t(report.at(1)) | (std::uint8_t(report.at(2)) << 8), claimed);
    QCOMPARE(report.mid(3, 2), hex("EEBB"));
}

void TestSimulatedDsp::faultUnsolicitedReport()
{
    DspFixture f;
    // Queued without a request, so the bytes come back exactly as given, and the second read finds
    // nothing more.
    f.dsp->injectUnsolicitedReply(hex("E0A20500B00015AA02"));
    QCOMPARE(f.readReply(), hex("E0A20500B00015AA02"));
    QVERIFY(f.readReply(10).isEmpty());
}

void TestSimulatedDsp::faultUnplugFailsEveryCall()
{
    DspFixture f;
    QVERIFY(f.send(hex("E0A20400B00015A5")));
    f.backend->unplug(f.dsp);
    QVERIFY(f.readReport(10).isEmpty()); // the pending reply went with the device
    // From here on each call a host might still make on the old handle or path has to fail, and
    // not wait or reach the device that left.
    QVERIFY(!f.send(hex("E0A20400B00015A5")));
    std::uint16_t vid = 0;
    QVERIFY(!f.backend->attributes(f.handle, &vid, nullptr));
    const std::uint8_t feature[2] = { 0, 1 };
    QVERIFY(!f.backend->setFeatureReport(f.handle, feature, 2));
    QVERIFY(f.backend->enumerate().isEmpty());
    QCOMPARE(
        f.backend->open(f.dsp->info().path, platform::HidAccess::ReadWrite), platform::kInvalidHidHandle);
    f.backend->close(f.handle);
    QCOMPARE(f.backend->openHandleCount(), 0);
}

void TestSimulatedDsp::strictByItsOwnTable_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("strictRefuses");

    // Both helpers build well-formed frames, so a refusal comes from the address, the size or the
    // direction and not from the framing.
    const auto write = [](int module, int address, const QByteArray& payload) {
        return simframe::buildFrame(
            simframe::kCommandWrite, std::uint8_t(module), std::uint8_t(address), payload);
    };
    const auto read = [](int module, int address, const QByteArray& payload = QByteArray()) {
        return simframe::buildFrame(
            simframe::kCommandRead, std::uint8_t(module), std::uint8_t(address), payload);
    };
    // What the host sends, in the sizes the device knows.
    QTest::newRow("channel gain, 4 bytes") << write(3, 3, floatBytes(-6.0f)) << false;
    // The size alone does not decide: the same single byte is taken at address 48 and refused at
    // 39 further down.
    QTest::newRow("speaker type at address 48") << write(3, 48, hex("02")) << false;
    QTest::newRow("crossover record") << write(7, 5, QByteArray(6, '\1')) << false;
    QTest::newRow("band with its 8 zero bytes") << write(7, 38, QByteArray(14, '\0')) << false;
    QTest::newRow("routing row") << write(12, 0, QByteArray(28, '\0')) << false;
    QTest::newRow("link matrix") << write(0, 33, QByteArray(24, '\0')) << false;
    QTest::newRow("noise auto, no payload") << write(0, 24, QByteArray()) << false;
    QTest::newRow("tone record") << write(35, 2, QByteArray(6, '\0')) << false;
    QTest::newRow("echo delay, 2 bytes") << write(192, 2, le16(300)) << false;
    QTest::newRow("module read") << read(0, 4, hex("05")) << false;
    QTest::newRow("status read") << read(0, 21) << false;
    // What a panel sending to the wrong place would send.
    QTest::newRow("gain as one byte") << write(3, 3, hex("01")) << true;
    QTest::newRow("speaker type at address 39") << write(3, 39, hex("02")) << true;
    // Six bytes suit the crossover at address 5, but address 8 is a band, which takes 14.
    QTest::newRow("crossover record to a band address") << write(3, 8, QByteArray(6, '\1')) << true;
    QTest::newRow("master volume as 2 bytes") << write(0, 12, le16(1)) << true;
    QTest::newRow("address without meaning") << write(0, 10, hex("01")) << true;
    QTest::newRow("unknown module 13") << write(13, 1, hex("01")) << true;
    QTest::newRow("unknown module 36") << write(36, 0, QByteArray(6, '\0')) << true;
    // Address 21 can be read but not written; for address 12, two rows further down, it is the
    // other way round.
    QTest::newRow("write to a read-only address") << write(0, 21, hex("01")) << true;
    QTest::newRow("read of an unknown address") << read(0, 100) << true;
    QTest::newRow("read of a write-only address") << read(0, 12) << true;
}

void TestSimulatedDsp::strictByItsOwnTable()
{
    QFETCH(QByteArray, frame);
    QFETCH(bool, strictRefuses);

    DspFixture f;
    const QByteArray strictReply = f.exchange(frame);
    QCOMPARE(strictReply.left(2) == hex("EE55"), strictRefuses);
    // Strict checking is on in a new device, as nothing here turns it on. The count must also stay
    // 0 for the frames it accepts.
    QCOMPARE(f.dsp->strictRefusalCount(), strictRefuses ? 1 : 0);
    if (strictRefuses) {
        QCOMPARE(f.dsp->strictRefusals().front().frame, frame);
        QVERIFY(!f.dsp->strictRefusals().front().reason.isEmpty());
    }

    // Lenient, the same frame is answered as well as the device can.
    DspFixture lenient;
    lenient.dsp->setStrict(false);
    QVERIFY(lenient.exchange(frame).left(2) != hex("EE55"));
    QCOMPARE(lenient.dsp->strictRefusalCount(), 0);
}

void TestSimulatedDsp::modeSlotsSaveAndRecall()
{
    DspFixture f;
    const auto gainWrite
        = [](float dB) { return simframe::buildFrame(simframe::kCommandWrite, 3, 3, floatBytes(dB)); };
    // The high bit of the code chooses between saving and recalling: 0x83 stores into mode 3, 0x03
    // brings mode 3 back. Three zero bytes fill the payload to four.
    const auto slotWrite = [](int code) {
        return simframe::buildFrame(
            simframe::kCommandWrite, 0, 6, QByteArray(1, char(code)) + QByteArray(3, '\0'));
    };
    const QByteArray readCh3 = hex("E0A20500B000040397");

    QCOMPARE(f.exchange(gainWrite(-4.5f)).left(2), hex("EEBB"));
    QCOMPARE(f.exchange(slotWrite(0x83)).left(2), hex("EEBB")); // save into mode 3
    // Changed after the save, so the live record and the slot differ, and the recall below has a
    // visible effect.
    QCOMPARE(f.exchange(gainWrite(2.0f)).left(2), hex("EEBB"));
    QCOMPARE(floatAt(f.exchange(readCh3), 7 + 30), 2.0f);
    // The first argument is the mode slot, the second the channel; both happen to be 3 here.
    QCOMPARE(floatAt(f.dsp->state().modeSlotRecord(3, 3), 30), -4.5f);

    QCOMPARE(f.exchange(slotWrite(0x03)).left(2), hex("EEBB")); // recall mode 3
    QCOMPARE(floatAt(f.exchange(readCh3), 7 + 30), -4.5f);
    QCOMPARE(int(f.exchange(hex("E0A20500B000040094")).at(7 + 6)), 3); // the mode playing

    // A slot never saved into holds the factory records.
    QCOMPARE(f.exchange(slotWrite(0x05)).left(2), hex("EEBB"));
    QCOMPARE(f.exchange(readCh3).mid(7, 238), SimulatedDspState::defaultChannelRecord(3));
}

void TestSimulatedDsp::claimedLengthOnOneAddress()
{
    DspFixture f;
    f.dsp->setClaimedLengthAt(0, 21, 2);
    QVERIFY(f.send(hex("E0A20400B00015A5")));
    // The claim of 2 makes readReply cut the status reply to its first two bytes.
    QCOMPARE(f.readReply(), hex("E0A2"));
    QCOMPARE(f.exchange(hex("E0A20500B7000311AB")).left(2), hex("EEBB"));
    // An acknowledgement from another address keeps its true length, so the false claim stayed
    // with module 0, address 21.
    QVERIFY(f.exchange(hex("E0A20500B7000311AB")).size() > 2);
}

QTEST_GUILESS_MAIN(TestSimulatedDsp)
#include "test_simulated_dsp.moc"
