// A set of Windows-1251 character codes (256 bits), as the lexer and the
// string routines use them.
#pragma once

#include <bitset>
#include <initializer_list>
#include <string_view>

namespace support {

class CharSet {
 public:
  constexpr CharSet() = default;
  // Members given as inclusive ranges {first, last}.
  CharSet(std::initializer_list<std::pair<unsigned char, unsigned char>> ranges) {
    for (auto [first, last] : ranges)
      for (unsigned c = first; c <= last; ++c) bits_.set(c);
  }
  static CharSet Of(std::string_view chars) {
    CharSet s;
    for (char c : chars) s.bits_.set(static_cast<unsigned char>(c));
    return s;
  }
  bool Contains(char c) const { return bits_.test(static_cast<unsigned char>(c)); }
  std::size_t Count() const { return bits_.count(); }
  CharSet& Add(char c) {
    bits_.set(static_cast<unsigned char>(c));
    return *this;
  }

 private:
  std::bitset<256> bits_;
};

}  // namespace support
