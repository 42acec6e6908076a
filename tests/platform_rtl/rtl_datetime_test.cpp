// Local times of file times, exact across changes of the UTC offset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "rtl/DateTime.h"

namespace {

// Sets TZ for one test and puts the old value back.
class ZoneScope {
public:
  explicit ZoneScope(const char* zone) {
    if (const char* old = std::getenv("TZ")) FOld = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneScope() {
    if (FOld) setenv("TZ", FOld->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
private:
  std::optional<std::string> FOld;
};

double Expected(time_t t) {
  struct tm lt{};
  localtime_r(&t, &lt);
  return 25569.0 + static_cast<double>(t + lt.tm_gmtoff) / 86400.0;
}

time_t Utc(int year, int month, int day, int hour, int minute) {
  struct tm u{};
  u.tm_year = year - 1900;
  u.tm_mon = month - 1;
  u.tm_mday = day;
  u.tm_hour = hour;
  u.tm_min = minute;
  return timegm(&u);
}

// Offsets of odd minutes that change at odd minutes: no change falls on a UTC
// hour, so a cache of whole hours must not hide one.
TEST(LocalTime, ExactAroundEveryChangeOfOffset) {
  ZoneScope zone("ODD-1:17ODDS-2:04,M3.5.0/2:13,M10.5.0/3:07");
  struct Change {
    time_t at;
  };
  // 2026: last Sundays of March and October, at 2:13 and 3:07 local time.
  const Change changes[] = {{Utc(2026, 3, 29, 0, 56)}, {Utc(2026, 10, 25, 1, 3)}};
  for (const Change& c : changes) {
    // Instants on both sides and far from it first, so that its hour is met
    // both before and after the cache has seen its neighbours.
    for (time_t t : {c.at - 7200, c.at + 7200, c.at - 1, c.at, c.at + 1})
      ASSERT_DOUBLE_EQ(Rtl::UnixToDateTime(static_cast<double>(t)), Expected(t)) << t;
    for (time_t t = c.at - 5400; t <= c.at + 5400; t += 37)
      ASSERT_DOUBLE_EQ(Rtl::UnixToDateTime(static_cast<double>(t)), Expected(t)) << t;
  }
  EXPECT_NE(Expected(changes[0].at - 1) + 1.0 / 86400.0, Expected(changes[0].at)) << "the zone does change there";
}

TEST(LocalTime, FollowsAChangedZone) {
  const time_t t = Utc(2026, 7, 1, 12, 0);
  {
    ZoneScope zone("UTC0");
    EXPECT_DOUBLE_EQ(Rtl::UnixToDateTime(static_cast<double>(t)), Expected(t));
  }
  ZoneScope zone("EAST-5:30");
  EXPECT_DOUBLE_EQ(Rtl::UnixToDateTime(static_cast<double>(t)), Expected(t));
  EXPECT_DOUBLE_EQ(Rtl::UnixToDateTime(static_cast<double>(t)) - 25569.0, (static_cast<double>(t) + 19800.0) / 86400.0);
}

}  // namespace
