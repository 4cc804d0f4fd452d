#pragma once

#include "platform/DeviceChangeSource.h"
#include "platform/HidBackend.h"

#include <memory>

namespace platform
{

// What the process-wide backend and device-change source are made of when
// first asked for (hidBackend(), deviceChangeSource()): the Linux hidraw
// backend and the udev monitor, unless makers were installed before.
using HidBackendMaker = std::shared_ptr<HidBackend> (*)();
using DeviceChangeSourceMaker = std::shared_ptr<DeviceChangeSource> (*)();
void setBackendMakers(HidBackendMaker makeBackend, DeviceChangeSourceMaker makeSource);

} // namespace platform
