/*
 * Presses, moves and releases a slider's handle with mouse events sent straight to the widget. The
 * press point comes from the slider's own style, so it hits the handle wherever that is drawn.
 */
#include "support_slider_drag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

QPoint sliderHandleCenter(QSlider* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    // A vertical slider has its minimum at the bottom unless inverted, so the flag is the reverse
    // of the horizontal case.
    option.upsideDown = (slider->orientation() == Qt::Horizontal) ? slider->invertedAppearance()
                                                                  : !slider->invertedAppearance();
    option.subControls = QStyle::SC_All;
    return slider->style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
        .center();
}

void dragSliderHandle(QSlider* slider, int toX, int steps)
{
    const QPoint start = sliderHandleCenter(slider);
    QMouseEvent press(QEvent::MouseButtonPress, start, slider->mapToGlobal(start), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slider, &press);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing keeps the steps even and puts the last one on toX: from 10
        // to 90 in 8 steps gives 20, 30 and so on to 90.
        const QPoint at(start.x() + (toX - start.x()) * i / steps, start.y());
        QMouseEvent move(
            QEvent::MouseMove, at, slider->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &move);
    }
    const QPoint end(toX, start.y());
    QMouseEvent release(QEvent::MouseButtonRelease, end, slider->mapToGlobal(end), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(slider, &release);
}
