#include "platform/ThreadName.h"

#include <pthread.h>
#include <string>

namespace platform
{

void setCurrentThreadName(const char* name)
{
    // The kernel refuses names longer than 15 characters outright.
    const std::string shortName = std::string(name ? name : "").substr(0, 15);
    pthread_setname_np(pthread_self(), shortName.c_str());
}

} // namespace platform
