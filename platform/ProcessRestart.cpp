#include "platform/ProcessRestart.h"

#include <QByteArrayList>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace platform
{

namespace
{

std::vector<char*> pointersTo(const QByteArrayList& strings)
{
    std::vector<char*> pointers;
    pointers.reserve(size_t(strings.size()) + 1);
    for (const QByteArray& string : strings)
        pointers.push_back(const_cast<char*>(string.constData()));
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

void restartProgram(const QMap<QByteArray, QByteArray>& variables)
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

    QByteArrayList environment;
    for (char** entry = environ; *entry; ++entry) {
        const QByteArray variable(*entry);
        if (!variables.contains(variable.left(variable.indexOf('='))))
            environment.append(variable);
    }
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        environment.append(it.key() + '=' + it.value());

    std::vector<char*> argv = pointersTo(arguments);
    std::vector<char*> envp = pointersTo(environment);
    // What was written so far is not lost with the process image.
    std::fflush(nullptr);
    // The running image's own file, wherever argv[0] points.
    execve("/proc/self/exe", argv.data(), envp.data());
}

} // namespace platform
