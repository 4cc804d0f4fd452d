#pragma once

#include "platform/HidBackend.h"
#include "simulator/SimulatedDeviceChangeSource.h"
#include "simulator/SimulatedHidInterface.h"

#include <QVector>
#include <map>
#include <memory>
#include <mutex>

namespace platform
{

class SimulatedDsp;

// A HidBackend over simulated interfaces, held in a list in enumeration
// order. Plugging and unplugging raise arrival and removal events through its
// SimulatedDeviceChangeSource. Every call is safe from any thread.
class SimulatedHidBackend : public HidBackend
{
public:
    // Per-handle counters, for tests.
    struct HandleStats {
        QString path;
        HidAccess access = HidAccess::ReadWrite;
        bool open = false; // false once closed
        int outputReports = 0; // setOutputReport calls
        int inputReads = 0; // getInputReport calls
        int inputReports = 0; // getInputReport calls that returned a report
        int inputWaits = 0; // waitForInput calls
        int featureSets = 0;
        int featureGets = 0;
    };

    // changes: the source to raise plug events through; a private one when null.
    explicit SimulatedHidBackend(std::shared_ptr<SimulatedDeviceChangeSource> changes = nullptr);
    ~SimulatedHidBackend() override;

    // A backend with one attached SimulatedDsp.
    static std::shared_ptr<SimulatedHidBackend> withOneDsp(
        std::shared_ptr<SimulatedDeviceChangeSource> changes = nullptr);

    QVector<HidDeviceInfo> enumerate() override;
    bool describe(HidDeviceInfo* info) override;
    HidHandle open(const QString& path, HidAccess access, int* error = nullptr) override;
    bool attributes(HidHandle handle, std::uint16_t* vendorId, std::uint16_t* productId) override;
    bool setOutputReport(HidHandle handle, const std::uint8_t* data, int len) override;
    int getInputReport(
        HidHandle handle, std::uint8_t* buf, int len, int timeoutMs = kHidCallBoundMs) override;
    bool waitForInput(HidHandle handle, int timeoutMs) override;
    bool setFeatureReport(HidHandle handle, const std::uint8_t* data, int len) override;
    int getFeatureReport(HidHandle handle, std::uint8_t* buf, int len) override;
    void cancelIo(HidHandle handle) override;
    void close(HidHandle handle) override;

    // Present from the start: no arrival event.
    void addInterface(std::shared_ptr<SimulatedHidInterface> iface);
    // Attached now: raises an arrival.
    void plug(std::shared_ptr<SimulatedHidInterface> iface);
    // Detached now: every call on its handles fails from then on (close
    // still releases them); raises a removal. No-op for an unknown interface.
    void unplug(const std::shared_ptr<SimulatedHidInterface>& iface);
    // unplug(old) then plug(next) when next is not null.
    void replace(
        const std::shared_ptr<SimulatedHidInterface>& old, std::shared_ptr<SimulatedHidInterface> next);

    QVector<std::shared_ptr<SimulatedHidInterface>> interfaces() const;
    std::shared_ptr<SimulatedHidInterface> interfaceAt(const QString& path) const;
    // The index-th SimulatedDsp among the interfaces, or null.
    std::shared_ptr<SimulatedDsp> dsp(int index = 0) const;
    std::shared_ptr<SimulatedDeviceChangeSource> changeSource() const { return m_changes; }

    // Every handle ever opened, in opening order.
    QVector<HidHandle> handles() const;
    HandleStats handleStats(HidHandle handle) const;
    int openHandleCount() const;
    // Successful opens and closes of the interface at path.
    int openCount(const QString& path) const;
    int closeCount(const QString& path) const;
    // Opens attempted on the path, failed ones included.
    int openAttempts(const QString& path) const;
    // describe() calls for the path.
    int describeCount(const QString& path) const;

    // The Windows-form interface name of an interface, as arrival and removal events carry it.
    static QString interfaceName(const HidDeviceInfo& info);

private:
    friend class SimulatedHidInterface;
    struct Handle;
    struct PathCounters {
        int attempts = 0;
        int opens = 0;
        int closes = 0;
        int describes = 0;
    };

    std::shared_ptr<Handle> findHandle(HidHandle handle) const;
    void attachLocked(const std::shared_ptr<SimulatedHidInterface>& iface);
    bool detachLocked(const std::shared_ptr<SimulatedHidInterface>& iface);
    void performReplacement(SimulatedHidInterface* requester, std::shared_ptr<SimulatedHidInterface> next);
    void runPendingReplacements();

    std::shared_ptr<SimulatedDeviceChangeSource> m_changes;

    mutable std::mutex m_mutex;
    QVector<std::shared_ptr<SimulatedHidInterface>> m_interfaces; // guarded by m_mutex
    std::map<HidHandle, std::shared_ptr<Handle>> m_handles; // guarded by m_mutex
    QVector<HidHandle> m_handleOrder; // guarded by m_mutex
    std::map<QString, PathCounters> m_pathCounters; // guarded by m_mutex
    HidHandle m_nextHandle = 1000; // guarded by m_mutex
    int m_nextPathNumber = 0; // guarded by m_mutex
    // Replacements asked for from inside handlers, run once the call returns.
    QVector<std::pair<SimulatedHidInterface*, std::shared_ptr<SimulatedHidInterface>>>
        m_pendingReplacements; // guarded by m_mutex
};

} // namespace platform
