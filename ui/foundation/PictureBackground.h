#pragma once

class QImage;
class QWidget;

// Fills the widget's background with the picture stretched over its whole
// rectangle (aspect ratio ignored), in as many pixels as the screen shows
// there: on a screen at 2x the picture is scaled once, to the screen's
// pixels, not to the widget's size and then again by the window.
void setPictureBackground(QWidget* widget, const QImage& picture);
