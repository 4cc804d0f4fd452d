#pragma once

#include "communication/CommunicationTickWorker.h"

#include <QSerialPort>
#include <QStringList>
#include <QTimer>
#include <memory>

// Serial-port link: 115200 baud 8N1 without flow control. Replies are
// joined from whatever the port delivers until a whole frame is in.
class CommunicationComWorker : public CommunicationTickWorker
{
    Q_OBJECT

public:
    static constexpr qint32 kBaudRate = 115200;
    static constexpr qint64 kReadBufferBytes = 1024;
    static constexpr int kScanPortsMs = 10000;

    explicit CommunicationComWorker(QObject* parent = nullptr);
    ~CommunicationComWorker() override;

    QStringList portNames() const { return m_portNames; }

public slots:
    void on_startThread() override;
    // info is a SerialConnectionInfo*; any other record is refused (state 4).
    void on_changeCommunicationInfo(void* info) override;
    void on_scanPorts();
    void on_recvMessage();

protected:
    bool linkReady() const override;
    bool writeFrame(const QByteArray& frame) override;
    void closeLink() override;
    void endOfThread() override;

private:
    void openPort();

    QStringList m_portNames;
    std::unique_ptr<QSerialPort> m_serialPort;
    QString m_portName;
    std::unique_ptr<QTimer> m_scanTimer;
};
