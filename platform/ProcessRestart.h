#pragma once

#include <QByteArray>
#include <QMap>

namespace platform
{

// Replaces the running program with a fresh start of the same executable,
// with the arguments it was started with (as the system keeps them, before
// anything took its own out of argv) and the current environment with
// `variables` set in it. The running process's environment is not written,
// so other threads may go on reading theirs. Returns only where that fails,
// with errno saying why.
void restartProgram(const QMap<QByteArray, QByteArray>& variables);

} // namespace platform
