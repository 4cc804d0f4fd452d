#pragma once

namespace platform
{

// SIGTERM (a desktop's logout), SIGINT (Ctrl+C) and SIGHUP (the terminal
// gone) are turned into bytes on a pipe rather than ending the process: the
// handler only writes the signal's number to the pipe, which is safe in any
// thread at any moment, and the event loop reads it when it gets to it.
// Install early, before other threads start; a second call changes nothing.
// Returns false when the pipe or a handler could not be set up.
bool catchShutdownSignals();

// The pipe's read end (non-blocking), or -1 before catchShutdownSignals().
int shutdownSignalFd();

// Reads one signal number from the pipe; 0 when none is waiting.
int takeShutdownSignal();

// "SIGTERM", "SIGINT" or "SIGHUP" (else "another signal").
const char* shutdownSignalName(int signal);

} // namespace platform
