#pragma once

#include <QObject>
#include <QString>

// Process-wide hook on the framework's message logging. The first call of
// instance() installs messageHandler for the rest of the process; from then
// on every qDebug/qWarning/... line, from any thread, is formatted and
// emitted as evt_message from the logging thread. Receivers living in the
// GUI thread therefore get lines from other threads queued.
class MsgHandlerWapper : public QObject
{
    Q_OBJECT
public:
    static MsgHandlerWapper* instance();

    // Level word, one space, the message text; context and time are left out.
    static QString formatLine(QtMsgType type, const QString& message);

signals:
    void evt_message(QString str);
    void message(QtMsgType type, QString msg);

private:
    MsgHandlerWapper();

    static void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);
};
