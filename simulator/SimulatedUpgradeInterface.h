#pragma once

#include "simulator/SimulatedHidInterface.h"

#include <QByteArray>
#include <QMutex>
#include <QSet>
#include <QVector>
#include <cstdint>
#include <memory>

namespace platform
{

class SimulatedDsp;

// The simulated DSP in upgrade mode: the interface of usage 0xAA55 that takes
// the firmware exchange. It answers the query with the parts it is scripted to
// want, takes each part in 4096-byte pages of sixteen 256-byte data reports
// and acknowledges every page with one input report. All setters and getters
// are safe from any thread.
class SimulatedUpgradeInterface : public SimulatedHidInterface
{
public:
    static constexpr std::uint16_t kUsage = 0xAA55;
    static constexpr int kFeatureReportLength = 65;
    static constexpr int kDataBytes = 256;
    static constexpr int kPageBytes = 4096;
    static constexpr std::uint8_t kYes = 0x55;

    // What the host announced in its query.
    struct Query {
        bool received = false;
        std::uint32_t codeLength = 0; // the code bytes to send (query bytes 8..11)
        std::uint32_t constLength = 0;
        std::uint32_t constWord = 0;
        std::uint8_t codeTag = 0;
    };

    // The normal-mode device's ids and report lengths with the upgrade usage; empty path.
    static HidDeviceInfo defaultInfo();

    SimulatedUpgradeInterface();
    explicit SimulatedUpgradeInterface(HidDeviceInfo info);

    // Makes dsp leave normal mode on the feature report 00 55: it is removed
    // and upgrade arrives in its place. Other feature reports are taken and
    // change nothing.
    static void installModeSwitch(SimulatedDsp& dsp, std::shared_ptr<SimulatedUpgradeInterface> upgrade);

    bool onOutputReport(const QByteArray& report) override;

    // Script. Pages are numbered over the whole run, code pages first.
    void setWanted(bool code, bool constData); // default: both
    void refusePage(int page); // acknowledged with 0x00 instead of 0x55
    // After this many acknowledged pages nothing more is answered (< 0: off;
    // 0: the query is answered, no page is).
    void stallAfterPages(int pages);
    void setSilent(bool silent); // not even the query is answered

    // Log.
    QVector<QByteArray> outputReports() const; // the 256 data bytes of each, in order
    Query query() const;
    QByteArray receivedCode() const; // whole pages, as sent
    QByteArray receivedConst() const;
    int pagesReceived() const;
    QByteArray endReport() const; // data bytes of the "upinfo" report, empty until one came
    int endReportCount() const;

private:
    enum class Mode { Command, Code, Const };

    void takeCommandLocked(const QByteArray& data);
    void takeDataLocked(const QByteArray& data);
    void answerLocked(const QByteArray& data);
    bool silentLocked() const;

    mutable QMutex m_mutex;
    bool m_wantCode = true; // guarded by m_mutex
    bool m_wantConst = true; // guarded by m_mutex
    QSet<int> m_refusedPages; // guarded by m_mutex
    int m_stallAfterPages = -1; // guarded by m_mutex
    bool m_silent = false; // guarded by m_mutex

    Mode m_mode = Mode::Command; // guarded by m_mutex
    std::uint32_t m_partRemaining = 0; // guarded by m_mutex; bytes still expected in the part
    QByteArray m_page; // guarded by m_mutex
    int m_pagesReceived = 0; // guarded by m_mutex
    int m_pagesAnswered = 0; // guarded by m_mutex
    Query m_query; // guarded by m_mutex
    QByteArray m_code; // guarded by m_mutex
    QByteArray m_const; // guarded by m_mutex
    QByteArray m_endReport; // guarded by m_mutex
    int m_endReports = 0; // guarded by m_mutex
    QVector<QByteArray> m_reports; // guarded by m_mutex
};

} // namespace platform
