// The desktop's density as Qt's X11 plugin reads it from the resources, so
// the factor the program fits to is the one Qt applies; and the held
// connection that keeps a server with no other client from resetting.
#include "platform/X11Desktop.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <cstdlib>
#include <xcb/xcb.h>

namespace
{

constexpr int kServerMs = 20000;
constexpr char kMark[] = "DSP_TEST_MARK";

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

xcb_window_t root(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// The mark on the root window, as a client that connects now reads it; a
// connection refused (a server resetting) is tried again.
QByteArray markSeenByANewClient(const QByteArray& display)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            continue;
        }
        xcb_get_property_reply_t* reply = xcb_get_property_reply(connection,
            xcb_get_property(
                connection, 0, root(connection), atom(connection, kMark), XCB_ATOM_STRING, 0, 64),
            nullptr);
        QByteArray value;
        if (reply)
            value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                xcb_get_property_value_length(reply));
        std::free(reply);
        xcb_disconnect(connection);
        return value;
    }
    return QByteArrayLiteral("(refused)");
}

} // namespace

class TestX11Desktop : public QObject
{
    Q_OBJECT
private slots:
    void xftDpi_data();
    void xftDpi();
    void heldServerDoesNotReset();
};

void TestX11Desktop::xftDpi_data()
{
    QTest::addColumn<QByteArray>("resources");
    QTest::addColumn<int>("dpi");
    QTest::newRow("none") << QByteArray() << 0;
    QTest::newRow("as xrdb writes it")
        << QByteArray("Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n") << 144;
    QTest::newRow("the last one wins") << QByteArray("Xft.dpi:\t96\nXft.dpi:\t120\n") << 120;
    QTest::newRow("no tab") << QByteArray("Xft.dpi: 144\n") << 0;
    QTest::newRow("a fraction, rounded") << QByteArray("Xft.dpi:\t144.5\n") << 145;
    QTest::newRow("a fraction, rounded up") << QByteArray("Xft.dpi:\t119.9\n") << 120;
    QTest::newRow("another resource") << QByteArray("Xft.dpiScale:\t2\n*dpi:\t144\n") << 0;
    QTest::newRow("not at the line's start") << QByteArray("my.Xft.dpi:\t144\n") << 0;
    QTest::newRow("zero is none") << QByteArray("Xft.dpi:\t144\nXft.dpi:\t0\n") << 0;
    QTest::newRow("a later bad line keeps the good one")
        << QByteArray("Xft.dpi:\t144\nXft.dpi:\tlots\n") << 144;
}

void TestX11Desktop::xftDpi()
{
    QFETCH(QByteArray, resources);
    QFETCH(int, dpi);
    QCOMPARE(platform::xftDpiOf(resources), dpi);
}

// An X server resets when its last client goes, and drops what clients set
// on the root window (a client connecting meanwhile is refused). With the
// hold, the client that set the mark can go and the next one still sees it.
void TestX11Desktop::heldServerDoesNotReset()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        QSKIP("no Xvfb");
    QProcess server;
    server.start(xvfb,
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
            QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("320x240x24") });
    QElapsedTimer clock;
    clock.start();
    while (!server.canReadLine() && server.state() != QProcess::NotRunning && clock.elapsed() < kServerMs)
        server.waitForReadyRead(100);
    const QByteArray display = ":" + server.readLine().trimmed();
    QVERIFY2(display.size() > 1, server.readAllStandardError().constData());
    struct Stop {
        QProcess& p;
        ~Stop()
        {
            p.terminate();
            p.waitForFinished(5000);
        }
    } stopAtEnd { server };

    platform::X11DisplayHold hold(display);
    QVERIFY(hold.connected());
    xcb_connection_t* setter = xcb_connect(display.constData(), nullptr);
    QVERIFY(!xcb_connection_has_error(setter));
    xcb_change_property(
        setter, XCB_PROP_MODE_REPLACE, root(setter), atom(setter, kMark), XCB_ATOM_STRING, 8, 4, "kept");
    std::free(xcb_get_input_focus_reply(setter, xcb_get_input_focus(setter), nullptr));
    xcb_disconnect(setter);
    QCOMPARE(markSeenByANewClient(display), QByteArray("kept"));
    hold.release();
    QVERIFY(!hold.connected());

    platform::X11DisplayHold nowhere(":" + QByteArray::number(65000));
    QVERIFY(!nowhere.connected());
}

QTEST_APPLESS_MAIN(TestX11Desktop)
#include "test_x11_desktop.moc"
