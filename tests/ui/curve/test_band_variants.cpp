/*
 * Drives the ten-band and fifteen-band fixed panels through clicks, incoming records, reload and
 * retranslation. build creates the channel's curve data and then a panel on it; the tests act on
 * the panel, read the outcome back through point or the row edits, and count signals and recorded
 * requests. The curve data sits behind one shared instance, so the program state is reset before
 * each test. Applying records or reloading must not produce a request, while a click on the pass
 * switch must.
 */
#include "tests/support/CurvePage.h"
#include "tests/support/ProgramState.h"
#include "tests/support/RequestRecorder.h"
#include "ui/curve/BandRecord.h"
#include "ui/curve/CurveDataManager.h"
#include "ui/curve/WidgetCurveConfigItem.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/older/FixedBandPanel.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>
#include <cstring>
#include <limits>
#include <memory>

namespace
{

constexpr int kChannel = 4;
// 40 * 4 + 13 = 173; the channel's pass uses the id just below, 172.
constexpr int kFirstBand = 40 * kChannel + 13;

// Dereferences the result of pointData, so the key must exist. For a band that should be absent,
// ask pointData itself, as the six-byte test does for key 11.
const CurveInfo& point(int key)
{
    return *CurveDataManager::instance()->pointData(kChannel, key);
}

// Builds a 14-byte record: two zero bytes, then frequency, gain code and Q code as floats in the
// machine's own byte order. The codes use the scale of the one-byte form, so gain 150 is (150 -
// 120) / 10 = +3.0 dB. memcpy avoids float access at offset 2, which is not aligned.
QByteArray floatRecord(float hz, float gainCode, float qCode)
{
    QByteArray r(14, '\0');
    std::memcpy(r.data() + 2, &hz, 4);
    std::memcpy(r.data() + 6, &gainCode, 4);
    std::memcpy(r.data() + 10, &qCode, 4);
    return r;
}

const unsigned char* bytes(const QByteArray& a)
{
    return reinterpret_cast<const unsigned char*>(a.constData());
}

} // namespace

// The fixed-band panels, each on a fresh channel model.
class TestBandVariants : public QObject
{
    Q_OBJECT

    template <typename Panel> std::unique_ptr<Panel> build()
    {
        // The channel's curve data has to exist before the panel is built on it. The panel gets no
        // parent, so the returned pointer is its only owner.
        CurveDataManager::instance()->createCurveData(kChannel);
        return std::make_unique<Panel>(kFirstBand, kChannel, nullptr);
    }

private slots:
    void initTestCase() { curvepage::prepareResources(); }

    // QtTest calls this before every test function and every data row, so no row sees bands
    // changed by the one before.
    void init() { resetProgramState(); }

    void layout_fixedBands()
    {
        auto two = build<WidgetCurveConfig_2>();
        QCOMPARE(two->bandCount(), 10);
        QCOMPARE(two->row(3)->freqEdit()->text(), QStringLiteral("31.5"));
        QCOMPARE(two->row(10)->x(), 965);
        QCOMPARE(point(10).q, 2.3f);
        // Both panel types use the same channel, so the model is reset before the second is built;
        // the first panel is not read after this.
        CurveDataManager::instance()->reset();
        auto three = build<WidgetCurveConfig_3>();
        QCOMPARE(three->bandCount(), 15);
        QCOMPARE(three->row(15)->freqEdit()->text(), QStringLiteral("16000"));
        QCOMPARE(three->row(15)->x(), 969);
        QCOMPARE(three->size(), QSize(998, 168));
    }

    // The pass goes to the channel's PEQ pass, not onto band 3.
    void peqPass_goesToPassAttribute()
    {
        auto panel = build<WidgetCurveConfig_3>();
        RequestRecorder rec;
        rec.watch(panel.get());
        QSignalSpy pass(panel.get(), &FixedBandPanel::evt_PEQPASSChanged);

        QTest::mouseClick(panel->passSwitch(), Qt::LeftButton);

        QCOMPARE(rec.lines(), QStringList { QStringLiteral("2 %1 b7 01").arg(40 * kChannel + 12) });
        QCOMPARE(pass.count(), 1);
    }

    void floatRecords_setBandsOneToTen()
    {
        auto panel = build<WidgetCurveConfig_3>();
        RequestRecorder rec;
        rec.watch(panel.get());
        QSignalSpy changed(panel.get(), &FixedBandPanel::evt_ConfigChanged);
        QSignalSpy pass(panel.get(), &FixedBandPanel::evt_PEQPASSChanged);
        QByteArray records;
        for (int band = 1; band <= 15; ++band)
            records += floatRecord(1000.0f + band, 150.0f, 20.0f); // +3.0 dB, Q 2.0

        panel->applyFloatBandRecords(bytes(records), records.size(), 1);

        for (int band = 1; band <= 10; ++band) {
            QCOMPARE(point(band).freq, 1000.0f + band);
            QCOMPARE(point(band).gain, 3.0f);
            QCOMPARE(point(band).q, 2.0f);
        }
        // Fifteen records come in, yet bands 11 to 15 keep their starting 0 dB and Q 2.3: this
        // format fills ten bands even on a larger panel.
        for (int band = 11; band <= 15; ++band) {
            QCOMPARE(point(band).gain, 0.0f);
            QCOMPARE(point(band).q, 2.3f);
        }
        QCOMPARE(panel->row(10)->gainEdit()->text(), QStringLiteral("3.0"));
        // Ten bands plus one closing signal with 9999 make 11.
        QCOMPARE(changed.count(), 11);
        QCOMPARE(changed.last().at(0).toInt(), 9999);
        // The pass value given with the records is stored without its change signal.
        QCOMPARE(pass.count(), 0);
        QCOMPARE(panel->passValue(), 1);
        QCOMPARE(rec.count(), 0);
    }

    // Float codes are clamped before they become integers; NaN keeps what
    // the band holds, a non-finite frequency too.
    void floatRecords_hostileCodes_data()
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<float>("freq");
        QTest::addColumn<float>("gain");
        QTest::addColumn<float>("q");

        // Converting 1e12 to int is undefined in C++, so the limit has to act on the float: the
        // gain code ends at 240, +12 dB, and the Q code at 4, Q 0.4.
        QTest::newRow("codes beyond the int range")
            << floatRecord(500.0f, 1e12f, -1e12f) << 500.0f << 12.0f << 0.4f;
        QTest::newRow("negative gain code")
            << floatRecord(500.0f, -300.0f, 1e6f) << 500.0f << -12.0f << 15.0f;
        // Fields are judged one by one: 500 Hz is taken although both codes are NaN.
        QTest::newRow("NaN codes keep the band") << floatRecord(500.0f, nan, nan) << 500.0f << 0.0f << 2.3f;
        // The band stays at its starting 20 Hz, while 130 still gives +1.0 dB and 10 gives Q 1.0.
        QTest::newRow("infinite frequency keeps the band")
            << floatRecord(inf, 130.0f, 10.0f) << 20.0f << 1.0f << 1.0f;
        // 134.6 rounds to 135, +1.5 dB, and 9.5 to 10, Q 1.0; 30000 Hz is cut to 20600.
        QTest::newRow("fractional codes round")
            << floatRecord(30000.0f, 134.6f, 9.5f) << 20600.0f << 1.5f << 1.0f;
    }

    void floatRecords_hostileCodes()
    {
        QFETCH(QByteArray, record);
        QFETCH(float, freq);
        QFETCH(float, gain);
        QFETCH(float, q);

        auto panel = build<WidgetCurveConfig_2>();
        panel->applyFloatBandRecords(bytes(record), record.size(), 0);

        QCOMPARE(point(1).freq, freq);
        QCOMPARE(point(1).gain, gain);
        QCOMPARE(point(1).q, q);
        QCOMPARE(panel->row(1)->gainEdit()->value(), gain);
        QCOMPARE(panel->row(1)->qEdit()->value(), q);
    }

    void sixByteRecords_onlyTheClassBands()
    {
        auto panel = build<WidgetCurveConfig_2>();
        QByteArray records;
        // Each record is 1000 Hz, 0x96 = 150 for +3.0 dB and 0x0F = 15 for Q 1.5; 31 of them go to
        // a panel with ten bands.
        for (int band = 1; band <= 31; ++band)
            records += QByteArray::fromHex("00007A44960F");
        QSignalSpy changed(panel.get(), &FixedBandPanel::evt_ConfigChanged);

        panel->applyBandRecords(bytes(records), records.size(), 1);

        QCOMPARE(changed.count(), 11);
        QCOMPARE(point(10).gain, 3.0f);
        // Surplus records must not create points beyond the panel's bands.
        QVERIFY(!CurveDataManager::instance()->pointData(kChannel, 11));
        QCOMPARE(panel->passValue(), 1);
    }

    void reload_announcesEveryBandNumber()
    {
        auto panel = build<WidgetCurveConfig_2>();
        QSignalSpy changed(panel.get(), &FixedBandPanel::evt_ConfigChanged);
        QSignalSpy draw(panel.get(), &FixedBandPanel::evt_drawOnPainting);
        RequestRecorder rec;
        rec.watch(panel.get());

        panel->refreshFromCurve();

        // Numbers 1 to 31 are announced in order although this panel has ten bands, so a receiver
        // must cope with numbers that have no band here. The redraw is requested once, not per
        // band.
        QCOMPARE(changed.count(), 31);
        for (int i = 0; i < 31; ++i)
            QCOMPARE(changed.at(i).at(0).toInt(), i + 1);
        QCOMPARE(draw.count(), 1);
        QCOMPARE(rec.count(), 0);
    }

    void retranslate_splitsCaptions()
    {
        auto panel = build<WidgetCurveConfig_2>();
        QStringList before;
        // Only direct children are read, which leaves out labels nested inside the band rows.
        for (QLabel* l : panel->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            before << l->text();
        QVERIFY(before.contains(QStringLiteral("增益")));
        panel->retranslate();
        QStringList after;
        for (QLabel* l : panel->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            after << l->text();
        // The unit gets its own line, below the caption for gain and above it for frequency.
        QVERIFY(after.contains(QStringLiteral("增益\n(dB)")));
        QVERIFY(after.contains(QStringLiteral("(Hz)\n频率")));
    }
};

// Widgets need a full application object, so the guiless main used for the pure calculation tests
// would not do here.
QTEST_MAIN(TestBandVariants)
#include "test_band_variants.moc"
