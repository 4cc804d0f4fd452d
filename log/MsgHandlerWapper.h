#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <mutex>

// Process-wide hook on the framework's message logging. The first call of
// instance() installs messageHandler for the rest of the process (main does
// it on its first line); from then on every qDebug/qWarning/... line, from
// any thread, is formatted, kept in a bounded back-log and emitted as
// evt_message from the logging thread. Receivers living in the GUI thread
// therefore get lines from other threads queued.
//
// The terminal (standard error) gets warnings, criticals and fatals only,
// unless the environment sets DSP_LOG_TO_TERMINAL=1: then every line.
class MsgHandlerWapper : public QObject
{
    Q_OBJECT
public:
    // As many as a log window keeps: a window opened later shows what it
    // would have shown had it been open from the start.
    static constexpr int kBackLogLines = 200;

    static MsgHandlerWapper* instance();

    // Level word, one space, the message text; context and time are left out.
    static QString formatLine(QtMsgType type, const QString& message);

    // Whether a line of this type is written to the terminal.
    static bool toTerminal(QtMsgType type);

    // Connects evt_message to receiver's slot and returns the lines logged so
    // far, oldest first, in one step: each line reaches the receiver exactly
    // once, in the back-log or through the signal.
    template <typename R> QStringList follow(R* receiver, void (R::*slot)(QString));

signals:
    void evt_message(QString str);
    void message(QtMsgType type, QString msg);

private:
    MsgHandlerWapper();

    static void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

    std::mutex m_lock;
    QStringList m_backLog; // guarded by m_lock, at most kBackLogLines
};

template <typename R> QStringList MsgHandlerWapper::follow(R* receiver, void (R::*slot)(QString))
{
    std::lock_guard<std::mutex> locker(m_lock);
    connect(this, &MsgHandlerWapper::evt_message, receiver, slot);
    return m_backLog;
}
