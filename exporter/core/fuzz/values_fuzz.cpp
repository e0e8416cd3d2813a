// Feeds random texts and ranges to the date scanner and the typecasting routines and checks
// what they promise whatever the input: nothing outside the text is read (the sanitizers watch
// that), nothing beyond the range changes the answer, a found date lies inside its range with
// plausible numbers, and the converted values keep their bounds.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "exporter/core/Tova_Typecasting.h"
#include "exporter/core/zanDateScanning.h"
#include "testing/fuzz/FuzzRequire.h"

namespace {

using fuzzsupport::Require;

struct Scan {
  int form, start, end, month, day, year;
};

Scan ScanRange(std::string_view text, int from, int to, unsigned mask) {
  Scan s{};
  s.form = ScanDateForm(text, s.start, s.end, s.month, s.day, s.year, from, to, mask);
  return s;
}

void CheckScan(const std::string& text, int from, int to, uint8_t flags) {
  const int len = static_cast<int>(text.size());
  const unsigned mask = DateFormMask(flags);
  const Scan s = ScanRange(text, from, to, mask);
  if (s.form != 0) {
    Require(s.form >= 1 && s.form <= 13 && (mask & (1u << s.form)) != 0);
    Require(s.start >= std::max(from, 1) && s.start < s.end && s.end <= std::min(to, len) + 1);
    Require(s.month >= 1 && s.month <= 12);
    Require(s.form == 10 || s.form == 11 ? s.day == 0 : s.day >= 1 && s.day <= 31);
    Require(s.form == 12 || s.form == 13 ? s.year == 0 : s.year >= 0 && s.year <= 9999);
  }
  // Bytes after the range never change the answer.
  if (to >= 0 && to < len) {
    std::string changed = text;
    for (int i = to; i < len; ++i) changed[static_cast<size_t>(i)] = '7';
    const Scan c = ScanRange(changed, from, to, mask);
    Require(c.form == s.form && (s.form == 0 || (c.start == s.start && c.end == s.end &&
                                                  c.month == s.month && c.day == s.day &&
                                                  c.year == s.year)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
  const int len = static_cast<int>(text.size());
  const int from = data[0] % (len + 3) - 1;
  const int to = data[1] % (len + 3) - 1;
  CheckScan(text, from, to, data[2] & 7);
  CheckScan(text, 1, len, data[2] & 7);

  int start = 0, end = 0, month = 0, day = 0, year = 0;
  if (ScanDate(text, start, end, month, day, year, data[2] & 7)) Require(start >= 1 && end <= len + 1);
  for (int p = 0; p <= len + 1; ++p) {
    int pos = p;
    const int m = MatchMonthName(text, pos);
    Require(m >= 0 && m <= 12);
    Require(p < 1 || p > len ? pos == p && m == 0 : pos > p && pos <= len + 1);
  }

  double value = -1;
  if (ParseScaledAmount(text, value)) Require(value > 0);
  else Require(value == 0);
  if (ParseNumberOrRangeStart(text, value)) Require(value > 0);
  value = -1;
  if (ParseLikelihoodFraction(text, value)) Require(value >= 0 && value <= 1);
  else Require(value == -1);
  value = 1e300;
  if (ParseDateText(text, value)) Require(value >= -693593 && value <= 2958465 && value == std::floor(value));
  else Require(value == 1e300);
  bool answer = false;
  ParseYesNo(text, answer);
  if (TryDecimalTextToFloat(text, value)) Require(!std::isnan(value));
  DecimalTextToIntDef(text, 0);
  return 0;
}
