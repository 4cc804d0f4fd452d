#pragma once

#include <cstring>

// Records carry owning pointers inside their byte arguments (a path and a
// buffer in SystemData, a record copy in a reply payload). Both ends go
// through these two helpers so a pointer is always stored whole.
constexpr int kPointerBytes = static_cast<int>(sizeof(void*));

inline void storePointer(unsigned char* dst, const void* p)
{
    std::memcpy(dst, &p, sizeof(p));
}

template <typename T> inline T* loadPointer(const unsigned char* src)
{
    void* p = nullptr;
    std::memcpy(&p, src, sizeof(p));
    return static_cast<T*>(p);
}
