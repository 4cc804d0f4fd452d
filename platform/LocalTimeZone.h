#pragma once

// With TZ unset, the C library looks at /etc/localtime again on every
// conversion from local time (a stat each time), and Qt's style engine makes
// such a conversion for every picture a style sheet names: some 850 of them
// before the first frame. Naming the same zone file in TZ has the library
// read it once; only a change of the system's zone while the application
// runs is then not followed.
namespace platform
{

// Sets TZ to the system's zone file where it is unset; a TZ the user set is
// kept. Call first in main(), before any other thread exists. Does nothing
// where the C library reads TZ otherwise.
void keepLocalTimeZone();

} // namespace platform
