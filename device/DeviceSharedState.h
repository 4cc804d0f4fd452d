#pragma once

#include <QString>
#include <cstdint>
#include <mutex>

#pragma pack(push, 1)
// The karaoke values as the device keeps them: the reverb part has the
// layout of module 193's record (11 bytes), the echo part that of module
// 192's (8 bytes), then the direct-sound volume of module 194.
struct KaraokeRecord {
    std::uint8_t reverbSwitch = 1;
    float reverbVolume = 0.0f; // dB
    std::uint8_t reverbDry = 0; // percent
    std::uint16_t reverbWet = 0; // percent
    std::uint8_t reverbTime = 0;
    std::uint8_t reverbBrightness = 0;
    std::uint8_t reverbBass = 0;
    std::uint8_t echoSwitch = 1;
    float echoVolume = 0.0f; // dB
    std::uint16_t echoDelay = 0; // ms
    std::uint8_t echoRepeat = 30; // percent
    float directVolume = 0.0f; // dB
};
#pragma pack(pop)

static_assert(sizeof(KaraokeRecord) == 11 + 8 + 4, "device record layout");

constexpr int kKaraokeFirstAttr = 537;
constexpr int kKaraokeLastAttr = 548;
constexpr int kEchoModule = 192;
constexpr int kReverbModule = 193;
constexpr int kDirectModule = 194;

// Stores one karaoke attribute's value (537..548) from its payload bytes,
// little-endian, by the field's width. Returns false for other ids.
bool applyKaraokeValue(KaraokeRecord& record, int attrId, const unsigned char* bytes);
// Stores a module record of 192, 193 or 194 (the bytes after the reply
// header). Returns false for other modules.
bool applyKaraokeModule(KaraokeRecord& record, int module, const unsigned char* bytes);

// What the device thread learns and the karaoke dialog shows: the device
// text and the karaoke values. Written by the device thread, read by the
// GUI thread; every access copies under the one mutex and releases it at
// once, so no signal is emitted and no other lock is taken while it is held.
class DeviceSharedState
{
public:
    static DeviceSharedState& instance();

    QString deviceText() const;
    void setDeviceText(const QString& text);
    void clearDeviceText() { setDeviceText(QString()); }

    KaraokeRecord karaoke() const;
    void storeKaraokeValue(int attrId, const unsigned char* bytes);
    void storeKaraokeModule(int module, const unsigned char* bytes);

    // Back to the state at start (tests, a fresh process).
    void reset();

private:
    DeviceSharedState() = default;

    mutable std::mutex m_mutex;
    QString m_deviceText; // guarded by m_mutex
    KaraokeRecord m_karaoke; // guarded by m_mutex
};
