#include "ui/foundation/FirstFramePreload.h"

#include "platform/StartupMemory.h"
#include "platform/ThreadName.h"

#include <QBackingStore>
#include <QImage>
#include <QWidget>

FirstFramePreload::FirstFramePreload(QWidget* window)
{
    if (!window || !window->isWindow())
        return;
    // The store comes with the native window. The first paint resizes it to
    // the window's size, and keeps it when it has that size already.
    static_cast<void>(window->winId());
    QBackingStore* store = window->backingStore();
    if (!store)
        return;
    store->resize(window->size());
    const QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    const auto* image = static_cast<const QImage*>(device);
    void* pixels = const_cast<uchar*>(image->constBits());
    const auto bytes = std::size_t(image->sizeInBytes());
    m_worker = std::thread([pixels, bytes] {
        platform::setCurrentThreadName("dsp-frame");
        platform::populateForWrite(pixels, bytes);
    });
}

FirstFramePreload::~FirstFramePreload()
{
    if (m_worker.joinable())
        m_worker.join();
}
