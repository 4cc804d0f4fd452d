#include "log/MsgHandlerWapper.h"

#include <QMetaType>
#include <cstdio>

namespace
{

// Set while this thread is inside messageHandler: a line logged while a
// receiver handles evt_message (directly, in the GUI thread) would otherwise
// call the handler again from within itself, without end, and take the lock
// it already holds.
thread_local bool insideHandler = false;

const char* levelWord(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "Debug:";
    case QtWarningMsg:
        return "Warning:";
    case QtCriticalMsg:
        return "Critical:";
    case QtFatalMsg:
        return "Fatal:";
    default:
        return "";
    }
}

bool everyLineToTerminal()
{
    static const bool every = qEnvironmentVariable("DSP_LOG_TO_TERMINAL") == QLatin1String("1");
    return every;
}

void writeToTerminal(const QString& line)
{
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace

MsgHandlerWapper* MsgHandlerWapper::instance()
{
    // Function-local static: created once, thread-safe; never deleted, since
    // any thread may still log while the process ends.
    static MsgHandlerWapper* const wrapper = new MsgHandlerWapper;
    return wrapper;
}

QString MsgHandlerWapper::formatLine(QtMsgType type, const QString& message)
{
    return QLatin1String(levelWord(type)) + QLatin1Char(' ') + message;
}

bool MsgHandlerWapper::toTerminal(QtMsgType type)
{
    // The debug lines are for the log window; a user's terminal hears only
    // what may need their attention.
    return type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg || everyLineToTerminal();
}

MsgHandlerWapper::MsgHandlerWapper()
{
    qRegisterMetaType<QtMsgType>("QtMsgType");
    everyLineToTerminal();
    // Installed last: from here on a line from any thread calls instance(),
    // which waits until this constructor has returned.
    qInstallMessageHandler(&MsgHandlerWapper::messageHandler);
}

void MsgHandlerWapper::messageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    const QString line = formatLine(type, message);
    if (toTerminal(type))
        writeToTerminal(line);
    if (insideHandler)
        return;
    insideHandler = true;
    MsgHandlerWapper* const wrapper = instance();
    {
        // Kept and emitted under one lock, so a window that follows the log
        // meanwhile gets the line once, in its back-log or by the signal.
        std::lock_guard<std::mutex> locker(wrapper->m_lock);
        wrapper->m_backLog.append(line);
        if (wrapper->m_backLog.size() > kBackLogLines)
            wrapper->m_backLog.removeFirst();
        emit wrapper->evt_message(line);
    }
    insideHandler = false;
}
