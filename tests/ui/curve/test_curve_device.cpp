#include "app/CoreRuntime.h"
#include "simulator/SimulatedDsp.h"
#include "tests/support/CoreHarness.h"
#include "tests/support/CurvePage.h"
#include "tests/support/ProgramState.h"
#include "ui/curve/BandRecord.h"
#include "ui/curve/CurveDataManager.h"
#include "ui/curve/PushButtonEQ.h"
#include "ui/curve/WidgetCurveConfig.h"
#include "ui/curve/WidgetCurveConfigItem.h"
#include "ui/curve/WidgetOnPainting.h"
#include "ui/foundation/LineEditNum.h"

#include <QtTest>

using curvepage::Drag;
using curvepage::PageStandIn;
using platform::SimulatedDsp;

namespace
{

constexpr int kChannel = 3;

QByteArray bandRecordBytes(const CurveInfo& info)
{
    unsigned char out[kBandRecordSize];
    writeBandRecord(encodeBand(info.freq, info.gain, info.q), out);
    return QByteArray(reinterpret_cast<const char*>(out), kBandRecordSize);
}

QByteArray deviceBand(SimulatedDsp& dsp, int channel, int band)
{
    return dsp.state().moduleRecord(channel).mid(52 + 6 * (band - 1), kBandRecordSize);
}

} // namespace

// The band panel and the canvas wired to the core as the application runs
// it, with the simulated device at the other end of the link.
class TestCurveDevice : public QObject, private CoreFixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        CoreRuntime::readConfiguration();
        CoreRuntime::prepareApplication();
        curvepage::prepareResources();
    }

    void init() { resetProgramState(); }

    void cleanup() { stopCore(); }

    void drag_deviceEndsWithFinalBand()
    {
        startCore(std::make_shared<SimulatedDsp>(), kQuietBeatMs, kDefaultHoldMs);
        m_harness->connectDevice(0);
        QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_LINK_STATUS, LINK_STATUS_LINKED));
        QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_TRANSFER_DONE));

        PageStandIn page(kChannel);
        connect(page.panel, &Widget::evt_dataChanged, m_harness.get(), &CoreHarness::evt_dataChanged);

        // A drag faster than the coalescing window: only some positions reach
        // the wire, the last one always. Half the moves come while the first
        // band write is on its way, the rest after it has left.
        Drag drag(page.canvas->pointButton(18));
        const int from = m_watch->count();
        for (int i = 1; i <= 20; ++i) {
            drag.moveBy(2 * i, -3 * i);
            if (i == 10)
                QVERIFY(m_watch->waitFor(kWrite, kChannel, 8 + 17, from));
        }
        drag.release();
        const CurveInfo dragged = *CurveDataManager::instance()->pointData(kChannel, 18);
        QVERIFY(dragged.gain > 3.0f);
        QVERIFY(QTest::qWaitFor(
            [&] { return deviceBand(*m_dsp, kChannel, 18) == bandRecordBytes(dragged); }, 3000));
        const int bandFrames = m_watch->framesFor(kWrite, kChannel, 8 + 17).size();
        QVERIFY(bandFrames >= 2 && bandFrames < 20);

        // Then an edit in the band panel: a typed Q on another band.
        LineEditNum* q = page.panel->row(5)->qEdit();
        q->selectAll();
        QTest::keyClicks(q, QStringLiteral("4.5"));
        QTest::keyClick(q, Qt::Key_Return);
        const CurveInfo typed = *CurveDataManager::instance()->pointData(kChannel, 5);
        QVERIFY(
            QTest::qWaitFor([&] { return deviceBand(*m_dsp, kChannel, 5) == bandRecordBytes(typed); }, 3000));
        QCOMPARE(deviceBand(*m_dsp, kChannel, 5), QByteArray::fromHex("00004842782d"));
        QCOMPARE(deviceBand(*m_dsp, kChannel, 18), bandRecordBytes(dragged));
    }
};

QTEST_MAIN(TestCurveDevice)
#include "test_curve_device.moc"
