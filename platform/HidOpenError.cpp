#include "platform/HidOpenError.h"

#include <cerrno>
#include <cstring>

namespace platform
{

HidOpenFailure hidOpenFailure(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return HidOpenFailure::NotPermitted;
    case EBUSY:
        return HidOpenFailure::Busy;
    // A hidraw node whose device is unplugged is removed (ENOENT), or, while
    // the removal is under way, refuses the open (ENODEV, ENXIO).
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return HidOpenFailure::Gone;
    default:
        return HidOpenFailure::Other;
    }
}

QString systemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace platform
