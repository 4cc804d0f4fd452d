#pragma once

#include <atomic>

// Waits of the device layer. The program keeps these values; only tests
// shorten them, before the device layer starts, to keep link tests quick.
struct DeviceTiming {
    std::atomic<int> heartbeatMs { 2000 };
    std::atomic<int> coalesceMs { 200 };
};

DeviceTiming& deviceTiming();
