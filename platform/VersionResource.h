// File version information in the platform's version-resource format, read
// from a section of an ELF file, where the build puts a module's version
// resource (kVersionSection; VersionFiles.cpp over ElfSection.h), and built
// from a description (VersionResource.cpp).
//
// The format: nested blocks, each a 16-bit total length, a 16-bit value
// length, a 16-bit type (0 binary, 1 text), a zero-terminated UTF-16 key and
// a value, the key, the value and every child block starting on a 32-bit
// boundary of the block's start. The root "VS_VERSION_INFO" holds the fixed
// file information (VS_FIXEDFILEINFO, signature 0xFEEF04BD) and the children
// "StringFileInfo" (string tables named by language and code page, such as
// "041904E3", whose strings are UTF-16 texts) and "VarFileInfo" (the
// "Translation" table of 32-bit entries, language in the low half).
//
// The three query functions behave as the platform's: the size, the copy into
// a buffer of that size the caller owns, and queries by sub-block path
// ("\\", "\\VarFileInfo\\Translation",
// "\\StringFileInfo\\041904E3\\FileDescription"; keys compare ignoring
// case). A text value is handed back in Windows-1251, converted into the
// second half of the buffer, which is why the size is twice the raw block's.
// Failures are reported by the result and, for the file functions, by the
// thread's last-error code (platform/Paths.h): an errno value of opening or
// reading the file, ENOEXEC for a file that is no ELF file, ENODATA for one
// without the section, ENOBUFS for a buffer that is too small, EBADMSG for a
// block that is not a version resource. A section that is present and empty
// has no version information and sets the code 0. Nothing throws but
// std::bad_alloc.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Export.h"

namespace platform {

// The ELF section that holds a file's version resource.
inline constexpr const char* kVersionSection = ".rsrc_version";

inline constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BD;

// File flags (VS_FF_*) and the file types (VFT_*) used by the module.
inline constexpr std::uint32_t VS_FF_DEBUG = 0x01;
inline constexpr std::uint32_t VS_FF_PRERELEASE = 0x02;
inline constexpr std::uint32_t VS_FF_PATCHED = 0x04;
inline constexpr std::uint32_t VS_FF_PRIVATEBUILD = 0x08;
inline constexpr std::uint32_t VS_FF_SPECIALBUILD = 0x20;
inline constexpr std::uint32_t VOS__WINDOWS32 = 4;
inline constexpr std::uint32_t VFT_APP = 1;
inline constexpr std::uint32_t VFT_DLL = 2;

// VS_FIXEDFILEINFO, field by field (52 bytes in the block, little-endian).
struct FixedFileInfo {
  std::uint32_t signature = kFixedFileInfoSignature;
  std::uint32_t strucVersion = 0x00010000;
  std::uint32_t fileVersionMS = 0;
  std::uint32_t fileVersionLS = 0;
  std::uint32_t productVersionMS = 0;
  std::uint32_t productVersionLS = 0;
  std::uint32_t fileFlagsMask = 0;
  std::uint32_t fileFlags = 0;
  std::uint32_t fileOS = 0;
  std::uint32_t fileType = 0;
  std::uint32_t fileSubtype = 0;
  std::uint32_t fileDateMS = 0;
  std::uint32_t fileDateLS = 0;
};
inline constexpr std::uint32_t kFixedFileInfoSize = 52;

// What a version resource holds, for BuildVersionResource. Texts are 1251.
struct VersionStringTable {
  std::string name;  // language and code page, "041904E3"
  std::vector<std::pair<std::string, std::string>> strings;  // key, value
};
struct VersionResourceDescription {
  FixedFileInfo fixed;
  bool hasFixed = true;
  std::vector<VersionStringTable> stringTables;
  // The Translation entries (language | code page << 16); no VarFileInfo
  // block at all when empty.
  std::vector<std::uint32_t> translations;
};

// The raw block of a version resource.
EVALON_PLATFORM_API std::vector<std::uint8_t> BuildVersionResource(
    const VersionResourceDescription& description);

// Reads a FixedFileInfo from the 52 bytes at data.
EVALON_PLATFORM_API FixedFileInfo ReadFixedFileInfo(const void* data);

// The size of a buffer for the file's version information; 0 when it has
// none or cannot be read (last error says why, see above). path is 1251.
EVALON_PLATFORM_API std::uint32_t GetFileVersionInfoSize(const std::string& path);
// Copies the version information into data, which holds size bytes (at least
// what GetFileVersionInfoSize gave). False, with the last error, when the
// file cannot be read, the buffer is too small or the block is malformed.
EVALON_PLATFORM_API bool GetFileVersionInfo(const std::string& path, std::uint32_t size,
                                            void* data);
// The value of a sub-block of a buffer filled by GetFileVersionInfo: "\\" is
// the fixed file information (length 52); a binary value comes as stored
// (length in bytes); a text value as zero-terminated 1251 (length in
// characters, the terminator included), written into the buffer's second
// half. False when the path names no block or the block has no value, and for
// "\\" when the fixed information is short or lacks its signature.
EVALON_PLATFORM_API bool VerQueryValue(void* block, std::string_view subBlock,
                                       const void** value, std::uint32_t* length);

}  // namespace platform
