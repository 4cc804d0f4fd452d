/*
 * Runs one upgrade conversation: a query describing the file, the device's answer, the requested
 * parts page by page and a closing status report. run decides which parts go out, sendPart splits
 * each into pages, and sendPage counts failed pages and consecutive silences. A failed page does
 * not stop the transfer; only a run of unanswered ones does. Commands and answers share m_buffer,
 * so each read replaces what the previous step left there.
 */
#include "upgrade/UpgradeExchange.h"

#include "communication/LittleEndian.h"
#include "upgrade/HidDevice.h"

#include <QDebug>
#include <cstring>

namespace
{
constexpr std::uint8_t kYes = 0x55;
constexpr int kWantCodeByte = 8;
constexpr int kWantConstByte = 9;
constexpr int kAckByte = 8;
constexpr int kEndStatusByte = 8;
} // namespace

// sendPage steps through a page by kDataBytes but counts reports by kReportDataBytes, and
// HID_ReadReport fills all of m_buffer, so the two sizes have to agree.
static_assert(UpgradeExchange::kReportDataBytes == HidDevice::kDataBytes, "one report per data block");

// The device and image are held by reference and must outlive this object; the layout is copied.
UpgradeExchange::UpgradeExchange(HidDevice& device, const QByteArray& image, const FirmwareLayout& layout)
    : m_device(device)
    , m_image(image)
    , m_layout(layout)
{
}

UpgradeResult UpgradeExchange::run()
{
    UpgradeResult result;
    std::uint8_t query[HidDevice::kDataBytes] = {};
    std::memcpy(query, "cxxx", 4);
    // Modulo 2^32: a file without code announces 0xFFFF0000, as the device expects.
    putLe32(query + 8, m_layout.codeLength - kCodeSkipBytes);
    putLe32(query + 12, m_layout.constLength);
    putLe32(query + 16, m_layout.constWord);
    query[20] = m_layout.codeTag;
    qDebug("cxxx >>:%08X %08X %08X %02X", m_layout.codeLength - kCodeSkipBytes, m_layout.constLength,
        m_layout.constWord, m_layout.codeTag);
    m_device.HID_WriteReport(query);
    const bool answered = m_device.HID_ReadReport(m_buffer);
    qDebug("cxxx <<:%02X %02X", m_buffer[kWantCodeByte], m_buffer[kWantConstByte]);
    m_failedPages = 0;

    // Both flags are saved now because the page answers overwrite m_buffer before wantConst is
    // used.
    const bool wantCode = m_buffer[kWantCodeByte] == kYes;
    const bool wantConst = m_buffer[kWantConstByte] == kYes;
    // Tested first, because a failed read leaves zeros that would otherwise look like a device
    // wanting nothing.
    if (!answered) {
        result.end = UpgradeResult::End::NoAnswer;
    } else if (!wantCode && !wantConst) {
        result.end = UpgradeResult::End::NothingWanted;
    } else if (wantCode && m_layout.codeLength == 0) {
        qDebug("no code image");
        result.end = UpgradeResult::End::NoCodeImage;
    } else {
        bool alive = true;
        if (wantCode) {
            sendCommand("codedata");
            alive = sendPart(m_layout.codeOffset, m_layout.codeLength - kCodeSkipBytes);
        }
        if (alive && wantConst) {
            sendCommand("constdat");
            // The bar starts again for the second part, as a code transfer leaves it at 100.
            setProgress(0);
            alive = sendPart(m_layout.constOffset, m_layout.constLength);
            qDebug("const END");
        }
        if (!alive)
            result.end = UpgradeResult::End::DeviceSilent;
    }
    // Has to be set before sendEnd, which picks the status from it. The end report is attempted on
    // every outcome, even after silence.
    result.failedPages = m_failedPages;
    sendEnd(&result);
    return result;
}

void UpgradeExchange::sendCommand(const char* word)
{
    // Copies exactly eight characters without a terminator, so word must have at least that many;
    // the rest of the report keeps its earlier contents.
    std::memcpy(m_buffer, word, 8);
    m_device.HID_WriteReport(m_buffer);
}

bool UpgradeExchange::sendPart(std::uint32_t offset, std::uint32_t length)
{
    // A length of 10000 gives two full pages and a rest of 1808, reporting progress 0, 50 and then
    // 100. The rest goes out as a full page too.
    const std::uint32_t pages = length / kFirmwarePageBytes;
    const std::uint32_t rest = length % kFirmwarePageBytes;
    for (std::uint32_t k = 0; k < pages; ++k) {
        if (!sendPage(offset + k * kFirmwarePageBytes))
            return false;
        setProgress(int(std::uint64_t(100) * k / pages));
    }
    if (rest != 0 && !sendPage(offset + pages * kFirmwarePageBytes))
        return false;
    setProgress(100);
    return true;
}

bool UpgradeExchange::sendPage(std::uint32_t offset)
{
    const QByteArray page = firmwarePage(m_image, offset);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(page.constData());
    bool written = true;
    // The write stands left of &&, so the remaining reports are still sent after one has failed.
    for (int j = 0; j < kReportsPerPage; ++j)
        written = m_device.HID_WriteReport(bytes + j * HidDevice::kDataBytes) && written;
    const bool answered = m_device.HID_ReadReport(m_buffer);
    qDebug("%02X", m_buffer[kAckByte]);
    if (!written || !answered || m_buffer[kAckByte] != kYes)
        ++m_failedPages;
    // Any answer clears the count, even one that marks the page as failed; the third silence in a
    // row ends the part.
    m_silentPages = answered ? 0 : m_silentPages + 1;
    return m_silentPages < kMaxSilentPages;
}

void UpgradeExchange::sendEnd(UpgradeResult* result)
{
    std::memcpy(m_buffer, "upinfo", 6);
    using End = UpgradeResult::End;
    // NothingWanted also reports "ok" to the device, although succeeded() is false for it.
    const bool clean
        = result->failedPages == 0 && (result->end == End::Completed || result->end == End::NothingWanted);
    std::memcpy(m_buffer + kEndStatusByte, clean ? "ok" : "er", 2);
    result->endReportSent = m_device.HID_WriteReport(m_buffer);
}

void UpgradeExchange::setProgress(int percent)
{
    if (m_progress)
        m_progress(percent);
}
