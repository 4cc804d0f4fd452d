#pragma once

#include "ui/foundation/SliderAttributes.h"

// A channel gain: -60..6 dB in steps of 0.5, one decimal, starting at 0.
SliderAttributes gainAttributes();
