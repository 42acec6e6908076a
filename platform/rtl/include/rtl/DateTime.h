#pragma once
// OLE dates (days since 30 December 1899, fraction = time of day), local time.
#include <ctime>

namespace Rtl {

using TDateTime = double;

TDateTime UnixToDateTime(double unixSeconds);   // local time
double DateTimeToUnix(TDateTime dt);            // seconds since the epoch
TDateTime Now();
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int ms);

}  // namespace Rtl
