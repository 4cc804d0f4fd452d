/*
 * Builds, at compile time, the table that turns an attribute id into the module and address a
 * request carries. The ids form consecutive blocks, and makeTable fills each with its own formula
 * until all 549 entries are set. findAttribute adds the range check, and resolveAttribute copies
 * the entry found into a request.
 */
#include "device/AttributeTable.h"

#include "communication/RequestData.h"

#include <QDebug>

namespace
{

constexpr std::uint8_t kSystemModule = 0;
constexpr std::uint8_t kDeviceTextAddress = 48;
constexpr std::uint8_t kDeviceConfigAddress = 240;
constexpr std::uint8_t kArchiveChunkAddress = 241;
// The speaker type sits at address 48 of a channel module, not 39.
constexpr std::uint8_t kFreqTypeAddress = 48;
constexpr std::uint8_t kToneFirstModule = 32;
constexpr std::uint8_t kEchoModule = 192;
constexpr std::uint8_t kReverbModule = 193;
constexpr std::uint8_t kDirectModule = 194;
constexpr int kEchoFirstId = ATTR_ECHO_SWITCH;
constexpr int kReverbFirstId = ATTR_REVERB_SWITCH;

constexpr AttributeEntry entry(int module, int address)
{
    AttributeEntry e;
    e.module = static_cast<std::uint8_t>(module);
    e.address = static_cast<std::uint8_t>(address);
    return e;
}

constexpr AttributeTable makeTable()
{
    AttributeTable table {};
    // For ids 0 to 41 the address equals the id. The next three ids do not follow this rule and
    // are set one by one below.
    for (int id = 0; id <= ATTR_NOISE_ENABLE; ++id)
        table[id] = entry(kSystemModule, id);
    table[ATTR_DEVICE_TEXT] = entry(kSystemModule, kDeviceTextAddress);
    table[ATTR_DEVICE_CONFIG] = entry(kSystemModule, kDeviceConfigAddress);
    table[ATTR_ARCHIVE_CHUNK] = entry(kSystemModule, kArchiveChunkAddress);
    // Channel ids run from 45 to 524 in steps of 40 per channel: id 88 is 40 * 2 + 5 + 3, hence
    // module 2, address 3.
    for (int ch = 1; ch <= kOutputChannelCount; ++ch) {
        for (int k = 0; k < ATTR_CH_FREQ_TYPE; ++k)
            table[channelAttrId(ch, k)] = entry(ch, k);
        table[channelAttrId(ch, ATTR_CH_FREQ_TYPE)] = entry(ch, kFreqTypeAddress);
    }
    // Three ids make one tone group, and each group is a module of its own: id 530 is 5 past the
    // start, so 5 / 3 gives module 33 and 5 % 3 address 2.
    for (int id = kToneFirstId; id < kEchoFirstId; ++id)
        table[id] = entry(kToneFirstModule + (id - kToneFirstId) / 3, (id - kToneFirstId) % 3);
    for (int id = kEchoFirstId; id < kReverbFirstId; ++id)
        table[id] = entry(kEchoModule, id - kEchoFirstId);
    for (int id = kReverbFirstId; id < ATTR_DIRECT_VOLUME; ++id)
        table[id] = entry(kReverbModule, id - kReverbFirstId);
    table[ATTR_DIRECT_VOLUME] = entry(kDirectModule, 0);
    return table;
}

constexpr AttributeTable kTable = makeTable();

static_assert(kTable[channelAttrId(12, ATTR_CH_FREQ_TYPE)].module == 12, "last channel block");
// Channel 12 ends at 524 and the tones start at 525; changing the stride or channel count without
// moving the tone ids stops the build here.
static_assert(channelAttrId(12, ATTR_CH_FREQ_TYPE) + 1 == kToneFirstId, "blocks meet the tone ids");
static_assert(kTable[toneAttrId(3, ATTR_TONE_TREBLE)].module == 35, "last tone group");

} // namespace

// The reference stays valid for the whole run. Indexing it directly is unchecked, so test the id
// with isValidAttrId first.
const AttributeTable& attributeTable()
{
    return kTable;
}

std::optional<AttributeEntry> findAttribute(int attrId)
{
    if (!isValidAttrId(attrId)) {
        qWarning() << "attribute id out of range:" << attrId;
        return std::nullopt;
    }
    return kTable[static_cast<std::size_t>(attrId)];
}

bool resolveAttribute(RequestData& data)
{
    const std::optional<AttributeEntry> e = findAttribute(data.attrId);
    if (!e)
        return false;
    data.module = e->module;
    data.address = e->address;
    return true;
}
