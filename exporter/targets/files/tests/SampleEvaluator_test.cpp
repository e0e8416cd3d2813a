/*
 * Checks the sample evaluator end to end. A contact tree is built from sketch text and exported
 * through TSampleEvaluatorExporter into a report file in a scratch folder. The run is judged by
 * the report text and by the per-rule counts found in Exporter.Results. SampleRun carries that
 * path, and its Count reads one rule's number back from a result line. Golden tests compare whole
 * reports with files in the sample data folder. The rest pin the rule table, the helpers for
 * postal codes, initials and keys, the reading of particular values, and the opening and
 * configuration of the report.
 */
#include "exporter/targets/files/Tova_SampleEvaluator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "components/base/codecs/zanStreamUtils.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/tests/ContactSketch.h"
#include "testing/support/FakeOpener.h"
#include "platform/exception.h"
#include "testing/support/os_test_helpers.h"

namespace fs = std::filesystem;

namespace {

// VELMORA_TEST_DATA names the data root. Without it, the relative folder "data" is used, so the
// test then depends on the working directory.
fs::path SampleEvaluatorDataDir() {
  const char* d = std::getenv("VELMORA_TEST_DATA");
  return fs::path(d ? d : "data") / "sample";
}

// One evaluation of a sketched sample into a report file of a scratch folder. Besides the
// sketch's own lines, "@ext N Name value" sets an extended field of the N-th record (1-based,
// in the order added) and "@big N length" gives it a biography of that many characters.
class SampleRun {
public:
  explicit SampleRun(const std::string& Sketch = std::string()) {
    RegisterTovaContactFields();
    // Fill returns the directive lines the sketch format leaves unhandled. Each is "@word N ...",
    // with N 1-based, so record N is GetContact(N - 1).
    for (const std::string& d : contactsketch::Fill(Sketch, Tree)) {
      std::istringstream in(d);
      std::string word, name;
      int n = 0;
      in >> word >> n;
      TTovaContact* c = Tree.GetContact(n - 1);
      if (word == "@ext") {
        in >> name;
        std::string value;
        // getline keeps the blank that follows the name, which Trim is there to drop.
        std::getline(in, value);
        c->ExtendedFields.SetValue(name, Trim(value));
      } else if (word == "@big") {
        int length = 0;
        in >> length;
        c->EditExtra().Biography = std::string(length, 'x');
      } else {
        // Any other directive throws, so a mistyped sketch fails its test instead of being
        // ignored.
        throw std::runtime_error("unknown directive " + d);
      }
    }
    Config = TPersistentConfiguration::Create<TSampleEvaluatorConfiguration>();
    // The report goes into the scratch folder, and AutoOpen is off, so runs open nothing unless a
    // test turns it back on.
    Config->Path->Value = Dir / "report.txt";
    Config->AutoOpen->Value = false;
    // The exporter gets Config only as a raw pointer. Members are destroyed in reverse order, so
    // Exporter, declared last, goes before Config and Tree.
    Exporter.TargetConfiguration = Config.get();
  }

  std::string Run() {
    // The adapter list is built at run time, so the @ext and @big edits made in the constructor
    // are part of it.
    Exporter.SetAdapterList(BuildAdapterContactList(Tree).Get());
    Exporter.Export();
    return ReadFileToString(Config->Path->Value);
  }

  // The count of the rule with this text; -1 when no rule has it.
  int Count(const std::string& Rule) const {
    for (const auto& r : Exporter.Results) {
      // Only lines of the form "Rule (N)" qualify: " (" must follow the text at once. So "American
      // style postal codes" never picks up "American style postal codes, 9 digits (1)".
      if (r.Line.rfind(Rule + " (", 0) != 0) continue;
      const std::string numbers = r.Line.substr(Rule.size() + 2);
      // The first ')' must be the last character. stoi then reads the digits and stops there, so
      // "12)" gives 12.
      if (numbers.find(')') != numbers.size() - 1) continue;
      return std::stoi(numbers);
    }
    return -1;
  }

  ostest::TempDir Dir;
  TTovaContactTree Tree;
  std::unique_ptr<TSampleEvaluatorConfiguration> Config;
  TSampleEvaluatorExporter Exporter;
};

// Each data/sample/NAME.sketch is evaluated; the report must equal NAME.expected.
// VELMORA_REGENERATE=1 rewrites the expected files.
TEST(SampleEvaluatorGolden, EachSampleGivesItsExpectedReport) {
  // Requiring at least three sketches makes an empty or misplaced data folder fail instead of
  // passing with no cases.
  int seen = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(SampleEvaluatorDataDir())) {
    if (entry.path().extension() != ".sketch") continue;
    seen++;
    SCOPED_TRACE(entry.path().filename().string());
    SampleRun run(ReadFileToString(entry.path().string()));
    const std::string text = run.Run();
    fs::path expected = entry.path();
    expected.replace_extension(".expected");
    // When regenerating, the file is rewritten before the comparison, so that run always passes.
    if (std::getenv("VELMORA_REGENERATE")) ostest::WriteFile(expected.string(), text);
    EXPECT_EQ(text, ReadFileToString(expected.string()));
  }
  EXPECT_GE(seen, 3);
}

TEST(SampleEvaluator, TheTableHoldsEveryRuleOnceWithItsMarksTurnedBack) {
  // Rows run from 1 to 182. No text may keep a '{', each threshold must be at least 1, and texts
  // must differ once upper-cased; set insert reports false on a repeat.
  ASSERT_EQ(SampleEvaluatorRuleCount(), 182);
  std::set<std::string> folded;
  for (int row = 1; row <= 182; row++) {
    const std::string text = SampleEvaluatorRuleText(row);
    EXPECT_EQ(text.find('{'), std::string::npos) << text;
    EXPECT_GE(SampleEvaluatorRuleThreshold(row), 1) << text;
    EXPECT_TRUE(folded.insert(UpperCase(text)).second) << "twice, ignoring case: " << text;
  }
  EXPECT_EQ(SampleEvaluatorRuleText(39), "People who have a name prefix of \"Dr.\"");
  EXPECT_EQ(SampleEvaluatorRuleText(37), "People who have first name and last name only;  no prefix, middle, or suffix");
  EXPECT_EQ(SampleEvaluatorRuleText(93), "Phones that begin with +[country code]");
  EXPECT_EQ(SampleEvaluatorRuleThreshold(101), 60);
}

TEST(SampleEvaluator, EmptyAndFullSamplesGiveTheSingleSummaryLine) {
  SampleRun empty;
  const std::string none = empty.Run();
  // With no contacts, every rule fails. The first line says so, no PASSED section appears, and the
  // FAILED section follows a blank line with its dashes and a TAB after Rule #1.
  EXPECT_EQ(none.substr(0, none.find("\r\n")), "All 182 rules failed!");
  EXPECT_EQ(none.find("PASSED"), std::string::npos);
  EXPECT_NE(none.find("\r\n\r\nFAILED\r\n------\r\nRule #1:\t"), std::string::npos);

  // Every rule must pass for allpass.sketch, both in the summary and in each Results entry.
  SampleRun full(ReadFileToString((SampleEvaluatorDataDir() / "allpass.sketch").string()));
  const std::string all = full.Run();
  EXPECT_EQ(all.substr(0, all.find("\r\n")), "All 182 rules passed!");
  EXPECT_EQ(all.find("FAILED"), std::string::npos);
  for (const auto& r : full.Exporter.Results) EXPECT_TRUE(r.Passed) << r.Line;
}

TEST(SampleEvaluator, TheCommonTests) {
  struct Zip {
    const char* text;
    bool american, nine;
  } zips[] = {{"12345 6789", true, true}, {"12345-6789", true, true}, {"12345", true, false},
              {"1234", false, false},     {"12345-678", false, false}, {"1234A", false, false}};
  for (const Zip& z : zips) {
    // Starting at true shows that the call itself sets nine to false for a five-digit code. A
    // space or a hyphen may separate the extra four digits, while four digits, eight digits or a
    // letter fail.
    bool nine = true;
    EXPECT_EQ(IsAmericanPostalCode(z.text, nine), z.american) << z.text;
    EXPECT_EQ(nine, z.nine) << z.text;
  }
  // A single character, with or without one period, is an initial; two letters or two periods are
  // not.
  for (const char* initial : {"J", "J.", "."}) EXPECT_TRUE(IsNameInitial(initial)) << initial;
  for (const char* name : {"", "Jo", "J.."}) EXPECT_FALSE(IsNameInitial(name)) << name;

  EXPECT_EQ(SampleWebsiteKey("HTTPS://Example"), "EXAMPLE");
  // Scheme prefixes are dropped in any case, and more than once, before the rest is upper-cased.
  EXPECT_EQ(SampleWebsiteKey("http://https://x.example"), "X.EXAMPLE");
  // Only digits survive: "(555) 010-0 ext. 7" gives 5550100 followed by 7.
  EXPECT_EQ(SampleDigitsKey("(555) 010-0 ext. 7"), "55501007");
  EXPECT_EQ(SampleStreetKey("1 Main St."), "1 MAIN ST");
  // Punctuation goes, runs of blanks collapse to one and the ends are trimmed. A key of
  // punctuation only is empty.
  EXPECT_EQ(SampleStreetKey("  1 MAIN -- ST  "), "1 MAIN ST");
  EXPECT_EQ(SampleStreetKey("--"), "");
}

TEST(SampleEvaluator, WebsitesWithAnyCaseOfPrefixCountAsPrefixed) {
  SampleRun run(
      "company Acme\n  Website: HTTPS://Example\n  person Ann Lee\n    Website: https://example/\n"
      "  person Bob Lee\n    Website: www.other.example\n");
  run.Run();
  EXPECT_EQ(run.Count("Companies that have a website with http:// prefix"), 1);
  EXPECT_EQ(run.Count("People that have a website with http:// prefix"), 1);
  EXPECT_EQ(run.Count("People that have a website without http:// prefix"), 1);
  // Ann's trailing slash keeps her key EXAMPLE/ apart from Acme's EXAMPLE, so she counts along
  // with Bob.
  EXPECT_EQ(run.Count("People that have a website different from parent company's website (both non-blank)"), 2);
  // The three keys EXAMPLE, EXAMPLE/ and WWW.OTHER.EXAMPLE are distinct.
  EXPECT_EQ(run.Count("Percent of populated websites that are unique"), 100);
}

TEST(SampleEvaluator, NameDuplicatesCountOncePerNameAcrossCompanies) {
  struct Case {
    const char* name;
    const char* sketch;
    int count;
  } cases[] = {
      {"three companies", "company A\n  person Ann Lee\ncompany B\n  person ANN LEE\ncompany C\n  person Ann Lee\n", 1},
      {"one company", "company A\n  person Ann Lee\n  person Ann Lee\n", 0},
      {"no company first", "person Ann Lee\ncompany A\n  person Ann Lee\n", 0},
      {"no company after one", "company A\n  person Ann Lee\nperson Ann Lee\n", 1},
  };
  // Names match ignoring case, and three companies still give one name. Two people in one company
  // give none. A person with no company counts only when listed after a company's person.
  for (const Case& c : cases) {
    SampleRun run(c.sketch);
    run.Run();
    EXPECT_EQ(run.Count("Names (first + last) that have duplicates across at least two different companies"), c.count)
        << c.name;
  }
}

TEST(SampleEvaluator, StreetKeysThatMatchShareOneOccurrence) {
  SampleRun run(
      "person Ann Lee\n  Address: 1 Main St. | | | | | \nperson Bob Lee\n  Address: 1 MAIN ST | | | | | \n");
  run.Run();
  // Both lines fold to the key 1 MAIN ST, so no street is unique. Neither address has a postal
  // code, so the zipcode percentage is 0.
  EXPECT_EQ(run.Count("Percent of populated StreetLine1s that are unique"), 0);
  EXPECT_EQ(run.Count("Percent of populated StreetLine1s that occur 2 or less times"), 50);
  EXPECT_EQ(run.Count("Percent of populated zipcodes that are unique"), 0);
}

TEST(SampleEvaluator, PostalCodesAndMiddleInitials) {
  SampleRun run(
      "person Ann Lee\n  MiddleName: J.\n  Address: | | | | 12345 6789 | \n  Address: | | | | 1234 | \n"
      "  Address: | | | | 12345-678 | \n  Address: | | | | K1A 0B1 | \nperson Bob Lee\n  MiddleName: Jo\n"
      "  Address: | | | | SW1A 1AA | \n");
  run.Run();
  // Only Ann's first code is American, and it has nine digits; 1234 and 12345-678 match no listed
  // style. Her four addresses make her the one person with two or more.
  EXPECT_EQ(run.Count("American style postal codes"), 1);
  EXPECT_EQ(run.Count("American style postal codes, 9 digits"), 1);
  EXPECT_EQ(run.Count("American style postal codes, 5 digits only"), 0);
  EXPECT_EQ(run.Count("Canadian style postal codes"), 1);
  EXPECT_EQ(run.Count("British style postal codes"), 1);
  EXPECT_EQ(run.Count("People that have a middle initial"), 1);
  EXPECT_EQ(run.Count("People that have a middle name that is not an initial"), 1);
  EXPECT_EQ(run.Count("People with two or more addresses"), 1);
}

TEST(SampleEvaluator, SkypeValuesCountEachAndBothVoipsCountOnce) {
  SampleRun run("person Ann Lee\nperson Bob Lee\ncompany Acme\n@ext 1 VOIP skype:ann?call\n@ext 1 VOIP2 ann?chat\n"
                "@ext 2 VOIP  555-0100 \n@ext 3 VOIP skype:acme?call\n");
  run.Run();
  // Both of Ann's values count, so the skype count is per value. Bob's number is the one not in
  // skype format, and Ann, with two, is the one with more than one.
  EXPECT_EQ(run.Count("People with a VOIP address in skype format"), 2);
  EXPECT_EQ(run.Count("People with at least one VOIP address NOT in skype format"), 1);
  EXPECT_EQ(run.Count("People or companies with more than one VOIP number"), 1);
  EXPECT_EQ(run.Count("People with exactly one VOIP number"), 1);
  EXPECT_EQ(run.Count("People with no VOIP numbers"), 0);
  EXPECT_EQ(run.Count("Companies with exactly one VOIP number"), 1);
}

TEST(SampleEvaluator, CompaniesAndPeopleKeepTheirOwnExtendedFields) {
  SampleRun run("company Acme\nperson Ann Lee\n@ext 1 Nickname Ace\n@ext 1 SMS 555\n@ext 2 Industry Mining\n"
                "@ext 2 DUNS 12\n@ext 1 SearchSite s\n@ext 2 SearchSite t\n");
  run.Run();
  // Acme is record 1 and Ann record 2, so person fields land on the company and company fields on
  // the person, and both count nowhere. SearchSite counts on each side.
  EXPECT_EQ(run.Count("People who have a nickname"), 0);
  EXPECT_EQ(run.Count("People who do not have a nickname"), 1);
  EXPECT_EQ(run.Count("People that have an SMS"), 0);
  EXPECT_EQ(run.Count("Companies that have field \"Industry\""), 0);
  EXPECT_EQ(run.Count("Companies that have a DUNS number"), 0);
  EXPECT_EQ(run.Count("Companies that do not have a DUNS number"), 1);
  EXPECT_EQ(run.Count("Companies that have field \"SearchSite\""), 1);
  EXPECT_EQ(run.Count("People that have field \"SearchSite\""), 1);
}

TEST(SampleEvaluator, YesNoPercentAndMaybeReadings) {
  struct Case {
    const char* field;
    const char* value;
    const char* rule;
  } cases[] = {
      {"ContactOK", " no ", "People, where \"contact OK\" is NO"},
      {"ContactOK", "0", "People, where \"contact OK\" is NO"},
      {"ContactOK", "True", "People, where \"contact OK\" is YES"},
      {"ContactOK", "7", "People, where \"contact OK\" is YES"},
      {"WillingToTravel", "25%", "People, where willing to travel is expressed as a percent"},
      {"WillingToTravel", "Y", "People, where willing to travel is YES"},
      {"WillingToTravel", "false", "People, where willing to travel is NO"},
      {"WillingToRelocate", "Maybe", "People, where willing to relocate is MAYBE"},
      {"WillingToRelocate", "yes", "People, where willing to relocate is YES"},
      {"Gender", "f", "People who have a gender of FEMALE"},
      {"MaritalStatus", " Single ", "People who have a marital status of SINGLE"},
  };
  // Values are trimmed and read ignoring case. "no", 0 and false read NO; True, Y, yes and 7 read
  // YES; a trailing % marks a percent; f reads FEMALE.
  for (const Case& c : cases) {
    SampleRun run(std::string("person Ann Lee\n@ext 1 ") + c.field + " " + c.value + "\n");
    run.Run();
    EXPECT_EQ(run.Count(c.rule), 1) << c.field << "=" << c.value;
  }
  // "%" in the first place is no percentage, and an unknown word counts nowhere.
  SampleRun odd("person Ann Lee\n@ext 1 WillingToTravel %50\n@ext 1 ContactOK perhaps\n");
  odd.Run();
  EXPECT_EQ(odd.Count("People, where willing to travel is expressed as a percent"), 0);
  // An unknown word is not taken as unspecified either.
  EXPECT_EQ(odd.Count("People, where \"contact OK\" is not specified"), 0);
  EXPECT_EQ(odd.Count("People, where \"contact OK\" is YES") + odd.Count("People, where \"contact OK\" is NO"), 0);
}

TEST(SampleEvaluator, TheReportOpensWhenAskedAndAFailedSaveOpensNothing) {
  TFakeOpener opener;
  SampleRun run("person Ann Lee\n");
  run.Config->AutoOpen->Value = true;
  run.Run();
  // TFakeOpener records each opened path followed by a newline, so the report path must be opened
  // exactly once.
  EXPECT_EQ(opener.Opened(), run.Config->Path->Value + "\n");

  TFakeOpener second;
  SampleRun bad("person Ann Lee\n");
  bad.Config->AutoOpen->Value = true;
  // A folder that does not exist makes the save throw EFCreateError. The folder must not be
  // created, and nothing is opened.
  bad.Config->Path->Value = bad.Dir / "missing/report.txt";
  EXPECT_THROW(bad.Run(), EFCreateError);
  EXPECT_EQ(second.Opened(), "");
  EXPECT_FALSE(fs::exists(bad.Dir / "missing"));
}

TEST(SampleEvaluator, TheConfigurationAlwaysShowsItsPageAndIsReusable) {
  auto config = TPersistentConfiguration::Create<TSampleEvaluatorConfiguration>();
  config->Path->Value = "/tmp/report.txt";
  // Even with a path set, IsComplete gives false when passed false and true when passed true.
  // AutoOpen defaults to on, which SampleRun switches off.
  EXPECT_FALSE(config->IsComplete(false));
  EXPECT_TRUE(config->IsComplete(true));
  EXPECT_TRUE(config->AutoOpen->Value);
}

}  // namespace
