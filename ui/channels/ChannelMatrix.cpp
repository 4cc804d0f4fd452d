/*
 * Builds channel masks from pair flags or raw bytes and tells from a single mask whether its pair
 * is bridged, keeping no state.
 */
#include "ui/channels/ChannelMatrix.h"

#include "device/ChannelRecord.h"

#include <bitset>

namespace
{

constexpr std::uint16_t kChannelBits = 0x0FFF;
constexpr int kBridgedWords = 8;

} // namespace

ChannelWords identityWords()
{
    ChannelWords words {};
    for (int k = 0; k < kMatrixChannels; ++k)
        words[k] = static_cast<std::uint16_t>(1u << k);
    return words;
}

ChannelWords wordsFromBytes(const unsigned char* bytes)
{
    ChannelWords words {};
    for (int k = 0; k < kMatrixChannels; ++k)
        words[k] = wordAt(bytes + 2 * k);
    return words;
}

ChannelWords bridgeWords(const int flags[kBridgeablePairs])
{
    ChannelWords words = identityWords();
    for (int p = 0; p < kBridgeablePairs; ++p) {
        // A flag for pair 1 turns words[2] from 0x0004 into 0x000C; words[3] keeps only its own
        // bit.
        if (flags[p] != 0)
            words[2 * p] |= static_cast<std::uint16_t>(1u << (2 * p + 1));
    }
    return words;
}

int bridgedPairOfWord(int wordNumber, std::uint16_t word)
{
    if (wordNumber < 1 || wordNumber > kBridgedWords)
        return -1;
    if (std::bitset<16>(word & kChannelBits).count() <= 1)
        return -1;
    // Word numbers start at 1, so words 3 and 4 both give pair 1.
    return (wordNumber - 1) / 2;
}
