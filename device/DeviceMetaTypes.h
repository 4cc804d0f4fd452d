#pragma once

#include "communication/RequestData.h"
#include "communication/SystemRequest.h"
#include "device/SystemData.h"

#include <QMetaType>

Q_DECLARE_METATYPE(RequestData*)
Q_DECLARE_METATYPE(SystemData*)

// Registers the record pointer types that queued connections carry.
void registerDeviceMetaTypes();
