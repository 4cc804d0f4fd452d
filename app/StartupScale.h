#pragma once

#include <QRect>
#include <QSize>

// The factor the main window draws at. Where its design size (1200 x 700
// points) at the desktop's factor fits the work area, that factor, exactly;
// where it does not, the largest factor at which it fits. The window has no
// frame, so its size is all it needs.
//
//   screen     the screen's size in device pixels
//   workArea   its part left beside the desktop's panels, in device pixels;
//              empty (none set) is the whole screen
//   dpi        the desktop's density; 96 is a factor of 1
double fittedScaleFactor(const QSize& screen, const QRect& workArea, double dpi);

// On X11, before the application object: reads the display's density and
// work area and, where the design does not fit at the desktop's factor,
// sets Qt's scale factor so that it draws at the fitted one. Elsewhere, and
// where the user set a scale in the environment, nothing.
void fitScaleToX11Desktop();

// After the application object: where the window at the factor Qt applies
// does not fit the primary screen's available area, restarts the program
// once at the factor that fits (and does not return then). On Wayland, where
// Qt knows no work area and the compositor scales by whole numbers only, this
// is how the window comes to fit the output; on X11 it catches a screen of
// several that is smaller than the desktop read before. Writes nothing to
// the environment, which other threads may read by then.
void fitScaleToScreen();
