#pragma once

namespace platform
{

// Replaces the running program with a fresh start of the same executable,
// with the arguments it was started with (as the system keeps them, before
// anything took its own out of argv) and the current environment. Returns
// only where that fails, with errno saying why.
void restartProgram();

} // namespace platform
