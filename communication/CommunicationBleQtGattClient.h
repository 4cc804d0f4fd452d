#pragma once

#include "communication/CommunicationBleGattClient.h"

#include <QBluetoothDeviceInfo>
#include <QLowEnergyController>

// The GATT client on the framework's Bluetooth LE stack.
class CommunicationBleQtGattClient : public CommunicationBleGattClient
{
    Q_OBJECT
public:
    explicit CommunicationBleQtGattClient(const QBluetoothDeviceInfo& device);

    void connectToDevice() override;
    void disconnectFromDevice() override;
    void discoverServices() override;
    std::unique_ptr<CommunicationBleGattService> createService(const QBluetoothUuid& uuid) override;

private:
    QLowEnergyController* m_controller = nullptr; // child of this
};
