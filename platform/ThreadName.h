#pragma once

namespace platform
{

// Names the calling thread as the system shows it (at most 15 characters
// are kept), so that a look at the process tells its threads apart.
void setCurrentThreadName(const char* name);

} // namespace platform
