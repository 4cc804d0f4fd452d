#pragma once

#include "device/ModeFileHost.h"
#include "device/ReplyDispatch.h"
#include "device/VirtualDeviceExecutor.h"
#include "device/WriteCoalescer.h"

#include <QElapsedTimer>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>

class CommunicationManager;
class ModeFileTransfer;
class QThread;

// The protocol executor of this device model: request path with write
// coalescing, heartbeat and link handshake, reply dispatch and the system
// functions. Lives in the device thread; the mode-file transfer it owns
// reaches it only as its host.
class VirtualDeviceTQ815Executor : public VirtualDeviceExecutor, private ModeFileHost
{
    Q_OBJECT
public:
    // The device needs this long to take one PEQ pass write before the next.
    static constexpr int kPassPauseMs = 40;

    explicit VirtualDeviceTQ815Executor(QObject* parent = nullptr);
    ~VirtualDeviceTQ815Executor() override;

    void initAttributes() override;
    VxDeviceAttribute* getAttribute(std::uint16_t id) override;
    int addRequest(RequestData* data, int delayMs) override;
    bool writeFile(const QString& path, const unsigned char* data, int length) override;
    bool readFile(const QString& path, unsigned char* buffer, int capacity, int* length) override;

    const unsigned char* moduleImage() const { return m_moduleImage.get(); }

    // The transport the link control goes to (jobs leave by evt_sendMsg).
    // Set in the device thread by the device facade before any request;
    // without one a connect finds no device.
    void setTransport(CommunicationManager* transport) { m_transport = transport; }

    // Runs in the device thread as the device layer stops: ends the
    // heartbeat and the hold windows (a held write is dropped, not sent),
    // then hands the object to `home`, where it only frees what still
    // reaches it.
    void stopInThread(QThread* home);

public:
    using VirtualDeviceExecutor::on_dataChanged;

public slots:
    void on_dataChanged(RequestData* data, bool limitFlag) override;
    bool on_systemFunc(SystemData* data, bool isEmit) override;
    void on_startThread() override;
    void on_recvMsg(SystemRequest* request) override;
    void on_heartTimeOut();
    // The transport has opened the link of a connect: the handshake starts
    // now rather than at the first beat.
    void on_linkOpened();
    // The transport's open device was unplugged.
    void on_linkLost();
    void on_limitTimeOut();
    void readAllModes();
    void readAllModules() override;

private:
    // The host of the mode-file transfer.
    void sendRequest(RequestData* data) override { on_dataChanged(data, false); }
    void emitResult(SystemData* result) override;
    bool linkIsDown() const override { return m_linkRequested && m_state != LinkState::Linked; }
    int deviceIndex() const override { return m_deviceIndex; }
    bool probeLink() override;

    // Linked is the handshake passed: a status read on every beat.
    enum class LinkState { Idle, Searching, Linking, Linked };

    // 0 (closed) without a transport.
    int transportState() const;
    void closeTransport();
    void connectToDevice(int index);
    void disconnectDevice();
    void startHoldTimer();
    void stopHeartbeat();
    bool heartbeatActive() const;
    void startHandshake();
    void sendLinkCommand(std::uint8_t value);
    void sendRead(int attrId);
    void sendModuleRead(int module);
    void emitLinkStatus(int status);

    // The wait before the transport sends this request: the pass pause for a
    // PEQ pass write that follows another one closely, else none.
    int passPauseFor(const RequestData& request);

    void handleTimeout(const RequestData& request);
    bool recordIsUsable(const RequestData& request, const unsigned char* reply, int len) const;
    void endReadAll();
    void readBackRefusedWrite(const RequestData& request);
    // True when the request is to go up to the UI (which then owns it).
    bool dispatchReply(RequestData& request, const unsigned char* reply, int len);
    void onLinkReply(const RequestData& request, const unsigned char* reply, int len);
    // The user's disconnect is over: its unlink was answered, or the link
    // closed first.
    void endDisconnect();
    void reportModeSave(const RequestData& request, ReplyCheck check);
    void onFirmwareReply(const unsigned char* reply, int len);
    void storeModuleRecord(const unsigned char* reply, int len);
    void storeDeviceConfig(const unsigned char* reply, int len);

    LinkState m_state = LinkState::Idle;
    bool m_disconnectRequested = false;
    bool m_linkRequested = false; // a connect or disconnect has been asked for
    bool m_versionReadPending = false;
    // A heartbeat's status read is unanswered: the next beat asks none, so a
    // slow link never holds two and a reply is never older than the one before.
    bool m_statusReadPending = false;
    int m_deviceIndex = -1;
    // Refusals of the link command in a row during one handshake.
    int m_linkRefusals = 0;
    // A read of the whole device is under way, and a record of it is missing.
    bool m_readAllRunning = false;
    bool m_readAllShort = false;
    // The user was told of a short read during this link.
    bool m_shortReadTold = false;
    std::unique_ptr<unsigned char[]> m_moduleImage { new unsigned char[kModuleImageBytes]() };
    std::unique_ptr<unsigned char[]> m_configBuffer { new unsigned char[kConfigBufferBytes]() };
    WriteCoalescer m_coalescer;
    QElapsedTimer m_passClock;
    qint64 m_lastPassMs = -1; // on m_passClock; -1 before the first PEQ pass write
    std::unique_ptr<ModeFileTransfer> m_modeFiles;
    CommunicationManager* m_transport = nullptr; // device thread
    // Set once in the device thread before the object moves home; read there.
    std::atomic<bool> m_stopped { false };
};
