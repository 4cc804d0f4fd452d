#pragma once

#include "communication/CommunicationTickWorker.h"

#include <QAbstractSocket>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

// TCP client link. A dropped or refused connection is tried again with a
// growing pause, never in a tight loop.
class CommunicationTcpWorker : public CommunicationTickWorker
{
    Q_OBJECT

public:
    static constexpr int kReconnectFirstMs = 250;
    static constexpr int kReconnectMaxMs = 10000;

    explicit CommunicationTcpWorker(QObject* parent = nullptr);
    ~CommunicationTcpWorker() override;

    int reconnectDelayMs() const { return m_reconnectDelayMs; }

public slots:
    void on_startThread() override;
    // info is a TcpConnectionInfo*; any other record is refused (state 4).
    void on_changeCommunicationInfo(void* info) override;
    void on_reconnect();
    void on_recvMessage();
    void on_socketConnected();
    void on_socketDisconnected();
    void on_socketStateChange(QAbstractSocket::SocketState socketState);
    void on_socketError(QAbstractSocket::SocketError error);

protected:
    bool linkReady() const override;
    bool writeFrame(const QByteArray& frame) override;
    void closeLink() override;
    void endOfThread() override;

private:
    void scheduleReconnect();

    std::unique_ptr<QTcpSocket> m_socket;
    QString m_host;
    quint16 m_port = 0;
    bool m_connected = false;
    int m_reconnectDelayMs = kReconnectFirstMs;
    std::unique_ptr<QTimer> m_reconnectTimer;
};
