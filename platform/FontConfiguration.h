#pragma once

namespace platform
{

// Loads the system's font configuration and font cache, which the first text
// the program lays out would otherwise load on the GUI thread. Safe on any
// thread and before the application object exists; later calls return at
// once.
void loadFontConfiguration();

} // namespace platform
