#include "rtl/DateTime.h"

#include <chrono>
#include <cmath>

namespace Rtl {

namespace {
constexpr double kUnixEpochAsOle = 25569.0;  // 1 January 1970
constexpr double kSecondsPerDay = 86400.0;

// Offset of local time from UTC at the given instant, in seconds.
long LocalOffset(time_t t) {
  struct tm lt{};
  localtime_r(&t, &lt);
  return lt.tm_gmtoff;
}
}  // namespace

TDateTime UnixToDateTime(double unixSeconds) {
  time_t whole = static_cast<time_t>(std::floor(unixSeconds));
  double local = unixSeconds + static_cast<double>(LocalOffset(whole));
  return kUnixEpochAsOle + local / kSecondsPerDay;
}

double DateTimeToUnix(TDateTime dt) {
  double local = (dt - kUnixEpochAsOle) * kSecondsPerDay;
  // Find the UTC instant whose local reading is `local` (two steps settle DST).
  double guess = local - static_cast<double>(LocalOffset(static_cast<time_t>(std::floor(local))));
  guess = local - static_cast<double>(LocalOffset(static_cast<time_t>(std::floor(guess))));
  return guess;
}

TDateTime Now() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return UnixToDateTime(std::chrono::duration<double>(now).count());
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int ms) {
  // Days from civil (proleptic Gregorian), relative to 1970-01-01.
  int y = year - (month <= 2 ? 1 : 0);
  int era = (y >= 0 ? y : y - 399) / 400;
  int yoe = y - era * 400;
  int mp = (month + 9) % 12;
  int doy = (153 * mp + 2) / 5 + day - 1;
  int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  double days = static_cast<double>(era) * 146097.0 + doe - 719468.0;
  double frac = (hour * 3600.0 + minute * 60.0 + second + ms / 1000.0) / kSecondsPerDay;
  return kUnixEpochAsOle + days + frac;
}

}  // namespace Rtl
