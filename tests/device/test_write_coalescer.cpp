/*
 * Checks in which order WriteCoalescer lets requests out and when it asks for a window timer. Each
 * data row pairs a script with the expected output, and script() compares that output with what
 * runScript() gets from a fresh coalescer. No clock runs here: the script's T stands for the
 * timer, so a row itself decides when a window ends.
 */
#include "device/AttributeTable.h"
#include "device/WriteCoalescer.h"

#include <QtTest>

// Runs a script of requests through the coalescer: "W<id>" a write, "R<id>"
// a read, "T" a window timer firing. Each request carries its position in
// the script (from 1) as its first payload byte; the result lists what was
// sent, in order, with "+" where a window timer starts.
static QString runScript(const QString& script)
{
    WriteCoalescer coalescer;
    QStringList out;
    // Counts requests but not T, so in "W48 T W46" the W46 is number 2.
    int seq = 0;
    for (const QString& op : script.split(' ', Qt::SkipEmptyParts)) {
        if (op == "T") {
            // expire() gives back the held request, or null when none is held; then nothing is
            // printed.
            if (auto held = coalescer.expire())
                out << QString::number(held->payload[0]);
            continue;
        }
        auto data = std::make_unique<RequestData>();
        data->attrId = op.mid(1).toInt();
        data->command = op[0] == 'R' ? kCommandRead : kCommandWrite;
        data->payload[0] = static_cast<unsigned char>(++seq);
        // Looked up before data is moved into offer(). The request itself gets no module or
        // address here; the check below expects offer() to have filled them in, also for a held
        // request that another one flushes.
        const AttributeEntry entry = attributeTable()[data->attrId];
        WriteCoalescer::Step step = coalescer.offer(std::move(data), entry.module, entry.address);
        for (const auto& sent : step.send) {
            out << QString::number(sent->payload[0]);
            if (sent->module != attributeTable()[sent->attrId].module
                || sent->address != attributeTable()[sent->attrId].address)
                out << "bad-address";
        }
        if (step.startTimer)
            out << "+";
    }
    return out.join(' ');
}

class TestWriteCoalescer : public QObject
{
    Q_OBJECT
private slots:
    // In the drag row request 1 goes at once and 2, for another id, goes too. Request 3 repeats id
    // 48, so it is held and starts the window; 4 to 6 replace it in turn, and T releases 6.
    void script_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("sent");
        // 46 = channel 1 mute, 48 = channel 1 gain, 6 = mode slot, 21 = status.
        QTest::newRow("drag: first at once, newest when the window ends") << "W46 W48 W48 W48 W48 W48 T"
                                                                          << "1 2 + 6";
        QTest::newRow("another parameter flushes the held one first") << "W48 W48 W46"
                                                                      << "1 + 2 3";
        QTest::newRow("mode recall flushes the held write first") << "W48 W48 W6 T"
                                                                  << "1 + 2 3";
        QTest::newRow("status read flushes the held write first") << "W48 W48 R21"
                                                                  << "1 + 2 3";
        QTest::newRow("a read never replaces a held write") << "W48 W48 R48"
                                                            << "1 + 2 3";
        // R21 goes out without becoming the last key, so request 3 still counts as a repeat of 48
        // and is held.
        QTest::newRow("bypassing requests keep the key") << "W48 R21 W48"
                                                         << "1 2 +";
        QTest::newRow("timer with nothing held sends nothing") << "W48 T W46"
                                                               << "1 2";
        QTest::newRow("a window timer is not restarted") << "W48 W48 W46 W46 T"
                                                         << "1 + 2 3 + 4";
        // Unlike a first W48, a first write to id 0 is held.
        QTest::newRow("attribute 0 first is held") << "W0"
                                                   << "+";
        // 44 = archive chunk: each goes only after the previous one's reply.
        QTest::newRow("archive chunks never wait") << "R44 R44 R44 W44 W44"
                                                   << "1 2 3 4 5";
        QTest::newRow("an archive chunk flushes the held write first") << "W48 W48 W44 W44"
                                                                       << "1 + 2 3 4";
    }

    void script()
    {
        QFETCH(QString, script);
        QFETCH(QString, sent);
        QCOMPARE(runScript(script), sent);
    }
};

QTEST_APPLESS_MAIN(TestWriteCoalescer)
#include "test_write_coalescer.moc"
