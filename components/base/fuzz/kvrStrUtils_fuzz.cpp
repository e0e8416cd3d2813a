// Feeds random text, positions, limits and counts to the position-taking string routines, so
// that the sanitizers see any read outside a text. The text lives in a heap block of exactly
// its size; a few invariants that must hold for every input are checked as well.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/zanPhoneTypes.h"
#include "testing/fuzz/FuzzRequire.h"

namespace {

// Mostly small values around the text, sometimes the extremes.
int PickInt(uint8_t b) {
  static const int extremes[] = {INT_MIN, INT_MIN + 1, -1000000, -1, 0, 1, 1000000,
                                 INT_MAX - 1, INT_MAX, INT_MAX / 2, INT_MIN / 2, -2,
                                 2, 600, -600, 513};
  return b < 0xF0 ? static_cast<int>(b) - 0x40 : extremes[b - 0xF0];
}

using fuzzsupport::Require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  const int a = PickInt(data[0]), b = PickInt(data[1]), c = PickInt(data[2]);
  const int flags = data[3] & 31;
  const char ch = static_cast<char>(data[4]), esc = static_cast<char>(data[5]);
  const size_t rest = size - 7;
  const size_t subLen = std::min<size_t>(data[6] % 8, rest);

  // Exact-size heap copies: one byte past either is outside the allocation.
  std::unique_ptr<char[]> subBuf(new char[subLen ? subLen : 1]);
  std::unique_ptr<char[]> textBuf(new char[rest - subLen ? rest - subLen : 1]);
  std::memcpy(subBuf.get(), data + 7, subLen);
  std::memcpy(textBuf.get(), data + 7 + subLen, rest - subLen);
  const std::string_view sub(subBuf.get(), subLen);
  const std::string_view s(textBuf.get(), rest - subLen);
  const long long n = static_cast<long long>(s.size());

  // Searches: a hit must lie inside the text and hold sub.
  auto hit = [&](int p) {
    if (p == 0) return;
    Require(p >= 1 && p + static_cast<long long>(sub.size()) - 1 <= n);
    Require(s.substr(static_cast<size_t>(p - 1), sub.size()) == sub ||
            SameText(s.substr(static_cast<size_t>(p - 1), sub.size()), sub));
  };
  hit(Pos(sub, s, a));
  hit(LastPosUpTo(sub, s, a));
  hit(FindTextOpt(sub, s, flags & 15, a, b));
  hit(PosWholeWord(sub, s, a));
  hit(PosInRange(sub, s, a, b));
  hit(PosOutsideRange(sub, s, a, b));
  int start = 0, len = 0;
  FindBetweenMarkers(sub, std::string_view(&esc, 1), s, start, len, a);

  // Skippers.
  TCharTest tests[] = {IsNotLetter, IsBlankChar, IsLetterOrDigit, IsDigitChar};
  const TCharTest test = tests[data[3] >> 6];
  int p;
  p = a; SkipBlanks(s, p);
  p = a; SkipBlanksForward(s, p, b);
  p = a; SkipBlanksBackward(s, p, b);
  p = a; SkipWordCharsForward(s, p, b);
  p = a; SkipWordCharsBackward(s, p, b);
  p = a; SkipNonWordCharsForward(s, p, b);
  p = a; SkipCharsWhile(s, p, test);
  p = a; SkipCharsWhileForward(s, p, test, b);
  p = a; SkipCharsWhileBackward(s, p, test, b);
  p = a; SkipToLineEnd(s, p, b);
  p = a; SkipToNextLine(s, p, b);

  // Runs and shapes: a run found lies inside the text.
  auto run = [&](bool ok) {
    if (ok) Require(start >= 1 && len >= 1 && start + static_cast<long long>(len) - 1 <= n);
  };
  run(FindWordRun(test, s, a, start, len, b));
  run(FindAlnumRun(s, a, start, len, b));
  run(FindAlnumRunBackward(s, a, start, len, b));
  int endPos;
  ClassifyWordShapeAt(s, a, endPos);
  MatchCharsAt3(s, a, ch, esc, 'a');
  MatchCharsAt5(s, a, ch, esc, 'a', 'b', 'c');
  MatchCharsAt6(s, a, ch, esc, 'a', 'b', 'c', 'd');
  MatchCharsAt7(s, a, ch, esc, 'a', 'b', 'c', 'd', 'e');
  MatchCharsAt8(s, a, ch, esc, 'a', 'b', 'c', 'd', 'e', 'f');
  MatchCharsAt7IgnoreCase(s, a, ch, esc, 'a', 'b', 'c', 'd', 'e');

  // Quoting: what QuoteString writes, ExtractQuotedAt reads back whole.
  std::string value;
  p = a;
  ExtractQuotedAt(s, p, value, ch);
  const std::string quoted = QuoteString(s, ch);
  p = 1;
  Require(ExtractQuotedAt(quoted, p, value, ch) && value == s &&
          p == static_cast<int>(quoted.size()) + 1);
  Require(URLDecode(s).size() <= s.size());
  URLDecode(URLEncode(s));
  EscapeChars(s, ch, esc);
  EscapeMatchingChars(s, test, esc);

  // Splitting and the Delphi helpers that take positions and counts.
  std::vector<std::string> list = SplitToList(s, ch, flags);
  JoinStrings(list, sub, flags & 15);
  std::string left, right;
  SplitAtFirst(s, ch, left, right, flags);
  CopyBefore(s, a);
  CopyAfter(s, a);
  Require(Copy(s, a, b).size() <= s.size());
  std::string t(s);
  Delete(t, a, b);
  Insert(sub, t, c);
  SetStrLength(std::min(c, 4096), t);
  CompareVersions(s, sub);
  StrToIntDef(s, 0);
  PhoneTypeFromText(s);
  return 0;
}
