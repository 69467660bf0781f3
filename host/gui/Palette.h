// The colours the host gives signals: recorded ones in channel order, and
// computed ones that came without a colour of their own. The module always
// hands a colour over; its dialog's default, white, means the user picked
// none (white would not show on the plot's white ground either), so such a
// signal takes the next colour of this palette. Any other colour the module
// gives is the user's and is kept.
#pragma once

#include <cstddef>
#include <cstdint>

#include <QColor>

namespace hostgui {

inline constexpr std::uint32_t kModuleDefaultColour = 0xFFFFFF;  // RGB, red in the lowest byte

// The k-th colour of the palette (it repeats after kPaletteSize).
QColor PaletteColour(std::size_t k);
inline constexpr std::size_t kPaletteSize = 12;

}  // namespace hostgui
