// Huge pages and population for long fresh buffers (madvise hints).
#include "platform/FreshMemory.h"

#include <sys/mman.h>

#include <cstdint>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14
#endif

namespace platform {

void PrepareFreshMemory(void* data, std::size_t bytes) noexcept {
  constexpr std::uintptr_t kPage = 4096;
  constexpr std::uintptr_t kHugePage = std::uintptr_t{1} << 21;
  if (data == nullptr || bytes < kFreshMemoryThreshold) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t end = begin + bytes;
  // Only whole pages inside the buffer: its neighbours are not ours to touch.
  const std::uintptr_t hugeBegin = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t hugeEnd = end & ~(kHugePage - 1);
  if (hugeEnd > hugeBegin)
    madvise(reinterpret_cast<void*>(hugeBegin), hugeEnd - hugeBegin, MADV_HUGEPAGE);
  const std::uintptr_t pageBegin = (begin + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t pageEnd = end & ~(kPage - 1);
  if (pageEnd > pageBegin)
    madvise(reinterpret_cast<void*>(pageBegin), pageEnd - pageBegin, MADV_POPULATE_WRITE);
}

}  // namespace platform
