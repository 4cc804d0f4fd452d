#pragma once

#include <QString>
#include <cstdint>

// Connection info of the TCP link; the worker frees it after copying.
struct TcpConnectionInfo {
    QString host;
    std::uint16_t port = 0;
};
