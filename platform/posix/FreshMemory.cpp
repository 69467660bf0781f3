// Huge pages and population for long fresh buffers (madvise hints).
#include "platform/FreshMemory.h"

#include <sys/mman.h>

#include <cstdint>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14
#endif

namespace platform {

namespace {

constexpr std::uintptr_t kPage = 4096;

// Whether the pages at first and last (page addresses) are both in memory:
// a buffer the heap hands out again mostly is, and populating it would only
// walk its pages again (here about 150 ns a page, for nothing).
bool AlreadyBacked(std::uintptr_t first, std::uintptr_t last) {
  unsigned char resident[2] = {0, 0};
  return mincore(reinterpret_cast<void*>(first), kPage, &resident[0]) == 0 &&
         mincore(reinterpret_cast<void*>(last), kPage, &resident[1]) == 0 &&
         (resident[0] & 1) != 0 && (resident[1] & 1) != 0;
}

}  // namespace

void PrepareFreshMemory(void* data, std::size_t bytes) noexcept {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{1} << 21;
  if (data == nullptr || bytes < kFreshMemoryThreshold) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t end = begin + bytes;
  // Only whole pages inside the buffer: its neighbours are not ours to touch.
  const std::uintptr_t hugeBegin = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t hugeEnd = end & ~(kHugePage - 1);
  const std::uintptr_t pageBegin = (begin + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t pageEnd = end & ~(kPage - 1);
  if (pageEnd <= pageBegin || AlreadyBacked(pageBegin, pageEnd - kPage)) return;
  if (hugeEnd > hugeBegin)
    madvise(reinterpret_cast<void*>(hugeBegin), hugeEnd - hugeBegin, MADV_HUGEPAGE);
  madvise(reinterpret_cast<void*>(pageBegin), pageEnd - pageBegin, MADV_POPULATE_WRITE);
}

}  // namespace platform
