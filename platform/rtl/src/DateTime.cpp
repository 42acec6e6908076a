#include "rtl/DateTime.h"

#include <array>
#include <atomic>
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
// starts again when tzset takes up another zone. Each slot is one atomic word
// (the hour above, the offset below), so threads may share the table.
class TOffsetCache {
public:
  TOffsetCache() { tzset(); }

  long OffsetAt(time_t t) {
    CheckZone();
    const int64_t hour = FloorDiv(static_cast<int64_t>(t), kSecondsPerHour);
    if (hour <= -kHourLimit || hour >= kHourLimit) return LocalOffset(t);
    std::atomic<uint64_t>& slot = FSlots[static_cast<uint64_t>(hour) % FSlots.size()];
    const uint64_t held = slot.load(std::memory_order_relaxed);
    if (held != 0 && HourOf(held) == hour) return OffsetOf(held);
    const time_t first = static_cast<time_t>(hour * kSecondsPerHour);
    const long atStart = LocalOffset(first);
    if (LocalOffset(first + (kSecondsPerHour - 1)) != atStart || atStart <= -kOffsetBias || atStart >= kOffsetBias)
      return LocalOffset(t);
    slot.store(Packed(hour, atStart), std::memory_order_relaxed);
    return atStart;
  }

private:
  static constexpr int kOffsetBits = 24;
  static constexpr int64_t kOffsetBias = int64_t{1} << (kOffsetBits - 1);
  static constexpr int64_t kHourLimit = int64_t{1} << (63 - kOffsetBits);

  static int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b) < 0 ? 1 : 0); }
  // Never 0, the empty slot: the offset part is at least 1.
  static uint64_t Packed(int64_t hour, long offset) {
    return (static_cast<uint64_t>(hour) << kOffsetBits) | static_cast<uint64_t>(offset + kOffsetBias);
  }
  static int64_t HourOf(uint64_t packed) { return static_cast<int64_t>(packed) >> kOffsetBits; }
  static long OffsetOf(uint64_t packed) {
    return static_cast<long>(static_cast<int64_t>(packed & ((uint64_t{1} << kOffsetBits) - 1)) - kOffsetBias);
  }

  // The zone the C library converts with changes only when tzset runs (as
  // localtime_r does not read TZ again by itself); tzset sets these.
  void CheckZone() {
    const char* name0 = tzname[0];
    const char* name1 = tzname[1];
    const long seconds = timezone;
    const int dst = daylight;
    if (name0 == FName0.load(std::memory_order_relaxed) && name1 == FName1.load(std::memory_order_relaxed) &&
        seconds == FSeconds.load(std::memory_order_relaxed) && dst == FDaylight.load(std::memory_order_relaxed))
      return;
    FName0.store(name0, std::memory_order_relaxed);
    FName1.store(name1, std::memory_order_relaxed);
    FSeconds.store(seconds, std::memory_order_relaxed);
    FDaylight.store(dst, std::memory_order_relaxed);
    for (std::atomic<uint64_t>& slot : FSlots) slot.store(0, std::memory_order_relaxed);
  }

  std::array<std::atomic<uint64_t>, 64> FSlots{};
  std::atomic<const char*> FName0{nullptr}, FName1{nullptr};
  std::atomic<long> FSeconds{0};
  std::atomic<int> FDaylight{-1};
};

long CachedLocalOffset(time_t t) {
  static TOffsetCache cache;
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
