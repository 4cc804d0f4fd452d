/*
 * Checks the shared curve data manager: how channels are linked into groups, how points pass
 * between linked channels, and how an unregistered channel is answered. Twelve channels with
 * distinct values are built before each test, so within a band the gain alone tells whose point a
 * channel carries. Link tests are written as short step texts, run in order and compared with
 * texts printed from the manager's two views: the member list per key and the key per channel. The
 * later tests call the manager or the text drawing helper directly and read points or pixels back.
 */
#include "tests/support/ProgramState.h"
#include "ui/curve/CurveDataManager.h"

#include <QImage>
#include <QtTest>

namespace
{

CurveDataManager* manager()
{
    return CurveDataManager::instance();
}

// Twelve channels as the pages register them; channel c's points carry
// values of its own (band n at gain c/10 + n/100, crossovers at 10c, 1000c Hz).
void registerChannels()
{
    for (int c = 1; c <= 12; ++c) {
        // Has to come before the call that logs it; Qt Test also fails a test whose announced
        // message never arrives.
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("第 %1 号界面创建数据缓存").arg(c)));
        manager()->createCurveData(c);
        CurveData* data = manager()->curveData(c);
        for (int key = kFirstBandKey; key <= kLastBandKey; ++key)
            data->addPoint(key, kBandPointId);
        data->addPoint(LPF_POINT_KEY, kLowPassPointId);
        data->addPoint(HPF_POINT_KEY, kHighPassPointId);
        // Channel 3's band 2, for example, gets Q 4, gain 0.32 and 200 Hz.
        for (int key = kFirstBandKey; key <= kLastBandKey; ++key)
            data->setPoint(key, 0, CURVE_PEAK, 1.0f + c, c / 10.0f + key / 100.0f, 100.0f * key, 0, 0, 0);
        data->setPoint(LPF_POINT_KEY, 0, CURVE_LOW_PASS_24, 0.707f, 0, 1000.0f * c, 0, 2, 3);
        data->setPoint(HPF_POINT_KEY, 0, CURVE_HIGH_PASS_12, 0.707f, 0, 10.0f * c, 0, 1, 1);
        // Geometry last: the shapes wait for the next change, which keeps
        // twelve channels cheap to build in every test.
        data->setupGeometry(970, 173);
    }
}

// Runs "link 3 3; ref 5; detach 3; pair 1 2; clear" style steps.
void run(const QString& steps)
{
    // Empty pieces are skipped, so an empty setup runs no step. In "link 3 3; link 5 3"
    // simplified() drops the blank after the semicolon, which would otherwise give an empty first
    // word. An unknown word fails the test, but QFAIL returns from run() alone and the caller goes
    // on.
    for (const QString& step : steps.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList w = step.simplified().split(QLatin1Char(' '));
        // Missing words read as 0, so "ref 5" and "clear" need no padding.
        const int a = w.value(1).toInt();
        const int b = w.value(2).toInt();
        if (w[0] == QLatin1String("link"))
            manager()->setLink(a, b);
        else if (w[0] == QLatin1String("ref"))
            manager()->makeReference(a);
        else if (w[0] == QLatin1String("detach"))
            manager()->detachChannel(a);
        else if (w[0] == QLatin1String("pair"))
            manager()->detachPair(a, b);
        else if (w[0] == QLatin1String("clear"))
            manager()->clearGroups();
        else
            QFAIL(qPrintable(step));
    }
}

// "5:[5,7]" per non-empty list, ascending key.
QString groupsText()
{
    QStringList parts;
    for (int k = 1; k <= 12; ++k) {
        // Lists are asked for by key. A member that is not the key answers with an empty list, so
        // a group is printed once.
        const QList<int> members = manager()->groupMembers(k);
        if (members.isEmpty())
            continue;
        QStringList m;
        for (int c : members)
            m << QString::number(c);
        parts << QStringLiteral("%1:[%2]").arg(k).arg(m.join(QLatin1Char(',')));
    }
    return parts.join(QLatin1Char(' '));
}

// "5=5 7=5" per linked channel.
QString keysText()
{
    QStringList parts;
    for (int c = 1; c <= 12; ++c) {
        // 0 means unlinked. An unregistered channel answers -1, so a lost entry would show up
        // here, as "5=-1" for instance.
        if (manager()->groupId(c) != 0)
            parts << QStringLiteral("%1=%2").arg(c).arg(manager()->groupId(c));
    }
    return parts.join(QLatin1Char(' '));
}

// Both channels must be registered and hold these five keys, as the pointers are read without a
// check. Bands 1, 16 and 31 are samples for the whole range. Exact comparison works because a
// copied float is equal, while two channels' own gains in a band differ by at least 0.1.
bool carriesPointsOf(int channel, int source)
{
    for (int key : { 1, 16, 31, LPF_POINT_KEY, HPF_POINT_KEY }) {
        const CurveInfo* a = manager()->pointData(channel, key);
        const CurveInfo* b = manager()->pointData(source, key);
        if (a->gain != b->gain || a->freq != b->freq || a->q != b->q || a->slopeIndex != b->slopeIndex
            || a->filterType != b->filterType || a->curveType != b->curveType)
            return false;
    }
    return true;
}

} // namespace

// Channels 1 to 12 exist at the start of each test. Channel 13 stands for an unregistered one,
// except in copyPointsSkipsMissingKeys, which creates it.
class TestCurveDataManager : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row. The manager is one shared
    // instance, so links and edited points could otherwise reach the next row.
    void init()
    {
        resetProgramState();
        registerChannels();
    }

    void linkOperations_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QString>("keys");
        // Channel 3 founds the group by linking to its own number; 5 and 7 then join in that
        // order, giving 3:[3,5,7].
        const QString g357 = QStringLiteral("link 3 3; link 5 3; link 7 3");
        QTest::newRow("found and join") << "" << g357 << "3:[3,5,7]"
                                        << "3=3 5=3 7=3";
        // A group of one does not stay: when 5 leaves, 3 is unlinked too and its key goes back to
        // 0.
        QTest::newRow("leave a pair") << "link 3 3; link 5 3"
                                      << "link 5 0"
                                      << ""
                                      << "";
        // The key channel leaving hands the group to the first member left.
        QTest::newRow("key leaves, group re-keyed") << g357 << "link 3 0"
                                                    << "5:[5,7]"
                                                    << "5=5 7=5";
        QTest::newRow("member leaves, key kept") << g357 << "link 5 0"
                                                 << "3:[3,7]"
                                                 << "3=3 7=3";
        // Linking to the group a channel is already in takes it out and appends it, so 5 moves
        // behind 7.
        QTest::newRow("set to own group rejoins at the end") << g357 << "link 5 3"
                                                             << "3:[3,7,5]"
                                                             << "3=3 5=3 7=3";
        // The target is refused before anything changes: 5 must not leave its old group for a key
        // that does not exist.
        QTest::newRow("unregistered key does nothing") << g357 << "link 5 13"
                                                       << "3:[3,5,7]"
                                                       << "3=3 5=3 7=3";
        QTest::newRow("unregistered channel does nothing") << g357 << "link 13 3"
                                                           << "3:[3,5,7]"
                                                           << "3=3 5=3 7=3";
        // The list moves under key 5 with its order kept, unlike rejoining, which reorders.
        QTest::newRow("make reference") << g357 << "ref 5"
                                        << "5:[3,5,7]"
                                        << "3=5 5=5 7=5";
        QTest::newRow("make reference twice") << g357 << "ref 5; ref 5"
                                              << "5:[3,5,7]"
                                              << "3=5 5=5 7=5";
        QTest::newRow("reference of the key") << g357 << "ref 3"
                                              << "3:[3,5,7]"
                                              << "3=3 5=3 7=3";
        QTest::newRow("reference of unlinked") << g357 << "ref 9"
                                               << "3:[3,5,7]"
                                               << "3=3 5=3 7=3";
        QTest::newRow("detach the key") << g357 << "detach 3"
                                        << "5:[5,7]"
                                        << "5=5 7=5";
        // Here the key is not the first member: the list is 5:[3,5,7]. Once 3 goes, the first one
        // left is 5, already the key, so the list must survive under the same key.
        QTest::newRow("detach, first left is the key") << g357 + "; ref 5"
                                                       << "detach 3"
                                                       << "5:[5,7]"
                                                       << "5=5 7=5";
        QTest::newRow("detach from a pair") << "link 3 3; link 5 3"
                                            << "detach 5"
                                            << ""
                                            << "";
        // Taking 1 and 2 out leaves 3 alone, so the whole group dissolves.
        QTest::newRow("detach pair of three") << "link 1 1; link 2 1; link 3 1"
                                              << "pair 1 2"
                                              << ""
                                              << "";
        // Two remain, so the group lives on under 3, the first one left.
        QTest::newRow("detach pair of four") << "link 1 1; link 2 1; link 3 1; link 4 1"
                                             << "pair 1 2"
                                             << "3:[3,4]"
                                             << "3=3 4=3";
        // The two channels need not share a group. 1 leaves [1,3,5] and 2 leaves [2,4,6], and both
        // groups get the first channel left as their new key.
        QTest::newRow("detach pair in two groups")
            << "link 1 1; link 3 1; link 5 1; link 2 2; link 4 2; link 6 2"
            << "pair 1 2"
            << "3:[3,5] 4:[4,6]"
            << "3=3 4=4 5=3 6=4";
        QTest::newRow("clear") << g357 + "; link 8 8; link 9 8"
                               << "clear"
                               << ""
                               << "";
    }
    void linkOperations()
    {
        QFETCH(QString, setup);
        QFETCH(QString, operation);
        QFETCH(QString, groups);
        QFETCH(QString, keys);
        run(setup);
        run(operation);
        QCOMPARE(groupsText(), groups);
        QCOMPARE(keysText(), keys);
        // Invariants: every registered channel keeps its entry; a member is in
        // the list of its key exactly once.
        for (int c = 1; c <= 12; ++c) {
            // Checks the two views against each other: the key a channel names must list it, and
            // without duplicates.
            const int key = manager()->groupId(c);
            if (key != 0)
                QCOMPARE(manager()->groupMembers(key).count(c), 1);
        }
    }

    void joiningCopiesTheReferencePoints()
    {
        run(QStringLiteral("link 3 3; link 5 3; link 7 3"));
        QVERIFY(carriesPointsOf(5, 3));
        QVERIFY(carriesPointsOf(7, 3));
        QVERIFY(!carriesPointsOf(9, 3));
        // Asking through a member that is not the key still gives the whole group, the asker
        // included.
        QCOMPARE(manager()->linkedChannels(7), (QList<int> { 3, 5, 7 }));
        QCOMPARE(manager()->pointData(7, HPF_POINT_KEY)->id, 2); // ids are never copied
        QCOMPARE(manager()->pointData(7, LPF_POINT_KEY)->id, 1);
        // A reference channel that left still gives its points to a joiner.
        run(QStringLiteral("link 3 0; link 9 3"));
        // By now the old group is keyed by 5, yet 9 named channel 3 and takes its points: band 1
        // goes from 0.91 to 0.31.
        QVERIFY(carriesPointsOf(9, 3));
    }

    void queriesOfMembersAndStrangers()
    {
        run(QStringLiteral("link 3 3; link 5 3"));
        // Member lists are found under the key alone, so 5 has none although it is linked;
        // groupId() leads from a member to its key.
        QVERIFY(manager()->groupMembers(5).isEmpty());
        QCOMPARE(manager()->groupId(5), 3);
        // -1 for unregistered and 0 for unlinked must stay distinct.
        QCOMPARE(manager()->groupId(13), -1);
        QCOMPARE(manager()->groupId(9), 0);
        QVERIFY(manager()->linkedChannels(9).isEmpty());
        QVERIFY(manager()->linkedChannels(13).isEmpty());
        QVERIFY(!manager()->curveData(13));
        QVERIFY(!manager()->pointData(13, 1));
        QVERIFY(!manager()->pointData(3, 32));
        QCOMPARE(manager()->firstEmptyGroup(), 1);
        QCOMPARE(manager()->freqTypeOf(13), 0);
    }

    void updatePointReachesTheGroup()
    {
        run(QStringLiteral("link 3 3; link 5 3; link 7 3"));
        // Freezing is per channel and band: band 2 of channel 5 sits out the group edit that
        // follows.
        manager()->freezePoint(5, 2);
        // The edit enters at 7, which is not the key, and still has to reach 3.
        manager()->updatePoint(7, 2, 0, CURVE_PEAK, 2.0f, -4.5f, 640.0f, 0, 0, 0);
        for (int c : { 3, 7 })
            QCOMPARE(manager()->pointData(c, 2)->gain, -4.5f);
        QVERIFY(manager()->pointData(5, 2)->gain != -4.5f); // frozen
        QVERIFY(manager()->pointData(9, 2)->gain != -4.5f);
        manager()->unfreezePoint(5, 2);

        CurveInfo info;
        info.curveType = CURVE_HIGH_PASS_24;
        info.q = 0.707f;
        info.freq = 80.0f;
        info.slopeIndex = 3;
        info.filterType = 2;
        // The second overload takes a filled record. No id is set in it, and the channel's point
        // must keep its own id, 2. Channel 9 is unlinked, so 3 stays at 30 Hz.
        manager()->updatePoint(9, HPF_POINT_KEY, info);
        QCOMPARE(manager()->pointData(9, HPF_POINT_KEY)->freq, 80.0f);
        QCOMPARE(manager()->pointData(9, HPF_POINT_KEY)->id, 2);
        QVERIFY(manager()->pointData(3, HPF_POINT_KEY)->freq != 80.0f);
        manager()->updatePoint(13, 1, info); // unregistered: nothing
    }

    void clearKeepsPoints()
    {
        run(QStringLiteral("link 3 3; link 5 3"));
        // Since joining, 5 carries channel 3's gain here, 0.34 instead of its own 0.54. Clearing
        // the groups must not bring the old value back.
        const float gain = manager()->pointData(5, 4)->gain;
        manager()->clearGroups();
        QCOMPARE(manager()->pointData(5, 4)->gain, gain);
        QCOMPARE(keysText(), QString());
    }

    void freqTypes()
    {
        QTest::ignoreMessage(QtDebugMsg, "m_widgetNum 4 type 1");
        manager()->setFreqType(4, 1);
        QCOMPARE(manager()->freqTypeOf(4), 1);
        manager()->setCurrentChannel(2);
        QCOMPARE(manager()->currentChannel(), 2);
        // Only channel 4's type was changed, so it differs from current channel 2 while 6 still
        // matches.
        QVERIFY(!manager()->isSameFreqType(4));
        QVERIFY(manager()->isSameFreqType(6));
        QVERIFY(!manager()->isSameFreqType(13));
        // The current channel unregistered: false, never a null read.
        manager()->setCurrentChannel(13);
        QVERIFY(!manager()->isSameFreqType(6));
    }

    void copyPointsSkipsMissingKeys()
    {
        manager()->createCurveData(13);
        CurveData* partial = manager()->curveData(13);
        partial->setupGeometry(970, 173);
        for (int key : { 1, 2, 5 })
            partial->addPoint(key, 0);
        partial->addPoint(LPF_POINT_KEY, 1);
        partial->addPoint(HPF_POINT_KEY, 2);
        partial->setPoint(1, 0, CURVE_PEAK, 2.0f, 3.0f, 50.0f, 0, 0, 0);
        partial->setPoint(5, 0, CURVE_PEAK, 2.0f, 5.0f, 500.0f, 0, 0, 0);
        // Kept before copying: band 3 does not exist in channel 13, so channel 4 must keep its own
        // 0.43.
        const float band3 = manager()->pointData(4, 3)->gain;
        manager()->copyPoints(13, 4); // keys 1..3 asked, 3 missing at the source
        QCOMPARE(manager()->pointData(4, 1)->gain, 3.0f);
        QCOMPARE(manager()->pointData(4, 3)->gain, band3);
        manager()->copyPoints(4, 13); // the destination lacks most keys
        QCOMPARE(manager()->pointData(13, 1)->gain, manager()->pointData(4, 1)->gain);
        QCOMPARE(manager()->pointData(13, 5)->gain, manager()->pointData(4, 5)->gain);
    }

    void recreatingAChannelLeavesNoStaleMember()
    {
        run(QStringLiteral("link 3 3; link 5 3; link 7 3"));
        CurveData* old = manager()->curveData(5);
        manager()->createCurveData(5);
        // The old pointer is just compared here, never read, because its channel has been
        // replaced.
        QVERIFY(manager()->curveData(5) != old);
        QCOMPARE(groupsText(), QStringLiteral("3:[3,7]"));
        manager()->createCurveData(3);
        // Creating 3 again takes it out of [3,7]; 7 alone is no group, so nothing stays linked.
        QCOMPARE(groupsText(), QString());
        QCOMPARE(keysText(), QString());
    }

    void drawingGoesToTheChannel()
    {
        QImage image(970, 173, QImage::Format_ARGB32);
        image.fill(Qt::black);
        manager()->drawCurve(&image, 13, Qt::white, Qt::red, true); // unregistered: nothing
        QCOMPARE(image.pixel(500, 150), qRgb(0, 0, 0));
        manager()->drawGrid(&image, 2, Qt::green, QFont(), Qt::white);
        QCOMPARE(image.pixel(574, 30), qRgb(0, 255, 0));
        manager()->drawCurve(&image, 2, Qt::white, Qt::red, true);
        // The pixel that stayed black for channel 13 now has the second colour passed, red.
        QCOMPARE(image.pixel(500, 150), qRgb(255, 0, 0));
    }

    void centredText()
    {
        QImage image(200, 60, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QFont font;
        font.setPixelSize(20);
        const QFontMetrics metrics(font, &image);
        const int w = metrics.horizontalAdvance(QStringLiteral("MM"));
        drawCentredText(&image, font, Qt::white, 100, 30, QStringLiteral("MM"));
        // Start values outside the picture's range: if nothing is drawn, maxX stays -1 and the
        // check below fails.
        int minX = 200;
        int maxX = -1;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 200; ++x) {
                // Anything not pure black counts as ink, smoothed glyph edges included.
                if (image.pixel(x, y) != qRgb(0, 0, 0)) {
                    minX = qMin(minX, x);
                    maxX = qMax(maxX, x);
                }
            }
        }
        QVERIFY(maxX > minX);
        // The text box starts at 100 - w / 2, with one pixel of slack for smoothing: a width of 33
        // allows ink from 83 to 118.
        QVERIFY(minX >= 100 - w / 2 - 1);
        QVERIFY(maxX <= 100 - w / 2 + w + 1);
        // Ink need not fill its advance width evenly, so the middle may be off by up to 3 pixels.
        QVERIFY(std::abs((minX + maxX) / 2 - 100) <= 3);
    }
};

QTEST_MAIN(TestCurveDataManager)
#include "test_curve_data_manager.moc"
