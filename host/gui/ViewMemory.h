// ViewMemory: the plot view the user left a recording in (SavedView), kept
// in the user's settings per recording (by its absolute path) and laid on it
// again when it opens. The last kRemembered recordings are kept; older ones
// are forgotten. Settings that cannot be read give no view.
#pragma once

#include <filesystem>
#include <optional>

#include "host/gui/SignalPlot.h"

namespace hostgui {

inline constexpr int kRememberedViews = 64;

void RememberView(const std::filesystem::path& recording, const SavedView& view);
std::optional<SavedView> RecallView(const std::filesystem::path& recording);

}  // namespace hostgui
