/*
 * Checks the rules of the small records that requests, received bytes and results travel in: the
 * state they start in, the bound on a received reply, the send counter and the pointers held as
 * arguments. Each test builds its own records on the stack and shares nothing with the others, so
 * no test depends on another having run.
 */
#include "communication/RequestData.h"
#include "communication/SystemRequest.h"
#include "device/SystemData.h"

#include <QtTest>

class TestRecords : public QObject
{
    Q_OBJECT
private slots:
    void recordsStartZeroFilled()
    {
        // Declared without an initializer, so the zeros must come from the type itself; a member
        // without a default value would hold garbage here.
        RequestData rd;
        QCOMPARE(rd.replyKind, 0);
        QCOMPARE(rd.module, std::uint8_t(0));
        for (unsigned char b : rd.payload)
            QCOMPARE(int(b), 0);
        SystemRequest job;
        QCOMPARE(job.sendCount(), 0);
        QCOMPARE(job.rxLen(), 0);
        QCOMPARE(job.request(), nullptr);
    }

    void setRxKeepsAtMostOnePayload_data()
    {
        QTest::addColumn<int>("len");
        QTest::addColumn<int>("expected");
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("full") << kRxBytes << kRxBytes;
        QTest::newRow("over") << kRxBytes + 1 << 7; // keeps the earlier length
    }
    void setRxKeepsAtMostOnePayload()
    {
        QFETCH(int, len);
        QFETCH(int, expected);
        SystemRequest job;
        QByteArray first(7, 'a');
        job.setRx(reinterpret_cast<const unsigned char*>(first.constData()), first.size());
        QByteArray bytes(len, 'b');
        // A length above kRxBytes is not cut down to fit: the call leaves the length at the 7 of
        // the first call.
        job.setRx(reinterpret_cast<const unsigned char*>(bytes.constData()), len);
        QCOMPARE(job.rxLen(), expected);
    }

    void sendCountReadsFourAfterFourSends()
    {
        SystemRequest job;
        for (int i = 0; i < 4; ++i)
            job.countSend();
        QCOMPARE(job.sendCount(), 4);
    }

    void pointersSurviveWhole()
    {
        SystemData sd;
        char path[] = "/tmp/x.dat";
        unsigned char buffer[4] = {};
        sd.setPathArg(path);
        sd.setBufferArg(buffer);
        QCOMPARE(sd.pathArg(), path);
        QCOMPARE(sd.bufferArg(), buffer);

        unsigned char record[238] = {};
        SystemData result;
        result.setChannelRecordArg(12, record);
        QCOMPARE(int(result.channelArg()), 12);
        QCOMPARE(result.channelRecordArg(), record);
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"
