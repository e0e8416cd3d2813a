#pragma once
// Moments given by their calendar date and clock time, for tests that fix the clock a program
// reads its stamps and dates from.

#include <chrono>
#include <ctime>

namespace testsupport {

// The broken-down time of the date and the clock time, with no daylight-saving flag set.
inline std::tm CalendarTime(int Year, int Month, int Day, int Hour = 0, int Minute = 0, int Second = 0) {
  std::tm t{};
  t.tm_year = Year - 1900;
  t.tm_mon = Month - 1;
  t.tm_mday = Day;
  t.tm_hour = Hour;
  t.tm_min = Minute;
  t.tm_sec = Second;
  return t;
}

// The same date and clock time read as local time; the zone's daylight saving is looked up as
// mktime does.
inline std::chrono::system_clock::time_point LocalTime(int Year, int Month, int Day, int Hour, int Minute,
                                                       int Second) {
  std::tm local = CalendarTime(Year, Month, Day, Hour, Minute, Second);
  local.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

}  // namespace testsupport
