#include "platform/ProcessRestart.h"

#include <QByteArrayList>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace platform
{

void restartProgram()
{
    QFile file(QStringLiteral("/proc/self/cmdline"));
    if (!file.open(QIODevice::ReadOnly)) {
        errno = ENOENT;
        return;
    }
    // Each argument ends with a zero byte.
    QByteArray text = file.readAll();
    if (text.endsWith('\0'))
        text.chop(1);
    const QByteArrayList arguments = text.split('\0');
    std::vector<char*> argv;
    argv.reserve(size_t(arguments.size()) + 1);
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);
    // What was written so far is not lost with the process image.
    std::fflush(nullptr);
    // The running image's own file, wherever argv[0] points.
    execv("/proc/self/exe", argv.data());
}

} // namespace platform
