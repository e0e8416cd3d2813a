// Feeds random texts and positions to every form of the word matcher and checks what the
// contract promises whatever the input: nothing outside the text is read (the sanitizers
// watch that), a position inside the text always moves, a hit lands inside the text, and
// the length and whole-text forms agree with the position forms.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "components/base/FuzzFoldedWords.lex.h"
#include "components/base/FuzzWords.lex.h"
#include "components/base/text/kvrScannerWordChars.h"
#include "components/base/text/kvrWordMatcher.h"
#include "testing/fuzz/FuzzRequire.h"

namespace {

using fuzzsupport::Require;

void Exercise(const TWordTrie& forward, const TWordTrie& backward, std::string_view text, int start,
              TCharTest w, unsigned rules) {
  const int len = static_cast<int>(text.size());
  int pos = start;
  int code = WordMatchForward(forward, text, pos, w, rules);
  if (start < 1 || start > len) {
    Require(code == 0 && pos == start);
  } else {
    Require(pos > start && pos <= len + 1);
    const int length = WordMatchLength(forward, text, start);
    if (code != 0) {
      Require(pos - start <= length);
      Require(WordMatchWhole(forward, text.substr(start - 1, pos - start)) == code);
    }
  }
  pos = start;
  code = WordMatchBackward(backward, text, pos, w, rules);
  const int p = start > len ? len : start;
  if (p < 1) {
    Require(code == 0 && pos == start);
  } else if (code != 0) {
    Require(pos >= 0 && pos < p);
    Require(WordMatchWhole(forward, text.substr(pos, p - pos)) == code);
  } else {
    Require(pos < start);
    Require((rules & wmMissFromGivenPos) != 0 || pos < p);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const unsigned rules = data[0] & 3;
  const TCharTest w = (data[0] & 4) ? IsScannerWordChar : IsLetterOrDigit;
  const int start = static_cast<int>(static_cast<int8_t>(data[1])) + (data[2] & 0x80 ? static_cast<int>(size) : 0);
  const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
  Exercise(FuzzWords, FuzzWordsBackward, text, start, w, rules);
  Exercise(FuzzFoldedWords, FuzzFoldedWordsBackward, text, start, w, rules);
  // Every position of the text once, as a scanning caller would.
  for (int i = 1; i <= static_cast<int>(text.size()) + 1; ++i) {
    int pos = i;
    WordMatchForward(FuzzWords, text, pos, w, rules);
    pos = i;
    WordMatchBackward(FuzzWordsBackward, text, pos, w, rules);
  }
  return 0;
}
