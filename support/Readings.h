// Readings: a column of a signal's raw readings, kept at the width they were
// read in.
//
// A recording's readings are mostly the file's 16-bit numbers; kept as
// doubles they take four times their memory. A column keeps the numbers as
// they came (16- or 32-bit integers, floats or doubles) and gives reading i as
// the double a reader makes of it, computed in the same way, so bit for bit:
//   integers:        (x == the type's lowest ? NaN : x) + shift
//                    (the lowest number is the file's missing-value marker)
//   shifted floats:  x + shift  (a file's floats, the marker already NaN)
//   floats, doubles: x          (a float widened; -0 stays -0)
// Columns are immutable and shared: a copy shares the numbers (so a recording
// and the host's store hold one column), which go with the last copy.
//
// Header-only: the host's signal library and the recordings share it without
// a library between them.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/FloatColumn.h"

namespace support {

enum class ReadingKind : std::uint8_t { kDouble, kFloat, kShiftedFloat, kInt16, kInt32 };

// The reading of a file's integer x: (x == the lowest integer ? NaN : x) +
// shift.
template <typename T>
double IntegerReading(T x, double shift) {
  const double v = x == std::numeric_limits<T>::min() ? std::numeric_limits<double>::quiet_NaN()
                                                      : static_cast<double>(x);
  return v + shift;
}

// Reading k of numbers of the given kind, as the column gives it.
inline double ReadingAt(ReadingKind kind, const void* data, double shift, std::size_t k) {
  switch (kind) {
    case ReadingKind::kDouble: return static_cast<const double*>(data)[k];
    case ReadingKind::kFloat: return static_cast<const float*>(data)[k];
    case ReadingKind::kShiftedFloat:
      return static_cast<double>(static_cast<const float*>(data)[k]) + shift;
    case ReadingKind::kInt16:
      return IntegerReading(static_cast<const std::int16_t*>(data)[k], shift);
    case ReadingKind::kInt32:
      return IntegerReading(static_cast<const std::int32_t*>(data)[k], shift);
  }
  return 0.0;
}

namespace detail {

template <typename T, bool kShift>
void Widen(const T* in, std::size_t n, double shift, double* out) {
  for (std::size_t i = 0; i < n; ++i) {
    if constexpr (std::is_integral_v<T>) {
      out[i] = IntegerReading(in[i], shift);
    } else if constexpr (kShift) {
      out[i] = static_cast<double>(in[i]) + shift;
    } else {
      out[i] = static_cast<double>(in[i]);
    }
  }
}

}  // namespace detail

// Readings first .. first+n-1 (all within the column) into out.
inline void ReadingsInto(ReadingKind kind, const void* data, double shift, std::size_t first,
                         std::size_t n, double* out) {
  switch (kind) {
    case ReadingKind::kDouble: {
      const double* in = static_cast<const double*>(data) + first;
      std::copy(in, in + n, out);
      return;
    }
    case ReadingKind::kFloat:
      return detail::Widen<float, false>(static_cast<const float*>(data) + first, n, shift, out);
    case ReadingKind::kShiftedFloat:
      return detail::Widen<float, true>(static_cast<const float*>(data) + first, n, shift, out);
    case ReadingKind::kInt16:
      return detail::Widen<std::int16_t, true>(static_cast<const std::int16_t*>(data) + first, n,
                                               shift, out);
    case ReadingKind::kInt32:
      return detail::Widen<std::int32_t, true>(static_cast<const std::int32_t*>(data) + first, n,
                                               shift, out);
  }
}

class Readings {
 public:
  Readings() = default;
  // Doubles as they are (implicit: a column is made where doubles were).
  Readings(std::vector<double> values) { Own(std::move(values), ReadingKind::kDouble, 0.0); }
  Readings(std::initializer_list<double> values) : Readings(std::vector<double>(values)) {}

  // A reader's numbers with the shift it adds (floats: the marker already
  // NaN).
  static Readings Shifted(std::vector<std::int16_t> x, double shift) {
    return Made(std::move(x), ReadingKind::kInt16, shift);
  }
  static Readings Shifted(std::vector<std::int32_t> x, double shift) {
    return Made(std::move(x), ReadingKind::kInt32, shift);
  }
  static Readings Shifted(std::vector<float> x, double shift) {
    return Made(std::move(x), ReadingKind::kShiftedFloat, shift);
  }
  // Numbers of `size` readings that the caller filled (new T[size]: not
  // cleared first, so each page is written once).
  template <typename T>
  static Readings Shifted(std::shared_ptr<T[]> x, std::size_t size, double shift) {
    Readings r;
    r.kind_ = KindOf<T>(true);
    r.shift_ = shift;
    r.size_ = size;
    r.data_ = x.get();
    r.owner_ = std::move(x);
    return r;
  }
  // Floats widened as they are (the module's samples), shared with the column.
  static Readings Floats(const FloatColumn& x) {
    Readings r;
    r.kind_ = ReadingKind::kFloat;
    r.size_ = x.size();
    r.data_ = x.data();
    r.owner_ = x.Owner();
    return r;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  double operator[](std::size_t k) const { return ReadingAt(kind_, data_, shift_, k); }
  double at(std::size_t k) const {
    if (k >= size_) throw std::out_of_range("support::Readings::at");
    return (*this)[k];
  }
  // Readings first .. first+n-1, all within the column, into out.
  void Read(std::size_t first, std::size_t n, double* out) const {
    ReadingsInto(kind_, data_, shift_, first, n, out);
  }
  std::vector<double> ToDoubles() const {
    std::vector<double> out(size_);
    Read(0, size_, out.data());
    return out;
  }
  // Calls f(first, block, n) for consecutive blocks of at most 512
  // readings: the doubles themselves where the column holds doubles.
  template <typename F>
  void ForEachBlock(F&& f) const {
    if (kind_ == ReadingKind::kDouble) {
      if (size_ > 0) f(std::size_t{0}, static_cast<const double*>(data_), size_);
      return;
    }
    constexpr std::size_t kBlock = 512;
    double block[kBlock];
    for (std::size_t first = 0; first < size_; first += kBlock) {
      const std::size_t n = std::min(kBlock, size_ - first);
      Read(first, n, block);
      f(first, static_cast<const double*>(block), n);
    }
  }

  ReadingKind Kind() const { return kind_; }
  const void* Data() const { return data_; }
  double Shift() const { return shift_; }
  // The bytes of one number.
  std::size_t Width() const {
    switch (kind_) {
      case ReadingKind::kDouble: return sizeof(double);
      case ReadingKind::kInt16: return sizeof(std::int16_t);
      default: return 4;
    }
  }
  // Whether every reading is a whole number within the integers of the kind
  // (or NaN), without looking at them: integers not shifted.
  bool WholeIntegers() const {
    return (kind_ == ReadingKind::kInt16 || kind_ == ReadingKind::kInt32) && shift_ == 0.0;
  }

  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = double;
    using difference_type = std::ptrdiff_t;
    using pointer = const double*;
    using reference = double;

    const_iterator() = default;
    const_iterator(const Readings* r, std::size_t k) : r_(r), k_(k) {}
    double operator*() const { return (*r_)[k_]; }
    double operator[](difference_type n) const { return (*r_)[k_ + static_cast<std::size_t>(n)]; }
    const_iterator& operator++() {
      ++k_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++k_;
      return old;
    }
    const_iterator& operator--() {
      --k_;
      return *this;
    }
    const_iterator operator--(int) {
      const_iterator old = *this;
      --k_;
      return old;
    }
    const_iterator& operator+=(difference_type n) {
      k_ += static_cast<std::size_t>(n);
      return *this;
    }
    const_iterator& operator-=(difference_type n) {
      k_ -= static_cast<std::size_t>(n);
      return *this;
    }
    const_iterator operator+(difference_type n) const {
      const_iterator i = *this;
      return i += n;
    }
    friend const_iterator operator+(difference_type n, const const_iterator& i) { return i + n; }
    const_iterator operator-(difference_type n) const {
      const_iterator i = *this;
      return i -= n;
    }
    difference_type operator-(const const_iterator& o) const {
      return static_cast<difference_type>(k_) - static_cast<difference_type>(o.k_);
    }
    bool operator==(const const_iterator& o) const { return k_ == o.k_; }
    auto operator<=>(const const_iterator& o) const { return k_ <=> o.k_; }

   private:
    const Readings* r_ = nullptr;
    std::size_t k_ = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

  // Reading by reading, as vectors of doubles compare (NaN equals nothing).
  friend bool operator==(const Readings& a, const Readings& b) {
    if (a.size_ != b.size_) return false;
    for (std::size_t k = 0; k < a.size_; ++k)
      if (!(a[k] == b[k])) return false;
    return true;
  }
  friend bool operator==(const Readings& a, const std::vector<double>& b) {
    if (a.size_ != b.size()) return false;
    for (std::size_t k = 0; k < b.size(); ++k)
      if (!(a[k] == b[k])) return false;
    return true;
  }

 private:
  template <typename T>
  static constexpr ReadingKind KindOf(bool shifted) {
    if constexpr (std::is_same_v<T, std::int16_t>)
      return ReadingKind::kInt16;
    else if constexpr (std::is_same_v<T, std::int32_t>)
      return ReadingKind::kInt32;
    else if constexpr (std::is_same_v<T, float>)
      return shifted ? ReadingKind::kShiftedFloat : ReadingKind::kFloat;
    else
      return ReadingKind::kDouble;
  }
  template <typename T>
  static Readings Made(std::vector<T> x, ReadingKind kind, double shift) {
    Readings r;
    r.Own(std::move(x), kind, shift);
    return r;
  }
  template <typename T>
  void Own(std::vector<T> x, ReadingKind kind, double shift) {
    kind_ = kind;
    shift_ = shift;
    size_ = x.size();
    if (size_ == 0) return;
    auto held = std::make_shared<const std::vector<T>>(std::move(x));
    data_ = held->data();
    owner_ = std::move(held);
  }

  std::shared_ptr<const void> owner_;
  const void* data_ = nullptr;
  std::size_t size_ = 0;
  double shift_ = 0.0;
  ReadingKind kind_ = ReadingKind::kDouble;
};

}  // namespace support
