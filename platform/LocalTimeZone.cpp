#include "platform/LocalTimeZone.h"

#include <cstdlib>

namespace platform
{

void keepLocalTimeZone()
{
#if defined(__GLIBC__)
    // The leading colon names a zone file; this one is the library's own
    // default, so the zone in effect stays the same. Qt reads it as no TZ.
    setenv("TZ", ":/etc/localtime", 0);
#endif
}

} // namespace platform
