/*
 * Tags the base as TCP and adds host and port; clone() copies the whole derived object through a
 * base pointer. By default the host is empty and the port 0.
 */
#pragma once

#include "communication/CommunicationTypes.h"
#include "communication/ConnectionInfo.h"

#include <QString>
#include <cstdint>

// Connection info of the TCP link.
struct TcpConnectionInfo : ConnectionInfo {
    TcpConnectionInfo(QString hostAddress = QString(), std::uint16_t hostPort = 0)
        : ConnectionInfo(kCommunicationTypeTcp)
        , host(std::move(hostAddress))
        , port(hostPort)
    {
    }
    std::unique_ptr<ConnectionInfo> clone() const override
    {
        return std::make_unique<TcpConnectionInfo>(*this);
    }

    QString host;
    std::uint16_t port = 0;
};
