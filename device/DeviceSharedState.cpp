#include "device/DeviceSharedState.h"

#include <QMutexLocker>
#include <cstddef>
#include <cstring>

namespace
{

constexpr std::size_t kReverbBytes = offsetof(KaraokeRecord, echoSwitch);
constexpr std::size_t kEchoBytes = offsetof(KaraokeRecord, directVolume) - kReverbBytes;

// The record is packed: its floats and 16-bit fields sit at odd offsets, so
// no reference to them may be formed; copy by offset into the raw bytes.
#define COPY_FIELD(record, field, bytes)                                                                     \
    std::memcpy(reinterpret_cast<unsigned char*>(&(record)) + offsetof(KaraokeRecord, field), (bytes),       \
        sizeof(KaraokeRecord::field))

} // namespace

bool applyKaraokeValue(KaraokeRecord& record, int attrId, const unsigned char* bytes)
{
    switch (attrId) {
    case 537:
        COPY_FIELD(record, echoSwitch, bytes);
        return true;
    case 538:
        COPY_FIELD(record, echoVolume, bytes);
        return true;
    case 539:
        COPY_FIELD(record, echoDelay, bytes);
        return true;
    case 540:
        COPY_FIELD(record, echoRepeat, bytes);
        return true;
    case 541:
        COPY_FIELD(record, reverbSwitch, bytes);
        return true;
    case 542:
        COPY_FIELD(record, reverbVolume, bytes);
        return true;
    case 543:
        COPY_FIELD(record, reverbDry, bytes);
        return true;
    case 544:
        COPY_FIELD(record, reverbWet, bytes);
        return true;
    case 545:
        COPY_FIELD(record, reverbTime, bytes);
        return true;
    case 546:
        COPY_FIELD(record, reverbBrightness, bytes);
        return true;
    case 547:
        COPY_FIELD(record, reverbBass, bytes);
        return true;
    case 548:
        COPY_FIELD(record, directVolume, bytes);
        return true;
    default:
        return false;
    }
}

bool applyKaraokeModule(KaraokeRecord& record, int module, const unsigned char* bytes)
{
    auto* raw = reinterpret_cast<unsigned char*>(&record);
    switch (module) {
    case kReverbModule:
        std::memcpy(raw, bytes, kReverbBytes);
        return true;
    case kEchoModule:
        std::memcpy(raw + kReverbBytes, bytes, kEchoBytes);
        return true;
    case kDirectModule:
        COPY_FIELD(record, directVolume, bytes);
        return true;
    default:
        return false;
    }
}

#undef COPY_FIELD

DeviceSharedState& DeviceSharedState::instance()
{
    static DeviceSharedState state;
    return state;
}

QString DeviceSharedState::deviceText() const
{
    QMutexLocker lock(&m_mutex);
    return m_deviceText;
}

void DeviceSharedState::setDeviceText(const QString& text)
{
    QMutexLocker lock(&m_mutex);
    m_deviceText = text;
}

KaraokeRecord DeviceSharedState::karaoke() const
{
    QMutexLocker lock(&m_mutex);
    return m_karaoke;
}

void DeviceSharedState::storeKaraokeValue(int attrId, const unsigned char* bytes)
{
    QMutexLocker lock(&m_mutex);
    applyKaraokeValue(m_karaoke, attrId, bytes);
}

void DeviceSharedState::storeKaraokeModule(int module, const unsigned char* bytes)
{
    QMutexLocker lock(&m_mutex);
    applyKaraokeModule(m_karaoke, module, bytes);
}

void DeviceSharedState::reset()
{
    QMutexLocker lock(&m_mutex);
    m_deviceText.clear();
    m_karaoke = KaraokeRecord();
}
