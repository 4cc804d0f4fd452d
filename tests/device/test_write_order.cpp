/*
 * Checks how WriteOrder tells whether an answer was overtaken by a later write, along with the
 * stamp kept in a request's payload and the store for edits held during a transfer. Reads and
 * writes both go through take(), whose stamp marks a place in that sequence; the later questions
 * compare a stamp with the last write to a module or to the volume. The order of the take() calls
 * is therefore what decides each result. The scripted rows run through runScript(), while the
 * other slots drive the classes directly.
 */
#include "device/AttributeTable.h"
#include "device/WriteOrder.h"

#include <QtTest>

namespace
{

// Leaves module and address alone, since take() is given the module as an argument of its own. The
// value is cut to one byte.
RequestData request(int attrId, std::uint8_t command, int value = 0)
{
    RequestData r;
    r.attrId = attrId;
    r.command = command;
    r.payload[0] = static_cast<unsigned char>(value);
    return r;
}

// Runs a script through one WriteOrder: "R<m>" a read of module m's record,
// "S" a status read, "W<m>" a write to a parameter of module m, "V" a
// master-volume write, "?<k>" asks whether the answer to the k-th read (from
// 1) is older than the writes taken so far ("older" / "-"), "A<m>@<n>" the
// same for a record of module m carrying the count n.
QString runScript(const QString& script)
{
    WriteOrder order;
    struct Read {
        bool status = false;
        int module = 0;
        WriteOrder::Stamp at = 0;
    };
    QVector<Read> reads;
    QStringList out;
    const auto answer = [&out](bool older) { out << (older ? "older" : "-"); };
    for (const QString& op : script.split(' ', Qt::SkipEmptyParts)) {
        const QChar kind = op[0];
        if (kind == 'R') {
            const int module = op.mid(1).toInt();
            // The read is taken with module 0 whatever record it is for. The record's module is
            // kept beside the stamp and matters only when the script asks about the answer.
            reads.push_back({ false, module, order.take(request(ATTR_MODULE_INFO, kCommandRead), 0) });
        } else if (kind == 'S') {
            reads.push_back({ true, 0, order.take(request(ATTR_STATUS, kCommandRead), 0) });
        } else if (kind == 'W') {
            // The id is channel 1's gain for whatever module the script names, so the rows hold
            // only if take() goes by its module argument and not by the id.
            order.take(request(channelAttrId(1, ATTR_CH_GAIN), kCommandWrite), op.mid(1).toInt());
        } else if (kind == 'V') {
            order.take(
                request(ATTR_MASTER_VOLUME, kCommandWrite), attributeTable()[ATTR_MASTER_VOLUME].module);
        } else if (kind == '?') {
            // Scripts count reads from 1 and the vector from 0, so ?1 is reads[0]. The read must
            // stand earlier in the script than the question.
            const Read& read = reads.at(op.mid(1).toInt() - 1);
            // A status answer is compared with volume writes alone, which is why "S W3 ?1" and "S
            // W0 ?1" both expect "-".
            answer(read.status ? order.volumeIsOlder(read.at) : order.recordIsOlder(read.module, read.at));
        } else if (kind == 'A') {
            const QStringList parts = op.mid(1).split('@');
            answer(order.recordIsOlder(parts[0].toInt(), parts[1].toUInt()));
        }
    }
    return out.join(' ');
}

} // namespace

class TestWriteOrder : public QObject
{
    Q_OBJECT

private slots:
    void answersOlderThanAnEdit_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("answers");
        QTest::newRow("write, then the read") << "W5 R5 ?1"
                                              << "-";
        QTest::newRow("read, then a write to its module") << "R5 W5 ?1"
                                                          << "older";
        QTest::newRow("read, then a write to another module") << "R5 W6 ?1"
                                                              << "-";
        // The write comes after the first read and before the second, so the first answer is older
        // and the second is current.
        QTest::newRow("read, write, read again") << "R5 W5 R5 ?1 ?2"
                                                 << "older -";
        QTest::newRow("a read is no write") << "R5 R5 ?1"
                                            << "-";
        QTest::newRow("the volume lives in the system record") << "R0 V ?1"
                                                               << "older";
        QTest::newRow("a karaoke record") << "R192 W192 ?1"
                                          << "older";
        QTest::newRow("status, then a volume write") << "S V ?1"
                                                     << "older";
        QTest::newRow("volume write, then status") << "V S ?1"
                                                   << "-";
        QTest::newRow("status, then a channel write") << "S W3 ?1"
                                                      << "-";
        QTest::newRow("status, then a system write that is not the volume") << "S W0 ?1"
                                                                            << "-";
        // The window's side: an answer carries how many of the window's
        // requests the executor had taken when it went up.
        QTest::newRow("answer after every write was taken") << "W5 W6 A5@2"
                                                            << "-";
        // W6 is request 1 and W5 is request 2. An answer with count 1 has seen W6 but not W5, so
        // it is older for module 5 and current for module 6.
        QTest::newRow("answer while the second write is on its way") << "W6 W5 A5@1 A6@1"
                                                                     << "older -";
        QTest::newRow("nothing written yet") << "A5@0"
                                             << "-";
        // A module number outside the range must give a plain no, even with a write already taken.
        QTest::newRow("module out of range") << "W5 A300@0"
                                             << "-";
    }

    void answersOlderThanAnEdit()
    {
        QFETCH(QString, script);
        QFETCH(QString, answers);
        QCOMPARE(runScript(script), answers);
    }

    // One read again per write, however many older records come.
    void readAgainOncePerWrite()
    {
        WriteOrder order;
        const WriteOrder::Stamp first = order.take(request(ATTR_MODULE_INFO, kCommandRead), 0);
        const WriteOrder::Stamp second = order.take(request(ATTR_MODULE_INFO, kCommandRead), 0);
        order.take(request(channelAttrId(5, ATTR_CH_GAIN), kCommandWrite), 5);
        // The write went to module 5, so it gives no reason to read module 6 again.
        QVERIFY(!order.readAgain(6, first));
        QVERIFY(order.readAgain(5, first));
        // This record is older than the write too, as the next check shows, but the one repeat was
        // already granted for the first.
        QVERIFY(!order.readAgain(5, second));
        QVERIFY(order.recordIsOlder(5, second));
        const WriteOrder::Stamp again = order.take(request(ATTR_MODULE_INFO, kCommandRead), 0);
        // Taken after the write, so its record already contains it.
        QVERIFY(!order.readAgain(5, again));
        // A newer write: once more.
        order.take(request(channelAttrId(5, ATTR_CH_GAIN), kCommandWrite), 5);
        // The same stamp now lies before the second write, which allows one new repeat.
        QVERIFY(order.readAgain(5, again));
    }

    void stampTravelsInThePayloadTail()
    {
        RequestData r = request(ATTR_MODULE_INFO, kCommandRead, 7);
        // The four bytes all differ, so a lost or swapped byte would show.
        setOrderStamp(r, 0x01020304u);
        QCOMPARE(orderStamp(r), 0x01020304u);
        QCOMPARE(int(r.payload[0]), 7); // the read's own byte stays
    }

    void editsHeldByATransfer()
    {
        EditsHeldByTransfer held;
        QVERIFY(held.empty());
        const int gain5 = channelAttrId(5, ATTR_CH_GAIN);
        const int gain6 = channelAttrId(6, ATTR_CH_GAIN);
        // The third edit has the same id as the first and takes over its place: values 1, 2, 3
        // come out as 3, 2.
        held.hold(std::make_unique<RequestData>(request(gain5, kCommandWrite, 1)));
        held.hold(std::make_unique<RequestData>(request(gain6, kCommandWrite, 2)));
        held.hold(std::make_unique<RequestData>(request(gain5, kCommandWrite, 3)));
        QVERIFY(!held.empty());
        const auto sent = held.release();
        // The newest value of each, in the order first edited.
        QCOMPARE(int(sent.size()), 2);
        QCOMPARE(sent[0]->attrId, gain5);
        QCOMPARE(int(sent[0]->payload[0]), 3);
        QCOMPARE(sent[1]->attrId, gain6);
        QCOMPARE(int(sent[1]->payload[0]), 2);
        // release() hands the requests to the caller and must leave nothing behind, or a second
        // release would send them again.
        QVERIFY(held.empty());
    }
};

// Creates a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestWriteOrder)
#include "test_write_order.moc"
