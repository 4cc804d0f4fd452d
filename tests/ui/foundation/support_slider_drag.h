#pragma once

#include <QPoint>

class QSlider;

// Real mouse input on a slider: press on its handle, move with the left
// button held, release.
QPoint sliderHandleCenter(QSlider* slider);
void dragSliderHandle(QSlider* slider, int toX, int steps = 8);
