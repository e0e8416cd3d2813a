/*
 * Classifies each word of the names pass: the name parts it can be, its first- and last-name
 * frequencies, and its ordinary-word, place, date, direction and street flags. ClassifyNameEntry
 * picks the route. A hyphenated word is classified from its halves, a particle compound from its
 * last word, and anything else as a plain word through the fixed word tests and then the parser's
 * name lookup. A route that takes the word resets the record first, so a word that fails a later
 * test ends unclassified. ApplyForcedNameWords runs over the finished list and overrides a few
 * built-in words.
 */
#include "capture/parser/extractor/ixoNameWords.h"

#include <algorithm>
#include <cstdint>

#include "components/lexicons/zanPersonNameWords.h"
#include "components/lexicons/zanSmallWordTests.h"
#include "components/lexicons/zanStreetSuffixes.h"
#include "components/lexicons/zanSurnameParticles.h"
#include "capture/parser/ForcedNameWords.lex.h"
#include "capture/parser/extractor/ixoParser.h"
#include "capture/parser/titles/zanHtmlTextUtils.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/kvrWordMatcher.h"

namespace {

// A given name whose place flags the database carries for a town or station of that name; the
// word is far more often the person's.
constexpr std::string_view kGivenNameNotAPlace = "Casey";

// First letter capital, every later letter small (A-Z and a-z only).
std::string ProperCaseWord(std::string_view Word) {
  std::string p(Word);
  for (size_t i = 0; i < p.size(); ++i)
    p[i] = static_cast<char>(i == 0 ? UpperAsciiChar(static_cast<unsigned char>(p[i]))
                                    : LowerAsciiChar(static_cast<unsigned char>(p[i])));
  return p;
}

// Everything but IsSuffix and IsProperCase (and the fields of the names pass) back to the
// values of an unclassified word.
void ResetClasses(TixoNameDetails& d) {
  // A WordScore of -1 means no fixed score; only suffixes, credentials and prefixes get one below.
  d.WordScore = -1;
  d.FirstFrequency = 0;
  d.LastFrequency = 0;
  d.IsPrefix = d.IsFirst = d.IsLast = d.IsCredential = false;
  d.IsOrdinaryWord = d.IsArea = d.IsCountryArea = d.IsCityArea = d.AreaFlag8 = false;
  d.IsDateWord = d.IsDirection = d.IsStreetWord = false;
}

}  // namespace

int NameFrequencyValue(int Class) {
  // Classes up to 32 are frequencies as they stand; higher classes are powers of two, so class 40
  // gives 1 << 7 = 128 and every class from 63 on gives 1 << 30.
  if (Class <= 32) return Class;
  if (Class == 33) return 1;
  return 1 << std::min(Class - 33, 30);
}

void ClassifyNameWord(const TixoParser& Parser, std::string_view Word, TixoNameDetails& Details) {
  TixoNameDetails& d = Details;
  ResetClasses(d);
  // A word of one character keeps the reset record, so an initial gets no name part here.
  if (Word.size() <= 1) return;
  d.IsProperCase = IsProperCaseName(Word);
  const std::string p = ProperCaseWord(Word);
  d.IsPrefix = IsNamePrefixWord(p);
  d.IsCredential = IsNameCredentialWord(p);
  d.IsSuffix = IsNameSuffixWord(p);
  // The suffix test comes first, so a word that is also a credential or prefix still scores 50.
  if (d.IsSuffix) d.WordScore = 50;
  else if (d.IsCredential || d.IsPrefix) d.WordScore = 100;
  // Fixed words are not looked up.
  if (d.IsSuffix || d.IsCredential || d.IsPrefix) return;
  const std::string l = LowerCase(Word);
  d.IsDateWord = IsDateOrTimeWord(l);
  d.IsStreetWord = IsStreetSuffix(l);
  d.IsDirection = IsCompassDirection(l);
  std::int16_t a = 0, b = 0;
  std::uint8_t c = 0, dd = 0;
  // When the database does not know the word, both frequencies stay 0. Date, direction and street
  // words are then not marked ordinary, since that step follows only a successful lookup.
  if (!Parser.LookupName(l, a, b, c, dd)) return;
  d.FirstFrequency = NameFrequencyValue(c);
  d.LastFrequency = NameFrequencyValue(dd);
  d.IsFirst = d.FirstFrequency > 0;
  d.IsLast = d.LastFrequency > 0;
  d.IsOrdinaryWord = a > 0;
  // Only the first five letters are compared, so every word beginning with them loses IsArea,
  // while the area bits below still come from b.
  d.IsArea = b > 0 && std::string_view(p).substr(0, 5) != kGivenNameNotAPlace;
  d.IsCountryArea = (b & 16) != 0;
  d.IsCityArea = (b & 4) != 0;
  d.AreaFlag8 = (b & 8) != 0;
  if (d.IsDateWord || d.IsDirection || d.IsStreetWord) d.IsOrdinaryWord = true;
}

bool ClassifyHyphenatedNameWord(const TixoParser& Parser, std::string_view Word, TixoNameDetails& Details) {
  const size_t h = Word.find('-');
  // Only the first hyphen decides; a leading or trailing hyphen is no compound and falls through
  // to the other routes.
  if (h == std::string_view::npos || h == 0 || h + 1 == Word.size()) return false;
  const std::string left = Trim(Word.substr(0, h));
  const std::string right = Trim(Word.substr(h + 1));
  TixoNameDetails& d = Details;
  ResetClasses(d);
  if (left.empty() || right.empty()) return true;
  TixoNameDetails l, r;
  ClassifyNameWord(Parser, left, l);
  // Returning true leaves the reset record, so a compound with an unknown half gets no classes and
  // the plain route is not tried.
  if (l.FirstFrequency + l.LastFrequency < 1) return true;
  ClassifyNameWord(Parser, right, r);
  if (r.FirstFrequency + r.LastFrequency < 1) return true;
  // A double surname.
  d.LastFrequency = (l.LastFrequency + r.LastFrequency) / 2;
  d.WordScore = (l.WordScore + r.WordScore) / 2;
  d.FirstFrequency = 0;
  d.IsFirst = d.IsCredential = d.IsSuffix = false;
  d.IsPrefix = l.IsPrefix || r.IsPrefix;
  d.IsLast = l.IsLast || r.IsLast;
  d.IsOrdinaryWord = l.IsOrdinaryWord || r.IsOrdinaryWord;
  d.IsArea = l.IsArea || r.IsArea;
  d.IsCountryArea = l.IsCountryArea || r.IsCountryArea;
  d.IsCityArea = l.IsCityArea || r.IsCityArea;
  d.AreaFlag8 = l.AreaFlag8 || r.AreaFlag8;
  d.IsProperCase = l.IsProperCase || r.IsProperCase;
  d.IsDateWord = l.IsDateWord || r.IsDateWord;
  d.IsDirection = l.IsDirection || r.IsDirection;
  d.IsStreetWord = l.IsStreetWord || r.IsStreetWord;
  return true;
}

bool ClassifyParticleNameWord(const TixoParser& Parser, std::string_view Word, TixoNameDetails& Details) {
  const size_t first = Word.find(' ');
  if (first == std::string_view::npos || first == 0 || first + 1 == Word.size()) return false;
  // The split is at the last space, so "van der Berg" gives "van der" as the text to match as a
  // particle and "Berg" as the word.
  const size_t last = Word.rfind(' ');
  const std::string left = Trim(Word.substr(0, last));
  const std::string right = Trim(Word.substr(last + 1));
  TixoNameDetails& d = Details;
  ResetClasses(d);
  if (left.empty() || right.empty() || !MatchSurnameParticle(left)) return true;
  ClassifyNameWord(Parser, right, d);
  // Clearing these leaves last name as the only possible part; the looked-up frequencies and side
  // flags stay.
  d.IsPrefix = d.IsFirst = d.IsCredential = d.IsSuffix = false;
  return true;
}

void ClassifyNameEntry(const TixoParser& Parser, TixoNameWord& Entry) {
  if (!ClassifyHyphenatedNameWord(Parser, Entry.Text, Entry.Details) &&
      !ClassifyParticleNameWord(Parser, Entry.Text, Entry.Details))
    ClassifyNameWord(Parser, Entry.Text, Entry.Details);
  // The minimum of 1 keeps the frequency nonzero when the database does not know the word.
  if (Entry.SignatureSurname) {
    Entry.Details.IsLast = true;
    Entry.Details.LastFrequency = std::max(Entry.Details.LastFrequency, 1);
  }
}

int MatchForcedNameWord(std::string_view Text, int& Pos) {
  int p = Pos;
  const int code = WordMatchForward(ForcedNameWords, Text, p, IsLetterOrDigit);
  if (code > 0) Pos = p;
  return code;
}

void ClearNameWordSideFlags(TixoNameDetails& d) {
  d.IsOrdinaryWord = d.IsArea = d.IsCountryArea = d.IsCityArea = d.AreaFlag8 = false;
  d.IsDateWord = d.IsDirection = d.IsStreetWord = d.IsUSState = false;
  d.IsCommon100 = d.IsCommon1000 = false;
}

void ApplyForcedNameWords(TixoNameWordList& Words) {
  for (TixoNameWord& w : Words) {
    const std::string l = LowerCase(w.Text);
    if (l.empty()) continue;
    int pos = 1;
    TixoNameDetails& d = w.Details;
    switch (MatchForcedNameWord(l, pos)) {
      case 1:
        d.IsFirst = true;
        d.FirstFrequency = std::max(d.FirstFrequency, 1);
        // A forced word keeps its other name parts but loses every side flag, including the state
        // and common-word flags that ResetClasses never touches.
        ClearNameWordSideFlags(d);
        break;
      case 2:
        d.IsLast = true;
        d.LastFrequency = std::max(d.LastFrequency, 1);
        ClearNameWordSideFlags(d);
        break;
      default: break;
    }
  }
}
