/*
 * Routes HID calls made on numeric handles to simulated interfaces, and counts them for tests. A
 * report call finds its handle and checks it under m_mutex, then releases the lock before entering
 * the interface, because that code may block or ask for a replacement. Replacements asked for
 * inside a handler are queued and carried out after the handler returns. Plug events are likewise
 * raised with the lock released. The lock order is m_mutex first, then an interface's own locks.
 */
#include "simulator/SimulatedHidBackend.h"

#include "platform/DeviceChangeSource.h"
#include "simulator/SimulatedDsp.h"

#include <atomic>
#include <cerrno>
#include <mutex>

namespace platform
{

namespace
{
// Report handlers that ask for a replacement run inside a backend call on this
// thread; the replacement waits until that call returns.
thread_local int t_handlerDepth = 0;

// Counts by scope, so the depth is restored on every way out of the handler, exceptions included.
// It is a depth, not a flag, so nested backend calls stay deferred until the outermost one ends.
struct HandlerScope {
    HandlerScope() { ++t_handlerDepth; }
    ~HandlerScope() { --t_handlerDepth; }
};

// True when the two values share a bit, so a combined access value passes for each right it
// contains.
bool allows(HidAccess access, HidAccess wanted)
{
    return (int(access) & int(wanted)) != 0;
}
} // namespace

// Holds the interface by shared pointer, so a handle outlives an unplug and can still be closed.
// The atomics are read by abort checks that run under the interface's queue lock. Taking m_mutex
// there would reverse the lock order and could deadlock.
struct SimulatedHidBackend::Handle {
    std::shared_ptr<SimulatedHidInterface> iface;
    HandleStats stats; // guarded by the backend's m_mutex
    std::atomic<bool> closed { false };
    std::atomic<int> cancelGeneration { 0 };
    // The cancel generation the last getInputReport started at: a cancel
    // stays pending for waitForInput until a read takes it, as an eventfd would.
    std::atomic<int> readGeneration { 0 };
};

// m_changes is never left null, which lets plug and unplug use it unchecked.
SimulatedHidBackend::SimulatedHidBackend(std::shared_ptr<SimulatedDeviceChangeSource> changes)
    : m_changes(changes ? std::move(changes) : std::make_shared<SimulatedDeviceChangeSource>())
{
}

// Interfaces are shared and may outlive the backend. Detaching clears their raw pointer back to it
// and wakes blocked readers.
SimulatedHidBackend::~SimulatedHidBackend()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& iface : m_interfaces)
        iface->detach();
}

std::shared_ptr<SimulatedHidBackend> SimulatedHidBackend::withOneDsp(
    std::shared_ptr<SimulatedDeviceChangeSource> changes)
{
    auto backend = std::make_shared<SimulatedHidBackend>(std::move(changes));
    backend->addInterface(std::make_shared<SimulatedDsp>());
    return backend;
}

QVector<HidDeviceInfo> SimulatedHidBackend::enumerate()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QVector<HidDeviceInfo> infos;
    infos.reserve(m_interfaces.size());
    for (const auto& iface : m_interfaces)
        infos.append(iface->info());
    return infos;
}

// The call is counted even when it fails. On failure info keeps what the caller passed in; the
// path in it is the search key.
bool SimulatedHidBackend::describe(HidDeviceInfo* info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_pathCounters[info->path].describes;
    for (const auto& iface : m_interfaces) {
        if (iface->info().path == info->path && iface->isPlugged()) {
            *info = iface->info();
            return true;
        }
    }
    return false;
}

// Counts the attempt before anything can fail. The first interface with the path decides the
// result: an openError of EACCES, for example, gives an invalid handle and EACCES in error, while
// success sets error to 0.
HidHandle SimulatedHidBackend::open(const QString& path, HidAccess access, int* error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_pathCounters[path].attempts;
    // As a removed node is: no such file.
    if (error)
        *error = ENOENT;
    for (const auto& iface : m_interfaces) {
        if (iface->info().path != path)
            continue;
        const int refused = iface->isPlugged() ? iface->openError() : ENOENT;
        if (error)
            *error = refused;
        if (refused != 0)
            return kInvalidHidHandle;
        auto handle = std::make_shared<Handle>();
        handle->iface = iface;
        handle->stats.path = path;
        handle->stats.access = access;
        handle->stats.open = true;
        // Ids only count up from 1000 and are not reused, so a stale id cannot reach a handle
        // opened later.
        const HidHandle id = m_nextHandle++;
        m_handles[id] = handle;
        m_handleOrder.append(id);
        ++m_pathCounters[path].opens;
        return id;
    }
    return kInvalidHidHandle;
}

// The caller must hold m_mutex. Closed handles stay in the map for their statistics but are
// treated here like unknown ones, which makes a second close harmless.
std::shared_ptr<SimulatedHidBackend::Handle> SimulatedHidBackend::findHandle(HidHandle handle) const
{
    const auto it = m_handles.find(handle);
    if (it == m_handles.end() || it->second->closed)
        return nullptr;
    return it->second;
}

// Either output pointer may be null. An unplugged interface fails the call even though its handle
// is still open.
bool SimulatedHidBackend::attributes(HidHandle handle, std::uint16_t* vendorId, std::uint16_t* productId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto h = findHandle(handle);
    if (!h || !h->iface->isPlugged())
        return false;
    const HidDeviceInfo info = h->iface->info();
    if (vendorId)
        *vendorId = info.vendorId;
    if (productId)
        *productId = info.productId;
    return true;
}

bool SimulatedHidBackend::setOutputReport(HidHandle handle, const std::uint8_t* data, int len)
{
    std::shared_ptr<SimulatedHidInterface> iface;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto h = findHandle(handle);
        if (!h)
            return false;
        // Counted before the checks below, so refused writes are included. Calls on closed or
        // unknown handles are not.
        ++h->stats.outputReports;
        if (!data || len < 1 || !allows(h->stats.access, HidAccess::Write) || !h->iface->isPlugged())
            return false;
        // A report length of zero or less means no upper limit. Shorter reports are passed on at
        // their own length, without padding.
        const int reportLength = h->iface->info().outputReportLength;
        if (reportLength > 0 && len > reportLength)
            return false;
        // This copy keeps the interface alive once the lock is gone, even if another thread
        // unplugs it meanwhile.
        iface = h->iface;
    }
    bool ok = false;
    {
        // The inner block must end before runPendingReplacements, which does nothing while the
        // depth is above zero. m_mutex must be free here too, since a handler asking for a
        // replacement locks it.
        HandlerScope scope;
        ok = iface->onOutputReport(QByteArray(reinterpret_cast<const char*>(data), len));
    }
    runPendingReplacements();
    return ok;
}

// Returns the interface's byte count, or -1 for a bad handle, argument or access, or an unplugged
// interface. The wait runs without m_mutex, so other threads can cancel or close the handle
// meanwhile.
int SimulatedHidBackend::getInputReport(HidHandle handle, std::uint8_t* buf, int len, int timeoutMs)
{
    std::shared_ptr<Handle> h;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        h = findHandle(handle);
        if (!h)
            return -1;
        ++h->stats.inputReads;
        if (!buf || len < 1 || !allows(h->stats.access, HidAccess::Read) || !h->iface->isPlugged())
            return -1;
    }
    // Only cancels after this point end the read. Starting at generation 2, a cancelIo raises it
    // to 3 and the abort check turns true.
    const int generation = h->cancelGeneration;
    // Marks earlier cancels as taken, so a following waitForInput is not stopped by them.
    h->readGeneration = generation;
    const auto abort = [&h, generation] { return h->closed || h->cancelGeneration != generation; };
    int n = -1;
    {
        HandlerScope scope;
        n = h->iface->onInputReport(buf, len, timeoutMs, abort);
    }
    // inputReads counted the attempt above; this counts only reads that delivered bytes, so the
    // difference is the number that timed out, failed or were cancelled.
    if (n > 0) {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++h->stats.inputReports;
    }
    runPendingReplacements();
    return n;
}

bool SimulatedHidBackend::waitForInput(HidHandle handle, int timeoutMs)
{
    std::shared_ptr<Handle> h;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        h = findHandle(handle);
        if (!h || !allows(h->stats.access, HidAccess::Read) || !h->iface->isPlugged())
            return false;
        ++h->stats.inputWaits;
    }
    // Compares with the last read's generation, not with one taken at the start of this wait. A
    // cancel that came before the call therefore still ends it, and keeps ending further waits
    // until a read begins.
    const auto abort = [&h] { return h->closed || h->cancelGeneration != h->readGeneration; };
    return h->iface->waitForInput(timeoutMs, abort);
}

// Works like setOutputReport, but does not look at the handle's access rights or at a maximum
// report length.
bool SimulatedHidBackend::setFeatureReport(HidHandle handle, const std::uint8_t* data, int len)
{
    std::shared_ptr<SimulatedHidInterface> iface;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto h = findHandle(handle);
        if (!h)
            return false;
        ++h->stats.featureSets;
        if (!data || len < 1 || !h->iface->isPlugged())
            return false;
        iface = h->iface;
    }
    bool ok = false;
    {
        HandlerScope scope;
        ok = iface->onSetFeatureReport(QByteArray(reinterpret_cast<const char*>(data), len));
    }
    runPendingReplacements();
    return ok;
}

// Needs no particular access right. The handler fills the caller's buffer directly, and its result
// is returned unchanged.
int SimulatedHidBackend::getFeatureReport(HidHandle handle, std::uint8_t* buf, int len)
{
    std::shared_ptr<SimulatedHidInterface> iface;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto h = findHandle(handle);
        if (!h)
            return -1;
        ++h->stats.featureGets;
        if (!buf || len < 1 || !h->iface->isPlugged())
            return -1;
        iface = h->iface;
    }
    int n = -1;
    {
        HandlerScope scope;
        n = iface->onGetFeatureReport(buf, len);
    }
    runPendingReplacements();
    return n;
}

// The generation must change before the wake, or a reader could check, see no cancel and sleep
// again. On a closed handle this does nothing.
void SimulatedHidBackend::cancelIo(HidHandle handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (const auto h = findHandle(handle)) {
        ++h->cancelGeneration;
        h->iface->wakeReaders();
    }
}

void SimulatedHidBackend::close(HidHandle handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto h = findHandle(handle);
    if (!h)
        return;
    // Set before the wake so that a blocked reader sees it and returns. The entry stays in the
    // map, which keeps handleStats working after the close.
    h->closed = true;
    h->stats.open = false;
    ++m_pathCounters[h->stats.path].closes;
    h->iface->wakeReaders();
}

// The caller holds m_mutex and has checked that the interface is not in the list. A number is used
// up even if the interface already has a path and ignores this one.
void SimulatedHidBackend::attachLocked(const std::shared_ptr<SimulatedHidInterface>& iface)
{
    iface->attach(this, QStringLiteral("sim-hid-%1").arg(m_nextPathNumber++));
    m_interfaces.append(iface);
}

// The caller holds m_mutex. False means the interface was not attached, which lets unplug skip the
// removal event.
bool SimulatedHidBackend::detachLocked(const std::shared_ptr<SimulatedHidInterface>& iface)
{
    const int at = m_interfaces.indexOf(iface);
    if (at < 0)
        return false;
    m_interfaces.remove(at);
    iface->detach();
    return true;
}

void SimulatedHidBackend::addInterface(std::shared_ptr<SimulatedHidInterface> iface)
{
    if (!iface)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_interfaces.contains(iface))
        attachLocked(iface);
}

// An interface that is already attached is ignored and raises no second arrival.
void SimulatedHidBackend::plug(std::shared_ptr<SimulatedHidInterface> iface)
{
    if (!iface)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_interfaces.contains(iface))
            return;
        attachLocked(iface);
    }
    // Raised outside the lock: listeners typically enumerate at once.
    m_changes->raiseInterfaceArrival(interfaceName(iface->info()));
}

void SimulatedHidBackend::unplug(const std::shared_ptr<SimulatedHidInterface>& iface)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!iface || !detachLocked(iface))
            return;
    }
    // Detaching leaves the path in place, so the removal carries the same name as the arrival did.
    m_changes->raiseInterfaceRemoval(interfaceName(iface->info()));
}

// The two steps lock separately, so another thread may briefly see neither interface. next is
// plugged even when old was not attached.
void SimulatedHidBackend::replace(
    const std::shared_ptr<SimulatedHidInterface>& old, std::shared_ptr<SimulatedHidInterface> next)
{
    unplug(old);
    if (next)
        plug(std::move(next));
}

// Requests go through the queue even outside a handler, where it is run at once. The requester is
// kept as a raw pointer and only compared, never dereferenced.
void SimulatedHidBackend::performReplacement(
    SimulatedHidInterface* requester, std::shared_ptr<SimulatedHidInterface> next)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pendingReplacements.append({ requester, std::move(next) });
    }
    if (t_handlerDepth == 0)
        runPendingReplacements();
}

void SimulatedHidBackend::runPendingReplacements()
{
    if (t_handlerDepth != 0)
        return;
    QVector<std::pair<std::shared_ptr<SimulatedHidInterface>, std::shared_ptr<SimulatedHidInterface>>> work;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Turns each raw requester into a shared pointer by finding it among the attached
        // interfaces. A request whose interface has since been unplugged is dropped together with
        // its replacement.
        for (auto& pending : m_pendingReplacements) {
            for (const auto& iface : m_interfaces) {
                if (iface.get() == pending.first) {
                    work.append({ iface, std::move(pending.second) });
                    break;
                }
            }
        }
        m_pendingReplacements.clear();
    }
    // Runs on the local list with m_mutex released, because replace locks it again and its events
    // may lead listeners back into the backend.
    for (auto& item : work)
        replace(item.first, std::move(item.second));
}

QVector<std::shared_ptr<SimulatedHidInterface>> SimulatedHidBackend::interfaces() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_interfaces;
}

std::shared_ptr<SimulatedHidInterface> SimulatedHidBackend::interfaceAt(const QString& path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& iface : m_interfaces) {
        if (iface->info().path == path)
            return iface;
    }
    return nullptr;
}

// Only SimulatedDsp entries use up the index: with another interface listed first and two of them
// after it, index 1 gives the last. A negative index finds nothing.
std::shared_ptr<SimulatedDsp> SimulatedHidBackend::dsp(int index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& iface : m_interfaces) {
        if (auto dsp = std::dynamic_pointer_cast<SimulatedDsp>(iface)) {
            if (index-- == 0)
                return dsp;
        }
    }
    return nullptr;
}

QVector<HidHandle> SimulatedHidBackend::handles() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_handleOrder;
}

// An unknown handle gives default statistics, which read as not open with zero counts. A closed
// one keeps its final numbers.
SimulatedHidBackend::HandleStats SimulatedHidBackend::handleStats(HidHandle handle) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_handles.find(handle);
    return it == m_handles.end() ? HandleStats() : it->second->stats;
}

int SimulatedHidBackend::openHandleCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int count = 0;
    for (const auto& entry : m_handles)
        count += entry.second->closed ? 0 : 1;
    return count;
}

// Uses find rather than the index operator, so asking about an unknown path returns 0 without
// creating an entry.
int SimulatedHidBackend::openCount(const QString& path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_pathCounters.find(path);
    return it == m_pathCounters.end() ? 0 : it->second.opens;
}

int SimulatedHidBackend::closeCount(const QString& path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_pathCounters.find(path);
    return it == m_pathCounters.end() ? 0 : it->second.closes;
}

int SimulatedHidBackend::openAttempts(const QString& path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_pathCounters.find(path);
    return it == m_pathCounters.end() ? 0 : it->second.attempts;
}

int SimulatedHidBackend::describeCount(const QString& path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_pathCounters.find(path);
    return it == m_pathCounters.end() ? 0 : it->second.describes;
}

// Characters other than letters and digits become '&', so path sim-hid-3 gives the instance part
// sim&hid&3.
QString SimulatedHidBackend::interfaceName(const HidDeviceInfo& info)
{
    QString instance = info.path;
    for (QChar& c : instance) {
        if (!c.isLetterOrNumber())
            c = QLatin1Char('&');
    }
    return hidInterfaceName(info.vendorId, info.productId, instance);
}

} // namespace platform
