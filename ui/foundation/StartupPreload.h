#pragma once

#include <thread>

// Two parts of the work before the first frame are taken off the GUI
// thread's path: loading the font configuration, which a worker does while
// QApplication connects to the display, and loading the image-format
// plugins, which the first picture a style sheet reads would otherwise do.
//
// Construct before the application object; call finish() once it exists and
// before the first widget. finish() joins the font worker and starts the
// plugins' worker beside the window's building.
class StartupPreload
{
public:
    StartupPreload();
    ~StartupPreload(); // joins the workers
    StartupPreload(const StartupPreload&) = delete;
    StartupPreload& operator=(const StartupPreload&) = delete;

    void finish();

private:
    std::thread m_fontWorker;
    std::thread m_pluginWorker;
};
