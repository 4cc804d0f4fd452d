/*
 * Sets up, joins and takes apart a real main window over a simulated HID backend. Call build
 * before join, which needs both the core and the window. The destructor runs stopCore while the
 * window still lives, then release; both return at once when already done, so a test may call them
 * earlier itself.
 */
#include "tests/support/WindowOnDevice.h"

#include "app/CoreRuntime.h"
#include "simulator/SimulatedDeviceChangeSource.h"
#include "simulator/SimulatedDsp.h"
#include "simulator/SimulatedHidBackend.h"
#include "ui/shell/TQ817_MainWindow.h"

#include <QCoreApplication>

WindowOnDevice::WindowOnDevice() = default;

WindowOnDevice::~WindowOnDevice()
{
    stopCore();
    release();
}

void WindowOnDevice::build(const std::shared_ptr<platform::SimulatedDsp>& dsp)
{
    source = std::make_shared<platform::SimulatedDeviceChangeSource>();
    platform::setDeviceChangeSource(source);
    backend = std::make_shared<platform::SimulatedHidBackend>(source);
    if (dsp)
        backend->addInterface(dsp);
    platform::setHidBackend(backend);
    core = std::make_unique<CoreRuntime>();
    core->start();
    window = std::make_unique<TQ817_MainWindow>();
}

void WindowOnDevice::join()
{
    core->connectWindow(window.get());
    window->show();
}

void WindowOnDevice::stopCore()
{
    if (!core)
        return;
    core->shutdown();
    core.reset();
    if (window)
        QCoreApplication::sendPostedEvents(window.get(), QEvent::MetaCall);
}

void WindowOnDevice::release()
{
    // build sets source first and it is reset last here, so a null source means nothing is
    // installed.
    if (!source)
        return;
    window.reset();
    platform::setHidBackend(nullptr);
    platform::setDeviceChangeSource(nullptr);
    backend.reset();
    source.reset();
}
