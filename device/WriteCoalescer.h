#pragma once

#include "communication/RequestData.h"

#include <cstdint>
#include <memory>
#include <vector>

// The throttle between the panels and the device: a run of requests for the
// same parameter sends its first value at once and then only the newest one
// per hold window, so a dragged control cannot flood the link. Pure state;
// the executor owns the timers and calls expire() when one fires.
class WriteCoalescer
{
public:
    struct Step {
        // Requests to send now, in this order; module and address filled in.
        std::vector<std::unique_ptr<RequestData>> send;
        // A new hold began: start one single-shot window timer.
        bool startTimer = false;
    };

    // Takes the request, whose attribute lives at (module, address).
    Step offer(std::unique_ptr<RequestData> data, std::uint8_t module, std::uint8_t address);
    // A window timer fired: the held request, if any, to send now.
    std::unique_ptr<RequestData> expire();

    // Requests that never wait: output reset, link, module read, mode-file
    // and archive transfers (each chunk goes only after the previous one's
    // reply, so holding it would only delay), mode recall or save, EQ reset,
    // status.
    static bool bypasses(int attrId);

private:
    std::unique_ptr<RequestData> takeHeld();

    std::uint8_t m_lastModule = 0;
    std::uint8_t m_lastAddress = 0;
    std::uint8_t m_lastCommand = kCommandWrite;
    std::unique_ptr<RequestData> m_pending;
};
