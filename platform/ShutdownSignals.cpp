/*
 * Turns termination signals into bytes in a pipe that an event loop can watch.
 * catchShutdownSignals() makes the pipe and installs the handler, the handler writes the signal
 * number, and takeShutdownSignal() reads one number per call from the end that shutdownSignalFd()
 * gives out.
 */
#include "platform/ShutdownSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform
{

namespace
{

constexpr int kSignals[] = { SIGTERM, SIGINT, SIGHUP };

std::atomic<int> readFd { -1 };
std::atomic<int> writeFd { -1 };

void onShutdownSignal(int signal)
{
    // Only async-signal-safe calls here. Non-blocking: with the pipe full the
    // program already has a shutdown waiting, and the byte may be lost.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    const ssize_t written = ::write(writeFd.load(std::memory_order_relaxed), &byte, 1);
    (void)written;
    errno = savedErrno;
}

} // namespace

bool catchShutdownSignals()
{
    if (readFd.load() >= 0)
        return true;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    // Both ends are stored before a handler is installed, so that a signal finds a pipe to write
    // to.
    writeFd = fds[1];
    readFd = fds[0];
    struct sigaction action = {};
    action.sa_handler = onShutdownSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bool all = true;
    // The call stands before "&& all", so one failure does not skip the remaining signals.
    for (int signal : kSignals)
        all = ::sigaction(signal, &action, nullptr) == 0 && all;
    return all;
}

int shutdownSignalFd()
{
    return readFd.load();
}

int takeShutdownSignal()
{
    unsigned char byte = 0;
    const int fd = readFd.load();
    // An empty pipe gives 0 at once, which is no signal's number.
    if (fd < 0 || ::read(fd, &byte, 1) != 1)
        return 0;
    return byte;
}

const char* shutdownSignalName(int signal)
{
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "another signal";
    }
}

} // namespace platform
