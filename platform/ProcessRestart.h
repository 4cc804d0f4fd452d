#pragma once

#include <QByteArrayList>

namespace platform
{

// Replaces the running program with a fresh start of the same executable,
// with these arguments (the first is the program's name) and the current
// environment. Returns only where that fails, with errno saying why.
void restartProgram(const QByteArrayList& arguments);

} // namespace platform
