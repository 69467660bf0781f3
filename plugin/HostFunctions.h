// The optional functions of the host's signal library: those a host may
// offer beside the 16 (plugin/Quandle.h). Each is looked up by name in the
// library that holds the 16, once, on first use; null means the host does
// not have it, and the caller does what the 16 alone allow.
#pragma once

#include "plugin/Quandle.h"

namespace plugin {

// ReadSignalBlockR of the host library, or null (then ReadSignalDotR per
// sample). Never throws.
ReadSignalBlockRFunction HostBlockRead();

}  // namespace plugin
