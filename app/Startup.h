#pragma once

#include <functional>
#include <memory>

class TQ817_MainWindow;

// The program's start-up order, written once: main() runs it, and so does
// the start-up benchmark, which therefore measures what the program does.
//
//   prepareProcess()         window-system, time-zone and screen-density
//                            settings, the factor fitted to an X11 desktop
//   font worker              the font configuration, loaded while the
//                            application object connects to the display
//   configuration            read before the application object exists
//   application object       the program restarted once where the window
//                            does not fit the primary screen
//                            (fitScaleToScreen: Wayland, or X11 screens
//                            the early read did not see)
//   locale codec, metatypes
//   image-plugin worker      beside the window's building
//   style sheets
//   core                     transport with the HID link, device facade
//   main window              made by the factory, wired to the core, shown
//   event loop               the window icon once the first frame is painted
//   shutdown                 device layer, transport, device facade; then
//                            the window, the workers, the application object
//
// Returns the event loop's exit code.
using MainWindowFactory = std::function<std::unique_ptr<TQ817_MainWindow>()>;
int runApplication(int argc, char* argv[], const MainWindowFactory& makeWindow);

// The process-wide settings every window of the program starts on: the
// window system's, the time zone's and the scaling to the screen's density.
// They must precede the application object and every other thread; a
// setting the user made in the environment is kept.
void prepareProcess();
