#pragma once

#include <thread>

class QWidget;

// The first frame is painted into the window's backing store: some
// megabytes of fresh memory, whose pages the kernel gives one at a time as
// the paint first touches them (about 800 at the design size, several
// microseconds each on a virtual machine). Made just before the window is
// shown, this creates the native window, sizes the store as the first paint
// would, and has a worker fault the store's pages in while show() polishes
// the widgets. Nothing is written to the store.
//
// Destroy before the window: the worker is joined then.
class FirstFramePreload
{
public:
    explicit FirstFramePreload(QWidget* window);
    ~FirstFramePreload();
    FirstFramePreload(const FirstFramePreload&) = delete;
    FirstFramePreload& operator=(const FirstFramePreload&) = delete;

private:
    std::thread m_worker;
};
