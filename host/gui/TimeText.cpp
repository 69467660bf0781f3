// Times and values on screen.
#include "host/gui/TimeText.h"

#include <cmath>

namespace hostgui {

namespace {

// Turns numbers, axis keys and calendar times into text with a decimal comma, and measures the
// seconds between two calendar times. Clock arithmetic runs on whole nanoseconds of the day with
// the date counted apart, so an offset can carry into later or earlier days.
constexpr std::int64_t kNanosecondsPerDay = 86'400'000'000'000;

}  // namespace

QString NumberText(double value, int significant) {
  if (std::isnan(value)) return QString::fromUtf8("—");
  if (value == 0) value = 0;  // no "-0"
  QString text = QString::number(value, 'g', significant);
  text.replace(QChar('.'), QChar(','));
  return text;
}

QString KeyText(double key, bool seconds) {
  if (!seconds) return QString::number(std::llround(key));
  return NumberText(key, 7) + QString::fromUtf8(" с");
}

QString WallClockText(const WallClock& start, double offsetSeconds) {
  std::int64_t ns = start.nanosecond + std::llround(offsetSeconds * 1e9);
  std::int64_t days = ns / kNanosecondsPerDay;
  ns %= kNanosecondsPerDay;
  // Division truncates toward zero, so a time before midnight leaves a negative rest: -1 ns
  // becomes 86'399'999'999'999 ns of the day before.
  if (ns < 0) {
    ns += kNanosecondsPerDay;
    --days;
  }
  const QDate date = start.date.addDays(days);
  const std::int64_t second = ns / 1'000'000'000;
  const std::int64_t fraction = ns % 1'000'000'000;
  const int digits = start.fractionDigits == 9 ? 9 : 6;
  // Microseconds are cut, not rounded, so 999'999'999 shows as 999999 and never needs a carry into
  // the seconds.
  const std::int64_t shown = digits == 9 ? fraction : fraction / 1000;
  return QStringLiteral("%1 %2:%3:%4,%5")
      .arg(date.toString(QStringLiteral("dd.MM.yyyy")))
      .arg(second / 3600)
      .arg(second / 60 % 60, 2, 10, QChar('0'))
      .arg(second % 60, 2, 10, QChar('0'))
      .arg(shown, digits, 10, QChar('0'));
}

double SecondsBetween(const WallClock& from, const WallClock& to) {
  const double days = static_cast<double>(from.date.daysTo(to.date));
  return days * 86400.0 + static_cast<double>(to.nanosecond - from.nanosecond) * 1e-9;
}

}  // namespace hostgui
