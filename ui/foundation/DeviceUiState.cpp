#include "ui/foundation/DeviceUiState.h"

#include "device/ChannelRecord.h"

#include <QByteArray>
#include <QDebug>
#include <cstring>

int freqTypeTable[kDeviceUiChannels];
int bridgeFlags[kBridgePairs];

namespace
{

constexpr int kFullRangeIndex = 5;
constexpr int kStartSourceGroup = 2;

// Built-in block: eight header bytes, then the nine floats.
const unsigned char kDefaultHeader[8] = { 0x00, 0x0A, 0x02, 0x06, 0xAA, 0x01, 0x17, 0x00 };
constexpr int kDefaultFloatCount = 9;
const float kDefaultFloats[kDefaultFloatCount]
    = { kCrossoverMinHz, kCrossoverMaxHz, 2200.0f, 1000.0f, 300.0f, 2200.0f, 300.0f, 600.0f, 1600.0f };

// Rows of the delay-step selector (byte 2 = 1, 2, 3).
const DelayStep kDelaySteps[3]
    = { { 0.023f, 0.78f, 0.31f }, { 0.021f, 0.71f, 0.28f }, { 0.01f, 0.34f, 0.13f } };

struct State {
    unsigned char block[kDeviceConfigBytes];
    DelayStep step;
    int sourceGroup;
};

State g_state;

} // namespace

void resetDeviceUiState()
{
    for (int& type : freqTypeTable)
        type = kFullRangeIndex;
    for (int& flag : bridgeFlags)
        flag = 0;
    std::memcpy(g_state.block, kDefaultHeader, sizeof(kDefaultHeader));
    for (int i = 0; i < kDefaultFloatCount; ++i)
        putFloat(g_state.block + kConfigFirstFloatOffset + 4 * i, kDefaultFloats[i]);
    // Before any block the step is the first row, although the built-in
    // block's selector says 2.
    g_state.step = kDelaySteps[0];
    g_state.sourceGroup = kStartSourceGroup;
}

namespace
{
// Start values before main() runs; nothing reads the state that early.
const bool g_initialised = (resetDeviceUiState(), true);
} // namespace

const unsigned char* deviceConfigBlock()
{
    return g_state.block;
}

float deviceConfigFloat(int offset)
{
    if (offset < kConfigFirstFloatOffset || offset + 4 > kDeviceConfigBytes)
        return 0.0f;
    return floatAt(g_state.block + offset);
}

DelayStep delayStep()
{
    return g_state.step;
}

int activeSourceGroup()
{
    return g_state.sourceGroup;
}

namespace
{
void takeDelayStep(const unsigned char* bytes)
{
    const int selector = bytes[kConfigDelayStepOffset];
    if (selector < 1 || selector > 3)
        return;
    g_state.block[kConfigDelayStepOffset] = bytes[kConfigDelayStepOffset];
    g_state.step = kDelaySteps[selector - 1];
}
} // namespace

bool applyDeviceConfigBlock(const unsigned char* bytes, int length)
{
    const bool whole = bytes != nullptr && length == kDeviceConfigBytes;
    if (!whole || !deviceConfigFloatsSound(bytes)) {
        qWarning() << "device configuration block refused:" << length << "bytes"
                   << (bytes ? QByteArray(reinterpret_cast<const char*>(bytes), qMax(0, length)).toHex(' ')
                             : QByteArray());
        // The selector is not among the values checked: a whole block's
        // delay step holds even when its floats do not.
        if (whole)
            takeDelayStep(bytes);
        return false;
    }
    std::memcpy(g_state.block, bytes, kDeviceConfigBytes);
    takeDelayStep(bytes);
    return true;
}

void setActiveSourceGroup(int group)
{
    g_state.sourceGroup = group;
}
