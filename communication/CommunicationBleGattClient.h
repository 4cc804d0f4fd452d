#pragma once

#include "communication/CommunicationBleGattService.h"

#include <QBluetoothUuid>
#include <QObject>
#include <QString>
#include <memory>

// The GATT client (central role) of the Bluetooth LE link.
class CommunicationBleGattClient : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~CommunicationBleGattClient() override = default;

    virtual void connectToDevice() = 0;
    virtual void disconnectFromDevice() = 0;
    virtual void discoverServices() = 0;
    // Null when the client cannot make an object for that service.
    virtual std::unique_ptr<CommunicationBleGattService> createService(const QBluetoothUuid& uuid) = 0;

signals:
    void evt_connected();
    void evt_disconnected();
    void evt_serviceDiscovered(QBluetoothUuid uuid);
    void evt_discoveryFinished();
    void evt_error(QString what);
};
