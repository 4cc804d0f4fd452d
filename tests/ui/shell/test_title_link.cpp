/*
 * Takes one title bar through a whole session: connect, pick a source, recall a mode. The bar's
 * signals go to the harness, the core turns them into frames, and m_watch records the frames so
 * the test can wait for them and read their bytes. The steps build on each other: the link and its
 * first transfer must be over before the pick and the recall are judged.
 */
#include "app/CoreRuntime.h"
#include "device/AttributeTable.h"
#include "device/DeviceTiming.h"
#include "simulator/SimulatedDsp.h"
#include "support_title.h"
#include "tests/support/CoreHarness.h"
#include "tests/support/ModalCloser.h"
#include "tests/support/ProgramState.h"
#include "ui/foundation/Combobox.h"
#include "ui/foundation/PushButtonConnect.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/shell/WidgetTitle_2.h"

#include <QtTest>

using platform::SimulatedDsp;

// The title bar standing where the main window will: its requests go into
// the core as the application runs it, over the simulated device, and the
// link results come back to setConnected.
class TestTitleLink : public QObject, private CoreFixture
{
    Q_OBJECT

private:
    // attrId has to be in the attribute table, whose module and address select the frames. With
    // nothing written yet the result is empty, so a compare fails on it.
    QByteArray lastFrameFor(int attrId)
    {
        const auto entry = findAttribute(attrId);
        const auto frames = m_watch->framesFor(kWrite, entry->module, entry->address);
        return frames.isEmpty() ? QByteArray() : frames.last().bytes;
    }

private slots:
    void initTestCase()
    {
        prepareShellTests();
        CoreRuntime::prepareApplication();
    }
    void init() { resetProgramState(); }
    void cleanup()
    {
        stopCore();
        deviceTiming().coalesceMs = kDefaultHoldMs;
    }

    void connectPickRecall()
    {
        startCore(std::make_shared<SimulatedDsp>(), kLinkBeatMs, kDefaultHoldMs);
        QWidget host;
        auto* bar = new WidgetTitle_2(&host);
        connect(bar, &Widget::evt_dataChanged, m_harness.get(), &CoreHarness::evt_dataChanged);
        connect(bar, &Widget::evt_systemFunc, m_harness.get(), &CoreHarness::evt_systemFunc);
        connect(bar, &WidgetTitle_2::evt_tUI, m_harness.get(), &CoreHarness::on_systemResult);
        host.show();
        bar->fillUsbList(1);

        QTest::mouseClick(bar->connectButtonWidget(), Qt::LeftButton);
        QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_LINK_STATUS, LINK_STATUS_LINKED, 6000));
        // No main window passes the link result on here, so the test does it by hand.
        bar->setConnected(true);
        QVERIFY(bar->isConnected());
        QCOMPARE(bar->connectButtonWidget()->text(), QStringLiteral("已连接"));
        QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_TRANSFER_DONE, -1, 6000));

        // A source pick reaches the device as its write frame.
        const auto low = findAttribute(ATTR_LOW_SOURCE);
        // Counted before the pick, so that the wait can tell the new frame from earlier ones.
        const int before = m_watch->count();
        bar->lowSourceComboWidget()->setCurrentIndex(2);
        QVERIFY(m_watch->waitFor(kWrite, low->module, low->address, before));
        QCOMPARE(lastFrameFor(ATTR_LOW_SOURCE).mid(7, 1), QByteArray::fromHex("02"));

        // Recalling M3 from the Call dialog sets the device's current mode.
        QCOMPARE(int(m_dsp->state().moduleRecord(0)[6]), 1);
        const auto slot = findAttribute(ATTR_MODE_SLOT);
        // Set up before the click, because the click returns only once the modal dialog has
        // closed.
        onNextModal([](QWidget* box) {
            for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
                if (b->text() == QStringLiteral("M3"))
                    QTest::mouseClick(b, Qt::LeftButton);
        });
        // The link already ended with a done result; clearing it keeps the last wait from being
        // met by that old one.
        m_harness->clear();
        QTest::mouseClick(bar->callButtonWidget(), Qt::LeftButton);
        QVERIFY(m_watch->waitFor(kWrite, slot->module, slot->address));
        // The slot number goes out as four bytes, low byte first, so M3 is 03 00 00 00.
        QCOMPARE(lastFrameFor(ATTR_MODE_SLOT).mid(7, 4), QByteArray::fromHex("03000000"));
        QTRY_COMPARE_WITH_TIMEOUT(int(m_dsp->state().moduleRecord(0)[6]), 3, 3000);
        // The read-all that follows ends with its done result.
        QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_TRANSFER_DONE, -1, 6000));
    }
};

QTEST_MAIN(TestTitleLink)
#include "test_title_link.moc"
