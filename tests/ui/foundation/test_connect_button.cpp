/*
 * Plays the device's part for PushButtonConnect: clicks make the button emit requests through
 * evt_systemFunc, and direct calls to on_statusChanged() stand for the answers. Between a request
 * and its answer the button is busy and ignores clicks. Each request is a heap object that the
 * receiver must free, so the tests empty their spies through takeFuncIds().
 */
#include "device/DeviceSharedState.h"
#include "device/SystemData.h"
#include "ui/foundation/PushButtonConnect.h"
#include "ui/foundation/UIGlobalConfig.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

// Lets a QVariant hold the pointer, which is how QSignalSpy stores signal arguments and how
// takeFuncIds() gets them back.
Q_DECLARE_METATYPE(SystemData*)

namespace
{

// Frees every request the button sent and returns their function ids.
QList<int> takeFuncIds(QSignalSpy& spy, QList<int>* args = nullptr)
{
    QList<int> ids;
    for (const QList<QVariant>& call : spy) {
        // Takes ownership, so the request is deleted at the end of this pass; its id and argument
        // must be read before then.
        std::unique_ptr<SystemData> data(call.at(0).value<SystemData*>());
        ids << data->funcId;
        if (args)
            *args << data->intArg();
    }
    // The recorded pointers now dangle. Clearing the spy keeps a second call from freeing them
    // again and restarts the count for the next step.
    spy.clear();
    return ids;
}

} // namespace

class TestConnectButton : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the tests, so the pointer type is known to the meta-object system when the
    // first spy is attached.
    void initTestCase() { qRegisterMetaType<SystemData*>(); }
    void connectThenDisconnect_sequence();
    void failedConnect_returnsToDisconnected();
    void latestStatusWins();
    void neverTakesFocus();
};

void TestConnectButton::connectThenDisconnect_sequence()
{
    QWidget window;
    auto* button = new PushButtonConnect(&window);
    PushButtonConnect::init(button, QString(), 10, 10, 127, 26);
    button->initStyle(QString());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy requests(button, &PushButton::evt_systemFunc);
    QCOMPARE(button->text(), QStringLiteral("未连接"));

    UIGlobalConfig::instance()->setUsbIndex(2);
    QTest::mouseClick(button, Qt::LeftButton);
    UIGlobalConfig::instance()->setUsbIndex(0); // read at the click, not later
    QTest::mouseClick(button, Qt::LeftButton); // busy: ignored
    QList<int> args;
    // Two clicks, one request: the second came while the first was unanswered.
    QCOMPARE(requests.count(), 1);
    QCOMPARE(requests.at(0).at(1).toBool(), false); // the device layer frees it
    QCOMPARE(takeFuncIds(requests, &args), QList<int> { SYSTEM_FUNC_CONNECT });
    // The request carries 2, the index at the moment of the click, although it was set back to 0
    // before the request was examined.
    QCOMPARE(args, QList<int> { 2 });
    QCOMPARE(button->status(), CONNECT_STATUS_CONNECTING);
    QCOMPARE(button->text(), QStringLiteral("连接中"));

    // The status shows as it arrives, with no wait.
    button->on_statusChanged(true);
    QCOMPARE(button->status(), CONNECT_STATUS_CONNECT);
    QCOMPARE(button->text(), QStringLiteral("已连接"));
    QVERIFY(!button->isBusy());

    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    // Disconnecting follows the same rule: the first click sends the request and the second is
    // dropped while the answer is pending.
    QCOMPARE(takeFuncIds(requests), QList<int> { SYSTEM_FUNC_DISCONNECT });
    QCOMPARE(button->text(), QStringLiteral("已连接")); // until the answer comes
    QVERIFY(button->isBusy());

    // Puts a text in place so that its removal can be seen: the unlinked status must leave the
    // shared device text empty.
    DeviceSharedState::instance().setDeviceText(QStringLiteral("DSP-12"));
    button->on_statusChanged(false);
    QCOMPARE(button->status(), CONNECT_STATUS_DISCONNECT);
    QCOMPARE(button->text(), QStringLiteral("未连接"));
    QCOMPARE(DeviceSharedState::instance().deviceText(), QString());
    QVERIFY(!button->isBusy());
}

void TestConnectButton::failedConnect_returnsToDisconnected()
{
    PushButtonConnect button;
    button.initStyle(QString());
    QSignalSpy requests(&button, &PushButton::evt_systemFunc);

    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(takeFuncIds(requests), QList<int> { SYSTEM_FUNC_CONNECT });
    // The answer to a connect request may be false; it must end the busy state just as true does.
    button.on_statusChanged(false);
    QCOMPARE(button.status(), CONNECT_STATUS_DISCONNECT);
    QVERIFY(!button.isBusy());

    // Ready for the next attempt.
    QTest::mouseClick(&button, Qt::LeftButton);
    // A request goes out only if the failed attempt really released the button.
    QCOMPARE(takeFuncIds(requests), QList<int> { SYSTEM_FUNC_CONNECT });
}

void TestConnectButton::latestStatusWins()
{
    // A link that opens and fails at once ends showing unlinked, and one that
    // fails and then opens ends showing linked.
    PushButtonConnect button;
    button.initStyle(QString());
    QSignalSpy requests(&button, &PushButton::evt_systemFunc);
    QTest::mouseClick(&button, Qt::LeftButton);
    // Called only to free the connect request; the ids are not needed here.
    takeFuncIds(requests);

    button.on_statusChanged(true);
    button.on_statusChanged(false);
    QCOMPARE(button.status(), CONNECT_STATUS_DISCONNECT);
    QCOMPARE(button.text(), QStringLiteral("未连接"));
    QVERIFY(!button.isBusy());

    // No click precedes this status, so the button must also follow changes it did not ask for.
    button.on_statusChanged(true);
    QCOMPARE(button.status(), CONNECT_STATUS_CONNECT);
    QCOMPARE(button.text(), QStringLiteral("已连接"));
}

void TestConnectButton::neverTakesFocus()
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    // Neither init() nor initStyle() is called, so the focus policy checked below comes from the
    // constructor.
    auto* button = new PushButtonConnect(&window);
    button->move(0, 40);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QSignalSpy requests(button, &PushButton::evt_systemFunc);

    QTest::mouseClick(button, Qt::LeftButton);

    QVERIFY(edit->hasFocus());
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    // The click produced a request, which has to be freed here as well.
    takeFuncIds(requests);
}

QTEST_MAIN(TestConnectButton)
#include "test_connect_button.moc"
