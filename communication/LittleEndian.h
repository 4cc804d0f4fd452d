#pragma once

#include <QtEndian>
#include <cstdint>
#include <limits>

// The device's frames and records, the mode and archive files and the
// firmware exchange carry multi-byte values little-endian whatever the host,
// floats as IEEE-754. Every field is read and written through these.

static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4, "IEEE single");
static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == 8, "IEEE double");

inline std::uint16_t wordAt(const unsigned char* in)
{
    return qFromLittleEndian<quint16>(in);
}

inline void putWord(unsigned char* out, std::uint16_t value)
{
    qToLittleEndian<quint16>(value, out);
}

inline std::uint32_t le32At(const unsigned char* in)
{
    return qFromLittleEndian<quint32>(in);
}

inline void putLe32(unsigned char* out, std::uint32_t value)
{
    qToLittleEndian<quint32>(value, out);
}

inline float floatAt(const unsigned char* in)
{
    return qFromLittleEndian<float>(in);
}

inline void putFloat(unsigned char* out, float value)
{
    qToLittleEndian<float>(value, out);
}

inline void putDouble(unsigned char* out, double value)
{
    qToLittleEndian<double>(value, out);
}
