#include "platform/DeviceChangeSource.h"

#include "platform/HidBackend.h"
#include "platform/LinuxDeviceChangeSource.h"
#include "platform/SimulatedDeviceChangeSource.h"

#include <mutex>

namespace platform
{

namespace
{
std::mutex g_sourceMutex;
std::shared_ptr<DeviceChangeSource> g_source; // guarded by g_sourceMutex
// The class of every HID interface; listeners only look at the ids before it.
constexpr const char* kHidClassGuid = "{4d1e55b2-f16f-11cf-88cb-001111000030}";
} // namespace

QString hidInterfaceName(std::uint16_t vendorId, std::uint16_t productId, const QString& instance)
{
    return QStringLiteral("\\\\?\\HID#VID_%1&PID_%2#%3#%4")
        .arg(vendorId, 4, 16, QLatin1Char('0'))
        .arg(productId, 4, 16, QLatin1Char('0'))
        .arg(instance, QString::fromLatin1(kHidClassGuid))
        .toUpper();
}

DeviceChangeSource::DeviceChangeSource(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<platform::DeviceChangeEvent>("platform::DeviceChangeEvent");
}

DeviceChangeSource::~DeviceChangeSource() = default;

std::shared_ptr<DeviceChangeSource> deviceChangeSource()
{
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    if (!g_source) {
        if (simulatedHidRequested())
            g_source = std::make_shared<SimulatedDeviceChangeSource>();
        else
            g_source = std::make_shared<LinuxDeviceChangeSource>();
    }
    return g_source;
}

void setDeviceChangeSource(std::shared_ptr<DeviceChangeSource> source)
{
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    g_source = std::move(source);
}

} // namespace platform
