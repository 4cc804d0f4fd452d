/*
 * Keeps the device text and the karaoke values in one process-wide object and places incoming
 * bytes in the packed karaoke record. The store methods take the mutex, then call
 * applyKaraokeValue() for one attribute or applyKaraokeModule() for a whole module record. Those
 * two functions lock nothing themselves, so they also work on a record the caller owns.
 */
#include "device/DeviceSharedState.h"

#include <cstddef>
#include <cstring>

namespace
{

// The reverb fields come first, so the offset of echoSwitch is also their size, 11 bytes; the echo
// part runs from there to directVolume at 19, which gives 8.
constexpr std::size_t kReverbBytes = offsetof(KaraokeRecord, echoSwitch);
constexpr std::size_t kEchoBytes = offsetof(KaraokeRecord, directVolume) - kReverbBytes;

// Where each karaoke attribute lives in the packed record. The fields are
// reached through the record's bytes: a reference or pointer to a packed
// member would be misaligned.
struct FieldPlace {
    int attrId;
    std::size_t offset;
    std::size_t size;
};

// Attribute ids run echo first while the record holds reverb first, so an offset can't be worked
// out from the id.
constexpr FieldPlace kFieldPlaces[] = {
    { 537, offsetof(KaraokeRecord, echoSwitch), sizeof(KaraokeRecord::echoSwitch) },
    { 538, offsetof(KaraokeRecord, echoVolume), sizeof(KaraokeRecord::echoVolume) },
    { 539, offsetof(KaraokeRecord, echoDelay), sizeof(KaraokeRecord::echoDelay) },
    { 540, offsetof(KaraokeRecord, echoRepeat), sizeof(KaraokeRecord::echoRepeat) },
    { 541, offsetof(KaraokeRecord, reverbSwitch), sizeof(KaraokeRecord::reverbSwitch) },
    { 542, offsetof(KaraokeRecord, reverbVolume), sizeof(KaraokeRecord::reverbVolume) },
    { 543, offsetof(KaraokeRecord, reverbDry), sizeof(KaraokeRecord::reverbDry) },
    { 544, offsetof(KaraokeRecord, reverbWet), sizeof(KaraokeRecord::reverbWet) },
    { 545, offsetof(KaraokeRecord, reverbTime), sizeof(KaraokeRecord::reverbTime) },
    { 546, offsetof(KaraokeRecord, reverbBrightness), sizeof(KaraokeRecord::reverbBrightness) },
    { 547, offsetof(KaraokeRecord, reverbBass), sizeof(KaraokeRecord::reverbBass) },
    { 548, offsetof(KaraokeRecord, directVolume), sizeof(KaraokeRecord::directVolume) },
};

void copyInto(KaraokeRecord& record, std::size_t offset, std::size_t size, const unsigned char* bytes)
{
    std::memcpy(reinterpret_cast<unsigned char*>(&record) + offset, bytes, size);
}

} // namespace

bool applyKaraokeValue(KaraokeRecord& record, int attrId, const unsigned char* bytes)
{
    for (const FieldPlace& place : kFieldPlaces) {
        if (place.attrId == attrId) {
            // The width comes from the table: attribute 539 copies two bytes to offset 16, so the
            // caller must supply at least that many.
            copyInto(record, place.offset, place.size, bytes);
            return true;
        }
    }
    return false;
}

bool applyKaraokeModule(KaraokeRecord& record, int module, const unsigned char* bytes)
{
    auto* raw = reinterpret_cast<unsigned char*>(&record);
    switch (module) {
    case kReverbModule:
        // One copy fills all the reverb fields, which relies on their order and packing matching
        // the module record.
        std::memcpy(raw, bytes, kReverbBytes);
        return true;
    case kEchoModule:
        std::memcpy(raw + kReverbBytes, bytes, kEchoBytes);
        return true;
    case kDirectModule:
        copyInto(record, offsetof(KaraokeRecord, directVolume), sizeof(KaraokeRecord::directVolume), bytes);
        return true;
    default:
        return false;
    }
}

DeviceSharedState& DeviceSharedState::instance()
{
    // Built on the first call; the language makes this happen once even when threads arrive
    // together.
    static DeviceSharedState state;
    return state;
}

QString DeviceSharedState::deviceText() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The returned copy is made before the lock is released.
    return m_deviceText;
}

void DeviceSharedState::setDeviceText(const QString& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_deviceText = text;
}

KaraokeRecord DeviceSharedState::karaoke() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_karaoke;
}

void DeviceSharedState::storeKaraokeValue(int attrId, const unsigned char* bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The result is dropped: an id without a table entry leaves the record unchanged.
    applyKaraokeValue(m_karaoke, attrId, bytes);
}

void DeviceSharedState::storeKaraokeModule(int module, const unsigned char* bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    applyKaraokeModule(m_karaoke, module, bytes);
}

void DeviceSharedState::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_deviceText.clear();
    // A fresh record restores the field defaults, not all zeros: both switches return to 1 and
    // echoRepeat to 30.
    m_karaoke = KaraokeRecord();
}
