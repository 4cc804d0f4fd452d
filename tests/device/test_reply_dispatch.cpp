/*
 * Hands finished jobs to a VirtualDeviceTQ815Executor and checks what comes out: updates for the
 * window, system results, further sends and changes to the shared device state. A test builds the
 * reply bytes, passes them in through deliver or a job of its own, and then looks at the requests
 * gathered in m_ups and the results gathered in m_results. The parsing and version helpers are
 * also called directly, without the executor. Nothing here waits or runs an event loop, so every
 * effect must be in place when the call into the executor returns.
 */
#include "config/GlobalXMLConfiguration.h"
#include "device/AttributeTable.h"
#include "device/ChannelParameterBlock.h"
#include "device/DeviceSharedState.h"
#include "device/ReplyDispatch.h"
#include "device/SystemMessages.h"
#include "device/VirtualDeviceTQ815Executor.h"
#include "device/WriteOrder.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

namespace
{

// A data reply: header with the module at byte 5, then the data.
QByteArray dataReply(int module, const QByteArray& data)
{
    // With the module and the zero byte added below, the header is 7 bytes long and the data
    // starts at byte 7. A full channel record of 238 bytes thus makes a reply of 245 bytes.
    QByteArray r = QByteArray::fromHex("A55A000000");
    r.append(char(module)).append(char(0)).append(data);
    return r;
}

// Gives n rising bytes, so counting(3) is 01 02 03. Neighbouring bytes differ, which makes a copy
// that starts one byte off or stops early show up in a comparison; starting from 1, no value
// repeats or is zero up to n = 255.
QByteArray counting(int n, int from = 1)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b.append(char(from + i));
    return b;
}

QByteArray systemBlock(int textBytes)
{
    // Builds 93 fixed bytes, one length byte and the text: systemBlock(6) has 100 bytes. The
    // length byte can say at most 255, which makes 349 bytes the longest block.
    QByteArray b = counting(93);
    b.append(char(textBytes)).append(QByteArray(textBytes, 'x'));
    return b;
}

// Both are 7 bytes, as long as the header of a data reply. Data appended to either one therefore
// begins at byte 7, just where dataReply would put it, and only the first bytes tell the replies
// apart.
const QByteArray kAck = QByteArray::fromHex("EEBB0000000000");
const QByteArray kRefused = QByteArray::fromHex("EE550000000000");

} // namespace

// Qt Test runs init before and cleanup after each test function, and again for each data row, so
// every row gets its own executor and empty lists.
class TestReplyDispatch : public QObject
{
    Q_OBJECT

    std::unique_ptr<VirtualDeviceTQ815Executor> m_executor;
    // Requests and results the executor has emitted. They belong to the test from then on and stay
    // alive until cleanup, so a test may read them through these lists but must not delete them.
    QVector<RequestData*> m_ups;
    QVector<SystemData*> m_results;

    // Hands one finished job to the executor, as the transport would.
    void deliver(int attrId, int command, int payload0, const QByteArray& reply, int status = 0)
    {
        // Both objects come from the heap because the executor takes them over. After on_recvMsg
        // neither pointer may be used here; a request that is still wanted is reached through
        // m_ups.
        auto* data = new RequestData;
        data->attrId = attrId;
        data->command = static_cast<std::uint8_t>(command);
        data->payload[0] = static_cast<unsigned char>(payload0);
        auto* job = new SystemRequest;
        job->setRequest(data);
        job->setRx(reinterpret_cast<const unsigned char*>(reply.constData()), reply.size());
        // Zero goes with a reply that arrived. The rows below use 3 for a request that was never
        // answered and 4 for one that was flushed, both with an empty reply.
        job->setStatus(status);
        m_executor->on_recvMsg(job);
    }

private slots:
    // Runs once, before the first test. The configuration is only read afterwards, by
    // firmwareCheck, so it needs no reset between tests.
    void initTestCase() { xmlConfiguration.XMLInit1(QStringLiteral(":/res/xml/K905_460.xml")); }

    void init()
    {
        // The shared state is a single instance that outlives each executor. Without the reset, a
        // device text or echo delay stored by one test would still be there in the next.
        DeviceSharedState::instance().reset();
        m_executor = std::make_unique<VirtualDeviceTQ815Executor>();
        m_executor->on_startThread();
        connect(m_executor.get(), &VirtualDeviceExecutor::evt_updateUi, this,
            [this](RequestData* d) { m_ups.push_back(d); });
        connect(m_executor.get(), &VirtualDeviceExecutor::evt_systemResult, this,
            [this](SystemData* d) { m_results.push_back(d); });
    }

    void cleanup()
    {
        // The executor goes first, so it can no longer emit or reach a request while the lists are
        // being freed. Clearing the lists afterwards drops the dead pointers and lets the next
        // test count from zero.
        m_executor.reset();
        for (RequestData* d : m_ups)
            freeUiReply(d);
        for (SystemData* d : m_results)
            freeResult(d);
        m_ups.clear();
        m_results.clear();
    }

    void replyForUi_data()
    {
        QTest::addColumn<int>("attrId");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("payload0");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("kind"); // -1: nothing goes up
        QTest::addColumn<int>("module");
        QTest::addColumn<QByteArray>("value");

        const int R = kCommandRead, W = kCommandWrite;
        QTest::newRow("status read") << 21 << R << 0 << dataReply(0, counting(7)) << 28 << 0 << counting(7);
        // The seven status bytes are all there, so the length alone would let this reply through;
        // the refusal at its start has to stop it.
        QTest::newRow("status refused") << 21 << R << 0 << kRefused + counting(7) << -1 << 0 << QByteArray();
        QTest::newRow("status short") << 21 << R << 0 << dataReply(0, counting(3)) << -1 << 0 << QByteArray();
        QTest::newRow("noise read") << 18 << R << 0 << dataReply(0, counting(4)) << 3 << 0 << counting(4);
        // A read is not given up because its reply starts like an acknowledge: the four bytes
        // after the header still go up.
        QTest::newRow("noise read that begins EE BB")
            << 18 << R << 0 << kAck + counting(4) << 3 << 0 << counting(4);
        QTest::newRow("noise write acknowledged") << 18 << W << 0 << kAck << -1 << 0 << QByteArray();
        // The acknowledge of this write carries four data bytes, and they go up with the same kind
        // as a noise read. The write of attribute 18 above gets a bare acknowledge and sends
        // nothing up.
        QTest::newRow("noise auto acknowledged")
            << 24 << W << 0 << kAck + counting(4) << 3 << 0 << counting(4);
        QTest::newRow("noise auto refused") << 24 << W << 0 << kRefused << -1 << 0 << QByteArray();
        QTest::newRow("dsp switch read")
            << 39 << R << 0 << dataReply(0, "\x01") << 2 << 0 << QByteArray("\x01");
        QTest::newRow("dsp switch write acknowledged") << 39 << W << 0 << kAck << -1 << 0 << QByteArray();
        QTest::newRow("factory reset goes up as sent") << 1 << W << 0xCC << kAck << 0 << 0 << QByteArray();
        // A source pick's answer tells the window that status replies after
        // it are newer than the pick (a refusal too: the source-pick test).
        QTest::newRow("high source write answered") << 14 << W << 3 << kAck << 0 << 0 << QByteArray();
        QTest::newRow("low source write answered") << 38 << W << 2 << kAck << 0 << 0 << QByteArray();
        QTest::newRow("high source read")
            << 14 << R << 0 << dataReply(0, counting(1)) << -1 << 0 << QByteArray();
        QTest::newRow("gain write acknowledged") << 48 << W << 0 << kAck << -1 << 0 << QByteArray();
        QTest::newRow("channel record")
            << 4 << R << 5 << dataReply(5, counting(238)) << 25 << 5 << counting(238);
        QTest::newRow("channel record short")
            << 4 << R << 5 << dataReply(5, counting(100)) << -1 << 0 << QByteArray();
        // At 7 + 240 bytes this is longer than a complete channel record reply of 245, so a length
        // check cannot catch it.
        QTest::newRow("module read refused")
            << 4 << R << 5 << kRefused + counting(240) << -1 << 0 << QByteArray();
        // The module comes from byte 5 of the reply, not from the request: module 5 was asked for,
        // yet the record goes up as module 0.
        QTest::newRow("system block asked as module 5")
            << 4 << R << 5 << dataReply(0, systemBlock(6)) << 25 << 0 << systemBlock(6);
        QTest::newRow("echo record stays below")
            << 4 << R << 0 << dataReply(192, counting(8)) << -1 << 0 << QByteArray();
        QTest::newRow("unknown module")
            << 4 << R << 0 << dataReply(77, counting(8)) << -1 << 0 << QByteArray();
        // The first data byte says how many bytes to skip before the 44-byte block. Here 02 skips
        // AA and BB; the short row below has the same prefix but only 40 bytes behind it.
        QTest::newRow("device configuration")
            << 43 << R << 0 << dataReply(0, QByteArray("\x02\xAA\xBB", 3) + counting(44)) << 25 << 0
            << counting(44);
        QTest::newRow("device configuration short")
            << 43 << R << 0 << dataReply(0, QByteArray("\x02\xAA\xBB", 3) + counting(40)) << -1 << 0
            << QByteArray();
        QTest::newRow("empty reply to a read") << 4 << R << 1 << QByteArray() << -1 << 0 << QByteArray();
    }

    void replyForUi()
    {
        QFETCH(int, attrId);
        QFETCH(int, command);
        QFETCH(int, payload0);
        QFETCH(QByteArray, reply);
        QFETCH(int, kind);
        QFETCH(int, module);
        QFETCH(QByteArray, value);

        deliver(attrId, command, payload0, reply);
        if (kind < 0) {
            QVERIFY(m_ups.isEmpty());
            return;
        }
        QCOMPARE(m_ups.size(), 1);
        const RequestData& up = *m_ups[0];
        QCOMPARE(up.attrId, attrId);
        QCOMPARE(up.replyKind, kind);
        // Where the value sits depends on the kind. A record has its module in payload[0] and its
        // bytes behind recordOfReply, a kind of 0 is the request coming back with its payload as
        // sent, and other kinds have the value at the start of the payload.
        if (kind == kReplyRecord) {
            QCOMPARE(int(up.payload[0]), module);
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(recordOfReply(up)), value.size()), value);
        } else if (kind == 0) {
            QCOMPARE(int(up.payload[0]), payload0);
        } else {
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(up.payload), value.size()), value);
        }
    }

    // Each reply is read once into one typed result.
    void parseReply_data()
    {
        QTest::addColumn<int>("attrId");
        QTest::addColumn<int>("command");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("module");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        using K = Reply::Kind;
        const int R = kCommandRead, W = kCommandWrite;
        QTest::newRow("acknowledge") << 48 << W << kAck << int(K::Acknowledge) << -1 << QByteArray() << "";
        QTest::newRow("refusal of a write")
            << 48 << W << kRefused << int(K::Refusal) << -1 << QByteArray() << "";
        QTest::newRow("refusal of a read")
            << 4 << R << kRefused + counting(240) << int(K::Refusal) << -1 << QByteArray() << "";
        // Neither an acknowledge nor a refusal, so the outcome of the write stays unknown. A mode
        // save treats such an answer as failed.
        QTest::newRow("data where an acknowledge is due")
            << 48 << W << dataReply(0, counting(4)) << int(K::Dropped) << -1 << QByteArray() << "";
        QTest::newRow("channel record")
            << 4 << R << dataReply(7, counting(238)) << int(K::ModuleRecord) << 7 << counting(238) << "";
        QTest::newRow("record cut short")
            << 4 << R << dataReply(7, counting(200)) << int(K::Dropped) << -1 << QByteArray() << "";
        // The kind is still ModuleRecord, so a caller has to look at the bytes before using the
        // record. The executor sends nothing up for the same reply in replyForUi.
        QTest::newRow("unknown module: a record without bytes")
            << 4 << R << dataReply(77, counting(8)) << int(K::ModuleRecord) << 77 << QByteArray() << "";
        QTest::newRow("configuration") << 43 << R << dataReply(3, QByteArray("\x01\xAA", 2) + counting(44))
                                       << int(K::Configuration) << 3 << counting(44) << "";
        // Nine data bytes arrive and the first seven are kept: extra bytes are ignored, while the
        // six of the next row are too few.
        QTest::newRow("status") << 21 << R << dataReply(0, counting(9)) << int(K::Status) << -1 << counting(7)
                                << "";
        QTest::newRow("status short")
            << 21 << R << dataReply(0, counting(6)) << int(K::Dropped) << -1 << QByteArray() << "";
        QTest::newRow("noise threshold")
            << 18 << R << dataReply(0, counting(4)) << int(K::Value) << -1 << counting(4) << "";
        QTest::newRow("noise auto inside its acknowledge")
            << 24 << W << kAck + counting(4) << int(K::Value) << -1 << counting(4) << "";
        QTest::newRow("firmware version")
            << 9 << R << dataReply(0, "V1.9") << int(K::Value) << -1 << QByteArray() << "V1.9";
        // The explicit size 5 keeps the zero and the x in the reply; without it the array would
        // end at the zero and the row would not show that the text stops there.
        QTest::newRow("device text") << 42 << R << dataReply(0, QByteArray("DSP\0x", 5)) << int(K::Value)
                                     << -1 << QByteArray() << "DSP";
    }

    void parseReply()
    {
        QFETCH(int, attrId);
        QFETCH(int, command);
        QFETCH(QByteArray, reply);
        QFETCH(int, kind);
        QFETCH(int, module);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        RequestData request;
        request.attrId = attrId;
        request.command = static_cast<std::uint8_t>(command);
        // The leading colons are needed because this test slot has the same name and would hide
        // the free function.
        const Reply parsed
            = ::parseReply(request, reinterpret_cast<const unsigned char*>(reply.constData()), reply.size());
        QCOMPARE(int(parsed.kind), kind);
        // Rows with -1 have no module to check.
        if (module >= 0)
            QCOMPARE(parsed.module, module);
        QCOMPARE(parsed.bytes, bytes);
        QCOMPARE(parsed.text, text);
    }

    // A record whose read went before a write to its module is not shown:
    // the module is read again, behind the write.
    void recordOlderThanAWriteIsReadAgain()
    {
        QVector<RequestData*> sent;
        connect(m_executor.get(), &VirtualDeviceExecutor::evt_sendMsg, this, [&sent](void* job) {
            auto* request = static_cast<SystemRequest*>(job);
            sent.push_back(request->request());
            // The request is detached before its job is deleted, because the test keeps it in sent
            // and answers it later in a job of its own.
            request->setRequest(nullptr);
            delete request;
        });
        // After these three calls sent holds the read of module 5, the gain write to module 5 and
        // the read of module 6, in that order. The order matters: only the first read went out
        // before a write to its own module.
        m_executor->on_dataChanged(makeModuleInfoRead(5).release());
        m_executor->on_dataChanged(makeFloatRequest(channelAttrId(5, ATTR_CH_GAIN), -31.0f).release());
        m_executor->on_dataChanged(makeModuleInfoRead(6).release());
        QCOMPARE(sent.size(), 3);
        const auto answer = [&](RequestData* read, int module) {
            auto* job = new SystemRequest;
            job->setRequest(read);
            const QByteArray reply = dataReply(module, counting(238));
            job->setRx(reinterpret_cast<const unsigned char*>(reply.constData()), reply.size());
            m_executor->on_recvMsg(job);
        };
        // This record may still hold the gain from before the write. It must not reach the window,
        // and a fourth request must go out instead.
        answer(sent[0], 5);
        QVERIFY(m_ups.isEmpty());
        QCOMPARE(sent.size(), 4);
        QCOMPARE(sent[3]->attrId, int(ATTR_MODULE_INFO));
        QCOMPARE(int(sent[3]->payload[0]), 5);
        // Read after the write: shown.
        answer(sent[2], 6);
        answer(sent[3], 5);
        // The late record of module 5 was held back, so module 6 arrives first and module 5
        // follows from the repeated read. That repeat came from the executor and does not count as
        // a window request, which is why the stamp is 3 although four requests were sent.
        QCOMPARE(m_ups.size(), 2);
        QCOMPARE(int(m_ups[0]->payload[0]), 6);
        QCOMPARE(int(m_ups[1]->payload[0]), 5);
        // Each carries how many of the window's requests had been taken.
        QCOMPARE(orderStamp(*m_ups[1]), 3u);
        // The write is the one request that was never handed back to the executor, so it is still
        // the test's to free.
        delete sent[1];
    }

    void modeSaveIsToldHoweverItEnds_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("result");
        QTest::newRow("acknowledged") << 0 << kAck << int(SYSTEM_RESULT_MODE_SAVED);
        QTest::newRow("refused") << 0 << kRefused << int(SYSTEM_RESULT_MODE_SAVE_FAILED);
        QTest::newRow("never answered") << 3 << QByteArray() << int(SYSTEM_RESULT_MODE_SAVE_FAILED);
        QTest::newRow("flushed") << 4 << QByteArray() << int(SYSTEM_RESULT_MODE_SAVE_FAILED);
        QTest::newRow("unreadable answer")
            << 0 << dataReply(0, counting(3)) << int(SYSTEM_RESULT_MODE_SAVE_FAILED);
    }

    void modeSaveIsToldHoweverItEnds()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(int, result);
        // The save flag and the slot share one payload byte. The result must carry the plain slot
        // 4 with the flag taken off, so the receiver can tell which save it was.
        deliver(ATTR_MODE_SLOT, kCommandWrite, kModeSaveFlag | 4, reply, status);
        QCOMPARE(m_results.size(), 1);
        QCOMPARE(m_results[0]->funcId, result);
        QCOMPARE(m_results[0]->intArg(), 4);
        // A recall is not a save: nothing to tell.
        deliver(ATTR_MODE_SLOT, kCommandWrite, 4, reply, status);
        QCOMPARE(m_results.size(), 1);
    }

    void modeSaveWithoutALinkIsToldAtOnce()
    {
        int sent = 0;
        connect(m_executor.get(), &VirtualDeviceExecutor::evt_sendMsg, this, [&sent](void* job) {
            ++sent;
            auto* request = static_cast<SystemRequest*>(job);
            // The job arrives here with its request, and both are freed. The pointer is cleared in
            // between so the job is not deleted while it points to freed memory.
            delete request->request();
            request->setRequest(nullptr);
            delete request;
        });
        // Nothing in init tells the executor of a link, so the save must fail on the spot: no job
        // goes out, and the one result names slot 5.
        m_executor->on_dataChanged(makeModeSlotRequest(5, true).release());
        QCOMPARE(sent, 0);
        QCOMPARE(m_results.size(), 1);
        QCOMPARE(m_results[0]->funcId, int(SYSTEM_RESULT_MODE_SAVE_FAILED));
        QCOMPARE(m_results[0]->intArg(), 5);
        // A recall goes out as ever.
        m_executor->on_dataChanged(makeModeSlotRequest(5, false).release());
        QCOMPARE(sent, 1);
        QCOMPARE(m_results.size(), 1);
    }

    void longSystemBlockStaysInItsSlot()
    {
        // The block is 93 + 1 + 255 = 349 bytes. The window gets all of it, but the module image
        // has one slot per module and must not take it whole.
        deliver(4, kCommandRead, 0, dataReply(0, systemBlock(255)));
        QCOMPARE(m_ups.size(), 1);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(recordOfReply(*m_ups[0])), 349), systemBlock(255));
        const unsigned char* image = m_executor->moduleImage();
        // Slot 1 has not been read in this test, so it must still be zero. The 93 bytes past the
        // first 256 of the block would land here if the copy into slot 0 were not limited.
        const QByteArray slot1(
            reinterpret_cast<const char*>(image + kModuleImageOffset + kModuleSlotBytes), 238);
        QCOMPARE(slot1, QByteArray(238, '\0'));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(image + kModuleImageOffset), 256),
            systemBlock(255).left(256));
    }

    void lastModuleReadEndsTransferInAnyStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("ups");
        QTest::newRow("answered") << 0 << dataReply(12, counting(238)) << 1;
        QTest::newRow("refused") << 0 << kRefused << 0;
        QTest::newRow("timed out") << 3 << QByteArray() << 0;
        QTest::newRow("flushed") << 4 << QByteArray() << 0;
    }

    void lastModuleReadEndsTransferInAnyStatus()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(int, ups);
        // Module 12 is the last one read in a transfer. Its end has to be reported even if no
        // record came, or whoever waits for the transfer would wait on; only the answered row also
        // sends a record up.
        deliver(4, kCommandRead, 12, reply, status);
        QCOMPARE(m_results.size(), 1);
        QCOMPARE(m_results[0]->funcId, int(SYSTEM_RESULT_TRANSFER_DONE));
        QCOMPARE(m_ups.size(), ups);
    }

    void karaokeStoredOnlyOnAcknowledge()
    {
        // Deliver sets a single payload byte, which is too small for these delays: 300 is 0x012C.
        // This helper copies a 16-bit value into the first two bytes instead.
        auto send = [&](int value, const QByteArray& reply) {
            auto* data = new RequestData;
            data->attrId = ATTR_ECHO_DELAY;
            data->command = kCommandWrite;
            const std::uint16_t v = static_cast<std::uint16_t>(value);
            std::memcpy(data->payload, &v, 2);
            auto* job = new SystemRequest;
            job->setRequest(data);
            job->setRx(reinterpret_cast<const unsigned char*>(reply.constData()), reply.size());
            m_executor->on_recvMsg(job);
        };
        send(120, kAck);
        // The refused 300 must leave the acknowledged 120 in place, so the value is stored when
        // the answer comes and not when the write is sent.
        send(300, kRefused);
        QCOMPARE(int(DeviceSharedState::instance().karaoke().echoDelay), 120);
        send(450, kAck);
        QCOMPARE(int(DeviceSharedState::instance().karaoke().echoDelay), 450);
        // A reverb module record fills the reverb fields.
        deliver(4, kCommandRead, 0,
            dataReply(
                193, QByteArray::fromHex("00") + QByteArray(4, '\0') + QByteArray::fromHex("2A0700090807")));
        // The record's byte 0 is the switch and its byte 5 the dry level 0x2A. The echo delay
        // keeps the 450 from the last acknowledged write, because a reverb record must not disturb
        // the echo fields.
        const KaraokeRecord k = DeviceSharedState::instance().karaoke();
        QCOMPARE(int(k.reverbSwitch), 0);
        QCOMPARE(int(k.reverbDry), 0x2A);
        QCOMPARE(int(k.reverbWet), 7);
        QCOMPARE(int(k.reverbBass), 7);
        QCOMPARE(int(k.echoDelay), 450);
        QVERIFY(m_ups.isEmpty());
    }

    void deviceTextOnlyFromATextReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text");
        QTest::newRow("text up to the first zero")
            << dataReply(0, QByteArray("DSP 460\0junk", 12)) << "DSP 460";
        QTest::newRow("to the end of the reply") << dataReply(0, "DSP") << "DSP";
        // A complete header without data is a valid empty text and replaces the old one, unlike
        // the refused and cut replies below.
        QTest::newRow("empty text") << dataReply(0, QByteArray()) << "";
        QTest::newRow("refused keeps the old text") << kRefused + QByteArray("XYZ") << "before";
        QTest::newRow("cut header keeps the old text") << QByteArray::fromHex("A55A00") << "before";
    }

    void deviceTextOnlyFromATextReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, text);
        // A known text set beforehand separates a reply that was ignored from one that stored an
        // empty text.
        DeviceSharedState::instance().setDeviceText(QStringLiteral("before"));
        deliver(ATTR_DEVICE_TEXT, kCommandRead, 0, reply);
        QCOMPARE(DeviceSharedState::instance().deviceText(), text);
        QVERIFY(m_ups.isEmpty());
    }

    void firmwareCheck_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("passes");
        // The device text has to occur inside the configured version, not the other way round, so
        // a shorter text such as V1.9 passes as well.
        QTest::newRow("version inside the configured one") << dataReply(0, "V1.9-200917") << true;
        QTest::newRow("cut at the first zero") << dataReply(0, QByteArray("V1.9\0XYZ", 8)) << true;
        QTest::newRow("other version") << dataReply(0, "V2.0-200917") << false;
        // An empty string occurs inside any string, so a plain search would accept it; it has to
        // be turned down on its own.
        QTest::newRow("empty text") << dataReply(0, QByteArray(11, '\0')) << false;
        // V1.9 by itself would match, so the refusal must be noticed before the text is read.
        QTest::newRow("refused") << kRefused + QByteArray("V1.9") << false;
        QTest::newRow("no data") << dataReply(0, QByteArray()) << false;
    }

    void firmwareCheck()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, passes);
        const QString configured = xmlConfiguration.GetDevAttributes("460").FirmwareVersion;
        // With an empty configured version the failing rows would pass for the wrong reason.
        QVERIFY(!configured.isEmpty());
        const QString text
            = parseFirmwareText(reinterpret_cast<const unsigned char*>(reply.constData()), reply.size());
        QCOMPARE(firmwareMatches(text, configured), passes);
    }

    void systemFunctionFreesItsArgumentsOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("mode.dat");
        // The image has 5 + 2858 = 2863 bytes, and the file must hold exactly these, with nothing
        // added.
        const QByteArray image = QByteArray("US003") + QByteArray(2858, '\x11');
        // With false the request is not echoed, so this call leaves one result, the notice that
        // the file was saved.
        m_executor->on_systemFunc(makePathRequest(SYSTEM_FUNC_SAVE_MODE_FILE, path, image), false);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), image);

        // An echoed request comes back without the pointers it gave up.
        // (Each save also says where it went, with a path of its own.)
        m_executor->on_systemFunc(makePathRequest(SYSTEM_FUNC_SAVE_MODE_FILE, path, image), true);
        m_executor->on_systemFunc(makeRequest(2), true);
        // The first save gives one result, the echoed save gives the notice and then its echo, and
        // the last request gives only its echo: 1 + 2 + 1 = 4.
        QCOMPARE(m_results.size(), 4);
        QCOMPARE(m_results[1]->funcId, int(SYSTEM_RESULT_FILE_SAVED));
        QCOMPARE(requestPath(*m_results[1]), path);
        QCOMPARE(m_results[2]->funcId, int(SYSTEM_FUNC_SAVE_MODE_FILE));
        // The path and image were already given up when the request was carried out. Cleanup
        // passes this echo to freeResult, so pointers left in it would be freed a second time.
        QVERIFY(m_results[2]->pathArg() == nullptr);
        QVERIFY(m_results[2]->bufferArg() == nullptr);
        QCOMPARE(m_results[3]->funcId, 2);
    }
};

QTEST_GUILESS_MAIN(TestReplyDispatch)
#include "test_reply_dispatch.moc"
