#pragma once

#include "ui/foundation/PushButton.h"

constexpr int CONNECT_STATUS_CONNECT = 0;
constexpr int CONNECT_STATUS_CONNECTING = 1;
constexpr int CONNECT_STATUS_DISCONNECT = 2;

// The title bar's connect/disconnect button. A click asks the device layer
// to connect to the selected USB device or to disconnect, and further
// clicks are refused until the answer comes back through on_statusChanged,
// which shows it at once: the latest status is always the one shown.
class PushButtonConnect : public PushButton
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit PushButtonConnect(QWidget* parent = nullptr);

    static void init(PushButtonConnect* button, const QString& text, int x, int y, int w, int h);
    void initStyle(const QString& style);
    void retranslate();

    void changeConnect();
    void changeDisconnect();
    void changeConnecting();

    int status() const { return m_status; }
    bool isBusy() const { return m_busy; }

public slots:
    void on_click();
    void on_statusChanged(bool isConnected);
    void on_timeout();

private:
    bool m_busy = false;
    int m_status = CONNECT_STATUS_DISCONNECT;
};
