#pragma once

#include <QString>

namespace platform
{

// What a failed open of a HID interface means to its user, from its errno.
enum class HidOpenFailure {
    NotPermitted, // the node's permissions shut this user out
    Busy, // another program holds it
    Gone, // it went away between enumeration and open
    Other,
};

HidOpenFailure hidOpenFailure(int error);

// The system's text for an errno, for the log.
QString systemErrorText(int error);

} // namespace platform
