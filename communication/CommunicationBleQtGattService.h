/*
 * Declares the service wrapper that owns a QLowEnergyService and relays its state changes,
 * incoming values and errors through the interface's signals.
 */
#pragma once

#include "communication/CommunicationBleGattService.h"

#include <QLowEnergyService>

// The GATT service on the framework's Bluetooth LE stack.
class CommunicationBleQtGattService : public CommunicationBleGattService
{
    Q_OBJECT
public:
    // Takes ownership of `service`.
    explicit CommunicationBleQtGattService(QLowEnergyService* service);

    QBluetoothUuid uuid() const override;
    void discoverDetails() override;
    bool hasCharacteristic(const QBluetoothUuid& characteristic) const override;
    bool hasClientConfiguration(const QBluetoothUuid& characteristic) const override;
    void enableNotifications(const QBluetoothUuid& characteristic) override;
    void writeWithoutResponse(const QBluetoothUuid& characteristic, const QByteArray& value) override;

private:
    // The descriptor that switches notifications for the characteristic; invalid when the
    // characteristic or the descriptor is missing.
    QLowEnergyDescriptor clientConfiguration(const QBluetoothUuid& characteristic) const;

    QLowEnergyService* m_service = nullptr; // child of this
};
