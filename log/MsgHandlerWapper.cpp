#include "log/MsgHandlerWapper.h"

#include <QMetaType>
#include <atomic>

namespace
{

std::atomic<QtMessageHandler> previousHandler { nullptr };

// Set while this thread is inside messageHandler: a line logged while a
// receiver handles evt_message (directly, in the GUI thread) would otherwise
// call the handler again from within itself, without end.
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

MsgHandlerWapper::MsgHandlerWapper()
{
    qRegisterMetaType<QtMsgType>("QtMsgType");
    // Installed last: from here on a line from any thread calls instance(),
    // which waits until this constructor has returned.
    previousHandler = qInstallMessageHandler(&MsgHandlerWapper::messageHandler);
}

void MsgHandlerWapper::messageHandler(
    QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (insideHandler) {
        // Not lost: a nested line goes where lines went before the handler.
        if (const QtMessageHandler handler = previousHandler.load())
            handler(type, context, message);
        return;
    }
    insideHandler = true;
    emit instance()->evt_message(formatLine(type, message));
    insideHandler = false;
}
