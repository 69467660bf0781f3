// Times and values as the host window shows them: decimal comma, six
// significant digits, calendar times as dd.MM.yyyy H:mm:ss with the fraction
// the recording gave (microseconds or nanoseconds).
#pragma once

#include <cstdint>

#include <QDate>
#include <QString>

namespace hostgui {

// A calendar time of the recorder's clock (COMTRADE gives local time).
struct WallClock {
  QDate date;
  std::int64_t nanosecond = 0;  // of the day
  int fractionDigits = 6;       // 6 or 9
};

// "12,3457", "-0,001", "1,5e+07"; "—" for NaN.
QString NumberText(double value, int significant = 6);
// A point of the time axis: seconds ("0,0125 с") or, without a sampling
// frequency, a sample number ("125").
QString KeyText(double key, bool seconds);
// The calendar time offset seconds after start: "11.07.1999 14:32:05,123456".
QString WallClockText(const WallClock& start, double offsetSeconds = 0);
// Seconds from one calendar time to another (negative when to is earlier).
double SecondsBetween(const WallClock& from, const WallClock& to);

}  // namespace hostgui
