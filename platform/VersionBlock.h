// The walk over a version resource's blocks that the platform's file version
// functions share with the format (internal to platform/; the format itself
// is described in VersionResource.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::detail {

// Blocks, keys and values start on 32-bit boundaries.
inline std::size_t Align4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// The length of the version root (the "VS_VERSION_INFO" block) at the start
// of data[0, size); 0 when data holds none.
std::size_t VersionRootLength(const std::uint8_t* data, std::size_t size);

// VerQueryValue over a buffer laid out as GetFileVersionInfo fills it (the
// root's bytes, then room for the converted texts): see VersionResource.h.
bool QueryVersionBlock(void* block, std::string_view subBlock, const void** value,
                       std::uint32_t* length);

}  // namespace platform::detail
