#pragma once

#include "simulator/SimulatedDspState.h"
#include "simulator/SimulatedHidInterface.h"

#include <QHash>
#include <QSet>
#include <QVector>
#include <functional>
#include <mutex>

namespace platform
{

// The simulated twelve-channel DSP in normal mode: a HID interface that takes
// one device frame per output report (from byte 1) and makes its reply
// readable as an input report after the configured latency. All setters and
// getters are safe from any thread.
class SimulatedDsp : public SimulatedHidInterface
{
public:
    static constexpr std::uint16_t kVendorId = 0x8888;
    static constexpr std::uint16_t kProductId = 0x1234;
    static constexpr std::uint16_t kUsagePage = 0xFF00;
    static constexpr std::uint16_t kUsage = 0x0001;
    static constexpr int kReportLength = 257;

    static HidDeviceInfo defaultInfo(); // the ids above, 257-byte reports, empty path

    SimulatedDsp();
    explicit SimulatedDsp(HidDeviceInfo info);

    bool onOutputReport(const QByteArray& report) override;
    bool onSetFeatureReport(const QByteArray& report) override;
    int onGetFeatureReport(std::uint8_t* buf, int len) override;

    // The device's memory, for setting up and checking.
    SimulatedDspState state() const;
    void setState(const SimulatedDspState& state);
    // Runs fn on the live state under the device's lock.
    void editState(const std::function<void(SimulatedDspState&)>& fn);
    void setFirmwareVersion(const QString& version);
    QString firmwareVersion() const;
    // Which source group the status reply names as playing (SimulatedDspState).
    void setPlayingGroup(std::uint8_t group);

    // Faults.
    void setSilent(bool silent); // no reply to anything
    // Answer a frame only on its k-th consecutive receipt (k <= 1: always).
    void setAnswerOnSend(int k);
    void setLatencyMs(int ms);
    void setRefusing(bool refusing); // EE 55 to every frame
    void refuseAt(std::uint8_t module, std::uint8_t address); // EE 55 to frames for it
    void clearRefusals();
    // The length field of each input report claims this instead of the reply's length (< 0: off).
    void setClaimedLength(int length);
    // The same for the replies to frames for (module, address) only; wins over the above.
    void setClaimedLengthAt(std::uint8_t module, std::uint8_t address, int length);
    // A reply the host did not ask for, readable after delayMs.
    void injectUnsolicitedReply(const QByteArray& reply, int delayMs = 0);

    // Strict (the default): a frame whose (module, address) the device does
    // not know, or whose payload size does not fit it, is refused and
    // counted, as a real device would refuse it. Lenient answers it as
    // well as it can (for tests that send odd frames on purpose).
    void setStrict(bool strict);
    bool isStrict() const;
    // Frames refused for not fitting the device's table, with the reason.
    struct StrictRefusal {
        QByteArray frame;
        QString reason;
    };
    QVector<StrictRefusal> strictRefusals() const;
    int strictRefusalCount() const;

    // Called for each feature report after it is logged (e.g. to switch mode
    // through requestReplacement). Return value is the call's result.
    void setFeatureReportHandler(std::function<bool(SimulatedDsp&, const QByteArray&)> handler);

    // Log: every frame received (bytes as the length field delimits them, or
    // the whole report tail for a frame too broken to delimit).
    QVector<QByteArray> receivedFrames() const;
    // When each of receivedFrames() arrived, in microseconds of the steady clock.
    QVector<qint64> receivedFrameTimesUs() const;
    QVector<QByteArray> featureReports() const;
    int badFrameCount() const;
    void clearLog();

private:
    mutable std::mutex m_mutex;
    SimulatedDspState m_state; // guarded by m_mutex
    bool m_silent = false; // guarded by m_mutex
    int m_answerOnSend = 1; // guarded by m_mutex
    int m_latencyMs = 0; // guarded by m_mutex
    bool m_refusing = false; // guarded by m_mutex
    QSet<int> m_refusedAddresses; // guarded by m_mutex; module * 256 + address
    int m_claimedLength = -1; // guarded by m_mutex
    QHash<int, int> m_claimedLengthAt; // guarded by m_mutex; module * 256 + address
    bool m_strict = true; // guarded by m_mutex
    QVector<StrictRefusal> m_strictRefusals; // guarded by m_mutex
    QByteArray m_lastFrame; // guarded by m_mutex
    int m_repeatCount = 0; // guarded by m_mutex
    QVector<QByteArray> m_frames; // guarded by m_mutex
    QVector<qint64> m_frameTimesUs; // guarded by m_mutex; one per frame
    QVector<QByteArray> m_featureReports; // guarded by m_mutex
    int m_badFrames = 0; // guarded by m_mutex
    std::function<bool(SimulatedDsp&, const QByteArray&)> m_featureHandler; // guarded by m_mutex
};

} // namespace platform
