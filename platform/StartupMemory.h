#pragma once

#include <cstddef>

// The first frame fills some megabytes of fresh memory, and each fresh 4 KiB
// page costs a fault (on a virtual machine, several microseconds). Memory
// that is filled whole anyway can be backed with 2 MiB pages instead, which
// fill in a few faults and leave the resident size as it was.
namespace platform
{

// Grows the heap once by `bytes`, from a huge-page boundary, and asks for
// huge pages for the whole ones inside that span; `bytes` is no more than the
// GUI thread's heap holds at the first frame. From then on, blocks below
// `ownMappingFrom` are carved from the heap rather than mapped on their own,
// so that the frame's larger images lie in the huge pages too. Call first in
// main(), before any other thread exists. Does nothing where the C library
// or the kernel offers no such control.
void prepareStartupHeap(std::size_t bytes, std::size_t ownMappingFrom);

// Has the kernel give every page of [begin, begin + bytes) now, writable, as
// the first write to each would, without writing anything: for memory that
// is about to be filled, from a thread that would otherwise be idle. Returns
// false where the kernel cannot (before Linux 5.14) or the range is not
// mapped.
bool populateForWrite(void* begin, std::size_t bytes);

} // namespace platform
