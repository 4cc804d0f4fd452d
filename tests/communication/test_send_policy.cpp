// The send policy against a device model on a virtual clock: what goes on
// the wire, when, how often, and which reply each job ends with.
#include "communication/SendPolicy.h"

#include <QtTest>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace
{
constexpr LinkPacing kHid { 100, 600, 4, 200, 500, 25 };

QByteArray frame(std::uint8_t command, std::uint8_t module, std::uint8_t address, const QByteArray& payload)
{
    QByteArray f;
    const int len = payload.size() + 4;
    f.append(char(0xE0)).append(char(0xA2)).append(char(len & 0xFF)).append(char(len >> 8));
    f.append(char(command)).append(char(module)).append(char(address)).append(payload);
    f.append(char(0)); // the policy does not look at the checksum
    return f;
}

// The device's reply to a frame: an acknowledge for a write, the data for a
// read (the record of the module a module-info read names; an archive read
// repeats its chunk header).
QByteArray replyTo(const QByteArray& request)
{
    const auto command = std::uint8_t(request[4]);
    const auto module = std::uint8_t(request[5]);
    const auto address = std::uint8_t(request[6]);
    const QByteArray payload = request.mid(7, request.size() - 8);
    if (command == kCommandWrite)
        return QByteArray::fromHex("EEBB0500") + request.mid(4, 3);
    if (module == 0 && address == kFrameModuleInfoAddress)
        return frame(command, std::uint8_t(payload.at(0)), 0, QByteArray(16, 'm'));
    if (module == 0 && address == kFrameArchiveChunkAddress)
        return frame(command, 0, address, payload + QByteArray(8, 'a'));
    return frame(command, module, address, QByteArray(4, 'v'));
}

// Job kinds: W a write, L a write that waits long for its first answer, P a
// write with a 200 ms pause, S the status read, M<n>-style module reads and
// A archive chunk reads (each of a run gets a chunk or module of its own).
std::unique_ptr<SystemRequest> makeJob(char kind, int index)
{
    QByteArray f;
    switch (kind) {
    case 'W':
    case 'L':
    case 'P':
        f = frame(kCommandWrite, 3, 1, QByteArray(1, char(index)));
        break;
    case 'S':
        f = frame(kCommandRead, 0, 0x15, QByteArray());
        break;
    case 'M':
        f = frame(kCommandRead, 0, kFrameModuleInfoAddress, QByteArray(1, char(1 + index)));
        break;
    case 'A':
        f = frame(kCommandRead, 0, kFrameArchiveChunkAddress,
            QByteArray::fromHex("01") + QByteArray(1, char(index)) + QByteArray::fromHex("0000F000"));
        break;
    }
    auto job = std::make_unique<SystemRequest>();
    std::memcpy(job->txBuffer(), f.constData(), size_t(f.size()));
    job->setTxLen(f.size());
    job->setLongReplyWindow(kind == 'L');
    job->setDelayMs(kind == 'P' ? 200 : 0);
    return job;
}

struct Run {
    QString sends; // per job
    QString statuses; // O answered, T timed out
    bool ownReplies = true; // each answered job holds the reply to its own frame
    QVector<qint64> firstSendAt;
    QVector<qint64> endedAt;
};

// Drives the policy as a link's loop would. The device answers each copy it
// takes latencyMs later; with answerOnSend k it takes only every k-th copy
// of a frame in a row (a lossy device); silent, none.
Run drive(const QString& kinds, int latencyMs, int answerOnSend, bool silent, const LinkPacing& pacing = kHid)
{
    SendPolicy policy(pacing);
    std::vector<std::unique_ptr<SystemRequest>> jobs;
    for (int i = 0; i < kinds.size(); ++i)
        jobs.push_back(makeJob(kinds[i].toLatin1(), i));
    std::map<SystemRequest*, int> indexOf;
    for (int i = 0; i < int(jobs.size()); ++i) {
        indexOf[jobs[size_t(i)].get()] = i;
        policy.queue(jobs[size_t(i)].get(), 0);
    }
    Run run;
    run.firstSendAt.fill(-1, jobs.size());
    run.endedAt.fill(-1, jobs.size());
    QVector<int> status(int(jobs.size()), -1);
    std::multimap<qint64, QByteArray> inbox; // replies by the time they can be read
    QByteArray lastFrame;
    int repeats = 0;

    const auto ended = [&](SystemRequest* job, int st, qint64 now) {
        status[indexOf[job]] = st;
        run.endedAt[indexOf[job]] = now;
    };
    const auto deliver = [&](qint64 now) {
        while (!inbox.empty() && inbox.begin()->first <= now) {
            const QByteArray reply = inbox.begin()->second;
            inbox.erase(inbox.begin());
            SystemRequest* answered = nullptr;
            if (policy.take(
                    reinterpret_cast<const unsigned char*>(reply.constData()), reply.size(), now, &answered)
                == SendPolicy::Reply::Answer) {
                const QByteArray own = replyTo(
                    QByteArray(reinterpret_cast<const char*>(answered->txBuffer()), answered->txLen()));
                run.ownReplies = run.ownReplies && reply == own;
                ended(answered, COMMUNICATION_OK, now);
            }
        }
    };

    qint64 now = 0;
    while (now < 60000) {
        const SendPolicy::Step step = policy.next(now);
        if (step.action == SendPolicy::Action::Idle)
            break;
        if (step.action == SendPolicy::Action::TimedOut) {
            ended(step.job, COMMUNICATION_ERROR_TIMEOUT, now);
            continue;
        }
        if (step.action == SendPolicy::Action::Write) {
            if (step.job->sendCount() == 0) {
                deliver(now); // the stale drain
                run.firstSendAt[indexOf[step.job]] = now;
            }
            const QByteArray f(reinterpret_cast<const char*>(step.job->txBuffer()), step.job->txLen());
            repeats = f == lastFrame ? repeats + 1 : 1;
            lastFrame = f;
            if (!silent && repeats % answerOnSend == 0)
                inbox.emplace(now + latencyMs, replyTo(f));
            policy.written(now);
            continue;
        }
        // Wait: a listening wait ends early at the next readable reply.
        qint64 until = step.untilMs;
        if (step.listening && !inbox.empty())
            until = std::min(until, std::max(now, inbox.begin()->first));
        now = std::max(now + (until > now ? 0 : 1), until);
        if (step.listening)
            deliver(now);
    }
    for (const auto& job : jobs)
        run.sends += QString::number(job->sendCount());
    for (int st : status)
        run.statuses += st == COMMUNICATION_OK ? 'O' : st == COMMUNICATION_ERROR_TIMEOUT ? 'T' : '?';
    return run;
}
} // namespace

class TestSendPolicy : public QObject
{
    Q_OBJECT

private slots:
    void wire_data();
    void wire();
    void timedOutJobHoldsTheNextBackUntilItsAnswersStop();
    void pauseWaitsWithoutListening();
    void lossyDeviceGetsItsLostCopiesSoon();
    void lateAnswersTakenBeforeTheNextWrite();
    void replyPairing_data();
    void replyPairing();
    void flushTakesEverything();
};

void TestSendPolicy::wire_data()
{
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<int>("latencyMs");
    QTest::addColumn<int>("answerOnSend");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("sends");
    QTest::addColumn<QString>("statuses");

    QTest::newRow("prompt device") << "WSM" << 0 << 1 << false << "111"
                                   << "OOO";
    QTest::newRow("silent device") << "WS" << 0 << 1 << true << "44"
                                   << "TT";
    QTest::newRow("answers the 4th copy") << "W" << 0 << 4 << false << "4"
                                          << "O";
    QTest::newRow("would answer a 5th copy") << "W" << 0 << 5 << false << "4"
                                             << "T";
    // Known to answer only the last copy: later jobs are not held back.
    QTest::newRow("lossy device") << "MMMM" << 0 << 2 << false << "2222"
                                  << "OOOO";
    // Its first job shows it answers every copy 250 ms late: the window
    // widens, and each later job goes once.
    QTest::newRow("250 ms late, module reads") << "MMMMM" << 250 << 1 << false << "31111"
                                               << "OOOOO";
    QTest::newRow("250 ms late, archive reads") << "AAAAA" << 250 << 1 << false << "31111"
                                                << "OOOOO";
    QTest::newRow("250 ms late, a chunk write first") << "LWWA" << 250 << 1 << false << "1311"
                                                      << "OOOO";
    // Too late for any window: every job times out, and none takes another's
    // late answer.
    QTest::newRow("700 ms late, archive reads") << "AAA" << 700 << 1 << false << "444"
                                                << "TTT";
    QTest::newRow("700 ms late, status and archive reads") << "SASA" << 700 << 1 << false << "4444"
                                                           << "TTTT";
}

void TestSendPolicy::wire()
{
    QFETCH(QString, kinds);
    QFETCH(int, latencyMs);
    QFETCH(int, answerOnSend);
    QFETCH(bool, silent);
    QFETCH(QString, sends);
    QFETCH(QString, statuses);

    const Run run = drive(kinds, latencyMs, answerOnSend, silent);
    QCOMPARE(run.sends, sends);
    QCOMPARE(run.statuses, statuses);
    QVERIFY(run.ownReplies);
    // One job on the wire at a time, in queue order.
    for (int i = 1; i < run.firstSendAt.size(); ++i)
        QVERIFY(run.firstSendAt[i] >= run.endedAt[i - 1]);
}

void TestSendPolicy::timedOutJobHoldsTheNextBackUntilItsAnswersStop()
{
    // The first job's four copies are answered 450..750 ms after its first
    // send, after it timed out at 400: the second job (the same read) goes
    // only once they have stopped, so none of them is taken as its answer.
    const Run run = drive("MM", 450, 1, false);
    QCOMPARE(run.statuses, QStringLiteral("TT"));
    QVERIFY2(run.firstSendAt[1] >= 750, qPrintable(QString::number(run.firstSendAt[1])));
    QVERIFY(run.ownReplies);
}

void TestSendPolicy::lossyDeviceGetsItsLostCopiesSoon()
{
    // Answered at once, but only every second copy: once that is known a
    // lost copy goes again after a few times the answer's time, not after
    // the whole window.
    const Run run = drive("MMMM", 2, 2, false);
    QCOMPARE(run.sends, QStringLiteral("2222"));
    const qint64 lastTwoMs = run.endedAt[3] - run.endedAt[1];
    QVERIFY2(lastTwoMs < kHid.replyWindowMs, qPrintable(QString::number(lastTwoMs)));
    QVERIFY2(lastTwoMs >= 2 * kHid.lossyReplyWindowMs, qPrintable(QString::number(lastTwoMs)));
}

void TestSendPolicy::pauseWaitsWithoutListening()
{
    SendPolicy policy(kHid);
    auto first = makeJob('W', 0);
    auto paused = makeJob('P', 1);
    policy.queue(first.get(), 0);
    policy.queue(paused.get(), 0);
    QCOMPARE(policy.next(0).action, SendPolicy::Action::Write);
    policy.written(0);
    const QByteArray ack
        = replyTo(QByteArray(reinterpret_cast<const char*>(first->txBuffer()), first->txLen()));
    QCOMPARE(policy.take(reinterpret_cast<const unsigned char*>(ack.constData()), ack.size(), 30),
        SendPolicy::Reply::Answer);

    // The pause runs from the end of the job before it.
    const SendPolicy::Step waiting = policy.next(31);
    QCOMPARE(waiting.action, SendPolicy::Action::Wait);
    QCOMPARE(waiting.untilMs, qint64(230));
    QVERIFY(!waiting.listening);
    QCOMPARE(policy.next(229).action, SendPolicy::Action::Wait);
    QCOMPARE(policy.next(230).action, SendPolicy::Action::Write);
}

void TestSendPolicy::lateAnswersTakenBeforeTheNextWrite()
{
    // A job answered on its third copy owes two answers: the next job waits
    // for them, and each one is dropped as late, not taken as an answer.
    SendPolicy policy(kHid);
    auto first = makeJob('M', 0);
    auto second = makeJob('M', 0); // the same read again
    policy.queue(first.get(), 0);
    policy.queue(second.get(), 0);
    for (qint64 t : { 0, 100, 200 }) {
        QCOMPARE(policy.next(t).action, SendPolicy::Action::Write);
        policy.written(t);
    }
    const QByteArray reply
        = replyTo(QByteArray(reinterpret_cast<const char*>(first->txBuffer()), first->txLen()));
    const auto* bytes = reinterpret_cast<const unsigned char*>(reply.constData());
    QCOMPARE(policy.take(bytes, reply.size(), 250), SendPolicy::Reply::Answer);
    const SendPolicy::Step held = policy.next(251);
    QCOMPARE(held.action, SendPolicy::Action::Wait);
    QVERIFY(held.listening);
    QCOMPARE(policy.take(bytes, reply.size(), 350), SendPolicy::Reply::Late);
    QCOMPARE(policy.take(bytes, reply.size(), 450), SendPolicy::Reply::Late);
    QCOMPARE(policy.next(451).action, SendPolicy::Action::Write);
    // The device answers every copy 250 ms late: a plain copy now waits for it.
    QVERIFY(policy.replyWindowMs() >= 250);
    QVERIFY(policy.replyWindowMs() <= kHid.longReplyWindowMs);
    policy.written(451);
    // An answer that comes with nothing owed and the job in flight unsent is stray.
    QCOMPARE(policy.take(bytes, reply.size(), 500), SendPolicy::Reply::Answer);
    QCOMPARE(policy.take(bytes, reply.size(), 501), SendPolicy::Reply::Stray);
}

void TestSendPolicy::replyPairing_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("fits");

    const QByteArray status = frame(kCommandRead, 0, 0x15, QByteArray());
    const QByteArray chunk7
        = frame(kCommandRead, 0, kFrameArchiveChunkAddress, QByteArray::fromHex("01070000F000"));
    const QByteArray moduleRead = frame(kCommandRead, 0, kFrameModuleInfoAddress, QByteArray::fromHex("05"));
    const QByteArray write = frame(kCommandWrite, 3, 1, QByteArray::fromHex("01"));

    QTest::newRow("status reply") << status << replyTo(status) << true;
    QTest::newRow("archive answer for a status read")
        << status << frame(kCommandRead, 0, kFrameArchiveChunkAddress, QByteArray(20, 'x')) << false;
    QTest::newRow("another system address for a status read")
        << status << frame(kCommandRead, 0, 9, QByteArray(7, 'x')) << false;
    QTest::newRow("its own chunk") << chunk7 << replyTo(chunk7) << true;
    QTest::newRow("another chunk's answer")
        << chunk7
        << frame(kCommandRead, 0, kFrameArchiveChunkAddress, QByteArray::fromHex("01060000F000") + "dd")
        << false;
    QTest::newRow("the named module's record") << moduleRead << replyTo(moduleRead) << true;
    QTest::newRow("another module's record")
        << moduleRead << frame(kCommandRead, 6, 0, QByteArray(16, 'm')) << false;
    QTest::newRow("refusal of a read") << moduleRead << QByteArray::fromHex("EE55050000B0000400") << true;
    QTest::newRow("acknowledge for a read") << status << QByteArray::fromHex("EEBB0500B00015") << false;
    QTest::newRow("acknowledge for a write") << write << replyTo(write) << true;
    QTest::newRow("data for a write") << write << replyTo(status) << false;
}

void TestSendPolicy::replyPairing()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(bool, fits);
    const ReplyExpectation e = ReplyExpectation::forFrame(
        reinterpret_cast<const unsigned char*>(request.constData()), request.size());
    QCOMPARE(e.fits(reply), fits);
}

void TestSendPolicy::flushTakesEverything()
{
    SendPolicy policy(kHid);
    auto a = makeJob('M', 0);
    auto b = makeJob('W', 1);
    policy.queue(a.get(), 0);
    policy.queue(b.get(), 0);
    QCOMPARE(policy.next(0).action, SendPolicy::Action::Write);
    policy.written(0);
    QCOMPARE(policy.takeAll(), (QList<SystemRequest*> { a.get(), b.get() }));
    QCOMPARE(policy.next(1).action, SendPolicy::Action::Idle);
    // The flushed job's answer finds no job.
    const QByteArray reply = replyTo(QByteArray(reinterpret_cast<const char*>(a->txBuffer()), a->txLen()));
    QCOMPARE(policy.take(reinterpret_cast<const unsigned char*>(reply.constData()), reply.size(), 20),
        SendPolicy::Reply::Stray);
}

QTEST_GUILESS_MAIN(TestSendPolicy)
#include "test_send_policy.moc"
