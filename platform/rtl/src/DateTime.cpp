#include "rtl/DateTime.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>

namespace Rtl {

namespace {
constexpr double kUnixEpochAsOle = 25569.0;  // 1 January 1970
constexpr double kSecondsPerDay = 86400.0;
constexpr int64_t kSecondsPerHour = 3600;

// Offset of local time from UTC at the given instant, in seconds.
long LocalOffset(time_t t) {
  struct tm lt{};
  localtime_r(&t, &lt);
  return lt.tm_gmtoff;
}

// Offsets of whole hours in which the offset does not change, so that a walk
// over many files does not ask the C library for each one. An hour holding a
// change of offset (a daylight-saving switch, which need not fall on a UTC
// hour) is never kept: instants in it are converted one by one. The table
// starts again when tzset takes up another zone.
class TOffsetCache {
public:
  long OffsetAt(time_t t) {
    CheckZone();
    const int64_t hour = FloorDiv(static_cast<int64_t>(t), kSecondsPerHour);
    Slot& slot = FSlots[static_cast<uint64_t>(hour) % FSlots.size()];
    if (slot.Known && slot.Hour == hour) return slot.Offset;
    const time_t first = static_cast<time_t>(hour * kSecondsPerHour);
    const long atStart = LocalOffset(first);
    if (LocalOffset(first + (kSecondsPerHour - 1)) != atStart) return LocalOffset(t);
    slot = {hour, atStart, true};
    return atStart;
  }

private:
  struct Slot {
    int64_t Hour = 0;
    long Offset = 0;
    bool Known = false;
  };

  static int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b) < 0 ? 1 : 0); }

  // The zone the C library converts with changes only when tzset runs (as
  // localtime_r does not read TZ again by itself); tzset sets these.
  struct Zone {
    const char* Names[2] = {nullptr, nullptr};
    long Seconds = 0;
    int Daylight = 0;
    bool operator==(const Zone&) const = default;
  };

  static Zone CurrentZone() { return {{tzname[0], tzname[1]}, timezone, daylight}; }

  void CheckZone() {
    if (!FStarted) {
      tzset();
      FStarted = true;
    }
    const Zone now = CurrentZone();
    if (now == FZone) return;
    FZone = now;
    FSlots = {};
  }

  std::array<Slot, 64> FSlots{};
  Zone FZone;
  bool FStarted = false;
};

long CachedLocalOffset(time_t t) {
  thread_local TOffsetCache cache;
  return cache.OffsetAt(t);
}

}  // namespace

TDateTime UnixToDateTime(double unixSeconds) {
  time_t whole = static_cast<time_t>(std::floor(unixSeconds));
  double local = unixSeconds + static_cast<double>(CachedLocalOffset(whole));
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
