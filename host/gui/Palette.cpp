// The host's signal colours.
#include "host/gui/Palette.h"

#include <array>

namespace hostgui {

namespace {

// Twelve colours that stay apart from each other and readable on white.
constexpr std::array<QRgb, kPaletteSize> kColours = {
    0x1f77b4, 0xd62728, 0x2ca02c, 0x9467bd, 0xff7f0e, 0x8c564b,
    0xe377c2, 0x17becf, 0xbcbd22, 0x393b79, 0xad494a, 0x637939};

}  // namespace

QColor PaletteColour(std::size_t k) { return QColor::fromRgb(kColours[k % kColours.size()]); }

}  // namespace hostgui
