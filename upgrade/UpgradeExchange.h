#pragma once

#include "upgrade/FirmwareFile.h"

#include <QByteArray>
#include <cstdint>
#include <functional>

class HidDevice;

struct UpgradeResult {
    enum class End {
        Completed, // every part the device asked for was sent, then the end report
        NothingWanted, // the device asked for neither part
        NoAnswer, // the query went unanswered
        NoCodeImage, // the device asked for code the file does not hold
        DeviceSilent, // the device stopped acknowledging pages
    };
    End end = End::Completed;
    int failedPages = 0;
    bool endReportSent = false;

    bool succeeded() const { return end == End::Completed && failedPages == 0 && endReportSent; }
};

// One run of the page exchange with a device in upgrade mode, over an open
// HidDevice: the query, the parts the device asks for in 4096-byte pages with
// one acknowledge each, and the end report.
class UpgradeExchange
{
public:
    static constexpr int kReportDataBytes = 256;
    static constexpr int kReportsPerPage = kFirmwarePageBytes / kReportDataBytes;
    // Consecutive unanswered pages after which the device counts as gone.
    static constexpr int kMaxSilentPages = 3;

    UpgradeExchange(HidDevice& device, const QByteArray& image, const FirmwareLayout& layout);

    // Receives each new value of the progress bar (0..100).
    void setProgressHandler(std::function<void(int)> handler) { m_progress = std::move(handler); }
    UpgradeResult run();

private:
    void sendCommand(const char* word);
    // Sends length bytes from offset in whole pages; false when the device fell silent.
    bool sendPart(std::uint32_t offset, std::uint32_t length);
    bool sendPage(std::uint32_t offset);
    void sendEnd(UpgradeResult* result);
    void setProgress(int percent);

    HidDevice& m_device;
    const QByteArray& m_image;
    FirmwareLayout m_layout;
    std::function<void(int)> m_progress;
    // Holds the last input report; commands and the end report are written over it.
    std::uint8_t m_buffer[kReportDataBytes] = {};
    int m_failedPages = 0;
    int m_silentPages = 0;
};
