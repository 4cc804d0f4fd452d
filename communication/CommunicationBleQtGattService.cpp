/*
 * Wraps one QLowEnergyService behind the service interface, so that users deal in UUIDs and byte
 * arrays rather than Qt's characteristic and descriptor objects. Each call looks the
 * characteristic up anew in the wrapped service, which knows its characteristics only after
 * discoverDetails has completed.
 */
#include "communication/CommunicationBleQtGattService.h"

#include <QLowEnergyCharacteristic>
#include <QLowEnergyDescriptor>

CommunicationBleQtGattService::CommunicationBleQtGattService(QLowEnergyService* service)
    : m_service(service)
{
    // Parenting makes the wrapped service die with this object, which is how ownership is taken.
    m_service->setParent(this);
    connect(
        m_service, &QLowEnergyService::stateChanged, this, &CommunicationBleGattService::evt_stateChanged);
    connect(m_service, &QLowEnergyService::characteristicChanged, this,
        [this](const QLowEnergyCharacteristic& c, const QByteArray& value) {
            emit evt_characteristicChanged(c.uuid(), value);
        });
    connect(m_service, QOverload<QLowEnergyService::ServiceError>::of(&QLowEnergyService::error), this,
        [this](QLowEnergyService::ServiceError error) {
            emit evt_error(QStringLiteral("service error %1").arg(static_cast<int>(error)));
        });
}

QBluetoothUuid CommunicationBleQtGattService::uuid() const
{
    return m_service->serviceUuid();
}

void CommunicationBleQtGattService::discoverDetails()
{
    m_service->discoverDetails();
}

bool CommunicationBleQtGattService::hasCharacteristic(const QBluetoothUuid& characteristic) const
{
    // An unknown UUID yields an invalid characteristic object rather than an error, so validity
    // tells whether it exists.
    return m_service->characteristic(characteristic).isValid();
}

QLowEnergyDescriptor CommunicationBleQtGattService::clientConfiguration(
    const QBluetoothUuid& characteristic) const
{
    // A missing characteristic gives an invalid descriptor in turn, so no separate check is needed
    // here.
    return m_service->characteristic(characteristic)
        .descriptor(QBluetoothUuid(QBluetoothUuid::ClientCharacteristicConfiguration));
}

bool CommunicationBleQtGattService::hasClientConfiguration(const QBluetoothUuid& characteristic) const
{
    return clientConfiguration(characteristic).isValid();
}

// Needs the descriptor to exist, so callers check hasClientConfiguration first.
void CommunicationBleQtGattService::enableNotifications(const QBluetoothUuid& characteristic)
{
    // 0x0001 little-endian in the client configuration turns notifications on.
    m_service->writeDescriptor(clientConfiguration(characteristic), QByteArray::fromHex("0100"));
}

void CommunicationBleQtGattService::writeWithoutResponse(
    const QBluetoothUuid& characteristic, const QByteArray& value)
{
    // In this mode the peer sends no confirmation, so a completed call does not mean the data
    // arrived.
    m_service->writeCharacteristic(
        m_service->characteristic(characteristic), value, QLowEnergyService::WriteWithoutResponse);
}
