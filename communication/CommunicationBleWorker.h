#pragma once

#include "communication/CommunicationBleGattClient.h"
#include "communication/CommunicationTickWorker.h"

#include <QBluetoothDeviceInfo>
#include <QBluetoothUuid>
#include <QList>
#include <QLowEnergyService>
#include <functional>
#include <memory>

// Bluetooth LE link: frames are written to the data characteristic in
// pieces without response, replies arrive as its notifications.
class CommunicationBleWorker : public CommunicationTickWorker
{
    Q_OBJECT

public:
    static constexpr int kPieceBytes = 20;
    using ClientFactory
        = std::function<std::unique_ptr<CommunicationBleGattClient>(const QBluetoothDeviceInfo&)>;

    static QBluetoothUuid dataUuid();

    // Without a factory the framework's Bluetooth LE stack is used.
    explicit CommunicationBleWorker(QObject* parent = nullptr);
    explicit CommunicationBleWorker(ClientFactory clientFactory, QObject* parent = nullptr);
    ~CommunicationBleWorker() override;

    bool isReady() const { return m_ready; }

public slots:
    void on_startThread() override;
    // info is a BleConnectionInfo*; any other record is refused (state 4).
    void on_changeCommunicationInfo(void* info) override;
    void on_connected();
    void on_disconnected();
    void on_serviceDiscovered(QBluetoothUuid uuid);
    void on_discoveryFinished();
    void on_serviceStateChanged(QLowEnergyService::ServiceState status);
    void on_recvData(QBluetoothUuid characteristic, QByteArray data);
    void on_error(QString what);

protected:
    bool linkReady() const override { return m_ready; }
    bool writeFrame(const QByteArray& frame) override;
    void closeLink() override;

private:
    void tryNextService();
    void failLink(int state);

    ClientFactory m_clientFactory;
    std::unique_ptr<CommunicationBleGattClient> m_controller;
    std::unique_ptr<CommunicationBleGattService> m_service;
    // Services the device reported, the data service first; tried in turn.
    QList<QBluetoothUuid> m_candidates;
    bool m_ready = false;
    unsigned m_generation = 0; // of m_controller's connections
    unsigned m_serviceGeneration = 0; // of m_service's connections
};
