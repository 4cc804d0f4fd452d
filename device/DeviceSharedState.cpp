#include "device/DeviceSharedState.h"

#include <QMutexLocker>
#include <cstddef>
#include <cstring>

namespace
{

constexpr std::size_t kReverbBytes = offsetof(KaraokeRecord, echoSwitch);
constexpr std::size_t kEchoBytes = offsetof(KaraokeRecord, directVolume) - kReverbBytes;

template <typename T> void copyField(T& field, const unsigned char* bytes)
{
    std::memcpy(&field, bytes, sizeof(T));
}

} // namespace

bool applyKaraokeValue(KaraokeRecord& record, int attrId, const unsigned char* bytes)
{
    switch (attrId) {
    case 537:
        copyField(record.echoSwitch, bytes);
        return true;
    case 538:
        copyField(record.echoVolume, bytes);
        return true;
    case 539:
        copyField(record.echoDelay, bytes);
        return true;
    case 540:
        copyField(record.echoRepeat, bytes);
        return true;
    case 541:
        copyField(record.reverbSwitch, bytes);
        return true;
    case 542:
        copyField(record.reverbVolume, bytes);
        return true;
    case 543:
        copyField(record.reverbDry, bytes);
        return true;
    case 544:
        copyField(record.reverbWet, bytes);
        return true;
    case 545:
        copyField(record.reverbTime, bytes);
        return true;
    case 546:
        copyField(record.reverbBrightness, bytes);
        return true;
    case 547:
        copyField(record.reverbBass, bytes);
        return true;
    case 548:
        copyField(record.directVolume, bytes);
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
        copyField(record.directVolume, bytes);
        return true;
    default:
        return false;
    }
}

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
