/*
 * Puts a central-role QLowEnergyController behind the GATT client interface. Calls pass straight
 * to the controller, and its signals come back as the interface's own, with error codes turned
 * into text. Outcomes arrive through those signals, so a user connects to them before calling
 * connectToDevice, and asks for services once connected.
 */
#include "communication/CommunicationBleQtGattClient.h"

#include "communication/CommunicationBleQtGattService.h"

CommunicationBleQtGattClient::CommunicationBleQtGattClient(const QBluetoothDeviceInfo& device)
    : m_controller(QLowEnergyController::createCentral(device, this))
{
    connect(m_controller, &QLowEnergyController::connected, this, &CommunicationBleGattClient::evt_connected);
    connect(m_controller, &QLowEnergyController::disconnected, this,
        &CommunicationBleGattClient::evt_disconnected);
    connect(m_controller, &QLowEnergyController::serviceDiscovered, this,
        &CommunicationBleGattClient::evt_serviceDiscovered);
    connect(m_controller, &QLowEnergyController::discoveryFinished, this,
        &CommunicationBleGattClient::evt_discoveryFinished);
    // The name error is both a getter and a signal, so the overload has to be picked by its
    // argument type.
    connect(m_controller, QOverload<QLowEnergyController::Error>::of(&QLowEnergyController::error), this,
        [this](QLowEnergyController::Error error) {
            emit evt_error(QStringLiteral("controller error %1").arg(static_cast<int>(error)));
        });
}

void CommunicationBleQtGattClient::connectToDevice()
{
    m_controller->connectToDevice();
}

void CommunicationBleQtGattClient::disconnectFromDevice()
{
    m_controller->disconnectFromDevice();
}

void CommunicationBleQtGattClient::discoverServices()
{
    m_controller->discoverServices();
}

std::unique_ptr<CommunicationBleGattService> CommunicationBleQtGattClient::createService(
    const QBluetoothUuid& uuid)
{
    QLowEnergyService* service = m_controller->createServiceObject(uuid);
    // The controller returns null for a service it has not discovered, and that null is passed on.
    if (!service)
        return nullptr;
    return std::make_unique<CommunicationBleQtGattService>(service);
}
