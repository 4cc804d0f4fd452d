// The routing page filled from the simulated device (DSP_HID_BACKEND=simulated)
// by a small window standing where the main window will stand.
#include "app/CoreRuntime.h"
#include "device/AttributeTable.h"
#include "device/ReplyDispatch.h"
#include "device/SystemMessages.h"
#include "tests/gallery/GalleryPages.h"
#include "ui/foundation/DeviceUiState.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/input/WidgetRouteInput.h"
#include "ui/input/WidgetRouteSetting.h"

#include <QTimer>
#include <QWidget>

namespace
{

// Stands between the page and the core: the page's two signals are passed on as the window's own,
// and replies come back through on_updateUi, which fills the page.
class GalleryRouteWindow : public QWidget
{
    Q_OBJECT
public:
    GalleryRouteWindow()
    {
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(galleryBackgroundSheet(QStringLiteral("GalleryRouteWindow")));
        resize(1216, 468);
        m_page = new WidgetRouteSetting(this);
        m_page->move(8, 56);
        connect(m_page, &Widget::evt_dataChanged, this, &GalleryRouteWindow::evt_dataChanged);
        connect(m_page, &Widget::evt_systemFunc, this, &GalleryRouteWindow::evt_systemFunc);

        CoreRuntime::readConfiguration(); // the firmware version the link checks
        CoreRuntime::prepareApplication();
        m_core.start();
        m_core.connectWindow(this);
        // The zero timer holds the connect request back until the event loop runs, when the
        // constructor is done and the core is wired to the window.
        QTimer::singleShot(
            0, this, [this] { emit evt_systemFunc(makeRequest(SYSTEM_FUNC_CONNECT, 0), false); });
    }
    // Runs before the core member and the child page are destroyed, so both still exist while the
    // core shuts down.
    ~GalleryRouteWindow() override { m_core.shutdown(); }

    WidgetRouteSetting* page() const { return m_page; }

signals:
    void evt_dataChanged(RequestData* data);
    void evt_systemFunc(SystemData* data, bool isEmit);

public slots:
    // A reply with a record goes to the channel in payload byte 0 if that lies within 1 to
    // kOutputChannelCount; other records are ignored. A status reply without a record sets the
    // source group from byte 1 and the mode from byte 2. The reply is freed here in every case.
    void on_updateUi(RequestData* data)
    {
        const unsigned char* record = recordOfReply(*data);
        const int module = data->payload[0];
        if (record && module >= 1 && module <= kOutputChannelCount) {
            m_page->routeInput()->setChannelRoute(module, record);
        } else if (!record && data->attrId == ATTR_STATUS) {
            setActiveSourceGroup(data->payload[1]);
            m_page->routeInput()->setSourceMode(data->payload[2]);
        }
        freeUiReply(data);
    }
    void on_systemResult(SystemData* data) { freeResult(data); }

private:
    CoreRuntime m_core;
    WidgetRouteSetting* m_page = nullptr;
};

} // namespace

GALLERY_PAGE("routing", [] { return new GalleryRouteWindow; });
// The same with its reset box open.
GALLERY_PAGE("routing-reset", [] {
    auto* window = new GalleryRouteWindow;
    // Waits a second before the click; with the window as context, the call is dropped if the
    // window goes first.
    QTimer::singleShot(1000, window, [window] { window->page()->resetButton()->click(); });
    return window;
});

#include "page_routing.moc"
