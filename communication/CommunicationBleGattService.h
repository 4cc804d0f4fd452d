#pragma once

#include <QBluetoothUuid>
#include <QByteArray>
#include <QLowEnergyService>
#include <QObject>
#include <QString>

// One GATT service of the Bluetooth LE link, as the link uses it. Kept
// behind this interface so the link's logic runs without an adapter.
class CommunicationBleGattService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~CommunicationBleGattService() override = default;

    virtual QBluetoothUuid uuid() const = 0;
    virtual void discoverDetails() = 0;
    // Valid once the details are discovered.
    virtual bool hasCharacteristic(const QBluetoothUuid& characteristic) const = 0;
    virtual bool hasClientConfiguration(const QBluetoothUuid& characteristic) const = 0;
    virtual void enableNotifications(const QBluetoothUuid& characteristic) = 0;
    virtual void writeWithoutResponse(const QBluetoothUuid& characteristic, const QByteArray& value) = 0;

signals:
    void evt_stateChanged(QLowEnergyService::ServiceState state);
    void evt_characteristicChanged(QBluetoothUuid characteristic, QByteArray value);
    void evt_error(QString what);
};
