#pragma once
// A moment given by its local calendar date and clock time, for tests that fix the clock a target
// reads its stamps and dates from; the zone's daylight saving is looked up as mktime does.

#include <chrono>
#include <ctime>

namespace exporttest {

inline std::chrono::system_clock::time_point LocalTime(int Year, int Month, int Day, int Hour, int Minute,
                                                       int Second) {
  std::tm local{};
  local.tm_year = Year - 1900;
  local.tm_mon = Month - 1;
  local.tm_mday = Day;
  local.tm_hour = Hour;
  local.tm_min = Minute;
  local.tm_sec = Second;
  local.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

}  // namespace exporttest
