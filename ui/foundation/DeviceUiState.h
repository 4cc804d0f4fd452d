#pragma once

#include "device/SystemRecords.h"

#include <cstdint>

// Program-wide device state the panels share. GUI thread only. Readers take
// values at the moment of use and keep no copy; only the main window's reply
// dispatch writes the configuration block, the delay step and the source
// group, while the channel panels and the bridge dialog write the two tables.

constexpr int kDeviceUiChannels = 12;
constexpr int kBridgePairs = 4;
constexpr int kDeviceConfigBytes = kDeviceConfigBlockBytes;

// Speaker-type combo index (freqType - 1, 0..5) of CH1..CH12.
extern int freqTypeTable[kDeviceUiChannels];
// Bridged pairs CH1/CH2, CH3/CH4, CH5/CH6, CH7/CH8: 1 bridged, 0 not.
extern int bridgeFlags[kBridgePairs];

// One delay unit in each display unit.
struct DelayStep {
    float ms;
    float cm;
    float inch;
};

// The 44 bytes of the configuration block in force (built-in defaults until
// the device sends one).
const unsigned char* deviceConfigBlock();
// The float at a byte offset of the block (one of DeviceConfigOffset).
float deviceConfigFloat(int offset);
DelayStep delayStep();
int activeSourceGroup();

// Takes a configuration block from the device. A block that is not 44 bytes,
// holds a non-finite float, or whose crossover range or presets are out of
// order is logged and refused: the previous floats stay, and only a whole
// block's delay-step selector (byte 2) is taken. Returns whether the block
// was taken.
bool applyDeviceConfigBlock(const unsigned char* bytes, int length);
void setActiveSourceGroup(int group);

// Start values again (tests).
void resetDeviceUiState();
