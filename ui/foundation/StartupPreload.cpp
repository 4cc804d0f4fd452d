#include "ui/foundation/StartupPreload.h"

#include "platform/FontConfiguration.h"
#include "platform/ThreadName.h"

#include <QImageReader>

StartupPreload::StartupPreload()
{
    m_fontWorker = std::thread([] {
        platform::setCurrentThreadName("dsp-fonts");
        platform::loadFontConfiguration();
    });
}

StartupPreload::~StartupPreload()
{
    if (m_fontWorker.joinable())
        m_fontWorker.join();
    if (m_pluginWorker.joinable())
        m_pluginWorker.join();
}

void StartupPreload::finish()
{
    if (m_fontWorker.joinable())
        m_fontWorker.join();
    // The first picture a style sheet reads would load every image-format
    // plugin on the GUI thread: Qt asks each of them whether it reads the
    // file before it tries its own PNG reader. Qt's plugin loader is shared
    // and locked, so the GUI thread then finds them loaded, or waits for the
    // one being loaded.
    if (!m_pluginWorker.joinable())
        m_pluginWorker = std::thread([] {
            platform::setCurrentThreadName("dsp-plugins");
            QImageReader::supportedImageFormats();
        });
}
