// FloatColumn: 32-bit float samples, immutable and shared.
//
// The module's computed samples pass from the host's store to the recording
// that writes them; a copy of the column shares the floats instead of
// copying them (they go with the last copy). Reads as a std::vector<float>
// does (size, index, iteration, comparison), but cannot be changed in place:
// a new column is assigned instead.
//
// Header-only: the host's signal library and the recordings share it without
// a library between them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace support {

class FloatColumn {
 public:
  using value_type = float;
  using size_type = std::size_t;
  using const_iterator = const float*;
  using iterator = const float*;

  FloatColumn() = default;
  FloatColumn(std::vector<float> values)
      : values_(values.empty() ? nullptr
                               : std::make_shared<const std::vector<float>>(std::move(values))) {}
  FloatColumn(std::initializer_list<float> values)
      : values_(values.size() == 0 ? nullptr : std::make_shared<const std::vector<float>>(values)) {}

  std::size_t size() const { return values_ ? values_->size() : 0; }
  bool empty() const { return size() == 0; }
  const float* data() const { return values_ ? values_->data() : nullptr; }
  float operator[](std::size_t k) const { return (*values_)[k]; }
  const float* begin() const { return data(); }
  const float* end() const { return data() + size(); }

  // What keeps the floats alive (null for an empty column).
  const std::shared_ptr<const std::vector<float>>& Owner() const { return values_; }

  friend bool operator==(const FloatColumn& a, const FloatColumn& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }
  friend bool operator==(const FloatColumn& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }

 private:
  std::shared_ptr<const std::vector<float>> values_;
};

}  // namespace support
