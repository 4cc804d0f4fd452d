#pragma once

#include <functional>
#include <thread>

// A piece of the start-up done on a thread of its own while the GUI thread
// goes on. The thread is joined by wait() or, at the latest, when the worker
// is destroyed: a worker that uses Qt is made after the application object,
// so that it ends before the application object goes, however early the
// program leaves.
class StartupWorker
{
public:
    StartupWorker(const char* threadName, std::function<void()> work);
    ~StartupWorker();
    StartupWorker(const StartupWorker&) = delete;
    StartupWorker& operator=(const StartupWorker&) = delete;

    void wait();

private:
    std::thread m_thread;
};

// The first picture a style sheet reads would load every image-format
// plugin on the GUI thread: Qt asks each of them whether it reads the file
// before it tries its own PNG reader. Qt's plugin loader is shared and
// locked, so after this has run on a worker the GUI thread finds them
// loaded, or waits for the one being loaded.
void loadImageFormatPlugins();
