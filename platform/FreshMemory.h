// A hint for a long buffer about to be written for the first time: the
// module's computed items, the host library's copies of created signals and
// the columns of a recording being read.
//
// Memory the process has never touched is faulted in a 4 KiB page at a time
// on first write; in the virtual machines we run on that costs a few µs a
// page, more than writing the page. PrepareFreshMemory asks the system for
// huge pages over the buffer and to populate it in one call. It only hints:
// the contents are unchanged (fresh pages read as zeros either way, touched
// ones keep what they hold), nothing is reported, nothing throws, and where
// the system refuses, the first writes fault the pages in as before. Buffers
// under kFreshMemoryThreshold are left alone (a few pages fault in faster
// than a system call), and so is a buffer whose first and last pages are in
// memory already (one the heap hands out again).
#pragma once

#include <cstddef>

#include "platform/Export.h"

namespace platform {

inline constexpr std::size_t kFreshMemoryThreshold = std::size_t{1} << 18;  // 256 KiB

EVALON_PLATFORM_API void PrepareFreshMemory(void* data, std::size_t bytes) noexcept;

}  // namespace platform
