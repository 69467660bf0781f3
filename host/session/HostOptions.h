// What the options of both front ends of the host (the batch mode, the window
// mode) mean, and where the hosts of tests and benchmarks find the module.
//
// The module is looked for beside the running program, as an installed host
// keeps its plug-ins (--module names another); --home says where the host is
// "installed" instead of the program's own folder: the module's settings file
// and the help file lie there; --scale names the value scale shown. Paths are
// native (as the file system spells them). Nothing throws but std::bad_alloc.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace hostsession {

// The module's file beside the running program; the bare file name when the
// program's own path is unknown (the loader then searches for it).
std::string ModuleBesideProgram();

// Makes dir (relative to the working folder, or absolute) the host's home for
// the platform: the host executable is taken to lie in it. An empty dir
// restores the program's own folder.
void SetHostHome(const std::string& dir);

// The names of the value scales, by their codes (quandle::ValueScale).
inline constexpr std::array<std::string_view, 3> kValueScaleNames = {"quanta", "primary",
                                                                     "secondary"};
// The code of a value scale's name; nullopt for any other text.
std::optional<int> ValueScaleNamed(std::string_view name);

}  // namespace hostsession
