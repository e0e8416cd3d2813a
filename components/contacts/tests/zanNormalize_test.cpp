/*
 * Tests the name normalizer on six-part parsed names, its text and part entry points and its
 * abbreviation word checks, then the state/province and city normalizers. NormalizeName copies a
 * TParts case into a TixoParserName, runs Normalize and joins the result with "|". Each expected
 * string therefore lists the six parts in that order. The state and city cases go through
 * ExpectNormalizedBy with a lambda that calls Normalize.
 */
#include "components/contacts/zanNormalize.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "components/records/ixoParserTypes.h"
#include "components/contacts/tests/NormalizerTestOptions.h"
#include "components/contacts/zanNormalizeScanners.h"
#include "components/contacts/zanNormalizeSettings.h"
#include "components/contacts/zanNormalizerConfig.h"

using namespace NormalizerTest;

namespace {

// The six parts, as Pre|First|Middle|Last|Post|Ancestor.
struct TParts {
  const char* Pre;
  const char* First;
  const char* Middle;
  const char* Last;
  const char* Post;
  const char* Ancestor;
};

// Parts are joined in the same order as TParts, so an empty part shows as two adjacent bars.
std::string Joined(const TixoParserName& n) {
  return n.Pre + "|" + n.First + "|" + n.Middle + "|" + n.Last + "|" + n.Post + "|" + n.Ancestor;
}

std::string NormalizeName(const TOptions& options, const TParts& parts) {
  // A fresh normalizer per call, so options never carry over from one case to the next.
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
  TOptions Options;
  TParts Parts;
  const char* Expected;
};

}  // namespace

TEST(NormalizeName, NoOptionsLeaveEveryPartAsItIs) {
  // With no options, even blanks and letter case inside the parts are kept.
  EXPECT_EQ(NormalizeName({}, {"dr", " JOHN ", "q", "smith-jones", "phd", "jr"}), "dr| JOHN |q|smith-jones|phd|jr");
}

// PeriodsInitials Add gives a period only to single-letter first and middle parts, not to "Jo" or
// to the last part "S". Remove turns inner periods into blanks, so "J.R." becomes "J R".
// Converting an empty first name to an initial leaves it empty. Hyphens Remove changes only the
// last name here, and drops a hanging hyphen and the extra blanks.
TEST(NormalizeName, Rules) {
  // PeriodsPrefixes Add puts one period after short prefix and suffix words such as Dr, MRS, Hon,
  // Sr and Jr, in any case, but not after PhD, Prof or III, and not after Jr as a prefix. Remove
  // splits "Ph.D." into "Ph D". Proper case works part by part: McDonald and III come out set
  // while the post part "phd" stays. Uppercase runs after the initial and its period are made.
  const std::vector<TNameCase> cases = {
      {{{"PeriodsInitials", ncAdd}, {"FirstName", ncConvertToInitial}}, {"", "John", "", "Smith", "", ""}, "|J.||Smith||"},
      {{{"FirstName", ncConvertToInitial}}, {"", "", "", "Smith", "", ""}, "|||Smith||"},
      {{{"PeriodsInitials", ncRemove}}, {"", "J.R.", "Q.", "Smith", "", ""}, "|J R|Q|Smith||"},
      {{{"PeriodsInitials", ncAdd}}, {"", "Jo", "Q", "S", "", ""}, "|Jo|Q.|S||"},
      {{{"MiddleName", ncRemove}}, {"", "John", "Quincy", "Smith", "", ""}, "|John||Smith||"},
      {{{"PeriodsInitials", ncAdd}, {"MiddleName", ncConvertToInitial}}, {"", "John", "Quincy", "Smith", "", ""},
       "|John|Q.|Smith||"},
      {{{"Prefixes", ncRemove}, {"Suffixes", ncRemove}}, {"Dr", "John", "", "Smith", "PhD", "Jr"}, "|John||Smith||"},
      {{{"Hyphens", ncRemove}}, {"", "Mary-Ann", "", "Smith-Jones", "", ""}, "|Mary-Ann||Smith Jones||"},
      {{{"Hyphens", ncRemove}}, {"", "", "", "Smith - Jones-", "", ""}, "|||Smith Jones||"},
      // Periods after prefixes and suffixes: only the abbreviated words get one.
      {{{"PeriodsPrefixes", ncAdd}}, {"Dr", "", "", "", "PhD", "Jr"}, "Dr.||||PhD|Jr."},
      {{{"PeriodsPrefixes", ncAdd}}, {"Prof", "", "", "", "Sr", "III"}, "Prof||||Sr.|III"},
      {{{"PeriodsPrefixes", ncAdd}}, {"MRS", "", "", "", "Hon", ""}, "MRS.||||Hon.|"},
      {{{"PeriodsPrefixes", ncAdd}}, {"Dr.", "", "", "", "", ""}, "Dr.|||||"},
      // A generation word is no prefix.
      {{{"PeriodsPrefixes", ncAdd}}, {"Jr", "", "", "", "", ""}, "Jr|||||"},
      {{{"PeriodsPrefixes", ncRemove}}, {"Dr.", "", "", "", "Ph.D.", "Jr."}, "Dr||||Ph D|Jr"},
      // Case: every part, or each part by its own proper-case rule.
      {{{"Case", ncUppercase}}, {"dr", "john", "q", "smith", "phd", "jr"}, "DR|JOHN|Q|SMITH|PHD|JR"},
      {{{"Case", ncLowercase}}, {"DR", "JOHN", "Q", "SMITH", "PHD", "JR"}, "dr|john|q|smith|phd|jr"},
      {{{"Case", ncProperCase}}, {"dr", "JOHN", "q", "MCDONALD", "phd", "iii"}, "Dr|John|Q|McDonald|phd|III"},
      // The case step runs last, after the periods.
      {{{"Case", ncUppercase}, {"PeriodsInitials", ncAdd}, {"FirstName", ncConvertToInitial}},
       {"", "john", "", "", "", ""}, "|J.||||"},
  };
  // A failure prints the six input parts in the same bar-joined form as the expected text.
  for (const TNameCase& c : cases) {
    const TParts& p = c.Parts;
    EXPECT_EQ(NormalizeName(c.Options, p), c.Expected)
        << p.Pre << "|" << p.First << "|" << p.Middle << "|" << p.Last << "|" << p.Post << "|" << p.Ancestor;
  }
}

TEST(NormalizeName, TextAndPartEntryPoints) {
  // One normalizer serves every call below; its options persist across NormalizeText,
  // NormalizeParts and NormalizePartsWithSuffix, and the latter two edit their strings in place.
  TNameNormalizer normalizer;
  normalizer.FirstName = ncConvertToInitial;
  normalizer.PeriodsInitials = ncAdd;
  normalizer.PeriodsPrefixes = ncAdd;
  normalizer.Case = ncProperCase;
  // NormalizeText works on one whole text: DR gets its period, JOHN becomes the initial "J." and
  // proper case is applied.
  EXPECT_EQ(normalizer.NormalizeText("DR JOHN SMITH"), "Dr. J. Smith");
  EXPECT_EQ(normalizer.NormalizeText(""), "");

  std::string pre = "mr", first = "john", middle = "q", last = "public", post = "", ancestor = "jr";
  normalizer.NormalizeParts(pre, first, middle, last, post, ancestor);
  EXPECT_EQ(pre + "|" + first + "|" + middle + "|" + last + "|" + post + "|" + ancestor, "Mr.|J.|Q.|Public||Jr.");

  // The suffix is treated by the credential rules and comes back whole.
  std::string suffix = "sr";
  // The comma expression reassigns four parts; middle stays empty and there is no post part in
  // this call.
  pre = "", first = "Ann", middle = "", last = "Lee";
  normalizer.NormalizePartsWithSuffix(pre, first, middle, last, suffix);
  EXPECT_EQ(first + "|" + last + "|" + suffix, "A.|Lee|Sr.");
  // With Suffixes set to Remove, the suffix comes back empty.
  normalizer.Suffixes = ncRemove;
  suffix = "PhD";
  normalizer.NormalizePartsWithSuffix(pre, first, middle, last, suffix);
  EXPECT_EQ(suffix, "");
}

TEST(NormalizeName, AbbreviationWords) {
  // Only exact lowercase words match, so "Mr", "mr." and "drs" fail. Each listed prefix is no
  // suffix, and each listed suffix no prefix.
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
  // Full names match in any case after leading blanks, including Canadian provinces, and codes
  // expand from any case. Guam, PR and a text that only contains a state name are left as they
  // are. Uppercase raises ASCII letters and leaves a byte above 127 as it is. With no options,
  // blanks are kept.
  ExpectNormalizedBy<TStateProvinceNormalizerSettings>({
      {{{"Format", ncAbbreviate}}, "Texas", "TX"},
      {{{"Format", ncAbbreviate}}, "  new york", "NY"},
      {{{"Format", ncAbbreviate}}, "BRITISH COLUMBIA", "BC"},
      {{{"Format", ncAbbreviate}}, "Ontario", "ON"},
      {{{"Format", ncAbbreviate}}, "TX", "TX"},
      {{{"Format", ncExpand}}, "tx", "Texas"},
      {{{"Format", ncExpand}}, "QC", "Quebec"},
      {{{"Format", ncExpand}}, "Alaska", "Alaska"},
      // Territories and texts that do not begin with a state stay.
      {{{"Format", ncAbbreviate}}, "Guam", "Guam"},
      {{{"Format", ncExpand}}, "PR", "PR"},
      {{{"Format", ncAbbreviate}}, "Greater Texas", "Greater Texas"},
      {{{"Format", ncAbbreviate}}, "", ""},
      {{{"Case", ncUppercase}}, "Texas", "TEXAS"},
      {{{"Case", ncLowercase}, {"Format", ncAbbreviate}}, "Texas", "tx"},
      {{{"Case", ncUppercase}}, "Qu\xE9" "bec", "QU\xE9" "BEC"},
      // Proper case is offered but has no rule here.
      {{{"Case", ncProperCase}}, "tEXAS", "tEXAS"},
      {{}, " texas ", " texas "},
  }, [](const auto& state, std::string_view text) { return state.Normalize(text); });
}

TEST(NormalizeCity, LongKinds) {
  // Each short word kind maps to its long kind and each long kind to itself; period, space and 0
  // map to 0.
  const std::vector<std::pair<int, int>> pairs = {
      {cySt, cySaint}, {cyFt, cyFort}, {cyMt, cyMount}, {cyN, cyNorth},  {cyS, cySouth},
      {cyE, cyEast},   {cyW, cyWest},  {cySaint, cySaint}, {cyWest, cyWest}, {cyPeriod, 0},
      {cySpace, 0},    {0, 0},
  };
  for (const auto& [kind, longKind] : pairs) EXPECT_EQ(CityWordLongKind(kind), longKind) << kind;
}

TEST(NormalizeCity, Rules) {
  // Blanks collapse and are trimmed even with no options. Prefix words change only in the leading
  // run of words, so "Port St Halden" and "Averly North" stay, while "Mt. St. Brede" expands both.
  // A period with no blank after it still ends a prefix word. Periods Remove alone turns each
  // period into a blank that is then trimmed or collapsed; Periods Add alone does nothing.
  ExpectNormalizedBy<TCityNormalizer>({
      {{}, "  San   Amberly ", "San Amberly"},
      {{}, "", ""},
      {{{"Prefixes", ncExpand}}, "St. Amberly", "Saint Amberly"},
      {{{"Prefixes", ncExpand}}, "N Corwin", "North Corwin"},
      {{{"Prefixes", ncExpand}}, "Port St Halden", "Port St Halden"},
      {{{"Prefixes", ncExpand}}, "Mt. St. Brede", "Mount Saint Brede"},
      {{{"Prefixes", ncExpand}}, "ST.AMBERLY", "Saint AMBERLY"},
      {{{"Prefixes", ncExpand}}, "Stanton", "Stanton"},
      {{{"Prefixes", ncAbbreviate}}, "Mount Averly", "Mt. Averly"},
      {{{"Prefixes", ncAbbreviate}, {"Periods", ncRemove}}, "Mount Averly", "Mt Averly"},
      {{{"Prefixes", ncAbbreviate}}, "Fort St. Brede", "Ft. St. Brede"},
      {{{"Prefixes", ncAbbreviate}, {"Periods", ncRemove}}, "Fort St. Brede", "Ft St Brede"},
      {{{"Prefixes", ncAbbreviate}}, "St Louis", "St. Louis"},
      {{{"Prefixes", ncAbbreviate}}, "West", "W."},
      {{{"Prefixes", ncAbbreviate}}, "Averly North", "Averly North"},
      // Periods alone: every period becomes a blank.
      {{{"Periods", ncRemove}}, "St. Amberly", "St Amberly"},
      {{{"Periods", ncRemove}}, "Amberly Jct.", "Amberly Jct"},
      {{{"Periods", ncAdd}}, "St Amberly", "St Amberly"},
      {{{"Case", ncUppercase}, {"Prefixes", ncExpand}}, "st. amberly", "SAINT AMBERLY"},
      {{{"Case", ncLowercase}}, "San AMBERLY", "san amberly"},
      {{{"Case", ncProperCase}}, "SAN   AMBERLY", "San Amberly"},
      {{{"Case", ncProperCase}, {"Prefixes", ncAbbreviate}}, "mount averly", "Mt. Averly"},
  }, [](const auto& city, std::string_view text) { return city.Normalize(text); });
}
