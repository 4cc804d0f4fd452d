#pragma once

#include "device/ChannelParameterBlock.h"

#include <array>
#include <cstdint>

// The link and bridge matrices: one 16-bit channel mask per output channel,
// word k for channel k, bit b - 1 for channel b; 24 bytes on the wire, word
// 1 first, each little-endian.
constexpr int kMatrixChannels = kMatrixWords;
constexpr int kBridgeablePairs = 4;

using ChannelWords = std::array<std::uint16_t, kMatrixWords>;

// Word k = its own bit only.
ChannelWords identityWords();
ChannelWords wordsFromBytes(const unsigned char* bytes);
// Identity plus, for each bridged pair p, channel 2p's bit in word 2p - 1.
ChannelWords bridgeWords(const int flags[kBridgeablePairs]);
// The pair (0..3) a word of a device bridge matrix marks as bridged, or -1:
// words 1..8 mark their pair when more than one of their 12 channel bits is
// set; words 9..12 never do.
int bridgedPairOfWord(int wordNumber, std::uint16_t word);
