#include "platform/FontConfiguration.h"

#include <fontconfig/fontconfig.h>

namespace platform
{

void loadFontConfiguration()
{
    // The same default configuration Qt's font database asks for: once
    // loaded, its own FcInit() finds it and returns.
    FcInit();
}

} // namespace platform
