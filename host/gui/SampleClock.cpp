// Samples on the time axis.
#include "host/gui/SampleClock.h"

#include <algorithm>
#include <cmath>

namespace hostgui {

std::size_t SampleClock::AtOrAfter(double key) const {
  key -= offset_;
  if (times_) return static_cast<std::size_t>(std::lower_bound(times_->begin(), times_->end(), key) - times_->begin());
  // With step 0.5 and no offset, key 1.2 gives 2.4, rounded up to sample 3.
  const double i = std::ceil(key / step_);
  if (!(i > 0)) return 0;  // NaN too
  // Compared as a double first, since casting a value too large for size_t is undefined.
  return i >= static_cast<double>(count_) ? count_ : static_cast<std::size_t>(i);
}

std::size_t SampleClock::Nearest(double key) const {
  if (count_ == 0) return 0;
  const std::size_t after = AtOrAfter(key);
  if (after == 0) return 0;
  if (after >= count_) return count_ - 1;
  // A key midway between two samples goes to the earlier one.
  return key - KeyOf(after - 1) <= KeyOf(after) - key ? after - 1 : after;  // keys include the offset
}

}  // namespace hostgui
