/*
 * Carries the Bluetooth device to connect to, tagged with the BLE link type; clone copies the
 * whole record, device included, for a holder of the base type.
 */
#pragma once

#include "communication/CommunicationTypes.h"
#include "communication/ConnectionInfo.h"

#include <QBluetoothDeviceInfo>

// Connection info of the Bluetooth LE link.
struct BleConnectionInfo : ConnectionInfo {
    explicit BleConnectionInfo(QBluetoothDeviceInfo info = QBluetoothDeviceInfo())
        : ConnectionInfo(kCommunicationTypeBle)
        , device(std::move(info))
    {
    }
    std::unique_ptr<ConnectionInfo> clone() const override
    {
        return std::make_unique<BleConnectionInfo>(*this);
    }

    QBluetoothDeviceInfo device;
};
