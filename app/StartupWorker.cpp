/*
 * Runs one job on a named thread that starts at construction and is joined once.
 */
#include "app/StartupWorker.h"

#include "platform/ThreadName.h"

#include <QImageReader>
#include <utility>

StartupWorker::StartupWorker(const char* threadName, std::function<void()> work)
    : m_thread([threadName, work = std::move(work)] {
        platform::setCurrentThreadName(threadName);
        work();
    })
{
}

StartupWorker::~StartupWorker()
{
    wait();
}

void StartupWorker::wait()
{
    // False after an earlier wait(); joining again would throw.
    if (m_thread.joinable())
        m_thread.join();
}

void loadImageFormatPlugins()
{
    // Called only for the loading it causes; the list is dropped.
    QImageReader::supportedImageFormats();
}
