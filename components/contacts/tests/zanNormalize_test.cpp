#include "components/contacts/zanNormalize.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "capture/records/ixoParserTypes.h"
#include "components/contacts/zanNormalizeScanners.h"
#include "components/contacts/zanNormalizeSettings.h"
#include "components/contacts/zanNormalizerConfig.h"

namespace {

// ---- Person name ----

struct TNameOptions {
  uint8_t Prefixes = 0;
  uint8_t Case = 0;
  uint8_t Suffixes = 0;
  uint8_t PeriodsPrefixes = 0;
  uint8_t Hyphens = 0;
  uint8_t PeriodsInitials = 0;
  uint8_t MiddleName = 0;
  uint8_t FirstName = 0;
};

void SetOptions(TNameNormalizer& n, const TNameOptions& o) {
  n.Prefixes = o.Prefixes;
  n.Case = o.Case;
  n.Suffixes = o.Suffixes;
  n.PeriodsPrefixes = o.PeriodsPrefixes;
  n.Hyphens = o.Hyphens;
  n.PeriodsInitials = o.PeriodsInitials;
  n.MiddleName = o.MiddleName;
  n.FirstName = o.FirstName;
}

// The six parts, as Pre|First|Middle|Last|Post|Ancestor.
struct TParts {
  const char* Pre;
  const char* First;
  const char* Middle;
  const char* Last;
  const char* Post;
  const char* Ancestor;
};

std::string Joined(const TixoParserName& n) {
  return n.Pre + "|" + n.First + "|" + n.Middle + "|" + n.Last + "|" + n.Post + "|" + n.Ancestor;
}

std::string NormalizeName(const TNameOptions& options, const TParts& parts) {
  TNameNormalizer normalizer;
  SetOptions(normalizer, options);
  TixoParserName name;
  name.Pre = parts.Pre;
  name.First = parts.First;
  name.Middle = parts.Middle;
  name.Last = parts.Last;
  name.Post = parts.Post;
  name.Ancestor = parts.Ancestor;
  normalizer.Normalize(name);
  return Joined(name);
}

struct TNameCase {
  TNameOptions Options;
  TParts Parts;
  const char* Expected;
};

// ---- City and state ----

std::string NormalizeCity(uint8_t caseChoice, uint8_t prefixes, uint8_t periods, std::string_view text) {
  TCityNormalizer city;
  city.Case = caseChoice;
  city.Prefixes = prefixes;
  city.Periods = periods;
  return city.Normalize(text);
}

std::string NormalizeState(uint8_t caseChoice, uint8_t format, std::string_view text) {
  TStateProvinceNormalizerSettings state;
  state.Case = caseChoice;
  state.Format = format;
  return state.Normalize(text);
}

struct TTextCase {
  uint8_t A;
  uint8_t B;
  uint8_t C;
  const char* Text;
  const char* Expected;
};

}  // namespace

TEST(NormalizeName, NoOptionsLeaveEveryPartAsItIs) {
  EXPECT_EQ(NormalizeName({}, {"dr", " JOHN ", "q", "smith-jones", "phd", "jr"}), "dr| JOHN |q|smith-jones|phd|jr");
}

TEST(NormalizeName, Rules) {
  const std::vector<TNameCase> cases = {
      {{.PeriodsInitials = ncAdd, .FirstName = ncConvertToInitial}, {"", "John", "", "Smith", "", ""}, "|J.||Smith||"},
      {{.FirstName = ncConvertToInitial}, {"", "", "", "Smith", "", ""}, "|||Smith||"},
      {{.PeriodsInitials = ncRemove}, {"", "J.R.", "Q.", "Smith", "", ""}, "|J R|Q|Smith||"},
      {{.PeriodsInitials = ncAdd}, {"", "Jo", "Q", "S", "", ""}, "|Jo|Q.|S||"},
      {{.MiddleName = ncRemove}, {"", "John", "Quincy", "Smith", "", ""}, "|John||Smith||"},
      {{.PeriodsInitials = ncAdd, .MiddleName = ncConvertToInitial}, {"", "John", "Quincy", "Smith", "", ""},
       "|John|Q.|Smith||"},
      {{.Prefixes = ncRemove, .Suffixes = ncRemove}, {"Dr", "John", "", "Smith", "PhD", "Jr"}, "|John||Smith||"},
      {{.Hyphens = ncRemove}, {"", "Mary-Ann", "", "Smith-Jones", "", ""}, "|Mary-Ann||Smith Jones||"},
      {{.Hyphens = ncRemove}, {"", "", "", "Smith - Jones-", "", ""}, "|||Smith Jones||"},
      // Periods after prefixes and suffixes: only the abbreviated words get one.
      {{.PeriodsPrefixes = ncAdd}, {"Dr", "", "", "", "PhD", "Jr"}, "Dr.||||PhD|Jr."},
      {{.PeriodsPrefixes = ncAdd}, {"Prof", "", "", "", "Sr", "III"}, "Prof||||Sr.|III"},
      {{.PeriodsPrefixes = ncAdd}, {"MRS", "", "", "", "Hon", ""}, "MRS.||||Hon.|"},
      {{.PeriodsPrefixes = ncAdd}, {"Dr.", "", "", "", "", ""}, "Dr.|||||"},
      // A generation word is no prefix.
      {{.PeriodsPrefixes = ncAdd}, {"Jr", "", "", "", "", ""}, "Jr|||||"},
      {{.PeriodsPrefixes = ncRemove}, {"Dr.", "", "", "", "Ph.D.", "Jr."}, "Dr||||Ph D|Jr"},
      // Case: every part, or each part by its own proper-case rule.
      {{.Case = ncUppercase}, {"dr", "john", "q", "smith", "phd", "jr"}, "DR|JOHN|Q|SMITH|PHD|JR"},
      {{.Case = ncLowercase}, {"DR", "JOHN", "Q", "SMITH", "PHD", "JR"}, "dr|john|q|smith|phd|jr"},
      {{.Case = ncProperCase}, {"dr", "JOHN", "q", "MCDONALD", "phd", "iii"}, "Dr|John|Q|McDonald|phd|III"},
      // The case step runs last, after the periods.
      {{.Case = ncUppercase, .PeriodsInitials = ncAdd, .FirstName = ncConvertToInitial},
       {"", "john", "", "", "", ""}, "|J.||||"},
  };
  for (const TNameCase& c : cases) {
    const TParts& p = c.Parts;
    EXPECT_EQ(NormalizeName(c.Options, p), c.Expected)
        << p.Pre << "|" << p.First << "|" << p.Middle << "|" << p.Last << "|" << p.Post << "|" << p.Ancestor;
  }
}

TEST(NormalizeName, TextAndPartEntryPoints) {
  TNameNormalizer normalizer;
  normalizer.FirstName = ncConvertToInitial;
  normalizer.PeriodsInitials = ncAdd;
  normalizer.PeriodsPrefixes = ncAdd;
  normalizer.Case = ncProperCase;
  EXPECT_EQ(normalizer.NormalizeText("DR JOHN SMITH"), "Dr. J. Smith");
  EXPECT_EQ(normalizer.NormalizeText(""), "");

  std::string pre = "mr", first = "john", middle = "q", last = "public", post = "", ancestor = "jr";
  normalizer.NormalizeParts(pre, first, middle, last, post, ancestor);
  EXPECT_EQ(pre + "|" + first + "|" + middle + "|" + last + "|" + post + "|" + ancestor, "Mr.|J.|Q.|Public||Jr.");

  // The suffix is treated by the credential rules and comes back whole.
  std::string suffix = "sr";
  pre = "", first = "Ann", middle = "", last = "Lee";
  normalizer.NormalizePartsWithSuffix(pre, first, middle, last, suffix);
  EXPECT_EQ(first + "|" + last + "|" + suffix, "A.|Lee|Sr.");
  normalizer.Suffixes = ncRemove;
  suffix = "PhD";
  normalizer.NormalizePartsWithSuffix(pre, first, middle, last, suffix);
  EXPECT_EQ(suffix, "");
}

TEST(NormalizeName, AbbreviationWords) {
  for (const char* word : {"mr", "mrs", "ms", "dr", "gov", "sen", "hon"}) {
    EXPECT_TRUE(IsNamePrefixAbbreviation(word)) << word;
    EXPECT_FALSE(IsNameSuffixAbbreviation(word)) << word;
  }
  for (const char* word : {"jr", "sr"}) {
    EXPECT_TRUE(IsNameSuffixAbbreviation(word)) << word;
    EXPECT_FALSE(IsNamePrefixAbbreviation(word)) << word;
  }
  for (const char* word : {"", "m", "mr.", "drs", "prof", "Mr", "iii"}) {
    EXPECT_FALSE(IsNamePrefixAbbreviation(word)) << word;
    EXPECT_FALSE(IsNameSuffixAbbreviation(word)) << word;
  }
}

TEST(NormalizeStateProvince, FormatAndCase) {
  const std::vector<TTextCase> cases = {
      {0, ncAbbreviate, 0, "Texas", "TX"},
      {0, ncAbbreviate, 0, "  new york", "NY"},
      {0, ncAbbreviate, 0, "BRITISH COLUMBIA", "BC"},
      {0, ncAbbreviate, 0, "Ontario", "ON"},
      {0, ncAbbreviate, 0, "TX", "TX"},
      {0, ncExpand, 0, "tx", "Texas"},
      {0, ncExpand, 0, "QC", "Quebec"},
      {0, ncExpand, 0, "Alaska", "Alaska"},
      // Territories and texts that do not begin with a state stay.
      {0, ncAbbreviate, 0, "Guam", "Guam"},
      {0, ncExpand, 0, "PR", "PR"},
      {0, ncAbbreviate, 0, "Greater Texas", "Greater Texas"},
      {0, ncAbbreviate, 0, "", ""},
      {ncUppercase, 0, 0, "Texas", "TEXAS"},
      {ncLowercase, ncAbbreviate, 0, "Texas", "tx"},
      {ncUppercase, 0, 0, "Qu\xE9" "bec", "QU\xE9" "BEC"},
      // Proper case is offered but has no rule here.
      {ncProperCase, 0, 0, "tEXAS", "tEXAS"},
      {0, 0, 0, " texas ", " texas "},
  };
  for (const TTextCase& c : cases)
    EXPECT_EQ(NormalizeState(c.A, c.B, c.Text), c.Expected) << c.Text << " Case=" << int(c.A) << " Format=" << int(c.B);
}

TEST(NormalizeCity, LongKinds) {
  const std::vector<std::pair<int, int>> pairs = {
      {cySt, cySaint}, {cyFt, cyFort}, {cyMt, cyMount}, {cyN, cyNorth},  {cyS, cySouth},
      {cyE, cyEast},   {cyW, cyWest},  {cySaint, cySaint}, {cyWest, cyWest}, {cyPeriod, 0},
      {cySpace, 0},    {0, 0},
  };
  for (const auto& [kind, longKind] : pairs) EXPECT_EQ(CityWordLongKind(kind), longKind) << kind;
}

TEST(NormalizeCity, Rules) {
  const std::vector<TTextCase> cases = {
      // Case, Prefixes, Periods.
      {0, 0, 0, "  San   Amberly ", "San Amberly"},
      {0, 0, 0, "", ""},
      {0, ncExpand, 0, "St. Amberly", "Saint Amberly"},
      {0, ncExpand, 0, "N Corwin", "North Corwin"},
      {0, ncExpand, 0, "Port St Halden", "Port St Halden"},
      {0, ncExpand, 0, "Mt. St. Brede", "Mount Saint Brede"},
      {0, ncExpand, 0, "ST.AMBERLY", "Saint AMBERLY"},
      {0, ncExpand, 0, "Stanton", "Stanton"},
      {0, ncAbbreviate, 0, "Mount Averly", "Mt. Averly"},
      {0, ncAbbreviate, ncRemove, "Mount Averly", "Mt Averly"},
      {0, ncAbbreviate, 0, "Fort St. Brede", "Ft. St. Brede"},
      {0, ncAbbreviate, ncRemove, "Fort St. Brede", "Ft St Brede"},
      {0, ncAbbreviate, 0, "St Louis", "St. Louis"},
      {0, ncAbbreviate, 0, "West", "W."},
      {0, ncAbbreviate, 0, "Averly North", "Averly North"},
      // Periods alone: every period becomes a blank.
      {0, 0, ncRemove, "St. Amberly", "St Amberly"},
      {0, 0, ncRemove, "Amberly Jct.", "Amberly Jct"},
      {0, 0, ncAdd, "St Amberly", "St Amberly"},
      {ncUppercase, ncExpand, 0, "st. amberly", "SAINT AMBERLY"},
      {ncLowercase, 0, 0, "San AMBERLY", "san amberly"},
      {ncProperCase, 0, 0, "SAN   AMBERLY", "San Amberly"},
      {ncProperCase, ncAbbreviate, 0, "mount averly", "Mt. Averly"},
  };
  for (const TTextCase& c : cases)
    EXPECT_EQ(NormalizeCity(c.A, c.B, c.C, c.Text), c.Expected)
        << c.Text << " Case=" << int(c.A) << " Prefixes=" << int(c.B) << " Periods=" << int(c.C);
}
