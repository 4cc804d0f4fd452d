#include "platform/DeviceChangeSource.h"

namespace platform
{

namespace
{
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

} // namespace platform
