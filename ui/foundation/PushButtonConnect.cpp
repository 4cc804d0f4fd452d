/*
 * Turns clicks into connect or disconnect requests and shows the connection status as text and
 * look. on_click sets m_busy and sends the request through evt_systemFunc; on_statusChanged shows
 * the outcome and clears m_busy. In between, a connect request shows the connecting status, while
 * a disconnect request leaves the connected look standing.
 */
#include "ui/foundation/PushButtonConnect.h"

#include "device/DeviceSharedState.h"
#include "device/SystemData.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/UIGlobalConfig.h"

#include <QDebug>

PushButtonConnect::PushButtonConnect(QWidget* parent)
    : PushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &PushButtonConnect::on_click);
}

void PushButtonConnect::init(PushButtonConnect* button, const QString& text, int x, int y, int w, int h)
{
    button->setText(text);
    button->move(x, y);
    button->resize(w, h);
}

void PushButtonConnect::initStyle(const QString& style)
{
    setText(tr("未连接"));
    m_status = CONNECT_STATUS_DISCONNECT;
    showLook(style);
}

void PushButtonConnect::retranslate()
{
    qDebug() << "";
    // Only the text is renewed, from m_status; look and m_busy stay, so a language change does not
    // disturb a pending request.
    switch (m_status) {
    case CONNECT_STATUS_CONNECT:
        setText(tr("已连接"));
        break;
    case CONNECT_STATUS_CONNECTING:
        setText(tr("连接中"));
        break;
    case CONNECT_STATUS_DISCONNECT:
        qDebug() << "CONNECT_STATUS_DISCONNECT";
        setText(tr("未连接"));
        break;
    default:
        break;
    }
}

void PushButtonConnect::on_click()
{
    qDebug() << "on_click";
    if (m_busy)
        return;
    m_busy = true;
    if (m_status == CONNECT_STATUS_CONNECT) {
        auto* data = new SystemData;
        data->funcId = SYSTEM_FUNC_DISCONNECT;
        emit evt_systemFunc(data, false);
    } else if (m_status == CONNECT_STATUS_DISCONNECT) {
        auto* data = new SystemData;
        data->funcId = SYSTEM_FUNC_CONNECT;
        // Read at the click, so the request carries the USB index selected at that moment.
        data->setIntArg(UIGlobalConfig::instance()->usbIndex());
        emit evt_systemFunc(data, false);
        changeConnecting();
    }
}

void PushButtonConnect::on_statusChanged(bool isConnected)
{
    if (isConnected)
        changeConnect();
    else
        changeDisconnect();
    // Cleared for either outcome, so that after a failed connect the button can be clicked again.
    m_busy = false;
}

void PushButtonConnect::on_timeout() { }

void PushButtonConnect::changeConnect()
{
    qDebug() << "changeConnect";
    setText(tr("已连接"));
    m_status = CONNECT_STATUS_CONNECT;
    showLook(styleSheetMap["WidgetTitleConnect"]);
}

void PushButtonConnect::changeDisconnect()
{
    qDebug() << "changeDisconnect";
    setText(tr("未连接"));
    m_status = CONNECT_STATUS_DISCONNECT;
    showLook(styleSheetMap["WidgetTitleDisconnect"]);
    // Runs for a failed connect as well as for a lost or ended connection, since both arrive as
    // false.
    DeviceSharedState::instance().clearDeviceText();
}

void PushButtonConnect::changeConnecting()
{
    qDebug() << "changeConnecting";
    setText(tr("连接中"));
    m_status = CONNECT_STATUS_CONNECTING;
    // Connecting borrows the disconnected look; only the text and m_status tell the two apart.
    showLook(styleSheetMap["WidgetTitleDisconnect"]);
}
