// The application as a user starts it, on the display servers of a Linux
// desktop (an X server, a Wayland compositor) at one, one and a half and two
// device pixels a point, and on screens where the window at the desktop's
// scale would not fit: it runs to its window's first frame on the screen,
// whole and inside the work area, and quits.
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace
{

const QSize kDesignSize(1200, 700);
// A sanitized build starting on a machine busy with other tests.
constexpr int kFirstFrameMs = 90000;
constexpr int kQuitMs = 30000;
constexpr int kServerMs = 20000;
constexpr int kPollMs = 100;

// The area of a screenshot that is not the black of the empty screen.
QRect litArea(const QImage& screen)
{
    int left = screen.width(), top = screen.height(), right = -1, bottom = -1;
    for (int y = 0; y < screen.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x) {
            if ((row[x] & 0xFFFFFF) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

double litShare(const QImage& screen, const QRect& area)
{
    qint64 lit = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            lit += (row[x] & 0xFFFFFF) != 0;
    }
    return area.isEmpty() ? 0 : double(lit) / (double(area.width()) * area.height());
}

void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// One display server of the test's own, and the screenshots of it.
class Display
{
public:
    virtual ~Display() = default;
    virtual QString name() const = 0;
    // The environment the application is started in.
    virtual QProcessEnvironment environment() const = 0;
    virtual QImage grab() = 0;
    // Where a window may lie, in the screenshot's pixels.
    virtual QRect workArea() const = 0;
    // Asks the window to close as the desktop's close button would; false
    // where the test has no way to.
    virtual bool closeWindowOf(qint64 pid) = 0;
    // Asks the window manager to maximise the window, as a task bar would;
    // false where there is none.
    virtual bool maximiseWindowOf(qint64) { return false; }
};

QProcessEnvironment applicationEnvironment(const QString& runtimeDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
        { "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
            "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI" })
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("DSP_HID_BACKEND"), QStringLiteral("simulated"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    return env;
}

// Xvfb on a display number it picks itself, the screen's density set as a
// desktop at that scale sets it: the server's DPI and the Xft.dpi resource.
// A panel is the work area a window manager would publish for it: set on
// the root window, or with a window manager (openbox) its margins.
class XDisplay : public Display
{
public:
    XDisplay(const QSize& screen, int dpi, const QRect& workArea, bool windowManager)
        : m_size(screen)
        , m_dpi(dpi)
        , m_workArea(workArea)
        , m_windowManager(windowManager)
    {
    }
    ~XDisplay() override
    {
        stop(m_manager);
        if (m_connection)
            xcb_disconnect(m_connection);
        stop(m_server);
    }

    QString start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return QStringLiteral("no Xvfb");
        const QString xrdb = QStandardPaths::findExecutable(QStringLiteral("xrdb"));
        if (xrdb.isEmpty())
            return QStringLiteral("no xrdb");
        m_server.start(xvfb,
            { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-br"),
                QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(m_size.width()).arg(m_size.height()),
                QStringLiteral("-dpi"), QString::number(m_dpi) });
        QElapsedTimer clock;
        clock.start();
        while (!m_server.canReadLine() && m_server.state() != QProcess::NotRunning
            && clock.elapsed() < kServerMs)
            m_server.waitForReadyRead(kPollMs);
        const QByteArray number = m_server.readLine().trimmed();
        if (number.isEmpty())
            return QStringLiteral("Xvfb did not start: ")
                + QString::fromLocal8Bit(m_server.readAllStandardError());
        m_display = QStringLiteral(":") + QString::fromLatin1(number);
        m_connection = xcb_connect(m_display.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(m_connection))
            return QStringLiteral("cannot connect to ") + m_display;
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        // Without Xft.dpi Qt takes the density from the screen's size in
        // millimetres, which the server rounds: 96 dpi becomes a scale just
        // above 1. A desktop sets the resource.
        QProcess merge;
        merge.start(xrdb, { QStringLiteral("-display"), m_display, QStringLiteral("-merge") });
        merge.write(QByteArray("Xft.dpi: ") + QByteArray::number(m_dpi) + '\n');
        merge.closeWriteChannel();
        if (!merge.waitForFinished(kServerMs) || merge.exitCode() != 0)
            return QStringLiteral("xrdb failed");
        if (m_windowManager)
            return startWindowManager();
        if (!m_workArea.isEmpty()) {
            const uint32_t area[] = { uint32_t(m_workArea.x()), uint32_t(m_workArea.y()),
                uint32_t(m_workArea.width()), uint32_t(m_workArea.height()) };
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_screen->root, atom("_NET_WORKAREA"),
                XCB_ATOM_CARDINAL, 32, 4, area);
            xcb_flush(m_connection);
        }
        return QString();
    }

    QRect workArea() const override
    {
        return m_workArea.isEmpty() ? QRect(QPoint(0, 0), m_size) : m_workArea;
    }

    QString name() const override { return QStringLiteral("x11"); }

    QProcessEnvironment environment() const override
    {
        QProcessEnvironment env = applicationEnvironment(m_runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), m_display);
        return env;
    }

    QImage grab() override
    {
        const xcb_get_image_cookie_t cookie = xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP,
            m_screen->root, 0, 0, m_screen->width_in_pixels, m_screen->height_in_pixels, ~0u);
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
            xcb_get_image_reply(m_connection, cookie, nullptr), &std::free);
        if (!reply || reply->depth != 24)
            return QImage();
        // Depth 24 comes as 32 bits a pixel, blue first: what RGB32 holds.
        const QImage shared(xcb_get_image_data(reply.get()), m_screen->width_in_pixels,
            m_screen->height_in_pixels, m_screen->width_in_pixels * 4, QImage::Format_RGB32);
        return shared.copy();
    }

    bool maximiseWindowOf(qint64 pid) override
    {
        const xcb_window_t window = m_windowManager ? topLevelOf(pid) : xcb_window_t(XCB_WINDOW_NONE);
        if (window == XCB_WINDOW_NONE)
            return false;
        constexpr uint32_t kAdd = 1;
        constexpr uint32_t kFromApplication = 1;
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("_NET_WM_STATE");
        event.data.data32[0] = kAdd;
        event.data.data32[1] = atom("_NET_WM_STATE_MAXIMIZED_VERT");
        event.data.data32[2] = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
        event.data.data32[3] = kFromApplication;
        xcb_send_event(m_connection, false, m_screen->root,
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
            reinterpret_cast<const char*>(&event));
        xcb_flush(m_connection);
        return true;
    }

    bool closeWindowOf(qint64 pid) override
    {
        const xcb_window_t window = topLevelOf(pid);
        if (window == XCB_WINDOW_NONE)
            return false;
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(
            m_connection, false, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(m_connection);
        return true;
    }

private:
    xcb_atom_t atom(const char* name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(m_connection,
                xcb_intern_atom(m_connection, false, uint16_t(std::strlen(name)), name), nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // The margins are the panel; the window manager publishes the work area
    // left beside them once it runs.
    QString startWindowManager()
    {
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty())
            return QStringLiteral("no openbox");
        const QRect area = workArea();
        const QString config = m_runtime.filePath(QStringLiteral("openbox.xml"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write ") + config;
        file.write(
            QStringLiteral("<?xml version=\"1.0\"?>\n<openbox_config xmlns=\"http://openbox.org/3.4/rc\">"
                           "<margins><top>%1</top><bottom>%2</bottom><left>%3</left><right>%4</right>"
                           "</margins></openbox_config>\n")
                .arg(area.top())
                .arg(m_size.height() - area.bottom() - 1)
                .arg(area.left())
                .arg(m_size.width() - area.right() - 1)
                .toUtf8());
        file.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        m_manager.setProcessEnvironment(env);
        m_manager.start(openbox, { QStringLiteral("--config-file"), config });
        const xcb_atom_t workAreaAtom = atom("_NET_WORKAREA");
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kServerMs && m_manager.state() != QProcess::NotRunning) {
            const QVector<uint32_t> published = cardinals(m_screen->root, workAreaAtom);
            if (published.size() >= 4
                && QRect(int(published[0]), int(published[1]), int(published[2]), int(published[3])) == area)
                return QString();
            m_manager.waitForFinished(kPollMs);
        }
        return QStringLiteral("openbox did not start");
    }

    QVector<uint32_t> cardinals(xcb_window_t window, xcb_atom_t property)
    {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(m_connection,
                xcb_get_property(m_connection, false, window, property, XCB_ATOM_CARDINAL, 0, 1024), nullptr),
            &std::free);
        QVector<uint32_t> values;
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
            for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
                values.append(data[i]);
        }
        return values;
    }

    // The windows a window manager manages, or with none the children of
    // the root.
    QVector<xcb_window_t> topLevels()
    {
        QVector<xcb_window_t> windows;
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> clients(
            xcb_get_property_reply(m_connection,
                xcb_get_property(
                    m_connection, false, m_screen->root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 1024),
                nullptr),
            &std::free);
        if (m_windowManager && clients && clients->format == 32) {
            const auto* data = static_cast<const xcb_window_t*>(xcb_get_property_value(clients.get()));
            for (int i = 0; i < xcb_get_property_value_length(clients.get()) / 4; ++i)
                windows.append(data[i]);
            return windows;
        }
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_screen->root), nullptr),
            &std::free);
        if (!tree)
            return windows;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
            windows.append(children[i]);
        return windows;
    }

    // The mapped top-level window the process says is its own.
    xcb_window_t topLevelOf(qint64 pid)
    {
        const xcb_atom_t pidAtom = atom("_NET_WM_PID");
        const QVector<xcb_window_t> children = topLevels();
        for (int i = 0; i < children.size(); ++i) {
            std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
                xcb_get_window_attributes_reply(
                    m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr),
                &std::free);
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> owner(
                xcb_get_property_reply(m_connection,
                    xcb_get_property(m_connection, false, children[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                    nullptr),
                &std::free);
            if (owner && xcb_get_property_value_length(owner.get()) == 4
                && *static_cast<const uint32_t*>(xcb_get_property_value(owner.get())) == uint32_t(pid))
                return children[i];
        }
        return XCB_WINDOW_NONE;
    }

    const QSize m_size;
    const int m_dpi;
    const QRect m_workArea;
    const bool m_windowManager;
    QProcess m_server;
    QProcess m_manager;
    QTemporaryDir m_runtime; // the application's XDG_RUNTIME_DIR
    QString m_display;
    xcb_connection_t* m_connection = nullptr; // the test's own, for screenshots
    xcb_screen_t* m_screen = nullptr;
};

// A headless Weston on a socket of its own, in a fresh runtime directory,
// its one output of the given size in points at the given scale. Its
// screenshot client needs the debug protocol.
class WaylandDisplay : public Display
{
public:
    WaylandDisplay(const QSize& points, int scale)
        : m_points(points)
        , m_scale(scale)
    {
    }
    ~WaylandDisplay() override { stop(m_server); }

    QString start()
    {
        const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
        m_screenshooter = QStandardPaths::findExecutable(QStringLiteral("weston-screenshooter"));
        if (weston.isEmpty() || m_screenshooter.isEmpty())
            return QStringLiteral("no weston or weston-screenshooter");
        const QString plugins
            = QLibraryInfo::location(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
        if (QDir(plugins).entryList({ QStringLiteral("libqwayland-*.so") }).isEmpty())
            return QStringLiteral("no Qt Wayland platform plugin");
        if (!m_runtime.isValid() || !m_shots.isValid())
            return QStringLiteral("no temporary folder");
        // An empty black desktop that neither fades in nor animates windows.
        const QString config = m_shots.filePath(QStringLiteral("weston.ini"));
        QFile ini(config);
        if (!ini.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write ") + config;
        ini.write("[core]\nidle-time=0\n[shell]\npanel-position=none\nbackground-color=0xff000000\n"
                  "animation=none\nstartup-animation=none\n");
        ini.close();
        const QSize output = m_points;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        m_server.setProcessEnvironment(env);
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start(weston,
            { QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--use-pixman"),
                QStringLiteral("--socket=") + m_socket, QStringLiteral("--width=%1").arg(output.width()),
                QStringLiteral("--height=%1").arg(output.height()), QStringLiteral("--scale=%1").arg(m_scale),
                QStringLiteral("--config=") + config, QStringLiteral("--debug") });
        QElapsedTimer clock;
        clock.start();
        // Up once a screenshot of its empty desktop can be taken.
        while (clock.elapsed() < kServerMs && m_server.state() != QProcess::NotRunning) {
            if (!QFile::exists(m_runtime.filePath(m_socket))) {
                m_server.waitForFinished(kPollMs);
                continue;
            }
            if (!grab().isNull())
                return QString();
            m_server.waitForFinished(kPollMs);
        }
        return QStringLiteral("weston did not start: ") + QString::fromLocal8Bit(m_server.readAll());
    }

    QString name() const override { return QStringLiteral("wayland"); }

    QRect workArea() const override { return QRect(QPoint(0, 0), m_points * m_scale); }

    QProcessEnvironment environment() const override
    {
        QProcessEnvironment env = applicationEnvironment(m_runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), m_socket);
        return env;
    }

    QImage grab() override
    {
        QDir shots(m_shots.path());
        QProcess client;
        client.setWorkingDirectory(shots.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), m_socket);
        client.setProcessEnvironment(env);
        client.start(m_screenshooter, QStringList());
        if (!client.waitForFinished(kServerMs) || client.exitCode() != 0)
            return QImage();
        QImage shot;
        for (const QString& file : shots.entryList({ QStringLiteral("*.png") })) {
            shot = QImage(shots.filePath(file)).convertToFormat(QImage::Format_RGB32);
            shots.remove(file);
        }
        return shot;
    }

    // Only the compositor asks a Wayland window to close.
    bool closeWindowOf(qint64) override { return false; }

private:
    const QSize m_points;
    const int m_scale;
    const QString m_socket = QStringLiteral("dsp-test");
    QProcess m_server;
    QTemporaryDir m_runtime; // 0700, as a login's runtime directory is
    QTemporaryDir m_shots;
    QString m_screenshooter;
};

} // namespace

class TestStartupDisplay : public QObject
{
    Q_OBJECT
private slots:
    void firstFrame_data();
    void firstFrame();
    void noDisplayExitsPlainly_data();
    void noDisplayExitsPlainly();

private:
    void runToFirstFrame(Display& display, const QSize& expected, const QStringList& arguments);
};

void TestStartupDisplay::firstFrame_data()
{
    QTest::addColumn<QString>("server");
    // The X screen in pixels, a Wayland output in points.
    QTest::addColumn<QSize>("screen");
    // The X desktop's density; a Wayland output's scale times 96.
    QTest::addColumn<int>("dpi");
    // Left by a panel; none is the whole screen.
    QTest::addColumn<QRect>("workArea");
    // The window in device pixels.
    QTest::addColumn<QSize>("window");
    // Given to the program.
    QTest::addColumn<QStringList>("arguments");
    // With a window manager, the window is maximised too.
    QTest::addColumn<bool>("windowManager");
    const QSize roomy = kDesignSize + QSize(200, 200);
    QTest::newRow("x11") << "x11" << roomy << 96 << QRect() << kDesignSize << QStringList() << false;
    QTest::newRow("x11 at 1.5x") << "x11" << roomy * 1.5 << 144 << QRect() << kDesignSize * 1.5
                                 << QStringList() << false;
    QTest::newRow("x11 at 2x") << "x11" << roomy * 2 << 192 << QRect() << kDesignSize * 2 << QStringList()
                               << false;
    // 1032 / 700 points a point: the window as high as the work area.
    QTest::newRow("x11 1920x1080 at 150 % with a 48 px panel")
        << "x11" << QSize(1920, 1080) << 144 << QRect(0, 0, 1920, 1032) << QSize(1769, 1032) << QStringList()
        << false;
    QTest::newRow("x11 1366x768 at 125 %")
        << "x11" << QSize(1366, 768) << 120 << QRect() << QSize(1317, 768) << QStringList() << false;
    QTest::newRow("x11 1366x768 at 125 % with a 40 px panel")
        << "x11" << QSize(1366, 768) << 120 << QRect(0, 0, 1366, 728) << QSize(1248, 728) << QStringList()
        << false;
    // Qt told the platform by an argument, where the environment names
    // another: the desktop is not read before the application object, so the
    // program restarts once at a factor that fits, in hundredths of Qt's own.
    QTest::newRow("x11 by argument, 1366x768 at 125 % with a 40 px panel")
        << "x11" << QSize(1366, 768) << 120 << QRect(0, 0, 1366, 728) << QSize(1245, 726)
        << QStringList({ QStringLiteral("-platform"), QStringLiteral("xcb") }) << false;
    // Placed by a window manager, and maximised: the work area, whole.
    QTest::newRow("x11 with a window manager, 1920x1080 at 150 % with a 48 px panel")
        << "x11" << QSize(1920, 1080) << 144 << QRect(0, 0, 1920, 1032) << QSize(1769, 1032) << QStringList()
        << true;
    QTest::newRow("x11 with a window manager, 1366x768 at 125 % with a 40 px panel at the top")
        << "x11" << QSize(1366, 768) << 120 << QRect(0, 40, 1366, 728) << QSize(1248, 728) << QStringList()
        << true;
    QTest::newRow("wayland") << "wayland" << roomy << 96 << QRect() << kDesignSize << QStringList() << false;
    QTest::newRow("wayland at 2x") << "wayland" << roomy << 192 << QRect() << kDesignSize * 2 << QStringList()
                                   << false;
    // 960 x 540 points: the window drawn at 2 x 0.77 pixels a point, the
    // largest hundredth at which it fits.
    QTest::newRow("wayland 1920x1080 at 2x")
        << "wayland" << QSize(960, 540) << 192 << QRect() << QSize(1848, 1078) << QStringList() << false;
}

void TestStartupDisplay::firstFrame()
{
    QFETCH(QString, server);
    QFETCH(QSize, screen);
    QFETCH(int, dpi);
    QFETCH(QRect, workArea);
    QFETCH(QSize, window);
    QFETCH(QStringList, arguments);
    QFETCH(bool, windowManager);
    if (server == QLatin1String("x11")) {
        XDisplay display(screen, dpi, workArea, windowManager);
        const QString missing = display.start();
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
        runToFirstFrame(display, window, arguments);
    } else {
        WaylandDisplay display(screen, dpi / 96);
        const QString missing = display.start();
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
        runToFirstFrame(display, window, arguments);
    }
}

void TestStartupDisplay::runToFirstFrame(
    Display& display, const QSize& expected, const QStringList& arguments)
{
    QProcess app;
    QProcessEnvironment env = display.environment();
    // As a Wayland session names its platform.
    if (arguments.contains(QStringLiteral("-platform")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(QStringLiteral(DSP_TUNER_PROGRAM), arguments);
    QVERIFY2(app.waitForStarted(), qPrintable(app.errorString()));
    struct Stop {
        QProcess& p;
        ~Stop() { stop(p); }
    } stopAtEnd { app };

    // The first frame comes whole: once the lit area holds still, it is the
    // window's size in device pixels, painted over nearly all of it (the
    // theme has dark corners, not black ones).
    QImage screen;
    QRect lit;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kFirstFrameMs && app.state() == QProcess::Running) {
        screen = display.grab();
        const QRect before = lit;
        lit = litArea(screen);
        if (!lit.isEmpty() && lit == before)
            break;
        app.waitForFinished(kPollMs);
    }
    QString shot = QString::fromLatin1(QTest::currentDataTag());
    shot.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.]+")), QStringLiteral("-"));
    screen.save(QStringLiteral("startup-%1.png").arg(shot));
    const QString output = QString::fromLocal8Bit(app.readAll().right(4000));
    QVERIFY2(app.state() == QProcess::Running,
        qPrintable(QStringLiteral("ended before its first frame (%1):\n%2").arg(app.exitCode()).arg(output)));
    QVERIFY2(lit.size() == expected,
        qPrintable(QStringLiteral("window shows %1x%2").arg(lit.width()).arg(lit.height())));
    QVERIFY2(display.workArea().contains(lit),
        qPrintable(QStringLiteral("window at %1,%2, outside the work area").arg(lit.x()).arg(lit.y())));
    const double share = litShare(screen, lit);
    QVERIFY2(share > 0.95, qPrintable(QStringLiteral("painted over %1 of it").arg(share)));

    if (display.maximiseWindowOf(app.processId())) {
        const QRect area = display.workArea();
        clock.restart();
        while (clock.elapsed() < kFirstFrameMs && app.state() == QProcess::Running) {
            screen = display.grab();
            lit = litArea(screen);
            if (lit == area)
                break;
            app.waitForFinished(kPollMs);
        }
        screen.save(QStringLiteral("startup-%1-maximised.png").arg(shot));
        QVERIFY2(lit == area,
            qPrintable(QStringLiteral("maximised, the window shows %1x%2 at %3,%4")
                           .arg(lit.width())
                           .arg(lit.height())
                           .arg(lit.x())
                           .arg(lit.y())));
        const double maximisedShare = litShare(screen, lit);
        QVERIFY2(
            maximisedShare > 0.95, qPrintable(QStringLiteral("painted over %1 of it").arg(maximisedShare)));
    }

    if (display.closeWindowOf(app.processId())) {
        QVERIFY2(app.waitForFinished(kQuitMs), "the window closed, the program did not end");
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QVERIFY2(app.exitCode() == 0, qPrintable(QString::fromLocal8Bit(app.readAll().right(4000))));
    } else {
        // As a session ends a program: its own shutdown runs, status 0.
        app.terminate();
        QVERIFY(app.waitForFinished(kQuitMs));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
    }
}

void TestStartupDisplay::noDisplayExitsPlainly_data()
{
    QTest::addColumn<QString>("display"); // DISPLAY; none when empty
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no DISPLAY") << QString() << QStringList();
    QTest::newRow("no server on DISPLAY") << QStringLiteral(":65000") << QStringList();
    QTest::newRow("no server for -display")
        << QString() << QStringList({ QStringLiteral("-display"), QStringLiteral(":65000") });
    QTest::newRow("X11 named by -platform")
        << QStringLiteral(":65000") << QStringList({ QStringLiteral("-platform"), QStringLiteral("xcb") });
}

// Where no X server answers, the program says so and ends with status 1,
// as a desktop program does, not by the window system's abort.
void TestStartupDisplay::noDisplayExitsPlainly()
{
    QFETCH(QString, display);
    QFETCH(QStringList, arguments);
    QTemporaryDir runtime;
    QProcessEnvironment env = applicationEnvironment(runtime.path());
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    QProcess app;
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(QStringLiteral(DSP_TUNER_PROGRAM), arguments);
    QVERIFY2(app.waitForFinished(kQuitMs), "still running without a display");
    const QString output = QString::fromLocal8Bit(app.readAll());
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QVERIFY2(app.exitCode() == 1, qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("cannot open display")), qPrintable(output));
}

QTEST_GUILESS_MAIN(TestStartupDisplay)
#include "test_startup_display.moc"
