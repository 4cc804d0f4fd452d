#include "platform/LocalTimeZone.h"

#include <QTimeZone>
#include <QtTest>
#include <cstdlib>
#include <ctime>

class TestLocalTimeZone : public QObject
{
    Q_OBJECT

private slots:
    void zoneStaysTheSame_data();
    void zoneStaysTheSame();
};

namespace
{

// Offsets from UTC of a winter and a summer instant, as the C library and Qt
// see them now.
struct ZoneView {
    long winterOffset;
    long summerOffset;
    QByteArray qtZone;
};

long offsetAt(std::time_t instant)
{
    std::tm local {};
    localtime_r(&instant, &local);
    return local.tm_gmtoff;
}

ZoneView currentZone()
{
    tzset();
    return { offsetAt(1736935200), offsetAt(1752667200), QTimeZone::systemTimeZoneId() };
}

void setTz(const QByteArray& value, bool set)
{
    if (set)
        setenv("TZ", value.constData(), 1);
    else
        unsetenv("TZ");
}

} // namespace

void TestLocalTimeZone::zoneStaysTheSame_data()
{
    QTest::addColumn<bool>("wasSet");
    QTest::addColumn<QByteArray>("tz");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("unset: the system's zone file") << false << QByteArray() << QByteArray(":/etc/localtime");
    QTest::newRow("a zone the user chose")
        << true << QByteArray("Asia/Shanghai") << QByteArray("Asia/Shanghai");
    QTest::newRow("a rule the user wrote")
        << true << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3");
    QTest::newRow("empty, which means UTC") << true << QByteArray("") << QByteArray("");
}

// Where TZ is unset it comes to name the zone in effect, for the C library
// and for Qt alike; a TZ the user set is left as it is.
void TestLocalTimeZone::zoneStaysTheSame()
{
    QFETCH(bool, wasSet);
    QFETCH(QByteArray, tz);
    QFETCH(QByteArray, expected);

    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    const QByteArray oldTz = qgetenv("TZ");
    setTz(tz, wasSet);
    const ZoneView before = currentZone();

    platform::keepLocalTimeZone();

    const bool nowSet = qEnvironmentVariableIsSet("TZ");
    const QByteArray nowTz = qgetenv("TZ");
    const ZoneView after = currentZone();
    setTz(oldTz, hadTz);
    tzset();

    QVERIFY(nowSet);
    QCOMPARE(nowTz, expected);
    QCOMPARE(after.winterOffset, before.winterOffset);
    QCOMPARE(after.summerOffset, before.summerOffset);
    QCOMPARE(after.qtZone, before.qtZone);
}

QTEST_GUILESS_MAIN(TestLocalTimeZone)
#include "test_local_time_zone.moc"
