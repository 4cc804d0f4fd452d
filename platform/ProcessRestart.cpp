#include "platform/ProcessRestart.h"

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace platform
{

void restartProgram(const QByteArrayList& arguments)
{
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
