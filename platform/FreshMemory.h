// A hint for a long buffer about to be written for the first time: the
// module's computed signals and their zero fill.
//
// Memory the process has never touched is faulted in a 4 KiB page at a time
// on first write; in the virtual machines we run on that costs a few µs a
// page, more than writing the page. PrepareFreshMemory asks the system for
// huge pages over the buffer and to populate it in one call. It only hints:
// the contents are unchanged (fresh pages read as zeros either way, touched
// ones keep what they hold), nothing is reported, nothing throws, and where
// the system refuses, the first writes fault the pages in as before. Buffers
// under a megabyte are left alone.
#pragma once

#include <cstddef>

#include "platform/Export.h"

namespace platform {

EVALON_PLATFORM_API void PrepareFreshMemory(void* data, std::size_t bytes) noexcept;

}  // namespace platform
