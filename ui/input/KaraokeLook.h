#pragma once

#include <QString>

// Looks of the karaoke dialog's controls. The theme holds no sheets under
// the keys the dialog asks for ("QDoubleSpinBox", "QSlider", "QLabelKGB",
// "QFrameLine", "PushButtonSwitchKGB_on"/"_off"), and the framework's look
// of those controls is dark on the dialog's dark background, so where the
// theme is silent the dialog brings its own.
QString karaokeSheet(const QString& key);

// A caption sheet: the caption template filled with the font size, colour
// and weight of a widget entry of the configuration.
QString karaokeCaptionStyle(const QString& widgetEntry);
