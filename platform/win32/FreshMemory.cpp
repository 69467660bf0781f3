// Fresh memory on Windows: the heap hands out committed pages, which the
// system zero-fills as they are first touched; there is no call that both
// backs an existing range with large pages and populates it (large pages
// must be asked for when the memory is allocated, with a privilege a user
// rarely has). The hint is therefore nothing here.
#include "platform/FreshMemory.h"

namespace platform {

void PrepareFreshMemory(void*, std::size_t) noexcept {}

}  // namespace platform
