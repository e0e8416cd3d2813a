// Feeds random texts, positions and limits to the state scans and checks what they promise
// whatever the input: nothing outside the text is read (the sanitizers watch that), nothing
// outside the region a limit gives changes the answer, a failed scan writes nothing, and a
// successful one moves its position the right way and stays in its region.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "components/base/StateForms.lex.h"
#include "components/base/text/kvrWordMatcher.h"
#include "components/base/text/zanContactStateScan.h"
#include "testing/fuzz/FuzzRequire.h"

namespace {

using fuzzsupport::Require;

const char* const kUntouched = "\x01untouched";

struct ScanResult {
  bool ok;
  int pos;
  std::string state, country;
};

ScanResult Forward(std::string_view text, int pos, int limit) {
  ScanResult r{false, pos, kUntouched, kUntouched};
  r.ok = ScanStateAndCountry(text, r.pos, limit, r.state, r.country);
  return r;
}

ScanResult Backward(std::string_view text, int pos, int limit) {
  ScanResult r{false, pos, kUntouched, kUntouched};
  r.ok = ScanStateAndCountryBackward(text, r.pos, limit, r.state, r.country);
  return r;
}

bool Same(const ScanResult& a, const ScanResult& b) {
  return a.ok == b.ok && a.pos == b.pos && a.state == b.state && a.country == b.country;
}

void CheckScans(const std::string& text, int pos, int limit) {
  const int len = static_cast<int>(text.size());

  // Forward: the region is the text up to limit.
  const ScanResult f = Forward(text, pos, limit);
  if (!f.ok) {
    Require(f.pos == pos && f.state == kUntouched && f.country == kUntouched);
  } else {
    Require(f.pos > pos && f.pos <= limit + 1 && f.pos <= len + 1);
    Require(!f.state.empty() && (f.country == "USA" || f.country == "Canada" || f.country == "Mexico"));
  }
  if (limit >= 0 && limit < len) {
    std::string changed = text;
    for (int i = limit; i < len; ++i) changed[static_cast<size_t>(i)] = 'Q';
    Require(Same(f, Forward(changed, pos, limit)));
  }
  int cpos = pos;
  const int row = ScanCountryAfterComma(text, cpos, limit);
  Require(row == 0 ? cpos == pos : row >= srFirstCountry && row <= StateTableCount && cpos > pos &&
                                       cpos <= limit + 1 && cpos <= len + 1);
  std::string code = kUntouched;
  int npos = pos;
  Require(ScanCountryNameAfterComma(text, npos, limit, code) == (row != 0) && npos == cpos);
  Require(row == 0 ? code == kUntouched : code == StateCodeByIndex(row));

  // Backward: the region is the text after limit.
  const ScanResult b = Backward(text, pos, limit);
  if (!b.ok) {
    Require(b.pos == pos && b.state == kUntouched && b.country == kUntouched);
  } else {
    Require(b.pos < pos && b.pos >= limit && b.pos >= 0 && b.pos < len);
    Require(b.country == "USA" || b.country == "Canada" || b.country == "Mexico");
    Require(!b.state.empty() || b.country == "Mexico");
  }
  if (limit > 0 && limit <= len) {
    std::string changed = text;
    for (int i = 0; i < limit; ++i) changed[static_cast<size_t>(i)] = 'Q';
    Require(Same(b, Backward(changed, pos, limit)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
  const int len = static_cast<int>(text.size());
  // Positions and limits mostly inside the text, sometimes just outside it or far off.
  auto pick = [len](uint8_t a, uint8_t b) {
    const int v = static_cast<int>(a) | static_cast<int>(b & 0x0F) << 8;
    switch (b >> 6) {
      case 0: return v % (len + 3) - 1;
      case 1: return len + 1 - v % 4;
      case 2: return -(v % 5);
      default: return v * 997;
    }
  };
  const int pos = pick(data[0], data[1]);
  const int limit = pick(data[2], data[3]);
  CheckScans(text, pos, limit);
  CheckScans(text, pos, len + 1);
  CheckScans(text, pos, 0);

  // The matchers from every position, as a scanning caller uses them.
  for (int i = 0; i <= len + 1; ++i) {
    int p = i;
    const int row = MatchStateName(text, p);
    if (i < 1 || i > len) {
      Require(row == 0 && p == i);
    } else {
      Require(p > i && p <= len + 1);
      if (row != 0) Require(WordMatchWhole(StateForms, std::string_view(text).substr(i - 1, p - i)) == row);
    }
    p = i;
    const int province = MatchStateProvince(text, p, data[0] & 1, data[0] & 2, data[0] & 4);
    Require(province >= 0 && province < srFirstCountry);
  }
  std::string value = kUntouched;
  if (!ConvertStateText(text, data[1] & 1, value)) Require(value == kUntouched);
  return 0;
}
