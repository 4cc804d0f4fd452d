// The whole application linked to the simulated device: a channel page with
// an overlay curve, or the routing page.
#include "app/CoreRuntime.h"
#include "simulator/SimulatedBackends.h"
#include "tests/gallery/GalleryPages.h"
#include "ui/channels/WidgetBottom_2.h"
#include "ui/channels/WidgetChannelItem_2.h"
#include "ui/channels/WidgetChannel_2.h"
#include "ui/foundation/PushButtonChannel.h"
#include "ui/foundation/PushButtonConnect.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/shell/TQ817_MainWindow.h"
#include "ui/shell/WidgetTitle_2.h"

#include <QApplication>
#include <QTimer>

namespace
{

constexpr int kConnectAfterMs = 300;
constexpr int kPollMs = 200;
constexpr int kSettleMs = 2500; // the device read and the button's one-second look

QWidget* buildApplication(bool routing)
{
    platform::useSimulatedDevice();
    CoreRuntime::readConfiguration();
    CoreRuntime::prepareApplication();
    auto* core = new CoreRuntime;
    core->start();
    // The core has no parent. aboutToQuit comes as the event loop ends, while the window still
    // exists, so the core is shut down and deleted ahead of it.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [core] {
        core->shutdown();
        delete core;
    });
    auto* window = new TQ817_MainWindow;
    core->connectWindow(window);
    // translate() returns its source text when no translator knows it, so a different result means
    // the English one is installed.
    const bool english
        = QCoreApplication::translate("TQ817_MainWindow", "连接超时!") != QStringLiteral("连接超时!");
    QTimer::singleShot(
        kConnectAfterMs, window, [window] { window->titleBar()->connectButtonWidget()->click(); });
    auto* poll = new QTimer(window);
    QObject::connect(poll, &QTimer::timeout, window, [window, poll, routing, english] {
        if (!window->titleBar()->isConnected())
            return;
        // Stops at the first tick that finds a connection; otherwise further ticks would queue the
        // clicks below again and toggle the buttons back.
        poll->stop();
        // With a connection made at once by the click at 300 ms, the tick at 400 ms sees it and
        // these steps run at about 2900 ms.
        QTimer::singleShot(kSettleMs, window, [window, routing, english] {
            if (english)
                window->on_languageChanged(LANGUAGE_ENGLISH);
            window->bottomPanel()->channelPanel()->strip(3)->channelButton()->click();
            window->overlayButtons().at(4)->click();
            if (routing)
                window->titleBar()->routeSwitchWidget()->click();
        });
    });
    poll->start(kPollMs);
    return window;
}

} // namespace

// Registration runs before main(); the application is built only when its factory is called.
GALLERY_PAGE("application", [] { return buildApplication(false); });
GALLERY_PAGE("application-routing", [] { return buildApplication(true); });
