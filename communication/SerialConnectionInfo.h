/*
 * Tags the base as serial and adds the port name; clone() copies the whole derived object, so a
 * holder of a ConnectionInfo pointer keeps the name.
 */
#pragma once

#include "communication/CommunicationTypes.h"
#include "communication/ConnectionInfo.h"

#include <QString>

// Connection info of the serial-port link.
struct SerialConnectionInfo : ConnectionInfo {
    explicit SerialConnectionInfo(QString name = QString())
        : ConnectionInfo(kCommunicationTypeSerial)
        , portName(std::move(name))
    {
    }
    std::unique_ptr<ConnectionInfo> clone() const override
    {
        return std::make_unique<SerialConnectionInfo>(*this);
    }

    QString portName;
};
