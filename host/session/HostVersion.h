// What `evalon-host --version` prints: the host's version and the module's,
// the latter read from the module file's version resource (the one its About
// box shows), without loading it, so that no display and no host library is
// needed. Paths are native.
#pragma once

#include <string>

namespace hostsession {

// The host's version (the project's).
std::string HostVersion();
// "1.2.2.56" from the file's fixed version information; empty when the file
// has none or cannot be read.
std::string ModuleVersion(const std::string& modulePath);
// The two lines of --version:
//   evalon-host 1.2.2.56
//   Evalon.so 1.2.2.56 (/usr/lib/evalon/Evalon.so)
// the second one saying so when the module has no version to read.
std::string VersionText(const std::string& modulePath);

}  // namespace hostsession
