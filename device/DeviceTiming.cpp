/*
 * Hands out one shared instance, built on the first call.
 */
#include "device/DeviceTiming.h"

DeviceTiming& deviceTiming()
{
    static DeviceTiming timing;
    return timing;
}
