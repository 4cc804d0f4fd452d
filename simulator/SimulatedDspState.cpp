/*
 * Models the device's memory and answers parsed frames from it. A write is normally kept twice:
 * raw under its module and address, and copied to its place in a fixed-layout record for the
 * system, a channel, the echo, the reverb or the direct module. Whole-module reads come from the
 * records, most other reads from the raw values. Mode slots hold copies of the channel and system
 * records, while mode files and archive images arrive in chunks with checks of their own. There is
 * no locking here, so the owner must serialize calls.
 */
#include "simulator/SimulatedDspState.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace platform
{

using simframe::Frame;

namespace
{
// Modules 1 to kChannels are the channels; the ids here lie outside that range.
constexpr int kSystemModule = 0;
constexpr int kEchoModule = 192;
constexpr int kReverbModule = 193;
constexpr int kDirectModule = 194;
constexpr int kEchoRecordBytes = 8;
constexpr int kReverbRecordBytes = 11;
constexpr int kDirectRecordBytes = 4;

// Module 0 addresses with a meaning to the device.
constexpr int kAddrFactoryReset = 1;
constexpr int kAddrOutputReset = 2;
constexpr int kAddrConnect = 3;
constexpr int kAddrModuleInfo = 4;
constexpr int kAddrModeFile = 5;
constexpr int kAddrModeSlot = 6;
constexpr int kAddrEqReset = 7;
constexpr int kAddrFirmwareVersion = 9;
constexpr int kAddrNoiseThreshold = 18;
constexpr int kAddrStatus = 21;
constexpr int kAddrNoiseAuto = 24;
constexpr int kAddrLinkMatrix = 33;
constexpr int kAddrDspEnable = 39;
constexpr int kAddrConfig = 240;
constexpr int kAddrArchiveChunk = 241;
constexpr int kChannelAddrGain = 3;
constexpr int kChannelAddrHighPass = 5;
constexpr int kChannelAddrLowPass = 6;
constexpr int kChannelAddrFirstBand = 8;
constexpr int kChannelAddrFreqType = 48;

constexpr std::uint8_t kFactoryResetCode = 0xCC;
constexpr std::uint8_t kOutputClearCode = 0xC0;
constexpr std::uint8_t kOutputDefaultsCode = 0xC1;
constexpr std::uint8_t kLinkCode = 0x11;
constexpr std::uint8_t kUnlinkCode = 0xAA;
constexpr std::uint8_t kEqResetAll = 0xFF;
// The low seven bits carry the slot: 0x83 saves into slot 3, 0x03 recalls it.
constexpr std::uint8_t kModeSaveFlag = 0x80;
constexpr std::uint8_t kBandGainFlatCode = 120;

// System block offsets.
constexpr int kSysMode = 6;
constexpr int kSysMasterVolume = 8;
constexpr int kSysHighSource = 13;
constexpr int kSysLinkMatrix = 36;
constexpr int kSysNoiseThreshold = 26;
constexpr int kSysLowSource = 61;
constexpr int kSysNameLength = 93;

// Channel record offsets.
constexpr int kChanRoute = 0;
constexpr int kRoutingRowBytes = 28;
constexpr int kChanGain = 30;
// A crossover takes six bytes: a float corner, then a slope byte and a filter family byte. The low
// pass follows directly at 38 + 6 = 44.
constexpr int kChanHighPass = 38;
constexpr int kChanLowPass = 44;
constexpr int kChanFreqType = 51;
constexpr int kChanBands = 52;
// A float frequency, a gain byte and a Q byte.
constexpr int kBandRecordBytes = 6;
constexpr int kBands = 31;
constexpr int kChannelMask = 0x0FFF; // bits 12..15 of a link word name no channel

// The bands' factory frequencies; band 16 sits at 628 Hz.
constexpr float kBandHz[kBands] = { 20, 25, 31.5f, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500,
    628, 800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000 };
constexpr std::uint8_t kBandQ1Code = 10;

// Speaker-type presets: the configuration block offsets of the high-pass
// and low-pass corner each speaker type (1..6) takes.
struct SpeakerPreset {
    // Both are byte offsets of floats in the configuration block, not frequencies, so a changed
    // block changes what a speaker type means.
    int highPassAt;
    int lowPassAt;
};
// The position in the table is the type less one. With the default block, type 2 takes the floats
// at 24 and 28, a band from 300 to 2200 Hz.
constexpr SpeakerPreset kSpeakerPresets[] = {
    { 16, 12 }, // 1 high
    { 24, 28 }, // 2 mid
    { 8, 32 }, // 3 low
    { 36, 12 }, // 4 mid-high
    { 8, 40 }, // 5 mid-low
    { 8, 12 }, // 6 full range
};

constexpr int kModeFileTagBytes = 5;

// Maps one address of a module to the span of the module's record that a write to it fills.
struct Placement {
    int address;
    int offset;
    int size;
};

// Where a write to module 0 lands in the system block.
constexpr Placement kSystemPlacements[] = {
    { 11, 7, 1 }, // delay unit
    { 12, kSysMasterVolume, 4 }, { 13, 12, 1 }, // master mute
    { 14, kSysHighSource, 1 }, // high-priority source
    { 15, 14, 4 }, // high-level gain
    { 16, 18, 4 }, // Bluetooth gain
    { 17, 22, 4 }, // USB sound-card gain
    { kAddrNoiseThreshold, kSysNoiseThreshold, 4 }, { 33, 36, 24 }, // link matrix
    { 38, kSysLowSource, 1 }, { 40, 69, 24 }, // bridge matrix
};

// The places fill their records without gaps: echo 1 + 4 + 2 + 1 = 8 bytes, reverb 1 + 4 + 1 + 2 +
// 1 + 1 + 1 = 11. A changed size moves the offsets after it and the record length.
constexpr Placement kEchoPlacements[] = { { 0, 0, 1 }, { 1, 1, 4 }, { 2, 5, 2 }, { 3, 7, 1 } };
constexpr Placement kReverbPlacements[]
    = { { 0, 0, 1 }, { 1, 1, 4 }, { 2, 5, 1 }, { 3, 6, 2 }, { 4, 8, 1 }, { 5, 9, 1 }, { 6, 10, 1 } };
constexpr Placement kDirectPlacements[] = { { 0, 0, 4 } };

// Channel record place of channel address k (0..38, 48).
bool channelPlacement(int address, Placement* out)
{
    static constexpr Placement fixed[]
        = { { 0, 0, 28 }, { 1, 28, 1 }, { 2, 29, 1 }, { 3, 30, 4 }, { 4, 34, 4 }, { 5, kChanHighPass, 6 },
              { 6, kChanLowPass, 6 }, { 7, 50, 1 }, { kChannelAddrFreqType, kChanFreqType, 1 } };
    for (const Placement& p : fixed) {
        if (p.address == address) {
            *out = p;
            return true;
        }
    }
    // Addresses 8 to 38 are the 31 bands in order: address 23 is band 16, at 52 + 6 * 15 = 142.
    if (address >= 8 && address < 8 + kBands) {
        *out = { address, kChanBands + kBandRecordBytes * (address - 8), kBandRecordBytes };
        return true;
    }
    // The output is left untouched, so callers must look at the result first.
    return false;
}

template <std::size_t N>
void place(QByteArray& record, const Placement (&table)[N], int address, const QByteArray& payload)
{
    for (const Placement& p : table) {
        if (p.address == address) {
            // The shortest of the three limits wins: a short payload changes only the leading
            // bytes of the field, a long one is cut, and nothing is written past the record. An
            // address missing from the table changes nothing.
            const int n = std::min({ p.size, int(payload.size()), int(record.size()) - p.offset });
            if (n > 0)
                std::memcpy(record.data() + p.offset, payload.constData(), size_t(n));
            return;
        }
    }
}

void putFloat(QByteArray& bytes, int offset, float value)
{
    // Copied bytewise since the offsets need not be aligned for a float; the caller makes sure
    // four bytes exist there.
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

int u16At(const QByteArray& bytes, int offset)
{
    // Low byte first. Without the casts a byte from 0x80 up could be sign-extended and spoil the
    // upper bits.
    return std::uint8_t(bytes.at(offset)) | (std::uint8_t(bytes.at(offset + 1)) << 8);
}

std::uint32_t u32At(const QByteArray& bytes, int offset)
{
    std::uint32_t v = 0;
    // Starts at the highest byte, as the value is stored low byte first: 10 27 00 00 (hex) gives
    // 10000.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | std::uint8_t(bytes.at(offset + i));
    return v;
}

QByteArray systemBlock(const QString& name)
{
    // The length has one byte in the block, so the name is cut to 255 UTF-8 bytes, not characters.
    const QByteArray text = name.toUtf8().left(255);
    QByteArray block(SimulatedDspState::kSystemBlockFixedBytes, '\0');
    block[kSysMode] = 1;
    putFloat(block, kSysNoiseThreshold, -70.0f);
    block[kSysLowSource] = 1;
    block[kSysNameLength] = char(text.size());
    block.append(text);
    return block;
}

QByteArray defaultEcho()
{
    QByteArray r(kEchoRecordBytes, '\0');
    r[0] = 1; // switch on
    r[7] = 30; // repeat, percent
    return r;
}

QByteArray defaultReverb()
{
    QByteArray r(kReverbRecordBytes, '\0');
    r[0] = 1;
    return r;
}

QByteArray defaultArchiveImage(int mode)
{
    QByteArray image(SimulatedDspState::kArchiveImageBytes, '\0');
    // The bytes differ by mode and position, so data from the wrong place shows: mode 1 starts 37,
    // 44, 51 and mode 2 starts 74, 81, 88. The i >> 8 term keeps the pattern from simply repeating
    // every 256 bytes.
    for (int i = 0; i < image.size(); ++i)
        image[i] = char((mode * 37 + i * 7 + (i >> 8)) & 0xFF);
    return image;
}

const char* const kDefaultDeviceName = "DSP-12CH";

// The cells are bytes 0 to 5, 8 to 13, 16 to 21, 24 and 25 of a row; the other eight carry no
// routing bit.
bool isRouteCell(int rowByte)
{
    // Six cells in each block of eight; the last block has only USB-L/R.
    return rowByte < 26 && rowByte % 8 < 6;
}

// A routing row the simulated device starts with: CH n takes Hi-k and
// Low-k (k = (n - 1) mod 6 + 1) at full level and, odd channels left and
// even right, the four digital sources at 80; every other cell is level 100
// not routed. The eight bytes without a cell hold values of their own, so a
// client that rewrites them shows.
QByteArray defaultRoutingRow(int channel)
{
    // Bit 7 of a cell says it is routed and the low seven bits hold its level, so a routed cell at
    // full level is 0x80 | 100 = 228.
    constexpr std::uint8_t kRouted = 0x80;
    constexpr std::uint8_t kIdle = 100;
    constexpr int kCellLess[] = { 6, 7, 14, 15, 22, 23, 26, 27 };
    QByteArray row(kRoutingRowBytes, char(kIdle));
    for (int i = 0; i < 8; ++i)
        row[kCellLess[i]] = char(12 * i + channel); // 1..96, never 100
    // Channel 8 gives pair 1 and side 1: it takes bytes 1 and 9 for Hi-2 and Low-2, and bytes 17,
    // 19, 21 and 25 of the digital sources.
    const int pair = (channel - 1) % 6;
    row[pair] = char(kRouted | 100); // Hi
    row[8 + pair] = char(kRouted | 100); // Low
    const int side = (channel - 1) % 2; // 0 left, 1 right
    for (int digital : { 16, 18, 20, 24 })
        row[digital + side] = char(kRouted | 80);
    return row;
}

} // namespace

SimulatedDspState::SimulatedDspState()
    : m_configBlock(defaultConfigBlock())
    , m_firmwareVersion(defaultFirmwareVersion())
{
    // The configuration block, the firmware version and the archive images are set only around
    // this call, not by it, so a later factory reset leaves them alone.
    reset();
    for (int m = 1; m <= kModes; ++m)
        m_archiveImages[size_t(m - 1)] = defaultArchiveImage(m);
}

QString SimulatedDspState::defaultFirmwareVersion()
{
    return QStringLiteral("W357-A-MV372-V1.9-200917-NX2093");
}

QByteArray SimulatedDspState::defaultConfigBlock()
{
    QByteArray block(kConfigBlockBytes, '\0');
    const std::uint8_t head[8] = { 0x00, 0x0A, 0x02, 0x06, 0xAA, 0x01, 0x17, 0x00 };
    std::memcpy(block.data(), head, sizeof head);
    // Stored from offset 8 in steps of four, which is where the offsets in kSpeakerPresets point:
    // 16 is the third value, 2200.
    const float limits[9] = { 19.6f, 20600.0f, 2200.0f, 1000.0f, 300.0f, 2200.0f, 300.0f, 600.0f, 1600.0f };
    for (int i = 0; i < 9; ++i)
        putFloat(block, 8 + 4 * i, limits[i]);
    return block;
}

QByteArray SimulatedDspState::defaultChannelRecord(int channel)
{
    constexpr std::uint8_t kSlope12dB = 1;
    constexpr std::uint8_t kButterworth = 2;
    constexpr std::uint8_t kFullRange = 6;
    QByteArray r(kChannelRecordBytes, '\0');
    // Replaces as many bytes as it removes, so the record keeps its length and the later offsets
    // stay right.
    r.replace(kChanRoute, kRoutingRowBytes, defaultRoutingRow(channel));
    putFloat(r, kChanHighPass, 20.0f);
    r[kChanHighPass + 4] = char(kSlope12dB);
    r[kChanHighPass + 5] = char(kButterworth);
    putFloat(r, kChanLowPass, 20000.0f);
    r[kChanLowPass + 4] = char(kSlope12dB);
    r[kChanLowPass + 5] = char(kButterworth);
    r[kChanFreqType] = char(kFullRange);
    for (int b = 0; b < kBands; ++b) {
        const int at = kChanBands + kBandRecordBytes * b;
        putFloat(r, at, kBandHz[b]);
        r[at + 4] = char(kBandGainFlatCode);
        r[at + 5] = char(kBandQ1Code);
    }
    return r;
}

// Puts every record back to its factory content, forgets the raw values and abandons a running
// mode-file upload.
void SimulatedDspState::reset()
{
    m_values.clear();
    m_systemBlock = systemBlock(QString::fromLatin1(kDefaultDeviceName));
    for (int c = 1; c <= kChannels; ++c)
        m_channels[size_t(c - 1)] = defaultChannelRecord(c);
    m_echo = defaultEcho();
    m_reverb = defaultReverb();
    m_direct = QByteArray(kDirectRecordBytes, '\0');
    m_modeFileExpected = -1;
    m_modeFileBuffer.clear();
    clearModeSlots();
}

// Returns an empty array both for an address never written and for one written with no data;
// hasValue() tells the two apart.
QByteArray SimulatedDspState::value(int module, int address) const
{
    const auto it = m_values.find(module * 256 + address);
    return it == m_values.end() ? QByteArray() : it->second;
}

bool SimulatedDspState::hasValue(int module, int address) const
{
    return m_values.count(module * 256 + address) != 0;
}

// An empty result means there is no such module; answerRead() relies on that to refuse the
// request.
QByteArray SimulatedDspState::moduleRecord(int module) const
{
    if (module == kSystemModule)
        return m_systemBlock;
    if (module >= 1 && module <= kChannels)
        return m_channels[size_t(module - 1)];
    if (module == kEchoModule)
        return m_echo;
    if (module == kReverbModule)
        return m_reverb;
    if (module == kDirectModule)
        return m_direct;
    return QByteArray();
}

void SimulatedDspState::setModuleRecord(int module, const QByteArray& record)
{
    // Cuts or zero-fills to the exact size. The other methods index the records by fixed offsets
    // without checking, so a record must never be shorter.
    const auto fitted = [&record](int size) {
        QByteArray r = record.left(size);
        r.append(QByteArray(size - r.size(), '\0'));
        return r;
    };
    if (module == kSystemModule) {
        QByteArray block = fitted(kSystemBlockFixedBytes);
        // The name must be as long as its length byte says: with a length of 10 and only four name
        // bytes given, six zero bytes are added.
        const int nameLength = std::uint8_t(block.at(kSysNameLength));
        block.append(record.mid(kSystemBlockFixedBytes, nameLength));
        block.append(QByteArray(kSystemBlockFixedBytes + nameLength - block.size(), '\0'));
        m_systemBlock = block;
    } else if (module >= 1 && module <= kChannels) {
        m_channels[size_t(module - 1)] = fitted(kChannelRecordBytes);
    } else if (module == kEchoModule) {
        m_echo = fitted(kEchoRecordBytes);
    } else if (module == kReverbModule) {
        m_reverb = fitted(kReverbRecordBytes);
    } else if (module == kDirectModule) {
        m_direct = fitted(kDirectRecordBytes);
    }
}

void SimulatedDspState::setConfigBlock(const QByteArray& block)
{
    m_configBlock = block.left(kConfigBlockBytes);
    m_configBlock.append(QByteArray(kConfigBlockBytes - m_configBlock.size(), '\0'));
}

void SimulatedDspState::setDeviceName(const QString& name)
{
    const QByteArray text = name.toUtf8().left(255);
    // Drops the old name first, so that the block ends with the new one even if that is shorter.
    m_systemBlock.truncate(kSystemBlockFixedBytes);
    m_systemBlock[kSysNameLength] = char(text.size());
    m_systemBlock.append(text);
}

QVector<int> SimulatedDspState::linkGroup(int channel) const
{
    const int bit = 1 << (channel - 1);
    // The key's word carries the group; the members' words keep their own bit only.
    for (int k = 1; k <= kChannels; ++k) {
        const int word = u16At(m_systemBlock, kSysLinkMatrix + 2 * (k - 1)) & kChannelMask;
        // Clearing the lowest set bit leaves 0 when a word names one channel or none, and such a
        // word forms no group. If channel 1 has the word 0x0007, channels 1, 2 and 3 all get the
        // group 1, 2, 3. The first matching word wins, and a channel in no group is returned
        // alone.
        if ((word & bit) == 0 || (word & (word - 1)) == 0)
            continue;
        QVector<int> members;
        for (int m = 1; m <= kChannels; ++m)
            if (word & (1 << (m - 1)))
                members.append(m);
        return members;
    }
    return { channel };
}

QByteArray SimulatedDspState::archiveImage(int mode) const
{
    if (mode < 1 || mode > kModes)
        return QByteArray();
    return m_archiveImages[size_t(mode - 1)];
}

void SimulatedDspState::setArchiveImage(int mode, const QByteArray& image)
{
    if (mode < 1 || mode > kModes)
        return;
    // Every stored image keeps the full size, which the chunk copy in answerArchiveWrite() depends
    // on.
    QByteArray fitted = image.left(kArchiveImageBytes);
    fitted.append(QByteArray(kArchiveImageBytes - fitted.size(), '\0'));
    m_archiveImages[size_t(mode - 1)] = fitted;
}

QByteArray SimulatedDspState::archive() const
{
    // A zero-filled header, then the images in mode order.
    QByteArray all(kArchiveHeaderBytes, '\0');
    for (const QByteArray& image : m_archiveImages)
        all.append(image);
    return all;
}

QByteArray SimulatedDspState::answer(const Frame& frame)
{
    if (frame.command == simframe::kCommandWrite)
        return answerWrite(frame);
    if (frame.command == simframe::kCommandRead)
        return answerRead(frame);
    return simframe::buildRefusal(frame);
}

QByteArray SimulatedDspState::answerWrite(const Frame& frame)
{
    const int module = frame.module;
    const int address = frame.address;
    const QByteArray& payload = frame.payload;
    const std::uint8_t first = payload.isEmpty() ? 0 : std::uint8_t(payload.at(0));

    if (module == kSystemModule) {
        // A case that ends in break goes on to store the raw value and update the records; one
        // that returns has done all its work itself.
        switch (address) {
        case kAddrModeFile:
            return answerModeFile(frame);
        case kAddrArchiveChunk:
            return answerArchiveWrite(frame);
        case kAddrFactoryReset:
            // A wrong code is acknowledged too but changes nothing.
            if (first == kFactoryResetCode)
                reset();
            return simframe::buildAcknowledge(frame);
        case kAddrOutputReset:
            // A simulation choice: clearing un-routes every cell, defaults
            // restores the factory channel records.
            if (first == kOutputClearCode) {
                // Only the routed bit is cleared and the level stays: 228 becomes 100. Bytes that
                // are no cells are skipped, since bit 7 means nothing there.
                for (QByteArray& record : m_channels) {
                    for (int i = 0; i < kRoutingRowBytes; ++i) {
                        if (isRouteCell(i))
                            record[kChanRoute + i] = char(std::uint8_t(record.at(kChanRoute + i)) & 0x7F);
                    }
                }
            } else if (first == kOutputDefaultsCode) {
                for (int c = 1; c <= kChannels; ++c)
                    m_channels[size_t(c - 1)] = defaultChannelRecord(c);
            }
            return simframe::buildAcknowledge(frame);
        case kAddrConnect:
            if (first == kLinkCode)
                m_linked = true;
            else if (first == kUnlinkCode)
                m_linked = false;
            break;
        case kAddrModeSlot: {
            const int slot = first & ~kModeSaveFlag;
            // Checked before anything changes, because the slot number becomes an array index in
            // the two calls below.
            if (payload.isEmpty() || slot < 1 || slot > kModes)
                return simframe::buildRefusal(frame);
            if (first & kModeSaveFlag)
                saveModeSlot(slot);
            else
                recallModeSlot(slot);
            // Has to follow the recall, which brings back the mode byte as it stood when the slot
            // was saved.
            m_systemBlock[kSysMode] = char(slot);
            break;
        }
        case kAddrEqReset:
            // Any other value outside the channel range resets no bands, but is still stored and
            // acknowledged.
            if (first == kEqResetAll) {
                for (int c = 1; c <= kChannels; ++c)
                    resetBands(c);
            } else if (first >= 1 && first <= kChannels) {
                // A group shares its bands, so the reset of one member is the group's.
                for (int c : linkGroup(first))
                    resetBands(c);
            }
            break;
        case kAddrNoiseAuto: {
            // The device measures the noise floor and answers with it.
            m_values[module * 256 + address] = payload;
            return simframe::buildAcknowledge(frame, m_systemBlock.mid(kSysNoiseThreshold, 4));
        }
        default:
            break;
        }
    }
    // The payload is kept whole, whatever its size, while the records take only the bytes that fit
    // their place.
    m_values[module * 256 + address] = payload;
    applyToRecords(module, address, payload);
    return simframe::buildAcknowledge(frame);
}

void SimulatedDspState::applyToRecords(int module, int address, const QByteArray& payload)
{
    if (module == kSystemModule) {
        // The matrix must be in the block before the groups are copied, as copyGroupsFromKeys()
        // reads it from there.
        place(m_systemBlock, kSystemPlacements, address, payload);
        if (address == kAddrLinkMatrix)
            copyGroupsFromKeys();
    } else if (module >= 1 && module <= kChannels) {
        Placement p {};
        if (channelPlacement(address, &p)) {
            // The host sends a group's gain, crossover and band edits for one
            // member only; the device applies them to the whole group.
            const bool shared = address == kChannelAddrGain || address == kChannelAddrHighPass
                || address == kChannelAddrLowPass
                || (address >= kChannelAddrFirstBand && address < kChannelAddrFirstBand + kBands);
            // A payload shorter than the field changes only its first bytes, and an empty one
            // changes none.
            const int n = std::min(p.size, int(payload.size()));
            for (int c : shared ? linkGroup(module) : QVector<int> { module }) {
                QByteArray& record = m_channels[size_t(c - 1)];
                if (n > 0)
                    std::memcpy(record.data() + p.offset, payload.constData(), size_t(n));
            }
            // The type byte is already in the record and decides the corners; both change for this
            // channel only, not for its group.
            if (address == kChannelAddrFreqType)
                applySpeakerPresets(module);
        }
    } else if (module == kEchoModule) {
        place(m_echo, kEchoPlacements, address, payload);
    } else if (module == kReverbModule) {
        place(m_reverb, kReverbPlacements, address, payload);
    } else if (module == kDirectModule) {
        place(m_direct, kDirectPlacements, address, payload);
    }
}

void SimulatedDspState::copyGroupsFromKeys()
{
    // A channel joining a group takes the key's gain, crossover and bands:
    // the host shows it so and sends only the matrix.
    const auto copySpan = [](const QByteArray& from, QByteArray& to, int offset, int size) {
        std::memcpy(to.data() + offset, from.constData() + offset, size_t(size));
    };
    for (int k = 1; k <= kChannels; ++k) {
        // One 16-bit word per channel; only a word naming two or more channels makes its channel a
        // key.
        const int word = u16At(m_systemBlock, kSysLinkMatrix + 2 * (k - 1)) & kChannelMask;
        if ((word & (word - 1)) == 0)
            continue;
        const QByteArray key = m_channels[size_t(k - 1)];
        for (int m = 1; m <= kChannels; ++m) {
            if (m == k || (word & (1 << (m - 1))) == 0)
                continue;
            QByteArray& member = m_channels[size_t(m - 1)];
            // Gain, both crossovers and the bands are taken over; routing, speaker type and the
            // remaining fields stay the member's own.
            copySpan(key, member, kChanGain, 4);
            // The two crossovers lie side by side in bytes 38 to 49, each as long as a band
            // record.
            copySpan(key, member, kChanHighPass, 2 * kBandRecordBytes); // high pass, then low pass
            copySpan(key, member, kChanBands, kBands * kBandRecordBytes);
        }
    }
}

void SimulatedDspState::applySpeakerPresets(int channel)
{
    QByteArray& record = m_channels[size_t(channel - 1)];
    const int type = std::uint8_t(record.at(kChanFreqType));
    // An unknown type leaves both corners as they are.
    if (type < 1 || type > int(std::size(kSpeakerPresets)))
        return;
    // Only the corners change; family and slope stay as they were.
    const SpeakerPreset& preset = kSpeakerPresets[type - 1];
    // The floats are copied as raw bytes, four for four, so the slope and family behind each
    // corner do not move.
    record.replace(kChanHighPass, 4, m_configBlock.constData() + preset.highPassAt, 4);
    record.replace(kChanLowPass, 4, m_configBlock.constData() + preset.lowPassAt, 4);
}

void SimulatedDspState::resetBands(int channel)
{
    // Restores the frequency as well as the gain and Q, since the host can change all three.
    QByteArray& record = m_channels[size_t(channel - 1)];
    for (int b = 0; b < kBands; ++b) {
        const int at = kChanBands + kBandRecordBytes * b;
        putFloat(record, at, kBandHz[b]);
        record[at + 4] = char(kBandGainFlatCode);
        record[at + 5] = char(kBandQ1Code);
    }
}

// Takes an upload in steps: a size write opens it, then each chunk brings a flag byte and data,
// and flag 1 closes it. An expected size of -1 means no upload is running.
QByteArray SimulatedDspState::answerModeFile(const Frame& frame)
{
    constexpr int kSizeWriteBytes = 4;
    constexpr std::uint8_t kLastChunk = 1;
    const QByteArray& payload = frame.payload;
    const std::uint8_t flag = payload.isEmpty() ? 0 : std::uint8_t(payload.at(0));

    // A 4-byte payload is a size write, unless it is exactly the 3-byte last
    // chunk the running upload still waits for.
    const bool running = m_modeFileExpected >= 0;
    // With 100 bytes expected and 97 received, 3 remain, so a 4-byte payload with flag 1 is the
    // last chunk. Any other 4-byte payload starts a new upload.
    const int remaining = running ? m_modeFileExpected - int(m_modeFileBuffer.size()) : 0;
    const bool isSizeWrite = payload.size() == kSizeWriteBytes
        && !(running && flag == kLastChunk && remaining == kSizeWriteBytes - 1);

    if (isSizeWrite) {
        const std::uint32_t size = u32At(payload, 0);
        // Compared while still unsigned, so that a size beyond the int range is refused rather
        // than turning negative.
        if (size > std::uint32_t(kModeFileMaxBytes)) {
            m_modeFileExpected = -1;
            return simframe::buildRefusal(frame);
        }
        m_modeFileBuffer.clear();
        m_modeFileExpected = int(size);
        // An empty file needs no chunks: it is complete at once, counts as an upload and leaves
        // the channels alone.
        if (size == 0) {
            m_modeFileExpected = -1;
            m_lastModeFile.clear();
            ++m_modeFileUploads;
        }
        return simframe::buildAcknowledge(frame);
    }

    const int count = int(payload.size()) - 1;
    // One chunk that does not fit ends the whole upload; later chunks are refused until a new size
    // write.
    if (!running || payload.isEmpty() || count > kModeFileChunkMaxBytes || count > remaining) {
        m_modeFileExpected = -1;
        m_modeFileBuffer.clear();
        return simframe::buildRefusal(frame);
    }
    m_modeFileBuffer.append(payload.mid(1));
    if (flag == kLastChunk) {
        // The last chunk must bring the total to exactly the announced size, otherwise the data is
        // dropped and the previous file stays the last one.
        const bool complete = m_modeFileBuffer.size() == m_modeFileExpected;
        m_modeFileExpected = -1;
        if (!complete) {
            m_modeFileBuffer.clear();
            return simframe::buildRefusal(frame);
        }
        m_lastModeFile = m_modeFileBuffer;
        m_modeFileBuffer.clear();
        ++m_modeFileUploads;
        applyModeFile(m_lastModeFile);
    }
    return simframe::buildAcknowledge(frame);
}

void SimulatedDspState::applyModeFile(const QByteArray& file)
{
    // A file without the tag or too short for all channels still counts as uploaded but changes no
    // record. Records start at byte 5 in channel order, and anything behind them is ignored.
    if (!file.startsWith("US003") || file.size() < kModeFileTagBytes + kChannels * kChannelRecordBytes)
        return;
    for (int c = 1; c <= kChannels; ++c)
        m_channels[size_t(c - 1)]
            = file.mid(kModeFileTagBytes + kChannelRecordBytes * (c - 1), kChannelRecordBytes);
}

namespace
{
// The six bytes in front of archive data: start (2), length (1), image size (2) and mode (1), with
// two-byte numbers low byte first.
struct ChunkHeader {
    int start = 0;
    int length = 0;
    int imageSize = 0;
    int mode = 0;
};

constexpr int kChunkHeaderBytes = 6;

bool readChunkHeader(const QByteArray& payload, ChunkHeader* header)
{
    if (payload.size() < kChunkHeaderBytes)
        return false;
    header->start = u16At(payload, 0);
    header->length = std::uint8_t(payload.at(2));
    header->imageSize = u16At(payload, 3);
    header->mode = std::uint8_t(payload.at(5));
    // These limits keep the mode a valid index and the span inside its image; both callers rely on
    // them. The sum cannot overflow, as start is at most 65535 and length at most 255.
    return header->mode >= 1 && header->mode <= SimulatedDspState::kModes
        && header->length <= SimulatedDspState::kArchiveChunkMaxBytes
        && header->imageSize == SimulatedDspState::kArchiveImageBytes
        && header->start + header->length <= SimulatedDspState::kArchiveImageBytes;
}
} // namespace

QByteArray SimulatedDspState::answerArchiveWrite(const Frame& frame)
{
    ChunkHeader h;
    // A write must carry exactly the announced number of bytes, so that the copy below never reads
    // past the payload.
    if (!readChunkHeader(frame.payload, &h) || frame.payload.size() != kChunkHeaderBytes + h.length)
        return simframe::buildRefusal(frame);
    QByteArray& image = m_archiveImages[size_t(h.mode - 1)];
    std::memcpy(image.data() + h.start, frame.payload.constData() + kChunkHeaderBytes, size_t(h.length));
    return simframe::buildAcknowledge(frame);
}

QByteArray SimulatedDspState::answerArchiveRead(const Frame& frame)
{
    ChunkHeader h;
    if (!readChunkHeader(frame.payload, &h))
        return simframe::buildRefusal(frame);
    // The reply repeats the request's header, then adds the bytes asked for.
    QByteArray data = frame.payload.left(kChunkHeaderBytes);
    data.append(m_archiveImages[size_t(h.mode - 1)].mid(h.start, h.length));
    return simframe::buildFrame(frame.command, frame.module, frame.address, data);
}

QByteArray SimulatedDspState::statusData() const
{
    // Byte 0 has no meaning; then the playing group and its source.
    const int sourceAt = m_playingGroup == kLowGroupPlaying ? kSysLowSource : kSysHighSource;
    // Seven bytes in all: 1 unused, 1 group, 1 source and 4 of master volume. Any group other than
    // the low one reports the high source.
    QByteArray data(1, '\0');
    data.append(char(m_playingGroup));
    data.append(m_systemBlock.at(sourceAt));
    data.append(m_systemBlock.mid(kSysMasterVolume, 4));
    return data;
}

QByteArray SimulatedDspState::answerRead(const Frame& frame)
{
    const int module = frame.module;
    const int address = frame.address;
    if (module == kSystemModule) {
        switch (address) {
        case kAddrFirmwareVersion: {
            QByteArray text = m_firmwareVersion.toUtf8();
            // The version text goes out with a terminating zero byte.
            text.append('\0');
            return simframe::buildFrame(frame.command, 0, address, text);
        }
        case kAddrStatus:
            return simframe::buildFrame(frame.command, 0, address, statusData());
        case kAddrConfig: {
            QByteArray data;
            // The prefix has a variable length, so its size goes first and tells the reader where
            // the block starts.
            data.append(char(m_configPrefix.size()));
            data.append(m_configPrefix);
            data.append(m_configBlock);
            return simframe::buildFrame(frame.command, 0, address, data);
        }
        case kAddrModuleInfo: {
            // -1 stands for a request that names no module; it matches no record and is refused.
            const int wanted = frame.payload.isEmpty() ? -1 : std::uint8_t(frame.payload.at(0));
            const QByteArray record = moduleRecord(wanted);
            if (wanted < 0 || record.isEmpty())
                return simframe::buildRefusal(frame);
            // The reply is addressed from the module asked about, at address 0, not from the
            // system module that took the request.
            return simframe::buildFrame(frame.command, std::uint8_t(wanted), 0, record);
        }
        // Read from the system block, so the default of -70 is returned even before any write.
        case kAddrNoiseThreshold:
            return simframe::buildFrame(frame.command, 0, address, m_systemBlock.mid(kSysNoiseThreshold, 4));
        case kAddrDspEnable:
            // Until the host writes this address the device reports 1; afterwards it reports the
            // first byte written.
            return simframe::buildFrame(frame.command, 0, address,
                hasValue(module, address) ? value(module, address).left(1) : QByteArray(1, '\1'));
        case kAddrArchiveChunk:
            return answerArchiveRead(frame);
        default:
            break;
        }
    }
    // An address never written gives a reply without data rather than a refusal. Changes made
    // through a link group, a recalled slot or a mode file show in the module records, not here.
    return simframe::buildFrame(frame.command, frame.module, frame.address, value(module, address));
}

// ---- mode slots ----

void SimulatedDspState::clearModeSlots()
{
    // A slot never saved into recalls the factory records.
    for (int n = 1; n <= kModes; ++n)
        saveModeSlot(n);
}

void SimulatedDspState::saveModeSlot(int slot)
{
    // The slot must be between 1 and kModes; callers check it.
    ModeSlot& stored = m_modeSlots[size_t(slot - 1)];
    stored.channels = m_channels;
    // Cut before the name's length byte, so a slot never holds a device name.
    stored.system = m_systemBlock.left(kSysNameLength);
}

void SimulatedDspState::recallModeSlot(int slot)
{
    const ModeSlot& stored = m_modeSlots[size_t(slot - 1)];
    // Echo, reverb and direct records are not part of a slot and stay as they are.
    m_channels = stored.channels;
    // The device name stays the device's, whichever mode plays.
    m_systemBlock = stored.system + m_systemBlock.mid(kSysNameLength);
}

// For module 0 the result is the system part without the name. A module that slots do not store,
// or a slot out of range, gives an empty array.
QByteArray SimulatedDspState::modeSlotRecord(int slot, int module) const
{
    if (slot < 1 || slot > kModes)
        return QByteArray();
    const ModeSlot& stored = m_modeSlots[size_t(slot - 1)];
    if (module == kSystemModule)
        return stored.system;
    if (module >= 1 && module <= kChannels)
        return stored.channels[size_t(module - 1)];
    return QByteArray();
}

} // namespace platform
