#pragma once

#include <atomic>

// Waits of the device layer. The program keeps these values; only tests
// shorten them, before the device layer starts, to keep link tests quick.
struct DeviceTiming {
    static constexpr int kHeartbeatMs = 2000;
    static constexpr int kCoalesceMs = 200;
    std::atomic<int> heartbeatMs { kHeartbeatMs };
    std::atomic<int> coalesceMs { kCoalesceMs };

    // The program's own values again (tests).
    void reset()
    {
        heartbeatMs = kHeartbeatMs;
        coalesceMs = kCoalesceMs;
    }
};

DeviceTiming& deviceTiming();
