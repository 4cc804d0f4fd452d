#pragma once

#include <QFont>
#include <QMetaType>
#include <optional>

class QWidget;

// A child widget's place in its parent, as fractions of the parent's size,
// taken once so every later resize can re-place the child. Kept by value on
// the child itself, so it lives and dies with the child.
struct RadioUSerData {
    double ratioX = 0.0;
    double ratioY = 0.0;
    double ratioW = 0.0;
    double ratioH = 0.0;
    QFont font;
    int fontPixelSize = 0;
    int baseWidth = -1;
    int baseHeight = -1;
};

Q_DECLARE_METATYPE(RadioUSerData)

std::optional<RadioUSerData> ratioData(const QWidget* child);
void setRatioData(QWidget* child, const RadioUSerData& data);

// Counts the calls of setRatioData, so that a panel can keep what it read
// of its children's records until one of them may have changed.
quint64 ratioDataGeneration();
