#pragma once

#include <QString>

// The shared label sheet "QLabelUniversal" with the font size, colour and
// font weight of a configuration widget record filled in.
QString configuredLabelStyle(const QString& recordName);
