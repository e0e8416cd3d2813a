/*
 * Small 1-based scanners used by the extractor's passes. Each function works only on the text it
 * is given and writes its results to out-parameters, with no state shared between calls. The
 * e-mail scanner can be resumed: the caller passes Pos back in to continue after the last address,
 * and its HTML tag skipping follows the parser's QuickEmailsParsing flag. Web addresses are found
 * by a prefix state machine that then runs to the first byte that cannot belong to an address. The
 * year tests read a leading number and check it against two ranges.
 */
#include "capture/parser/extractor/ixoFieldScanners.h"

#include "capture/parser/extractor/ixoParser.h"
#include "components/records/zanPhoneFormat.h"
#include "components/base/text/kvrStrUtils.h"
#include "platform/classes.h"

namespace {

// ASCII only: bytes of 128 and above are never letters, digits or address characters in any of
// these tests.
bool IsLetterByte(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigitByte(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsEmailByte(unsigned char c) {
  return IsLetterByte(c) || IsDigitByte(c) || c == '-' || c == '.' || c == '^' || c == '_' || c == '~';
}
bool IsDomainByte(unsigned char c) { return IsLetterByte(c) || IsDigitByte(c) || c == '-' || c == '.'; }

bool IsUrlByte(unsigned char c) {
  if (IsLetterByte(c) || IsDigitByte(c)) return true;
  switch (c) {
    case '~': case '!': case '#': case '%': case '&': case '-': case '_': case '+': case '=': case '\\':
    case '|': case ':': case '/': case '.':
      return true;
    default:
      return false;
  }
}

}  // namespace

int PhoneKindOfPhoneType(int PhoneType) {
  switch (PhoneType) {
    case 1: return pkFax;
    case 2: return pkCell;
    case 4: return pkPager;
    case 5: return pkVoiceMail;
    case 6: return pkHome;
    default: return pkWork;  // default (0), work (3) and anything else
  }
}

// The parts are joined before filtering, so the '=' survives while spaces, hyphens and letters of
// either part are dropped; an empty extension still leaves the trailing '='.
void FormatPhoneEntry(std::string_view PhoneText, std::string& Entry) {
  std::string number, extension;
  SplitPhoneExtension(PhoneText, number, extension);
  const std::string joined = number + "=" + extension;
  Entry.clear();
  for (char c : joined)
    if (IsDigitByte(static_cast<unsigned char>(c)) || c == '=') Entry += c;
}

// At most three digits are read: "&#65;" gives 'A' and takes the ';' with it, while "&#1234" gives
// the character of value 123 followed by a literal '4'.
void DecodeNumericCharRefs(std::string_view Text, std::string& Result) {
  Result.clear();
  Result.reserve(Text.size());
  const size_t n = Text.size();
  size_t i = 0;
  while (i < n) {
    if (Text[i] != '&' || i + 1 >= n || Text[i + 1] != '#') {
      Result += Text[i++];
      continue;
    }
    size_t j = i + 2;
    int value = 0, digits = 0;
    while (digits < 3 && j < n && IsDigitByte(static_cast<unsigned char>(Text[j]))) {
      value = value * 10 + (Text[j++] - '0');
      ++digits;
    }
    // When the value is out of range, as with "&#0;", the "&#" and its digits are consumed and
    // nothing is written; the ';' is not consumed, so it is copied on the next turn.
    if (digits > 0 && value >= 1 && value <= 254) {
      Result += static_cast<char>(value);
      if (j < n && Text[j] == ';') ++j;
    }
    i = j;
  }
}

void FindNextEmail(const TixoParser& Parser, std::string_view Text, int& Start, int& Pos, std::string& Address) {
  Address.clear();
  const int n = static_cast<int>(Text.size());
  // The character at p; position n + 1 reads as the end of the text (no character).
  auto at = [&](int p) -> unsigned char { return p >= 1 && p <= n ? static_cast<unsigned char>(Text[p - 1]) : 0; };
  std::string local, domain;
  int state = 0;
  bool seenAt = false, inTag = false;
  int dots = 0;
  // Keeps the read-back over the local part from moving before the caller's starting Pos.
  int lastStart = Pos - 1;
  // Runs to n + 1 so that the zero read past the end can close an address that reaches the end of
  // the text.
  while (Pos <= n + 1) {
    const unsigned char c = at(Pos);
    // State 5 is exempt so that a '<' right after a complete address ends the address instead of
    // opening a tag.
    if (Parser.QuickEmailsParsing && state != 5) {
      if (inTag) {
        if (c == '>') inTag = false;
        ++Pos;
        continue;
      }
      if (c == '<' && Pos < n && at(Pos + 1) != 'a' && at(Pos + 1) != 'A') {
        inTag = true;
        ++Pos;
        state = 0;
        Start = Pos;
        continue;
      }
    }
    if (!seenAt) {
      if (c != '@') {
        ++Pos;
        continue;
      }
      // The first '@': read back over the local part that may stand before it.
      seenAt = true;
      for (int k = 0; k < 40 && Pos > 1 && IsEmailByte(at(Pos - 1)); ++k) --Pos;
      if (Pos <= lastStart) Pos = lastStart + 1;
      lastStart = Pos;
      continue;
    }
    switch (state) {
      case 0:
        if (IsLetterByte(c)) {
          local.assign(1, static_cast<char>(c));
          Start = Pos;
          state = 1;
        }
        break;
      case 1:
        if (IsEmailByte(c)) {
          local += static_cast<char>(c);
        } else if (c == '@' && at(Pos - 1) != '.') {
          domain.clear();
          dots = 0;
          state = 2;
        } else {
          state = 0;
        }
        break;
      case 2:
        if (IsDomainByte(c) && c != '.') {
          domain += static_cast<char>(c);
          state = 3;
        } else {
          state = 0;
        }
        break;
      case 3:
        if (IsDomainByte(c)) {
          domain += static_cast<char>(c);
          if (c == '.') state = 4;
        } else {
          state = 0;
        }
        break;
      case 4: {
        const int seen = dots++;
        if (c == '.') {
          state = 0;
        } else if (IsDomainByte(c)) {
          domain += static_cast<char>(c);
          state = 5;
        } else if (seen > 0) {
          // A character that ends the address after a full stop: read it again as the end.
          state = 5;
          continue;
        } else {
          state = 0;
        }
        break;
      }
      case 5:
        if (IsDomainByte(c)) {
          domain += static_cast<char>(c);
          if (c == '.') state = 4;
          break;
        }
        if (at(Pos - 1) == '.' && !domain.empty()) domain.pop_back();
        Address = local + "@" + domain;
        return;
    }
    ++Pos;
  }
}

// start is reset at every character read in state 0, so it is the position of the 'h' or 'w' that
// began the prefix; a mismatched character returns to state 0 and is not read again as a new
// start.
void FindUrls(std::string_view Text, TStringList& List) {
  int state = 0, start = 0;
  const int n = static_cast<int>(Text.size());
  for (int i = 1; i <= n; ++i) {
    const unsigned char c = static_cast<unsigned char>(Text[i - 1]);
    const unsigned char lc = c >= 'A' && c <= 'Z' ? c + 32 : c;
    switch (state) {
      case 0:
        if (lc == 'h') state = 1;
        else if (lc == 'w') state = 11;
        start = i;
        break;
      case 1: state = lc == 't' ? 2 : 0; break;
      case 2: state = lc == 't' ? 3 : 0; break;
      case 3: state = lc == 'p' ? 4 : 0; break;
      case 4: state = c == ':' ? 6 : lc == 's' ? 5 : 0; break;
      case 5: state = c == ':' ? 6 : 0; break;
      case 6: state = c == '/' ? 7 : 0; break;
      case 7: state = c == '/' ? 100 : 0; break;
      case 11: state = lc == 'w' ? 12 : 0; break;
      case 12: state = lc == 'w' ? 13 : 0; break;
      case 13: state = c == '.' ? 100 : 0; break;
      case 100:
        if (IsUrlByte(c)) break;
        {
          // The address runs from start to the character before i, so the terminator is left out,
          // while a trailing '.' or ':' is kept because both are address bytes.
          const std::string address(Text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(i - start)));
          if (List.IndexOf(address) < 0) List.AddObject(address, ObjectFromInt(start));
        }
        state = 0;
        break;
    }
  }
}

bool IsPlausibleYear(std::string_view Text) {
  const int v = StrToIntDef(Text, 0);
  return (v >= 1 && v <= 99) || (v >= 1900 && v <= 2099);
}

// A space is appended so that the character after a number ending Text can be read; the check
// below then refuses that space as the terminator. "1999," gives true, while "1999" and "12345,"
// give false.
bool StartsWithPlausibleYear(std::string_view Text) {
  const std::string s = std::string(Text) + " ";
  const size_t n = s.size();
  size_t i = 0;
  while (i < 5 && i < n && (s[i] == ' ' || s[i] == '\t' || s[i] == ',' || s[i] == '-')) ++i;
  if (i >= 5 || i >= n || !IsDigitByte(static_cast<unsigned char>(s[i]))) return false;
  const size_t first = i;
  while (i < n && IsDigitByte(static_cast<unsigned char>(s[i]))) {
    if (i - first == 4) return false;  // a fifth digit
    ++i;
  }
  if (i >= n || IsLetterByte(static_cast<unsigned char>(s[i]))) return false;
  // The result is decided at the character after the one that ended the number.
  if (i + 1 >= n) return false;
  return IsPlausibleYear(std::string_view(s).substr(first, i - first));
}
