/*
 * Drives archive export and import through the executor against a simulated device and checks the
 * frames sent, the results reported and the bytes left in files and device. Each test starts a
 * transfer with run(), lets the wire run until waitForEnd() sees a negative progress value, then
 * inspects m_wire->sent() and m_results. Failures are injected through two hooks on the wire:
 * statusFor changes how an exchange ends, rewriteReply changes what comes back. A hook must be set
 * before run(). The executor is started anew for each test row, while m_dir and the files in it
 * last for the whole class.
 */
#include "config/GlobalXMLConfiguration.h"
#include "device/AttributeTable.h"
#include "device/DeviceTiming.h"
#include "device/ModeFileLayout.h"
#include "device/ReplyDispatch.h"
#include "device/SystemMessages.h"
#include "device/VirtualDeviceTQ815Executor.h"
#include "support_DspWire.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

constexpr int kWrite = 0xB7;
constexpr int kRead = 0xB0;
constexpr int kChunksPerImage = 26; // 25 of 240 bytes and one of 187
// Six modes of 26 chunks make 156. One image is 25 * 240 + 187 = 6187 bytes, so the six images
// together hold 37122.
constexpr int kChunks = kArchiveModes * kChunksPerImage;

bool isChunk(const QByteArray& frame, int command)
{
    // Module 0, address 241 is where the attribute table puts ATTR_ARCHIVE_CHUNK. Reads and writes
    // share that address, so the command byte alone tells an export chunk from an import chunk.
    return isFrameFor(frame, command, 0, 241);
}

bool isMute(const QByteArray& frame, int value)
{
    // The payload must be exactly one byte. A frame to the same address with a longer payload does
    // not count as a mute.
    return isFrameFor(frame, kWrite, 0, 13) && payloadOf(frame) == QByteArray(1, char(value));
}

// An archive whose images differ from the simulated device's own.
QByteArray archiveFile()
{
    // The header stays zero because the round trip compares whole files, header included, although
    // the chunks carry image data only.
    QByteArray file(kArchiveFileHeaderBytes, '\0');
    for (int m = 1; m <= kArchiveModes; ++m)
        for (int i = 0; i < kArchiveImageBytes; ++i)
            file.append(static_cast<char>((m * 101 + i * 13 + (i >> 7)) & 0xFF));
    return file;
}

} // namespace

class TestArchive : public ExecutorFixture
{
    Q_OBJECT

    QTemporaryDir m_dir;

    void run(int funcId, const QString& path)
    {
        m_executor->on_systemFunc(makePathRequest(funcId, path), false);
    }

    // Collects the values in the order they were reported, from all results since the executor was
    // started. A test that runs two transfers of one kind gets both sequences joined together.
    QVector<int> progress(int resultId) const
    {
        QVector<int> out;
        for (const SystemData* r : m_results)
            if (r->funcId == resultId)
                out.push_back(r->intArg());
        return out;
    }

    QStringList savedPaths() const
    {
        QStringList out;
        for (const SystemData* r : m_results)
            if (r->funcId == SYSTEM_RESULT_FILE_SAVED)
                out << requestPath(*r);
        return out;
    }

    // A transfer ends with a negative value: -1 for success, -2 for failure. Since both end the
    // wait, a test has to check afterwards which one came. Just the newest value counts, so a
    // second transfer of the same kind is seen as running once its own first value has been
    // recorded.
    bool waitForEnd(int resultId)
    {
        return m_wire->runUntil([this, resultId] {
            const QVector<int> p = progress(resultId);
            return !p.isEmpty() && p.last() < 0;
        });
    }

    QVector<QByteArray> frames(const std::function<bool(const QByteArray&)>& keep) const
    {
        QVector<QByteArray> out;
        for (const auto& s : m_wire->sent())
            if (keep(s.frame))
                out.push_back(s.frame);
        return out;
    }

    // Checks that progress starts at 0, does not fall and stays within the ceiling, then closes
    // with the given end code. A failing check returns from this helper only: the test is marked
    // as failed, but its caller goes on.
    static void verifyMonotone(const QVector<int>& values, int last, int ceiling)
    {
        QVERIFY(!values.isEmpty());
        QCOMPARE(values.first(), 0);
        QCOMPARE(values.last(), last);
        // The loop stops before the last value, since the end code is negative and would break the
        // rising order.
        for (int i = 1; i + 1 < values.size(); ++i) {
            QVERIFY(values[i] >= values[i - 1]);
            QVERIFY(values[i] <= ceiling);
        }
    }

    // The 156 chunk headers of a whole transfer, in order.
    static void verifyChunkPlan(const QVector<QByteArray>& chunks)
    {
        // The count has to be checked first, because the loop indexes chunks without looking at
        // its size.
        QCOMPARE(chunks.size(), kChunks);
        for (int k = 0; k < kChunks; ++k) {
            const QByteArray p = payloadOf(chunks[k]);
            const auto header
                = ArchiveChunk::fromHeader(reinterpret_cast<const unsigned char*>(p.constData()));
            // Chunk 25 is the last of mode 1: it starts at 6000 and takes 187 bytes, ending at
            // 6187. Chunk 26 is then mode 2, start 0.
            const int indexInImage = k % kChunksPerImage;
            QCOMPARE(header.mode, k / kChunksPerImage + 1);
            QCOMPARE(header.start, 240 * indexInImage);
            QCOMPARE(header.length, indexInImage == kChunksPerImage - 1 ? 187 : 240);
            QCOMPARE(header.imageSize, kArchiveImageBytes);
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Qt calls this once, ahead of the first init(), so the configuration and the timing are
        // in place before an executor is started.
        xmlConfiguration.XMLInit1(QStringLiteral(":/res/xml/K905_460.xml"));
        deviceTiming().coalesceMs = 1;
    }

    // Qt calls init() and cleanup() around each data row too, so frames and results recorded by
    // one row are not seen by the next.
    void init() { startExecutor(); }
    void cleanup() { stopExecutor(); }

    void chunkPlanCoversEveryImage()
    {
        ArchiveChunk chunk;
        // A default-constructed chunk is already the first of the plan, so the count starts at 1
        // and the byte sum at its length. The loop then ends when nextArchiveChunk() has no
        // successor to give.
        int count = 1;
        int bytes = chunk.length;
        while (const auto next = nextArchiveChunk(chunk)) {
            QVERIFY(next->liesInImage());
            QCOMPARE(next->fileOffset(), chunk.fileOffset() + chunk.length); // no gap, no overlap
            chunk = *next;
            bytes += chunk.length;
            ++count;
        }
        QCOMPARE(count, kChunks);
        QCOMPARE(bytes, kArchiveDataBytes);
        // The chunks join without gaps and add up to kArchiveDataBytes, so ending exactly at the
        // file's end also fixes where the first one begins: right behind the bytes that are not
        // image data.
        QCOMPARE(chunk.fileOffset() + chunk.length, kArchiveFileBytes);
    }

    void progressValue_data()
    {
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("value");
        QTest::newRow("start") << 0 << 37122 << 0;
        // 36935 is 37122 - 187, the state before the last chunk has arrived. 36935 * 100 / 37122
        // is about 99.5 and must come out as 99, so an export still waiting for data does not show
        // 100.
        QTest::newRow("last read of an export") << 36935 << 37122 << 99;
        QTest::newRow("all") << 37122 << 37122 << 100;
        // The end codes pass through unchanged instead of being scaled. A total of 0 gives 0
        // rather than a division by zero.
        QTest::newRow("finished") << -1 << -1 << -1;
        QTest::newRow("failed") << -2 << -2 << -2;
        QTest::newRow("no total") << 10 << 0 << 0;
    }

    void progressValue()
    {
        QFETCH(int, done);
        QFETCH(int, total);
        QFETCH(int, value);
        // The leading :: is needed, since inside the class the plain name means this test slot and
        // not the function under test.
        QCOMPARE(::progressValue(done, total), value);
    }

    void exportThenImportRoundTrips()
    {
        const QString exported = m_dir.filePath("export.arc");
        // Taken before the export starts, so the file is compared with what the device held at
        // that moment.
        const QByteArray deviceArchive = m_wire->dsp->state().archive();
        QCOMPARE(deviceArchive.size(), kArchiveFileBytes);

        run(SYSTEM_FUNC_EXPORT_ARCHIVE, exported);
        QVERIFY(waitForEnd(SYSTEM_RESULT_EXPORT_PROGRESS));
        QCOMPARE(readBytes(exported), deviceArchive);
        QCOMPARE(savedPaths(), QStringList { exported });
        // A chunk read waits long for its first answer too: a copy sent
        // while a slow device still answers the first costs a late answer.
        for (const DspWire::Sent& s : m_wire->sent())
            if (isChunk(s.frame, kRead))
                QVERIFY(s.longWindow);
        verifyChunkPlan(frames([](const QByteArray& f) { return isChunk(f, kRead); }));
        verifyMonotone(progress(SYSTEM_RESULT_EXPORT_PROGRESS), -1, 99);
        // One value for each of the 156 chunks plus the closing -1 gives 157.
        QCOMPARE(progress(SYSTEM_RESULT_EXPORT_PROGRESS).size(), kChunks + 1);

        // Import a different archive, then export it again: the same bytes.
        const QString source = m_dir.filePath("import.arc");
        const QByteArray file = archiveFile();
        QVERIFY(writeBytes(source, file));
        // The wire still lists the frames of the first export. Remembering their number lets mid()
        // below cut out the import's own frames, with the mute at index 0.
        const int sentBefore = m_wire->sent().size();
        run(SYSTEM_FUNC_IMPORT_ARCHIVE, source);
        QVERIFY(waitForEnd(SYSTEM_RESULT_IMPORT_PROGRESS));
        // The end of the progress and SYSTEM_RESULT_TRANSFER_DONE are separate results, so the
        // second is waited for on its own before the frames are examined.
        QVERIFY(m_wire->runUntil([this] {
            for (const SystemData* r : m_results)
                if (r->funcId == SYSTEM_RESULT_TRANSFER_DONE)
                    return true;
            return false;
        }));
        m_wire->settle();

        QCOMPARE(m_wire->dsp->state().archive(), file);
        const QVector<DspWire::Sent> sent = m_wire->sent().mid(sentBefore);
        // The import's frames have a fixed order: mute at 0, chunks at 1 to 156, mute lifted at
        // 157, device read at 158. The mute has to come before the first chunk and may be lifted
        // only after the last one.
        QVERIFY(isMute(sent[0].frame, 1));
        QVERIFY(!sent[0].longWindow);
        QVector<QByteArray> writes;
        for (int i = 1; i <= kChunks; ++i) {
            writes.push_back(sent[i].frame);
            // Each chunk carries data the device must not take twice.
            QVERIFY(sent[i].longWindow);
        }
        verifyChunkPlan(writes);
        QVERIFY(isMute(sent[kChunks + 1].frame, 0));
        QVERIFY(isFrameFor(sent[kChunks + 2].frame, kRead, 0, 240)); // read of the whole device
        QCOMPARE(m_wire->dsp->state().value(0, 13), QByteArray(1, '\0'));
        verifyMonotone(progress(SYSTEM_RESULT_IMPORT_PROGRESS), -1, 100);
        // At most one chunk is under way at a time; the next one waits until the one before it has
        // been answered.
        QCOMPARE(m_wire->maxInFlight(ATTR_ARCHIVE_CHUNK), 1);

        const QString again = m_dir.filePath("again.arc");
        run(SYSTEM_FUNC_EXPORT_ARCHIVE, again);
        QVERIFY(waitForEnd(SYSTEM_RESULT_EXPORT_PROGRESS));
        // Reading the archive back over the wire shows that an export returns what the import
        // stored, not merely that the simulated device's state was changed.
        QCOMPARE(readBytes(again), file);
    }

    void importRefusesOtherSizes_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: no file
        const QByteArray file = archiveFile();
        QTest::newRow("no such file") << QByteArray();
        // An empty but non-null array: QByteArray("") makes the test write a file of no bytes,
        // while the null QByteArray() of the row above makes it write none.
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("header only") << file.left(kArchiveFileHeaderBytes);
        QTest::newRow("one byte short") << file.left(kArchiveFileBytes - 1);
        QTest::newRow("one byte long") << file + QByteArray(1, '\x7F');
    }

    void importRefusesOtherSizes()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.arc");
        if (!content.isNull())
            QVERIFY(writeBytes(path, content));
        const QByteArray before = m_wire->dsp->state().archive();
        run(SYSTEM_FUNC_IMPORT_ARCHIVE, path);
        m_wire->settle();
        // The list holds -2 and nothing else. The size is thus refused before a first 0 is
        // reported, and the device is left untouched.
        QCOMPARE(progress(SYSTEM_RESULT_IMPORT_PROGRESS), QVector<int> { -2 });
        QCOMPARE(m_wire->sent().size(), 0); // no mute, no chunk
        QCOMPARE(m_wire->dsp->state().archive(), before);
    }

    // Any chunk left unacknowledged, the last one included, fails the import
    // and lifts the mute; nothing more goes out for the archive.
    void importFailsOnAnyLostChunk_data()
    {
        QTest::addColumn<int>("failAt"); // index among the chunk writes
        QTest::addColumn<int>("status"); // 0: the device refuses it
        QTest::newRow("first refused") << 0 << 0;
        QTest::newRow("mid-import refused") << 77 << 0;
        // All 156 chunks have gone out by then, yet the import must still end in -2: sending the
        // last chunk is not enough, it has to be acknowledged.
        QTest::newRow("last refused") << kChunks - 1 << 0;
        QTest::newRow("mid-import timed out") << 40 << int(COMMUNICATION_ERROR_TIMEOUT);
        QTest::newRow("mid-import flushed") << 40 << int(COMMUNICATION_ERROR_FLUSHED);
    }

    void importFailsOnAnyLostChunk()
    {
        QFETCH(int, failAt);
        QFETCH(int, status);
        const QString path = m_dir.filePath("refused.arc");
        QVERIFY(writeBytes(path, archiveFile()));
        int chunkWrites = 0;
        m_wire->statusFor = [&](const DspWire::Sent& s, int) {
            // The counter moves on for chunk writes only, because || skips its right side for
            // other frames. The mute sent first therefore does not shift failAt.
            if (!isChunk(s.frame, kWrite) || chunkWrites++ != failAt)
                return 0;
            if (status == 0) {
                // Here the exchange itself succeeds and the simulated device answers with a
                // refusal. The other rows return a status instead, so the exchange ends without a
                // usable answer.
                m_wire->dsp->refuseAt(0, 241);
                return 0;
            }
            return status;
        };
        run(SYSTEM_FUNC_IMPORT_ARCHIVE, path);
        QVERIFY(waitForEnd(SYSTEM_RESULT_IMPORT_PROGRESS));
        m_wire->settle();

        QCOMPARE(progress(SYSTEM_RESULT_IMPORT_PROGRESS).last(), -2);
        QVERIFY(!progress(SYSTEM_RESULT_IMPORT_PROGRESS).contains(-1));
        // The failing chunk is sent once and no other follows it: with failAt 77, chunks 0 to 77
        // make 78 frames.
        QCOMPARE(frames([](const QByteArray& f) { return isChunk(f, kWrite); }).size(), failAt + 1);
        const QVector<DspWire::Sent> sent = m_wire->sent();
        QVERIFY(isMute(sent.first().frame, 1));
        // Lifting the mute is the very last frame, so the read of the whole device that follows a
        // good import is not sent after a failed one.
        QVERIFY(isMute(sent.last().frame, 0));
        QCOMPARE(m_wire->dsp->state().value(0, 13), QByteArray(1, '\0'));
    }

    // A reply that does not carry the chunk asked for fails the export
    // before a byte of it is copied; no file is written.
    void exportFailsOnWrongReply_data()
    {
        QTest::addColumn<int>("at"); // index among the chunk reads
        QTest::addColumn<int>("headerByte"); // -1: none changed
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("cut"); // bytes cut off the reply's end
        QTest::addColumn<bool>("refuse");
        // The chunk header holds the start in bytes 0 and 1, the length in 2, the image size in 3
        // and 4 and the mode in 5, low byte first. Read 3 starts at 720, or 0x02D0; changing the
        // low byte to 0x10 makes it 0x0210, which is 528.
        QTest::newRow("start moved") << 3 << 0 << 0x10 << 0 << false;
        QTest::newRow("longer than asked") << 3 << 2 << 250 << 0 << false;
        // Read 25 starts at 6000. A length of 240 would end at 6240, beyond the 6187 bytes of the
        // image, although 240 is a valid length for other chunks.
        QTest::newRow("past the image end") << 25 << 2 << 240 << 0 << false;
        QTest::newRow("mode 0") << 3 << 5 << 0 << 0 << false;
        QTest::newRow("mode 7") << 3 << 5 << 7 << 0 << false;
        QTest::newRow("another mode") << 3 << 5 << 2 << 0 << false;
        // 6187 is 0x182B, so a low byte of 0x2C claims an image of 6188 bytes, one too many.
        QTest::newRow("other image size") << 3 << 3 << 0x2C << 0 << false;
        QTest::newRow("data cut short") << 3 << -1 << 0 << 10 << false;
        QTest::newRow("header cut") << 3 << -1 << 0 << 245 << false;
        QTest::newRow("refused") << 3 << -1 << 0 << 0 << true;
    }

    void exportFailsOnWrongReply()
    {
        QFETCH(int, at);
        QFETCH(int, headerByte);
        QFETCH(int, value);
        QFETCH(int, cut);
        QFETCH(bool, refuse);
        int reads = 0;
        m_wire->rewriteReply = [&](const DspWire::Sent& s, const QByteArray& reply) {
            if (!isChunk(s.frame, kRead) || reads++ != at)
                return reply;
            if (refuse)
                return QByteArray::fromHex("EE550000000000");
            QByteArray bad = reply;
            if (headerByte >= 0) {
                // The payload begins at byte 7 of the reply, so headerByte counts from the start
                // of the chunk header.
                bad[7 + headerByte] = static_cast<char>(value);
                // Enough data behind the header for the length it claims.
                bad.append(QByteArray(300, '\x5A'));
            }
            bad.chop(cut);
            return bad;
        };
        const QString path = m_dir.filePath("bad-export.arc");
        // The rows share m_dir and this name. Removing the file first makes its absence at the end
        // a result of this export alone.
        QFile::remove(path);
        run(SYSTEM_FUNC_EXPORT_ARCHIVE, path);
        QVERIFY(waitForEnd(SYSTEM_RESULT_EXPORT_PROGRESS));
        m_wire->settle();
        QCOMPARE(progress(SYSTEM_RESULT_EXPORT_PROGRESS).last(), -2);
        QVERIFY(!progress(SYSTEM_RESULT_EXPORT_PROGRESS).contains(-1));
        // The export stops at the bad reply and does not ask again: a fault at read 3 leaves four
        // reads on the wire.
        QCOMPARE(frames([](const QByteArray& f) { return isChunk(f, kRead); }).size(), at + 1);
        QVERIFY(!QFile::exists(path));
    }

    void exportEndsWhenUnanswered_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("timed out") << int(COMMUNICATION_ERROR_TIMEOUT);
        QTest::newRow("flushed") << int(COMMUNICATION_ERROR_FLUSHED);
    }

    void exportEndsWhenUnanswered()
    {
        QFETCH(int, status);
        m_wire->statusFor = [&](const DspWire::Sent& s, int index) {
            // An export sends no mute, so index 10 is the eleventh chunk read. The total of 11
            // frames checked below shows that the read was not repeated and that nothing followed
            // it.
            return isChunk(s.frame, kRead) && index == 10 ? status : 0;
        };
        const QString path = m_dir.filePath("lost.arc");
        QFile::remove(path);
        run(SYSTEM_FUNC_EXPORT_ARCHIVE, path);
        QVERIFY(waitForEnd(SYSTEM_RESULT_EXPORT_PROGRESS));
        m_wire->settle();
        QCOMPARE(progress(SYSTEM_RESULT_EXPORT_PROGRESS).last(), -2);
        QCOMPARE(m_wire->sent().size(), 11);
        QVERIFY(!QFile::exists(path));
    }

    // The file cannot be written: a missing folder, or a disk that fills up
    // halfway through. An earlier file of that name stays as it was and
    // nothing new is left beside it.
    void failedFileWriteIsAFailure_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("missing folder") << QStringLiteral("no/such/dir/x.arc") << false;
        QTest::newRow("full disk, over an earlier file") << QStringLiteral("x.arc") << true;
    }

    void failedFileWriteIsAFailure()
    {
        QFETCH(QString, name);
        QFETCH(bool, fullDisk);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // As long as a real archive but with other content, so both a partly overwritten and a
        // fully replaced file would be noticed.
        const QByteArray before(kArchiveFileBytes, 'e');
        if (fullDisk)
            QVERIFY(writeBytes(path, before));
        {
            // The limit covers the export alone: its object ends with this block, before the file
            // is read back. Half the archive size lets writing begin and then fail midway.
            FileSizeLimit disk(fullDisk ? kArchiveFileBytes / 2 : RLIM_INFINITY);
            QVERIFY(disk.active());
            run(SYSTEM_FUNC_EXPORT_ARCHIVE, path);
            QVERIFY(waitForEnd(SYSTEM_RESULT_EXPORT_PROGRESS));
        }
        // All 156 chunks are still read in both rows, so the failure is one of the file and not of
        // the transfer.
        QCOMPARE(frames([](const QByteArray& f) { return isChunk(f, kRead); }).size(), kChunks);
        QCOMPARE(progress(SYSTEM_RESULT_EXPORT_PROGRESS).last(), -2);
        QVERIFY(!progress(SYSTEM_RESULT_EXPORT_PROGRESS).contains(-1));
        QVERIFY(savedPaths().isEmpty());
        QCOMPARE(QFile::exists(path), fullDisk);
        if (fullDisk) {
            QCOMPARE(readBytes(path), before);
            // Hidden files are listed too, so a temporary file left beside the target would be
            // found whatever its name.
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { name });
        }
    }

    // Hands the executor a chunk reply while no transfer is running. It must neither send a frame
    // nor report a result, not even the -2 that a refusal causes during an import.
    void strayArchiveReplyIsIgnored()
    {
        auto* data = new RequestData;
        data->attrId = ATTR_ARCHIVE_CHUNK;
        data->command = kWrite;
        auto* job = new SystemRequest;
        job->setRequest(data);
        const QByteArray refusal = QByteArray::fromHex("EE550000000000");
        job->setRx(reinterpret_cast<const unsigned char*>(refusal.constData()), refusal.size());
        m_executor->on_recvMsg(job);
        m_wire->settle();
        QCOMPARE(m_wire->sent().size(), 0);
        QCOMPARE(m_results.size(), 0);
    }
};

// This main provides an event loop without a GUI. The moc file has to be included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestArchive)
#include "test_archive.moc"
