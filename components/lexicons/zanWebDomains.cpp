#include "components/lexicons/zanWebDomains.h"

#include "components/lexicons/TopLevelDomains.lex.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/kvrWordMatcher.h"

namespace {

bool IsLabelChar(unsigned char c) { return IsLetterOrDigit(c) || c == '-'; }

bool IsLineBreakOrBlank(unsigned char c) { return IsBlankChar(c) || IsLineEndChar(c); }

// Whether the top-level domain may end before position X. Beyond the limit, a blank, a
// separator of the path or port, or a line end always ends it. A comma, a closing bracket or
// a full stop that closes a sentence ends it too, so that "see www.example.com." finds the
// address; a full stop followed by a label character still belongs to the host name
// ("example.co.uk").
bool IsSuffixEnd(std::string_view Text, int X, int Limit) {
  if (X > Limit || X > static_cast<int>(Text.size())) return true;
  const unsigned char c = CharAt(Text, X);
  if (IsLineBreakOrBlank(c) || c == '/' || c == ':' || c == ',' || c == ')' || c == ']')
    return true;
  if (c != '.') return false;
  return X + 1 > Limit || !IsLabelChar(CharAt(Text, X + 1));
}

// The N characters at Pos, or nothing when they do not all lie in the text.
std::string_view Piece(std::string_view Text, int Pos, int N) {
  if (Pos < 1 || Pos - 1 + N > static_cast<int>(Text.size())) return {};
  return Text.substr(static_cast<size_t>(Pos - 1), static_cast<size_t>(N));
}

// Back over the label characters before E (inclusive); the position before the label.
int BackOverLabel(std::string_view Text, int E) {
  while (E >= 1 && IsLabelChar(CharAt(Text, E))) --E;
  return E;
}

// Past a colon and at most five digits at Pos, not beyond L.
void SkipPortNumber(std::string_view Text, int& Pos, int L) {
  if (Pos >= L || CharAt(Text, Pos) != ':') return;
  ++Pos;
  for (int n = 0; n < 5 && Pos <= L && IsDigitChar(CharAt(Text, Pos)); ++n) ++Pos;
}

}  // namespace

bool CharInString(unsigned char Ch, std::string_view S) {
  for (char c : S)
    if (static_cast<unsigned char>(c) == Ch) return true;
  return false;
}

bool IsUrlChar(unsigned char Ch) {
  return IsLetterOrDigit(Ch) || CharInString(Ch, "/~.%_+=?&-:#");
}

bool IsDomainSuffix(std::string_view Text, int Pos, int Limit, int& EndPos) {
  if (Pos + 1 > Limit) return false;
  for (int n = 2; n <= 4; ++n) {
    if (!IsSuffixEnd(Text, Pos + n, Limit)) continue;
    EndPos = Pos + n;
    return WordMatchWhole(TopLevelDomains, Piece(Text, Pos, n)) == n;
  }
  return false;
}

bool MatchHttpSchemeBefore(std::string_view Text, int Pos, int& SchemeStart, int Lower) {
  if (Pos - 6 < Lower) return false;
  if (CharAt(Text, Pos - 2) != ':' || CharAt(Text, Pos - 1) != '/' || CharAt(Text, Pos) != '/')
    return false;
  int P = Pos - 3;
  if (CharAt(Text, P) == 's') --P;
  if (P - 3 < Lower) return false;
  if (Piece(Text, P - 3, 4) != "http") return false;
  SchemeStart = P - 3;
  return true;
}

bool FindWebDomain(std::string_view Text, int& StartPos, int& EndPos, int FromPos, int Limit) {
  const int L = Limit == 0 ? static_cast<int>(Text.size()) : Limit;
  bool found = false;
  int q = FromPos;
  while (!found) {
    int D = q < 1 ? 1 : q;
    while (D <= L - 1 && CharAt(Text, D) != '.') ++D;
    if (D > L - 1 || L - D < 2) break;
    if (D > 1 && CharAt(Text, D - 1) != '.' && IsDomainSuffix(Text, D + 1, L, EndPos)) {
      int e = BackOverLabel(Text, D - 1);
      int S = 0;
      if (MatchHttpSchemeBefore(Text, e, S, FromPos)) {
        StartPos = S;
        found = true;
      } else {
        // More labels are needed, and a blank, '/', a line end or the start of the text
        // before the first.
        for (bool first = true; CharAt(Text, e) == '.' && (!first || e > 1); first = false) {
          e = BackOverLabel(Text, e - 1);
          const unsigned char c = CharAt(Text, e);
          if (e < 1 || IsLineBreakOrBlank(c) || c == '/') {
            StartPos = e + 1;
            found = true;
            break;
          }
          if (c != '.') break;
        }
      }
      if (found) {
        SkipPortNumber(Text, EndPos, L);
        // The path; a full stop is taken only with the URL character after it.
        while (EndPos <= L) {
          const unsigned char c = CharAt(Text, EndPos);
          if (c == '.') {
            if (EndPos + 1 <= L && IsUrlChar(CharAt(Text, EndPos + 1))) EndPos += 2;
            else break;
          } else if (IsUrlChar(c)) {
            ++EndPos;
          } else {
            break;
          }
        }
        break;
      }
    }
    q = D + 1;
    if (q > L) break;
  }
  int S = 0;
  if (found && MatchHttpSchemeBefore(Text, StartPos - 1, S, FromPos)) StartPos = S;
  return found;
}

bool SkipHttpScheme(std::string_view Text, int& Pos) {
  if (!MatchCharsAt7IgnoreCase(Text, Pos, 'h', 't', 't', 'p', ':', '/', '/')) return false;
  Pos += 7;
  return true;
}

bool ScanDomainLabel(std::string_view Text, int& Pos, int Limit) {
  int q = Pos;
  if (q < 1 || q > Limit || !IsLetterOrDigit(CharAt(Text, q))) return false;
  for (++q; q <= Limit; ++q) {
    const unsigned char c = CharAt(Text, q);
    if (IsLetterOrDigit(c)) continue;
    if (c == '-') {
      if (q + 1 > Limit || !IsLetterOrDigit(CharAt(Text, q + 1))) return false;
      ++q;
      continue;
    }
    if (c != '.') return false;
    Pos = q + 1;
    return true;
  }
  return false;
}

bool AllUrlCharsFrom(std::string_view Text, int& Pos, int Limit) {
  for (int i = Pos; i <= Limit; ++i)
    if (!IsUrlChar(CharAt(Text, i))) return false;
  Pos = Limit + 1;
  return true;
}

bool IsWebAddress(std::string_view Text, bool RequireScheme) {
  const int N = static_cast<int>(Text.size());
  if (N == 0) return false;
  int p = 1;
  SkipBlanks(Text, p);
  if (p > N) return false;
  const bool hasScheme = SkipHttpScheme(Text, p);
  if (RequireScheme && !hasScheme) return false;
  if (p >= N) return false;
  int labels = 0;
  while (p <= N && ScanDomainLabel(Text, p, N)) ++labels;
  int E = 0;
  if (p > N || labels == 0 || !IsDomainSuffix(Text, p, N, E)) return false;
  p = E;
  if (p > N) return hasScheme || labels >= 2;
  return CharAt(Text, p) == '/' && AllUrlCharsFrom(Text, p, N);
}
