/*
 * Reaches HID devices through their hidraw nodes. open() makes an OpenDevice and files it in
 * m_open under its descriptor number; the other handle calls fetch it with find(), which gives
 * them a share in it, so close() may run while one is still waiting. Input and output reports
 * start out as control requests, and each direction of a handle moves to plain read or write for
 * good once its refusals call for it. The eventfd in an OpenDevice is how cancelIo() and close()
 * end a poll in getInputReport() or waitForInput().
 */
#include "platform/LinuxHidBackend.h"

#include "platform/HidReportDescriptor.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <hidapi/hidapi.h>
#include <libudev.h>
#include <linux/hidraw.h>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform
{

namespace
{
// What a refused GET_REPORT / SET_REPORT says about the handle.
enum class Refusal {
    // An old kernel (ENOTTY, EINVAL) or a transport with no raw request
    // (ENOSYS, EOPNOTSUPP): it will never work.
    Unsupported,
    // The device stalled the control transfer (EPIPE): it may not take the
    // request at all, or was busy this once.
    Stalled,
    Failed,
};

Refusal refusalOf(int error)
{
    switch (error) {
    case ENOTTY:
    case EINVAL:
    case ENOSYS:
    case EOPNOTSUPP:
        return Refusal::Unsupported;
    case EPIPE:
        return Refusal::Stalled;
    default:
        return Refusal::Failed;
    }
}

// Counts a refusal; true when the handle should use the node's plain
// read/write from now on.
bool givesUpReportRequests(int error, std::atomic<int>& stallsInARow)
{
    switch (refusalOf(error)) {
    case Refusal::Unsupported:
        return true;
    case Refusal::Stalled:
        // With a limit of 3, the first two stalls return false and the third true. A Failed in
        // between neither counts nor resets; only a transfer that works sets the counter back to
        // 0.
        return ++stallsInARow >= LinuxHidBackend::kStallsBeforePlainIo;
    case Refusal::Failed:
        break;
    }
    return false;
}

QByteArray descriptorFromSysfs(const QString& devicePath)
{
    const QString sysname = QFileInfo(devicePath).fileName();
    udev* context = udev_new();
    if (!context)
        return QByteArray();
    QByteArray descriptor;
    udev_device* hidraw
        = udev_device_new_from_subsystem_sysname(context, "hidraw", sysname.toLocal8Bit().constData());
    if (hidraw) {
        // The parent is owned by hidraw, so its path is used before hidraw is released and it gets
        // no unref of its own.
        if (udev_device* hid = udev_device_get_parent_with_subsystem_devtype(hidraw, "hid", nullptr)) {
            QFile file(
                QString::fromLocal8Bit(udev_device_get_syspath(hid)) + QStringLiteral("/report_descriptor"));
            if (file.open(QIODevice::ReadOnly))
                descriptor = file.readAll();
        }
        udev_device_unref(hidraw);
    }
    udev_unref(context);
    return descriptor;
}

QByteArray descriptorFromNode(int fd)
{
    int size = 0;
    // rd.value holds HID_MAX_DESCRIPTOR_SIZE bytes, so a larger size must not get as far as the
    // copy below.
    if (::ioctl(fd, HIDIOCGRDESCSIZE, &size) < 0 || size <= 0 || size > HID_MAX_DESCRIPTOR_SIZE)
        return QByteArray();
    hidraw_report_descriptor rd {};
    rd.size = std::uint32_t(size);
    if (::ioctl(fd, HIDIOCGRDESC, &rd) < 0)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(rd.value), size);
}

QByteArray readDescriptor(LinuxHidSystem& system, const QString& path)
{
    QByteArray descriptor = system.sysfsDescriptor(path);
    if (!descriptor.isEmpty())
        return descriptor;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return QByteArray();
    descriptor = descriptorFromNode(fd);
    ::close(fd);
    return descriptor;
}

// /dev/hidraw2 before /dev/hidraw10.
bool pathLess(const QString& a, const QString& b)
{
    // The first group is lazy, so the second takes all the trailing digits: /dev/hidraw10 splits
    // into /dev/hidraw and 10. As text, 10 would sort before 2.
    static const QRegularExpression trailingNumber(QStringLiteral("^(.*?)(\\d+)$"));
    const auto ma = trailingNumber.match(a);
    const auto mb = trailingNumber.match(b);
    if (ma.hasMatch() && mb.hasMatch() && ma.captured(1) == mb.captured(1))
        return ma.captured(2).toULongLong() < mb.captured(2).toULongLong();
    return a < b;
}
} // namespace

// State of one open handle, shared by m_open and the calls under way; the last to let go runs the
// destructor, which closes both descriptors. The atomics are there because calls use them without
// holding m_mutex.
struct LinuxHidBackend::OpenDevice {
    int fd = -1;
    int wakeFd = -1; // eventfd that cancelIo signals
    bool usesReportIds = false;
    std::atomic<bool> outputByWrite { false };
    std::atomic<bool> inputByRead { false };
    std::atomic<int> outputStalls { 0 }; // in a row
    std::atomic<int> inputStalls { 0 };

    ~OpenDevice()
    {
        if (wakeFd >= 0)
            ::close(wakeFd);
        if (fd >= 0)
            ::close(fd);
    }
};

QVector<HidDeviceInfo> LinuxHidSystem::listInterfaces()
{
    QVector<HidDeviceInfo> infos;
    std::lock_guard<std::mutex> lock(m_enumerateMutex);
    if (hid_init() != 0)
        return infos;
    hid_device_info* list = hid_enumerate(0, 0);
    for (hid_device_info* it = list; it; it = it->next) {
        HidDeviceInfo info;
        info.path = QString::fromLocal8Bit(it->path);
        info.vendorId = it->vendor_id;
        info.productId = it->product_id;
        info.usagePage = it->usage_page;
        info.usage = it->usage;
        infos.append(info);
    }
    hid_free_enumeration(list);
    return infos;
}

QByteArray LinuxHidSystem::sysfsDescriptor(const QString& path)
{
    return descriptorFromSysfs(path);
}

bool LinuxHidSystem::rawInfo(int fd, std::uint16_t* vendorId, std::uint16_t* productId)
{
    // hidraw_devinfo keeps the ids as signed 16-bit values; the casts below turn a negative one
    // back, so 0x8001 stays 0x8001.
    hidraw_devinfo info {};
    if (::ioctl(fd, HIDIOCGRAWINFO, &info) < 0)
        return false;
    *vendorId = std::uint16_t(info.vendor);
    *productId = std::uint16_t(info.product);
    return true;
}

// buf[0] must hold the wanted report's id on entry, 0 for a device without ids: the request reads
// it from there before filling the buffer.
int LinuxHidSystem::getInputReport(int fd, std::uint8_t* buf, int len)
{
    const int n = ::ioctl(fd, HIDIOCGINPUT(len), buf);
    return n >= 0 ? n : -errno;
}

int LinuxHidSystem::setOutputReport(int fd, const std::uint8_t* data, int len)
{
    const int n = ::ioctl(fd, HIDIOCSOUTPUT(len), data);
    return n >= 0 ? n : -errno;
}

// Without a system passed in, the real one is made here, so m_system is never null and is used
// unchecked.
LinuxHidBackend::LinuxHidBackend(std::shared_ptr<LinuxHidSystem> system)
    : m_system(system ? std::move(system) : std::make_shared<LinuxHidSystem>())
{
}

LinuxHidBackend::~LinuxHidBackend() = default;

QVector<HidDeviceInfo> LinuxHidBackend::enumerate()
{
    QVector<HidDeviceInfo> infos;
    for (const HidDeviceInfo& listed : m_system->listInterfaces()) {
        // One hidraw node per interface: keep its first (top-level) collection.
        const bool seen = std::any_of(
            infos.begin(), infos.end(), [&listed](const HidDeviceInfo& i) { return i.path == listed.path; });
        if (!seen)
            infos.append(listed);
    }
    // Sorted only after the duplicates are gone: std::sort may reorder equal paths, and then a
    // collection other than the first could be kept.
    std::sort(infos.begin(), infos.end(),
        [](const HidDeviceInfo& a, const HidDeviceInfo& b) { return pathLess(a.path, b.path); });
    return infos;
}

bool LinuxHidBackend::describe(HidDeviceInfo* info)
{
    const HidReportSummary summary = parseHidReportDescriptor(readDescriptor(*m_system, info->path));
    if (!summary.valid)
        return false;
    info->usagePage = summary.usagePage;
    info->usage = summary.usage;
    info->inputReportLength = summary.inputReportLength;
    info->outputReportLength = summary.outputReportLength;
    info->featureReportLength = summary.featureReportLength;
    return true;
}

HidHandle LinuxHidBackend::open(const QString& path, HidAccess access, int* error)
{
    const int mode = access == HidAccess::Read ? O_RDONLY : access == HidAccess::Write ? O_WRONLY : O_RDWR;
    const int fd = ::open(QFile::encodeName(path).constData(), mode | O_CLOEXEC | O_NONBLOCK);
    if (error)
        *error = fd < 0 ? errno : 0;
    if (fd < 0)
        return kInvalidHidHandle;
    auto device = std::make_shared<OpenDevice>();
    device->fd = fd;
    // If this fails, wakeFd is negative and the handle works without cancelling: the waits then
    // run to their timeout unless input comes.
    device->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    device->usesReportIds = parseHidReportDescriptor(descriptorFromNode(fd)).usesReportIds;
    std::lock_guard<std::mutex> lock(m_mutex);
    // No entry can exist under this number yet: close() erases the entry before the descriptor
    // itself is closed, so the kernel cannot hand out a number still in the map.
    m_open[fd] = device;
    return fd;
}

std::shared_ptr<LinuxHidBackend::OpenDevice> LinuxHidBackend::find(HidHandle handle) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_open.find(handle);
    return it == m_open.end() ? nullptr : it->second;
}

bool LinuxHidBackend::attributes(HidHandle handle, std::uint16_t* vendorId, std::uint16_t* productId)
{
    const auto device = find(handle);
    if (!device)
        return false;
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    if (!m_system->rawInfo(device->fd, &vendor, &product))
        return false;
    if (vendorId)
        *vendorId = vendor;
    if (productId)
        *productId = product;
    return true;
}

bool LinuxHidBackend::setOutputReport(HidHandle handle, const std::uint8_t* data, int len)
{
    const auto device = find(handle);
    if (!device || !data || len < 1)
        return false;
    if (!device->outputByWrite) {
        const int sent = m_system->setOutputReport(device->fd, data, len);
        if (sent >= 0) {
            device->outputStalls = 0;
            return true;
        }
        if (!givesUpReportRequests(-sent, device->outputStalls))
            return false;
        // The same report still goes out in this call, by the write below, so the caller sees no
        // failure from the switch itself.
        device->outputByWrite = true;
    }
    // hidraw strips a leading zero report id itself, as SET_REPORT does.
    return ::write(device->fd, data, size_t(len)) == len;
}

int LinuxHidBackend::getInputReport(HidHandle handle, std::uint8_t* buf, int len, int timeoutMs)
{
    const auto device = find(handle);
    if (!device || !buf || len < 1)
        return -1;
    // Reading the eventfd sets its count back to 0, so a cancel from before this call does not end
    // the wait below. It is non-blocking and returns at once when no cancel is pending.
    std::uint64_t stale = 0;
    if (device->wakeFd >= 0)
        (void)!::read(device->wakeFd, &stale, sizeof stale);
    if (!device->inputByRead) {
        // A synchronous control transfer; the device answers it at once.
        const int n = m_system->getInputReport(device->fd, buf, len);
        if (n >= 0) {
            device->inputStalls = 0;
            return n;
        }
        if (!givesUpReportRequests(-n, device->inputStalls))
            return -1;
        device->inputByRead = true;
    }
    pollfd fds[2] = { { device->fd, POLLIN, 0 }, { device->wakeFd, POLLIN, 0 } };
    // max() keeps a negative timeout from meaning forever to poll: -1 becomes 0, a mere look. A
    // wake alone leaves fds[0] without POLLIN and ends in -1.
    const int ready = ::poll(fds, device->wakeFd >= 0 ? 2 : 1, std::max(0, timeoutMs));
    if (ready <= 0 || !(fds[0].revents & POLLIN))
        return -1;
    if (device->usesReportIds)
        return int(::read(device->fd, buf, size_t(len)));
    // Without report ids hidraw delivers the data alone; keep the id byte in front.
    const ssize_t n = len > 1 ? ::read(device->fd, buf + 1, size_t(len - 1)) : -1;
    if (n < 0)
        return -1;
    // With len 65, up to 64 data bytes land from buf[1] on, and a full read returns 65. A len of 1
    // has no room for data and has failed above.
    buf[0] = 0;
    return int(n) + 1;
}

bool LinuxHidBackend::waitForInput(HidHandle handle, int timeoutMs)
{
    const auto device = find(handle);
    if (!device || timeoutMs <= 0)
        return false;
    if (!device->inputByRead) {
        // GET_REPORT leaves nothing to poll for: a device answered that way
        // is asked again after one step, unless a cancel comes first.
        pollfd wake = { device->wakeFd, POLLIN, 0 };
        // True from this branch means time to ask again, not that input is there: poll gives 0
        // when the step ran out, while a wake or an error makes it nonzero.
        const int step = std::min(timeoutMs, kHidAskStepMs);
        if (device->wakeFd < 0)
            return ::poll(nullptr, 0, step) == 0;
        return ::poll(&wake, 1, step) == 0;
    }
    pollfd fds[2] = { { device->fd, POLLIN, 0 }, { device->wakeFd, POLLIN, 0 } };
    // Without an eventfd only the first entry is polled and fds[1].revents keeps its 0. Where both
    // are ready the cancel wins, unlike in getInputReport().
    const int ready = ::poll(fds, device->wakeFd >= 0 ? 2 : 1, timeoutMs);
    // A node that hangs up or fails reports no input: the caller steps on.
    return ready > 0 && (fds[0].revents & POLLIN) && !(fds[1].revents & POLLIN);
}

bool LinuxHidBackend::setFeatureReport(HidHandle handle, const std::uint8_t* data, int len)
{
    const auto device = find(handle);
    if (!device || !data || len < 1)
        return false;
    return ::ioctl(device->fd, HIDIOCSFEATURE(len), data) >= 0;
}

int LinuxHidBackend::getFeatureReport(HidHandle handle, std::uint8_t* buf, int len)
{
    const auto device = find(handle);
    if (!device || !buf || len < 1)
        return -1;
    const int n = ::ioctl(device->fd, HIDIOCGFEATURE(len), buf);
    return n < 0 ? -1 : n;
}

void LinuxHidBackend::cancelIo(HidHandle handle)
{
    const auto device = find(handle);
    if (!device || device->wakeFd < 0)
        return;
    // The count stays up until getInputReport() reads it, so a cancel sent between two waits still
    // ends the next waitForInput() at once. A control request already in the kernel is not cut
    // short.
    const std::uint64_t one = 1;
    (void)!::write(device->wakeFd, &one, sizeof one);
}

void LinuxHidBackend::close(HidHandle handle)
{
    std::shared_ptr<OpenDevice> device;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_open.find(handle);
        if (it == m_open.end())
            return;
        // Out of the map first, so later calls no longer find the handle; moved to a local so that
        // a final destructor runs after the lock is released.
        device = std::move(it->second);
        m_open.erase(it);
    }
    // Wake a read still waiting on it; the descriptor closes when the last
    // call still using it returns.
    if (device->wakeFd >= 0) {
        const std::uint64_t one = 1;
        (void)!::write(device->wakeFd, &one, sizeof one);
    }
}

} // namespace platform
