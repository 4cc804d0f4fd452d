#pragma once

#include "ui/curve/BandRecord.h"

#include <QString>
#include <functional>

class Widget;
struct CurveInfo;

// What the band panels (the live one and the fixed-band variants) share:
// taking band records into the curve model and the EQ reset.

// Decodes the 14-byte form. The float codes are clamped to their ranges
// before they become integers; a NaN code keeps the band's current value
// (`current`, may be null: 0 dB and Q 1.0 then).
DecodedBand decodeFloatBandRecord(const unsigned char* in, const CurveInfo* current);

// Puts a decoded band into the channel's model (and its link group); a
// band whose frequency was not finite keeps its own.
void applyDecodedBand(int channel, int band, const DecodedBand& decoded);

// The EQ reset box: "所有", "当前", "取消". A choice's action runs within the
// click, before the box closes. Texts are translated in `context`.
void runEqResetDialog(Widget* panel, const char* context, const QString& buttonStyle,
    const QString& labelStyle, const std::function<void()>& resetAll,
    const std::function<void()>& resetCurrent);

// The PEQ pass switch's write: the channel's pass stands just before its
// first band.
void emitPeqPass(Widget* panel, int firstBandAttrId, int value);

// "当前": the channel's EQ reset, then the read of its record.
void emitResetCurrent(Widget* panel, int channel);
// "所有": every channel's EQ reset, then the read of the whole device.
void emitResetAll(Widget* panel);
