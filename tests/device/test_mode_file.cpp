/*
 * Follows a mode file from disk to the simulated device and back to disk. Loading publishes one
 * result per channel record, then sends a size write and the chunks, each waiting for the
 * acknowledge of the one before, and finally reads the whole device back. Saving writes the image
 * carried by the request and sends nothing to the device. The tests drive the executor through
 * on_systemFunc() and let m_wire run the exchange, then examine the frames sent, the results and
 * the device state. Refused files, failed chunks, stray acknowledges, long paths and a full disk
 * each get a test.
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
#include <sys/stat.h>

namespace
{

constexpr int kWrite = 0xB7;
constexpr int kRead = 0xB0;

// Channel c's record: bytes that differ per channel and per offset, with a
// full-range speaker type so the record reads as a real one.
QByteArray channelRecord(int channel)
{
    // Channel 1 starts 31, 34, 37 and channel 2 starts 62, 65, 68, so a record stored under the
    // wrong channel or shifted by a byte does not match. Byte 51 is set after the loop, or the
    // pattern would overwrite it.
    QByteArray r(kModeFileRecordBytes, '\0');
    for (int i = 0; i < r.size(); ++i)
        r[i] = static_cast<char>((channel * 31 + i * 3) & 0xFF);
    r[51] = 6;
    return r;
}

QByteArray modeFileImage()
{
    // The order is the tag, the records from channel 1 upwards, then two zero bytes. The chunk
    // test cuts this same image to find what each frame should hold.
    QByteArray image = modeFileTag();
    for (int c = 1; c <= kModeFileChannels; ++c)
        image.append(channelRecord(c));
    image.append(QByteArray(2, '\0'));
    return image;
}

} // namespace

// m_dir lasts for the whole class, so the tests sharing it use file names of their own. Tests that
// need a name to be free, or list the directory afterwards, make a temporary directory instead.
class TestModeFile : public ExecutorFixture
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The channel records are already in m_results when this returns. The upload goes on only
    // while the wire is run.
    void load(const QString& path)
    {
        m_executor->on_systemFunc(makePathRequest(SYSTEM_FUNC_LOAD_MODE_FILE, path), false);
    }

    int countResults(int id) const
    {
        int n = 0;
        for (const SystemData* r : m_results)
            n += r->funcId == id ? 1 : 0;
        return n;
    }

    // Collects the size write as well as the chunks, since both write attribute 5. The wire's list
    // covers the whole test, so a second load adds to the count of the first.
    QVector<QByteArray> modeFileFrames() const
    {
        QVector<QByteArray> out;
        for (const auto& s : m_wire->sent())
            if (isFrameFor(s.frame, kWrite, 0, 5))
                out.push_back(s.frame);
        return out;
    }

    // Waits for the result that ends the read-back. It returns at once if an earlier one is still
    // in m_results, so call clearResults() before waiting again in the same test.
    bool waitForReadBack()
    {
        return m_wire->runUntil([this] { return countResults(SYSTEM_RESULT_TRANSFER_DONE) > 0; });
    }

private slots:
    // Runs once, before the first init(), so the configuration and the timing are in place when an
    // executor starts. The channel count is checked because the tests expect one record for each
    // channel of the file.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        xmlConfiguration.XMLInit1(QStringLiteral(":/res/xml/K905_460.xml"));
        QCOMPARE(xmlConfiguration.GetDevAttributes(QStringLiteral("460")).Channels, kModeFileChannels);
        deviceTiming().coalesceMs = 1;
    }

    // Qt Test calls these two around every data row as well as every test, so an upload stopped
    // halfway in one row is not carried into the next.
    void init() { startExecutor(); }
    void cleanup() { stopExecutor(); }

    void loadPublishesRecordsThenUploadsAndReadsBack()
    {
        const QString path = m_dir.filePath("preset.bin");
        const QByteArray image = modeFileImage();
        QVERIFY(writeBytes(path, image));

        // The size write is answered only once the first step has run, so
        // nothing but the records can come before the upload starts.
        load(path);
        QCOMPARE(m_results.size(), kModeFileChannels);
        for (int c = 1; c <= kModeFileChannels; ++c) {
            const SystemData* r = m_results[c - 1];
            QCOMPARE(r->funcId, int(SYSTEM_RESULT_MODE_BLOCK));
            QCOMPARE(int(r->channelArg()), c);
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(r->channelRecordArg()), kModeFileRecordBytes),
                channelRecord(c));
        }
        // Each result owns its own copy.
        QVERIFY(m_results[0]->channelRecordArg() != m_results[1]->channelRecordArg());

        QVERIFY(waitForReadBack());
        m_wire->settle();

        const QVector<DspWire::Sent> sent = m_wire->sent();
        // One size write and 23 chunks make 24; one configuration read and 13 module reads make
        // 14.
        QVERIFY(sent.size() >= 24 + 14);
        QCOMPARE(payloadOf(sent[0].frame), QByteArray::fromHex("2F0B0000")); // 2863
        // The size write and the chunks wait long for their first answer:
        // the device must take none of them twice.
        QVERIFY(sent[0].longWindow);
        // Chunk i starts at image offset 128 * (i - 1). Of 2863 bytes, 22 full chunks take 2816,
        // leaving 47 for the last. The first payload byte is a flag, 1 only in the last chunk, so
        // the data is one byte shorter than the payload.
        for (int i = 1; i <= 23; ++i) {
            QVERIFY2(isFrameFor(sent[i].frame, kWrite, 0, 5), qPrintable(QString::number(i)));
            QVERIFY(sent[i].longWindow);
            const QByteArray payload = payloadOf(sent[i].frame);
            const bool last = i == 23;
            QCOMPARE(int(payload[0]), last ? 1 : 0);
            QCOMPARE(payload.size() - 1, last ? 47 : 128);
            QCOMPARE(payload.mid(1), image.mid(128 * (i - 1), payload.size() - 1));
        }
        QCOMPARE(modeFileFrames().size(), 24);
        QCOMPARE(m_wire->maxInFlight(ATTR_MODE_FILE), 1); // each waits for the previous acknowledge
        // Then the whole device: configuration, then modules 0..12.
        QVERIFY(isFrameFor(sent[24].frame, kRead, 0, 240));
        for (int m = 0; m <= kOutputChannelCount; ++m) {
            QVERIFY(isFrameFor(sent[25 + m].frame, kRead, 0, 4));
            QVERIFY(!sent[25 + m].longWindow);
            QCOMPARE(int(payloadOf(sent[25 + m].frame)[0]), m);
        }

        const platform::SimulatedDspState device = m_wire->dsp->state();
        QCOMPARE(device.modeFileUploads(), 1);
        QCOMPARE(device.lastModeFile(), image);
        for (int c = 1; c <= kModeFileChannels; ++c)
            QCOMPARE(device.moduleRecord(c), channelRecord(c));
        // The read-back shows the device holding the file's records.
        int channelRecordsUp = 0;
        // Other replies come up too, and module 0 has no record in the file, so both are passed
        // over. The count after the loop makes sure the comparison really ran for every channel.
        for (const RequestData* up : m_ups) {
            const int m = up->payload[0];
            if (up->replyKind == kReplyRecord && m >= 1 && m <= kModeFileChannels) {
                QCOMPARE(QByteArray(reinterpret_cast<const char*>(recordOfReply(*up)), kModeFileRecordBytes),
                    channelRecord(m));
                ++channelRecordsUp;
            }
        }
        QCOMPARE(channelRecordsUp, kModeFileChannels);
    }

    void refusedFileSendsNothing_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: no file at all; "|": a named pipe
        QTest::addColumn<bool>("directory");
        const QByteArray image = modeFileImage();
        QByteArray wrongTag = image;
        wrongTag[4] = '4';
        // All five tag bytes count. A comparison that stopped at a zero byte, as C strings do,
        // might miss this one.
        QByteArray nulTag = image;
        nulTag[4] = '\0';
        QByteArray lowerTag = image;
        lowerTag[0] = 'u';
        lowerTag[1] = 's';
        QTest::newRow("fifth tag byte not 3") << wrongTag << false;
        QTest::newRow("US00 then zero") << nulTag << false;
        QTest::newRow("lower-case tag") << lowerTag << false;
        // The size must match exactly: one byte less or more is refused even though the tag is
        // right.
        QTest::newRow("one byte short") << image.left(kModeFileBytes - 1) << false;
        QTest::newRow("one byte long") << image + QByteArray(1, '\0') << false;
        QTest::newRow("tag only") << modeFileTag() << false;
        // An empty array is not a null one, so this row creates a file of no bytes, while the next
        // creates nothing.
        QTest::newRow("empty file") << QByteArray("") << false;
        QTest::newRow("no such file") << QByteArray() << false;
        QTest::newRow("a directory") << QByteArray() << true;
        // Opening it would wait for a writer, holding the device thread.
        QTest::newRow("a named pipe") << QByteArray("|") << false;
    }

    void refusedFileSendsNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, directory);
        QTemporaryDir dir;
        QString path = dir.filePath("file.bin");
        // The directory flag is looked at first, because that row's content is null, just as for a
        // missing file.
        if (directory)
            QVERIFY(QDir(dir.path()).mkdir("file.bin"));
        else if (content == "|")
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        else if (!content.isNull())
            QVERIFY(writeBytes(path, content));

        load(path);
        // There is no end result to wait for, so the wire is left to settle before checking that
        // nothing was sent. The refusal publishes no result either.
        m_wire->settle();
        QCOMPARE(m_results.size(), 0);
        QCOMPARE(m_wire->sent().size(), 0);
        QCOMPARE(m_wire->dsp->state().modeFileUploads(), 0);
    }

    // A chunk that is refused, times out or is dropped at a reconnect ends
    // the upload: no further chunk, the device read back, and the next load
    // starts afresh.
    void unansweredChunkEndsUpload_data()
    {
        // Index 0 is the size write, 5 the fifth chunk and 23 the last.
        QTest::addColumn<int>("failAt"); // index among the attribute-5 writes
        QTest::addColumn<int>("status"); // 0: the device refuses it
        QTest::newRow("size write refused") << 0 << 0;
        QTest::newRow("chunk refused") << 5 << 0;
        QTest::newRow("chunk timed out") << 5 << int(COMMUNICATION_ERROR_TIMEOUT);
        QTest::newRow("chunk flushed") << 5 << int(COMMUNICATION_ERROR_FLUSHED);
        QTest::newRow("last chunk timed out") << 23 << int(COMMUNICATION_ERROR_TIMEOUT);
    }

    void unansweredChunkEndsUpload()
    {
        QFETCH(int, failAt);
        QFETCH(int, status);
        const QString path = m_dir.filePath("stall.bin");
        const QByteArray image = modeFileImage();
        QVERIFY(writeBytes(path, image));

        bool armed = true;
        int modeFileWrites = 0;
        // Every mode file write is counted, and only the one numbered failAt fails. For a refusal
        // the hook returns 0, so the frame still reaches the simulated device, which was told just
        // before to refuse it. Other failures are returned as the status of the exchange itself.
        m_wire->statusFor = [&](const DspWire::Sent& s, int) {
            if (!armed || !isFrameFor(s.frame, kWrite, 0, 5))
                return 0;
            if (modeFileWrites++ != failAt)
                return 0;
            if (status == 0) {
                m_wire->dsp->refuseAt(0, 5);
                return 0;
            }
            return status;
        };
        load(path);
        QVERIFY(waitForReadBack());
        m_wire->settle();
        // With failAt 5 these are the size write, four accepted chunks and the failed one: six
        // frames, and none after it.
        QCOMPARE(modeFileFrames().size(), failAt + 1);
        // One read of the whole device, not two, when the last chunk fails.
        int configReads = 0;
        for (const auto& s : m_wire->sent())
            configReads += isFrameFor(s.frame, kRead, 0, 240) ? 1 : 0;
        QCOMPARE(configReads, 1);

        // The hook is disarmed and the device's refusals cleared so that the second load can
        // succeed. The old results have to go too, or waitForReadBack() would see the first load's
        // end and return early.
        armed = false;
        m_wire->dsp->clearRefusals();
        clearResults();
        load(path);
        QVERIFY(waitForReadBack());
        QCOMPARE(m_wire->dsp->state().lastModeFile(), image);
        // The wire still lists the first attempt, so for failAt 5 the total is 6 + 24 = 30.
        QCOMPARE(modeFileFrames().size(), failAt + 1 + 24);
    }

    void strayAcknowledgeChangesNothing()
    {
        // Hands the executor an acknowledge for attribute 5 directly, without the wire having
        // carried a write for it.
        const auto strayAck = [this] {
            auto* data = new RequestData;
            data->attrId = ATTR_MODE_FILE;
            data->command = kWrite;
            auto* job = new SystemRequest;
            job->setRequest(data);
            const QByteArray ack = QByteArray::fromHex("EEBB0000000000");
            job->setRx(reinterpret_cast<const unsigned char*>(ack.constData()), ack.size());
            m_executor->on_recvMsg(job);
        };
        // With no upload running.
        strayAck();
        m_wire->settle();
        QCOMPARE(m_wire->sent().size(), 0);

        // During an upload: it must not push a second chunk out.
        const QString path = m_dir.filePath("stray.bin");
        const QByteArray image = modeFileImage();
        QVERIFY(writeBytes(path, image));
        load(path);
        // Three frames are the size write and two chunks, so the upload is well under way with
        // most of it still to come.
        QVERIFY(m_wire->runUntil([this] { return modeFileFrames().size() == 3; }));
        strayAck();
        strayAck();
        QVERIFY(waitForReadBack());
        m_wire->settle();
        // An executor that took each acknowledge as leave to send would now have had two chunks in
        // flight, or repeated or skipped one. The frame count, the limit of one in flight and the
        // stored image rule these out.
        QCOMPARE(modeFileFrames().size(), 24);
        QCOMPARE(m_wire->maxInFlight(ATTR_MODE_FILE), 1);
        QCOMPARE(m_wire->dsp->state().lastModeFile(), image);
    }

    void saveWritesTheImage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("saved");
        // More than 127 UTF-8 bytes, three-byte characters straddling byte 127.
        QString chinese = QStringLiteral("x");
        // Each pass adds 12 bytes, so the name stops at 169: longer than 127, yet below the usual
        // limit of 255 bytes for one path component.
        while (chinese.toUtf8().size() < 160)
            chinese += QStringLiteral("模式文件");
        QTest::newRow("plain") << QStringLiteral("preset.dat") << true;
        QTest::newRow("long Chinese path") << chinese + QStringLiteral("/车载预设.dat") << true;
        QTest::newRow("missing directory") << QStringLiteral("no/such/dir/preset.dat") << false;
    }

    void saveWritesTheImage()
    {
        QFETCH(QString, name);
        QFETCH(bool, saved);
        const QString path = m_dir.filePath(name);
        // Directories are made only for the rows that should succeed. A save does not create a
        // missing directory; it reports failure.
        if (saved)
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        const QByteArray image = modeFileImage();

        // The image travels inside the request, so the save needs nothing from the device, and its
        // result is there as soon as the call returns.
        m_executor->on_systemFunc(makePathRequest(SYSTEM_FUNC_SAVE_MODE_FILE, path, image), false);
        QCOMPARE(QFile::exists(path), saved);
        if (saved) {
            QCOMPARE(readBytes(path), image);
            // Told where it went, the whole path.
            QCOMPARE(m_results.size(), 1);
            QCOMPARE(m_results[0]->funcId, int(SYSTEM_RESULT_FILE_SAVED));
            QCOMPARE(requestPath(*m_results[0]), path);
        } else {
            QCOMPARE(m_results.size(), 1);
            QCOMPARE(m_results[0]->funcId, int(SYSTEM_RESULT_SAVE_FAILED));
        }
        QCOMPARE(m_wire->sent().size(), 0);
    }

    // The disk fills up halfway through the save: the earlier file of that
    // name stays as it was, nothing new is left beside it, the user is told.
    void fullDiskKeepsTheEarlierFile_data()
    {
        QTest::addColumn<bool>("earlier");
        QTest::newRow("over an earlier file") << true;
        QTest::newRow("new file") << false;
    }

    void fullDiskKeepsTheEarlierFile()
    {
        QFETCH(bool, earlier);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preset.dat"));
        // As long as the new image but with other content, so a replaced file is told by its bytes
        // even when its size is the same.
        const QByteArray before = QByteArray(kModeFileBytes, 'e');
        if (earlier)
            QVERIFY(writeBytes(path, before));
        {
            // The limit is half the image, so the write starts and then fails. The block ends its
            // life before the checks, which then run without it.
            FileSizeLimit disk(kModeFileBytes / 2);
            QVERIFY(disk.active());
            m_executor->on_systemFunc(
                makePathRequest(SYSTEM_FUNC_SAVE_MODE_FILE, path, modeFileImage()), false);
        }
        QCOMPARE(m_results.size(), 1);
        QCOMPARE(m_results[0]->funcId, int(SYSTEM_RESULT_SAVE_FAILED));
        QCOMPARE(QFile::exists(path), earlier);
        if (earlier)
            QCOMPARE(readBytes(path), before);
        // Hidden files are listed as well, so a temporary file left behind by the failed save
        // would show up here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            earlier ? QStringList { QStringLiteral("preset.dat") } : QStringList());
    }

    void longPathLoadsWhole()
    {
        QString dirName = QStringLiteral("目录");
        // Six bytes are added each time, so the directory name alone reaches 144 bytes and the
        // file name lies wholly beyond byte 127. A path cut there could not find the file.
        while (dirName.toUtf8().size() < 140)
            dirName += QStringLiteral("预设");
        const QString dirPath = m_dir.filePath(dirName);
        QVERIFY(QDir().mkpath(dirPath));
        const QString path = dirPath + QStringLiteral("/模式.bin");
        // Guards the test itself: with a shorter path it would pass without proving anything.
        QVERIFY(path.toUtf8().size() > 127);
        QVERIFY(writeBytes(path, modeFileImage()));
        load(path);
        QCOMPARE(countResults(SYSTEM_RESULT_MODE_BLOCK), kModeFileChannels);
        QVERIFY(waitForReadBack());
        QCOMPARE(m_wire->dsp->state().lastModeFile(), modeFileImage());
    }
};

// Provides a QCoreApplication without any GUI, so the tests also run where there is no display.
QTEST_GUILESS_MAIN(TestModeFile)
#include "test_mode_file.moc"
