/*
 * Registers three pointer types by name, so Qt can queue them as arguments.
 */
#include "device/DeviceMetaTypes.h"

void registerDeviceMetaTypes()
{
    qRegisterMetaType<RequestData*>("RequestData*");
    qRegisterMetaType<SystemData*>("SystemData*");
    qRegisterMetaType<SystemRequest*>("SystemRequest*");
}
