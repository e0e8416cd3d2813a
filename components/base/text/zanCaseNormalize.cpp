#include "components/base/text/zanCaseNormalize.h"

#include "components/base/FixedCaseWords.lex.h"
#include "components/base/MinorWords.lex.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/kvrWordMatcher.h"

namespace {

// Codes of the fixed-case vocabulary.
constexpr int fcAcronym = 1;
constexpr int fcAcronymPlain = 2;
constexpr int fcMinorWord = 3;

inline unsigned char At(std::string_view s, int pos) {
  return static_cast<unsigned char>(s[static_cast<size_t>(pos - 1)]);
}

inline bool IsSpaceOrTab(unsigned char c) { return c == ' ' || c == '\t'; }

// The rewrites run over the text as given. Their word lists are folded lists, so the matchers
// see the text as if lower-cased without a lower-cased copy being made, and "as in the
// lower-cased text" is LowerAsciiChar of the byte.
template <class Rewrite>
std::string RewriteWords(std::string_view text, Rewrite rewrite) {
  const int len = static_cast<int>(text.size());
  std::string out;
  out.reserve(text.size());  // no rewrite lengthens the text
  bool seenWord = false;
  int pos = 1;
  while (pos <= len) {
    if (IsSpaceOrTab(At(text, pos))) {
      SkipBlanks(text, pos);
      if (!out.empty()) out += ' ';
      continue;
    }
    rewrite(out, pos, seenWord);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool IsApostropheLike(unsigned char c) { return c == '\'' || c == '`' || c == 0x91 || c == 0x92; }

}  // namespace

int MatchFixedCaseWord(std::string_view text, int& pos) {
  return WordMatchForward(FixedCaseWords, text, pos, IsLetterOrDigit);
}

int MatchMinorWord(std::string_view text, int& pos) {
  return WordMatchForward(MinorWords, text, pos, IsLetterOrDigit);
}

std::string NormalizeWordCase(std::string_view text) {
  const int len = static_cast<int>(text.size());
  return RewriteWords(text, [&](std::string& out, int& pos, bool& seenWord) {
    const int start = pos;
    int code = MatchFixedCaseWord(text, pos);
    // A minor word that opens the text is written like any other word.
    if (code == fcMinorWord && !seenWord) code = 0;
    if (code == fcAcronym || code == fcAcronymPlain) {
      // Letters only: "v.p." gives "VP", "c e o" "CEO", "p/a" "PA".
      for (int i = start; i < pos; ++i)
        if (IsLetter(At(text, i))) out += static_cast<char>(UpperAsciiChar(At(text, i)));
      seenWord = true;
    } else if (code == fcMinorWord) {
      // Small letters inside the text; the last word of the text is capitalised.
      const bool last = pos > len;
      for (int i = start; i < pos; ++i) {
        const unsigned char c = At(text, i);
        out += static_cast<char>(last && i == start ? UpperAsciiChar(c) : LowerAsciiChar(c));
      }
      seenWord = true;
    } else {
      // The capital goes on the first letter of the span, not its first character ("3Rd").
      bool capitalised = false;
      for (int i = start; i < pos; ++i) {
        const unsigned char c = At(text, i);
        if (!IsLetter(c)) {
          out += static_cast<char>(c);
        } else if (!capitalised) {
          out += static_cast<char>(UpperAsciiChar(c));
          capitalised = true;
        } else {
          out += static_cast<char>(LowerAsciiChar(c));
        }
      }
      if (capitalised) seenWord = true;
    }
  });
}

std::string ProperCaseWords(std::string_view text) {
  return RewriteWords(text, [&](std::string& out, int& pos, bool& seenWord) {
    int start = pos;
    const bool particle = MatchMinorWord(text, pos) == 1;
    if (!(particle && seenWord) && IsLetter(At(text, start))) {
      out += static_cast<char>(UpperAsciiChar(At(text, start)));
      ++start;
      seenWord = true;
    }
    for (int i = start; i < pos; ++i) out += static_cast<char>(LowerAsciiChar(At(text, i)));
  });
}

std::string ProperCaseNameWord(std::string_view part) {
  std::string r(part);
  const size_t n = r.size();
  if (n == 0) return r;
  auto upper = [&](size_t i) { r[i] = static_cast<char>(UpperAsciiChar(static_cast<unsigned char>(r[i]))); };
  auto lower = [&](size_t i) { r[i] = static_cast<char>(LowerAsciiChar(static_cast<unsigned char>(r[i]))); };
  upper(0);
  size_t start = 1;  // 0-based from here on
  if (n >= 4) {
    // Both tests read the part as it was passed in.
    if (part[0] == 'D' && (part[1] == 'i' || part[1] == 'e' || part[1] == 'u') &&
        UpperChars[static_cast<unsigned char>(part[2])]) {
      start = 3;  // DeVito, DiMarco, DuBois keep their inner capital
    } else if ((part[0] == 'D' || part[0] == 'O') && IsApostropheLike(static_cast<unsigned char>(part[1]))) {
      r[1] = '\'';
      upper(2);
      start = 3;
    }
  }
  for (size_t i = start; i < n; ++i) {
    const char before = r[i - 1];
    if (before == '-' || before == ' ' || before == '(' || before == '.')
      upper(i);
    else
      lower(i);
  }
  if (n > 3 && r[0] == 'M' && r[1] == 'c') upper(2);
  return r;
}

std::string ProperCaseNamePrefix(std::string_view part) { return ProperCaseNameWord(part); }
std::string ProperCaseFirstName(std::string_view part) { return ProperCaseNameWord(part); }
std::string ProperCaseMiddleName(std::string_view part) { return ProperCaseNameWord(part); }
std::string ProperCaseLastName(std::string_view part) { return ProperCaseNameWord(part); }

std::string ProperCaseNameSuffix(std::string_view part) {
  std::string u = UpperCase(part);
  if (u == "I" || u == "II" || u == "III" || u == "IV") return u;
  std::string r(part);
  if (u.size() >= 2 && u[0] == 'S' && u[1] == 'R') {
    r[0] = 'S';
    r[1] = 'r';
  } else if (u.size() >= 2 && u[0] == 'J' && u[1] == 'R') {
    r[0] = 'J';
    r[1] = 'r';
  }
  return r;
}
