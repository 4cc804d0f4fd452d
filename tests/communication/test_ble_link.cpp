/*
 * Runs CommunicationBleWorker on a fake GATT stack and checks how it finds the data
 * characteristic, cuts frames into pieces, joins notifications and fails jobs when the link
 * breaks. Rig gives the worker a factory for FakeClient, which reports the services laid out in
 * Gatt and makes a FakeService for the ones asked for. A write to that service goes to a LinkPeer,
 * whose reply comes back as notifications before the write returns. Gatt is shared by these fakes
 * and records what the worker did. Tests fill in its layout before open(), since discovery reads
 * it.
 */
#include "communication/BleConnectionInfo.h"
#include "communication/CommunicationBleFactory.h"
#include "communication/CommunicationBleGattClient.h"
#include "communication/CommunicationBleWorker.h"
#include "communication/CommunicationExecutor.h"
#include "communication/CommunicationTypes.h"
#include "simulator/SimulatedDsp.h"
#include "support_link_peer.h"
#include "support_transport.h"

#include <QPointer>
#include <QtTest>

namespace
{

// One uuid names both the data service and the data characteristic: dataService() uses it for the
// service, and FakeService compares characteristics with it.
const QBluetoothUuid kData = CommunicationBleWorker::dataUuid();
const QBluetoothUuid kGenericAccess(quint16(0x1800));
const QBluetoothUuid kBattery(quint16(0x180F));

struct ServiceLayout {
    QBluetoothUuid uuid;
    bool hasData = false;
    bool hasConfiguration = false;
};

// The GATT side of the test: which services the device reports, and the
// simulated device behind the data characteristic.
struct Gatt {
    QList<ServiceLayout> layout;
    bool connectAtOnce = true;
    LinkPeer peer;
    // When false, the peer still takes the writes but its replies are dropped, leaving the test to
    // deliver the notifications itself.
    bool answer = true;
    QList<QByteArray> pieces; // written to the data characteristic
    QList<QBluetoothUuid> created; // service objects made, in order
    QList<QBluetoothUuid> notifying; // characteristics notifications were enabled on
    int discoveries = 0;
};

class FakeService : public CommunicationBleGattService
{
public:
    FakeService(Gatt& gatt, ServiceLayout layout)
        : m_gatt(gatt)
        , m_layout(layout)
    {
    }
    QBluetoothUuid uuid() const override { return m_layout.uuid; }
    // Reports the details before the call returns, where a real stack does so later, so the worker
    // has to be connected to the service's signals beforehand.
    void discoverDetails() override { emit evt_stateChanged(QLowEnergyService::ServiceDiscovered); }
    bool hasCharacteristic(const QBluetoothUuid& c) const override { return c == kData && m_layout.hasData; }
    bool hasClientConfiguration(const QBluetoothUuid& c) const override
    {
        return hasCharacteristic(c) && m_layout.hasConfiguration;
    }
    void enableNotifications(const QBluetoothUuid& c) override { m_gatt.notifying.append(c); }
    void writeWithoutResponse(const QBluetoothUuid& c, const QByteArray& value) override
    {
        QCOMPARE(c, kData);
        m_gatt.pieces.append(value);
        // A piece that leaves the frame unfinished gives an empty reply. With a 45-byte frame the
        // writes of 20 and 20 bytes return early, and the last 5 bring the reply.
        const QByteArray reply = m_gatt.peer.receive(value);
        if (!m_gatt.answer || reply.isEmpty())
            return;
        // Notifications carry at most 20 bytes, like the writes.
        for (int at = 0; at < reply.size(); at += 20)
            emit evt_characteristicChanged(kData, reply.mid(at, 20));
    }

private:
    Gatt& m_gatt;
    ServiceLayout m_layout;
};

class FakeClient : public CommunicationBleGattClient
{
public:
    explicit FakeClient(Gatt& gatt)
        : m_gatt(gatt)
    {
    }
    void connectToDevice() override
    {
        if (m_gatt.connectAtOnce)
            emit evt_connected();
    }
    void disconnectFromDevice() override { }
    void discoverServices() override
    {
        ++m_gatt.discoveries;
        for (const ServiceLayout& s : qAsConst(m_gatt.layout))
            emit evt_serviceDiscovered(s.uuid);
        emit evt_discoveryFinished();
    }
    std::unique_ptr<CommunicationBleGattService> createService(const QBluetoothUuid& uuid) override
    {
        for (const ServiceLayout& s : qAsConst(m_gatt.layout)) {
            if (s.uuid == uuid) {
                m_gatt.created.append(uuid);
                auto service = std::make_unique<FakeService>(m_gatt, s);
                // Overwritten by each creation, so after a search over several services it names
                // the last one tried. Ownership goes to the caller; the QPointer turns null once
                // the service is deleted.
                lastService = service.get();
                return service;
            }
        }
        return nullptr;
    }
    QPointer<CommunicationBleGattService> lastService;

private:
    Gatt& m_gatt;
};

// A worker on the fake GATT stack, with the jobs it hands back.
struct Rig : QObject {
    Rig()
        : worker([this](const QBluetoothDeviceInfo&) {
            // The worker gets ownership of the client. The rig keeps only a QPointer, so a test
            // can see whether the client was deleted.
            auto made = std::make_unique<FakeClient>(gatt);
            client = made.get();
            return made;
        })
    {
        connect(&worker, &CommunicationWorker::evt_recvMessage, this,
            [this](SystemRequest* job) { jobs.append(job); });
        worker.on_startThread();
    }
    ~Rig() override
    {
        for (SystemRequest* job : qAsConst(jobs))
            freeJob(job);
    }
    void open() { worker.on_changeCommunicationInfo(new BleConnectionInfo); }

    // Declared before the worker and so destroyed after it: the fake client and services hold
    // references to gatt for as long as the worker keeps them.
    Gatt gatt;
    QPointer<FakeClient> client;
    CommunicationBleWorker worker;
    QList<SystemRequest*> jobs;
};

ServiceLayout dataService()
{
    return { kData, true, true };
}

// A write of kind 7 whose frame is `total` bytes long.
QByteArray frameOfLength(int total)
{
    const int n = total - 8;
    QByteArray frame = QByteArray::fromHex("E0A2");
    // The length field is low byte first and counts what follows it: three fixed bytes, n data
    // bytes and the checksum. For a 45-byte frame n is 37 and the field holds 41, written as 29
    // 00.
    frame.append(char((n + 4) & 0xFF)).append(char((n + 4) >> 8));
    frame.append(char(0xB7)).append(char(0)).append(char(33));
    // The checksum is the low byte of the sum of the bytes after the length field, less 0x20. In
    // linkFrame(), B7 + 00 + 03 + 11 is CB, and less 20 that gives AB. For 45 bytes the data 0 to
    // 36 adds 666 to the starting 184; the sum 850 is 0x352, so 52 is sent.
    int sum = 0xB7 + 33 - 0x20;
    for (int i = 0; i < n; ++i) {
        frame.append(char(i));
        sum += i;
    }
    frame.append(char(sum & 0xFF));
    return frame;
}

} // namespace

// QTest columns need a declared metatype, and the macro has to stand at global scope, ahead of its
// use in addColumn and QFETCH.
Q_DECLARE_METATYPE(QList<ServiceLayout>)

class TestBleLink : public QObject
{
    Q_OBJECT

private slots:
    void ownTypeInFactoryOrder();
    void connectFindsDataCharacteristic_data();
    void connectFindsDataCharacteristic();
    void framesGoOutInPieces_data();
    void framesGoOutInPieces();
    void notificationsJoinedIntoReply();
    void jobQueuedBeforeReadyGoesOutOnTick();
    void errorFailsJobsAndFreesObjects();
};

void TestBleLink::ownTypeInFactoryOrder()
{
    CommunicationBleFactory factory;
    QVERIFY(factory.type() != kCommunicationTypeSerial);
    QVERIFY(factory.type() != kCommunicationTypeTcp);
    QVERIFY(factory.type() != kCommunicationTypeHid);
    CommunicationExecutor executor;
    executor.setCommunicationType(factory.type());
    QVERIFY(qobject_cast<CommunicationBleWorker*>(executor.worker()));
    QCOMPARE(executor.connectState(), 0);
}

void TestBleLink::connectFindsDataCharacteristic_data()
{
    QTest::addColumn<QList<ServiceLayout>>("layout");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QBluetoothUuid>("chosen");
    QTest::newRow("data service among others")
        << QList<ServiceLayout> { { kGenericAccess }, dataService(), { kBattery } } << true << kData;
    QTest::newRow("characteristic in another service")
        << QList<ServiceLayout> { { kGenericAccess }, { kBattery, true, true } } << true << kBattery;
    QTest::newRow("characteristic without configuration")
        << QList<ServiceLayout> { { kData, true, false } } << false << QBluetoothUuid();
    QTest::newRow("no data characteristic")
        << QList<ServiceLayout> { { kGenericAccess } } << false << QBluetoothUuid();
}

void TestBleLink::connectFindsDataCharacteristic()
{
    QFETCH(QList<ServiceLayout>, layout);
    QFETCH(bool, ready);
    QFETCH(QBluetoothUuid, chosen);
    Rig rig;
    rig.gatt.layout = layout;
    // Silence keeps the job unanswered, so in the ready rows an empty jobs list shows that
    // connecting did not fail it.
    rig.gatt.peer.dsp->setSilent(true);
    rig.open();
    rig.worker.on_sendPacket(makeJob(linkFrame()));
    QTRY_VERIFY(rig.worker.connectState() != 0);

    QCOMPARE(rig.gatt.discoveries, 1);
    QCOMPARE(rig.worker.isReady(), ready);
    QCOMPARE(rig.worker.connectState(), ready ? 1 : 4);
    if (ready) {
        QCOMPARE(rig.gatt.notifying, QList<QBluetoothUuid> { kData });
        QCOMPARE(rig.client->lastService->uuid(), chosen);
        // The data service is tried first when the device names it.
        if (chosen == kData)
            QCOMPARE(rig.gatt.created.first(), kData);
        QVERIFY(rig.jobs.isEmpty());
    } else {
        QVERIFY(rig.gatt.notifying.isEmpty());
        QVERIFY(rig.client.isNull());
        // Nothing can answer: the queued job is failed, not kept.
        QCOMPARE(rig.jobs.size(), 1);
        QCOMPARE(rig.jobs[0]->status(), COMMUNICATION_ERROR_TIMEOUT);
    }
}

void TestBleLink::framesGoOutInPieces_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QList<int>>("pieces");
    QTest::newRow("45 bytes") << 45 << QList<int> { 20, 20, 5 };
    // An exact multiple of 20 must not end in an empty piece.
    QTest::newRow("40 bytes") << 40 << QList<int> { 20, 20 };
    QTest::newRow("8 bytes") << 8 << QList<int> { 8 };
}

void TestBleLink::framesGoOutInPieces()
{
    QFETCH(int, length);
    QFETCH(QList<int>, pieces);
    Rig rig;
    rig.gatt.layout = { dataService() };
    rig.open();
    QTRY_VERIFY(rig.worker.isReady());

    const QByteArray frame = frameOfLength(length);
    rig.worker.on_sendPacket(makeJob(frame));
    QList<int> sizes;
    QByteArray joined;
    // Read without running the event loop first: on a ready link all pieces have to be written
    // inside on_sendPacket().
    for (const QByteArray& piece : qAsConst(rig.gatt.pieces)) {
        sizes.append(piece.size());
        joined.append(piece);
    }
    QCOMPARE(sizes, pieces);
    QCOMPARE(joined, frame);
    QTRY_COMPARE(rig.jobs.size(), 1);
    QCOMPARE(rig.jobs[0]->status(), COMMUNICATION_OK);
}

// A module record arrives in thirteen notifications, around a link notice
// and a notification of another characteristic.
void TestBleLink::notificationsJoinedIntoReply()
{
    Rig rig;
    rig.gatt.layout = { dataService() };
    rig.gatt.answer = false;
    rig.open();
    QTRY_VERIFY(rig.worker.isReady());

    const QByteArray moduleRead = QByteArray::fromHex("E0A20500B000040599");
    rig.worker.on_sendPacket(makeJob(moduleRead));
    // A second simulated device supplies the bytes to expect, since the reply of the rig's own
    // peer is dropped. This relies on both devices starting in the same state.
    LinkPeer reference;
    const QByteArray reply = reference.receive(moduleRead);
    QVERIFY(reply.size() > 200);

    CommunicationBleGattService* service = rig.client->lastService;
    // The notice comes ahead of the reply and the foreign notification after each piece; if either
    // were joined in, the rxBytes comparison below would fail.
    emit service->evt_characteristicChanged(kData, QByteArray::fromHex("BE702200"));
    for (int at = 0; at < reply.size(); at += 20) {
        emit service->evt_characteristicChanged(kData, reply.mid(at, 20));
        emit service->evt_characteristicChanged(kBattery, QByteArray::fromHex("EEBB0400"));
    }
    QTRY_COMPARE(rig.jobs.size(), 1);
    QCOMPARE(rig.jobs[0]->status(), COMMUNICATION_OK);
    QCOMPARE(rxBytes(rig.jobs[0]), reply);
}

void TestBleLink::jobQueuedBeforeReadyGoesOutOnTick()
{
    Rig rig;
    rig.gatt.layout = { dataService() };
    rig.gatt.connectAtOnce = false;
    rig.open();
    rig.worker.on_sendPacket(makeJob(statusReadFrame()));
    // Sends go out on the worker's ticks, which leave no event here: wait
    // past two of them.
    QTest::qWait(2 * CommunicationTickWorker::kSendTickMs);
    QVERIFY(rig.gatt.pieces.isEmpty());

    emit rig.client->evt_connected();
    QTRY_VERIFY(rig.worker.isReady());
    // Becoming ready sends nothing by itself: the queued frame waits for the next tick, which the
    // 2000 ms limit below leaves room for.
    QVERIFY(rig.gatt.pieces.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(rig.jobs.size(), 1, 2000);
    QCOMPARE(rig.jobs[0]->status(), COMMUNICATION_OK);
    QCOMPARE(rxBytes(rig.jobs[0]).left(2), QByteArray::fromHex("E0A2"));
}

void TestBleLink::errorFailsJobsAndFreesObjects()
{
    Rig rig;
    rig.gatt.layout = { dataService() };
    rig.gatt.peer.dsp->setSilent(true);
    rig.open();
    QTRY_VERIFY(rig.worker.isReady());
    QPointer<FakeClient> firstClient = rig.client;
    // Taken now because lastService is a member of the client and can't be reached once the client
    // is deleted.
    QPointer<CommunicationBleGattService> firstService = rig.client->lastService;
    rig.worker.on_sendPacket(makeJob(linkFrame()));
    rig.worker.on_sendPacket(makeJob(statusReadFrame()));

    emit rig.client->evt_error(QStringLiteral("link lost"));
    // Failed at once, long before four unanswered sends would take.
    QTRY_COMPARE_WITH_TIMEOUT(rig.jobs.size(), 2, 300);
    for (SystemRequest* job : qAsConst(rig.jobs))
        QCOMPARE(job->status(), COMMUNICATION_ERROR_TIMEOUT);
    QCOMPARE(rig.worker.connectState(), 4);
    QVERIFY(!rig.worker.isReady());
    QVERIFY(firstService.isNull());
    QVERIFY(firstClient.isNull());

    // The same worker must be usable after a failure. open() brings a new client, and the next job
    // is at index 2 because the two failed ones stay in the list.
    rig.gatt.peer.dsp->setSilent(false);
    rig.open();
    QTRY_VERIFY(rig.worker.isReady());
    rig.worker.on_sendPacket(makeJob(linkFrame()));
    QTRY_COMPARE(rig.jobs.size(), 3);
    QCOMPARE(rig.jobs[2]->status(), COMMUNICATION_OK);
}

QTEST_GUILESS_MAIN(TestBleLink)
#include "test_ble_link.moc"
