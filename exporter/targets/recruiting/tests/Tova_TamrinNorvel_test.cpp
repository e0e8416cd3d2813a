// The Norvel report's settings, its region table (checked against Debian's iso-codes), the
// dates in the user's short format, and the job reader on JOB tables made by the test.
#include "exporter/targets/recruiting/Tova_TamrinNorvel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TamrinTables.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/targets/recruiting/Tova_Tamrin.h"
#include "platform/localdb/localdb.h"
#include "testing/support/missingpackage.h"

namespace norvel_settings_test {

using tamrintest::Sql;

// A fresh configuration counts as complete whichever way the flag is passed. Once a file name is
// stored, it stays complete only when the flag is true.
TEST(NorvelSettings, IsCompleteOnlyWithoutAStoredFileNameUnlessSilent) {
  auto config = TPersistentConfiguration::Create<TTamrinNorvelConfiguration>();
  EXPECT_TRUE(config->IsComplete(false));
  EXPECT_TRUE(config->IsComplete(true));
  config->Filename->Value = "/tmp/report.xls";
  EXPECT_FALSE(config->IsComplete(false));
  EXPECT_TRUE(config->IsComplete(true));
}

// Each of the six settings gets a value on a, and b must match all of them after Assign, so a
// setting that Assign skips fails here.
TEST(NorvelSettings, AssignCopiesAllSix) {
  auto a = TPersistentConfiguration::Create<TTamrinNorvelConfiguration>();
  auto b = TPersistentConfiguration::Create<TTamrinNorvelConfiguration>();
  a->Filename->Value = "f.xls";
  a->AutoOpen->Value = true;
  a->DateFilter->Value = "Age: 1 week";
  a->RegionFilter->Value = "CA|NY";
  a->ContactCountFilter->Value = "2";
  a->PostingCountFilter->Value = "3,9";
  b->Assign(a.get());
  EXPECT_EQ(b->Filename->Value, "f.xls");
  EXPECT_TRUE(b->AutoOpen->Value);
  EXPECT_EQ(b->DateFilter->Value, "Age: 1 week");
  EXPECT_EQ(b->RegionFilter->Value, "CA|NY");
  EXPECT_EQ(b->ContactCountFilter->Value, "2");
  EXPECT_EQ(b->PostingCountFilter->Value, "3,9");
}

// ---- Regions ----

// The names and codes of ISO 3166-2 subdivisions of one country, by code without the country.
std::map<std::string, std::string> IsoSubdivisions(const std::string& Country) {
  // If the iso-codes file is missing, the read leaves text empty and the map comes back empty. The
  // test below treats that as the package being absent.
  std::map<std::string, std::string> out;
  std::ifstream in("/usr/share/iso-codes/json/iso_3166-2.json");
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  // Each entry is one object with "code", "name" and "type"; read them without a JSON library.
  size_t at = 0;
  // Each pass takes the text from one '{' to the next '}' and then resumes at that '}'. This only
  // works because the entries hold no nested objects.
  while ((at = text.find('{', at)) != std::string::npos) {
    const size_t end = text.find('}', at);
    if (end == std::string::npos) break;
    const std::string entry = text.substr(at, end - at);
    at = end;
    // The lambda finds the quoted key, skips to the first quote after its colon and returns the
    // text up to the next quote. A key that is absent gives an empty string.
    auto value = [&](const std::string& key) {
      const size_t k = entry.find("\"" + key + "\"");
      if (k == std::string::npos) return std::string();
      const size_t open = entry.find('"', entry.find(':', k) + 1);
      const size_t close = entry.find('"', open + 1);
      return entry.substr(open + 1, close - open - 1);
    };
    const std::string code = value("code");
    // rfind with position 0 is a prefix test. For Country "US", code "US-CA" is stored under "CA",
    // and "CA-ON" is ignored.
    if (code.rfind(Country + "-", 0) == 0) out[code.substr(Country.size() + 1)] = value("name");
  }
  return out;
}

// The 64 entries are 51 US ones (indices 0 to 50, DC included) followed by 13 Canadian ones.
// Within each country they are in case-insensitive caption order, which puts "District of
// Columbia" between Delaware and Florida.
TEST(NorvelRegions, SixtyFourEntriesInCaptionOrderPerCountry) {
  const auto& regions = GetNorvelRegions();
  ASSERT_EQ(regions.size(), 64u);
  EXPECT_EQ(regions.front()->Caption, "US: Alabama (AL)");
  EXPECT_EQ(regions.front()->Code, "AL");
  EXPECT_EQ(regions.back()->Caption, "Canada: Yukon (YK)");
  EXPECT_EQ(regions.back()->Code, "YK");
  EXPECT_EQ(regions[50]->Caption, "US: Wyoming (WY)");
  EXPECT_EQ(regions[51]->Caption, "Canada: Alberta (AB)");
  EXPECT_EQ(regions[7]->Caption, "US: Delaware (DE)");
  EXPECT_EQ(regions[8]->Caption, "US: District of Columbia (DC)");
  EXPECT_EQ(regions[9]->Caption, "US: Florida (FL)");
  for (size_t i = 1; i < regions.size(); ++i) {
    // Index 51 is where the list moves from "US: Wyoming" to "Canada: Alberta", so that pair is
    // not expected to be in order.
    if (i == 51) continue;
    EXPECT_LT(LowerCase(regions[i - 1]->Caption), LowerCase(regions[i]->Caption)) << i;
  }
}

TEST(NorvelRegions, NamesAndCodesAgreeWithIsoCodesYukonExcepted) {
  const auto us = IsoSubdivisions("US");
  const auto ca = IsoSubdivisions("CA");
  // An empty map for either country means the iso-codes data could not be read, so the test skips
  // rather than fails.
  if (us.empty() || ca.empty())
    VELMORA_SKIP_WITHOUT_PACKAGE("iso-codes", "the region names are checked against ISO 3166-2");
  for (const auto& region : GetNorvelRegions()) {
    const bool canadian = region->Caption.rfind("Canada: ", 0) == 0;
    const auto& iso = canadian ? ca : us;
    const std::string prefix = canadian ? "Canada: " : "US: ";
    // The name is the caption minus the prefix, the code and the three characters " (" and ")".
    // For "US: Alabama (AL)" that is 16 - 4 - 2 - 3 = 7 characters, giving "Alabama".
    const std::string name =
        region->Caption.substr(prefix.size(), region->Caption.size() - prefix.size() - region->Code.size() - 3);
    // The report codes Yukon as YK while ISO uses YT, so this region's name is checked under YT.
    if (region->Code == "YK") {
      EXPECT_EQ(iso.at("YT"), "Yukon");
      EXPECT_EQ(name, "Yukon");
      continue;
    }
    // ASSERT stops the test here, so the at() calls below never throw on a code that ISO lacks.
    ASSERT_TRUE(iso.count(region->Code)) << region->Caption;
    // iso-codes names Newfoundland with Labrador; the report keeps the short name.
    if (region->Code == "NL")
      EXPECT_EQ(iso.at("NL").rfind(name, 0), 0u) << iso.at("NL");
    else
      EXPECT_EQ(iso.at(region->Code), name);
  }
}

// ---- Dates ----

class NorvelDates : public ::testing::Test {
protected:
  // Setting LC_ALL to C fixes the user's short date format to month/day/two-digit year, whatever
  // the machine's locale is.
  ostest::ScopedEnv all{"LC_ALL", "C"};
};

TEST_F(NorvelDates, ShortDatesRoundTripInTheUsersFormat) {
  EXPECT_EQ(NorvelShortDateFormat(), "%m/%d/%y");
  const TNorvelDateTime day = NorvelEncodeDate(2026, 12, 16);
  // The whole part of a date value counts days and the fraction is the time of day. Adding 0.75
  // means 18:00.
  EXPECT_EQ(day, 46372);
  // Formatting drops the time of day, so 18:00 on the day still prints as the bare date.
  EXPECT_EQ(FormatNorvelShortDate(day + 0.75), "12/16/26");
  // The cases below show that surrounding spaces and a four-digit year are accepted. 29 February
  // is accepted in the leap year 2024, but 30 February is rejected. Day-first order fails because
  // 16 is no month, and trailing text or words also fail.
  struct Case {
    const char* Text;
    bool Reads;
    TNorvelDateTime Want;
  } cases[] = {
      {"12/16/26", true, day},       {" 12/16/2026 ", true, day}, {"02/29/24", true, NorvelEncodeDate(2024, 2, 29)},
      {"02/30/24", false, 0},        {"16/12/26", false, 0},      {"", false, 0},
      {"6 months", false, 0},        {"12/16/26x", false, 0},
  };
  for (const Case& c : cases) {
    // got starts at -1 so that a parse that reports success without writing a value is caught. Its
    // value is only checked for texts that should read.
    TNorvelDateTime got = -1;
    EXPECT_EQ(ParseNorvelShortDate(c.Text, got), c.Reads) << c.Text;
    if (c.Reads) {
      EXPECT_EQ(got, c.Want) << c.Text;
    }
  }
}

// Stored texts are year-month-day, with an optional time after a space or a 'T'. Seconds and
// milliseconds may be left off. "06:00" gives the fraction 0.25.
TEST(NorvelStoredDates, TableTextsReadAsDateTimes) {
  TNorvelDateTime v = 0;
  ASSERT_TRUE(ParseNorvelStoredDateTime("2026-12-16", v));
  EXPECT_EQ(v, 46372);
  ASSERT_TRUE(ParseNorvelStoredDateTime("2026-12-16 18:00:00.000", v));
  EXPECT_DOUBLE_EQ(v, 46372.75);
  ASSERT_TRUE(ParseNorvelStoredDateTime("2026-12-16T06:00", v));
  EXPECT_DOUBLE_EQ(v, 46372.25);
  EXPECT_FALSE(ParseNorvelStoredDateTime("", v));
  EXPECT_FALSE(ParseNorvelStoredDateTime("2026-13-01", v));
  EXPECT_FALSE(ParseNorvelStoredDateTime("12/16/2026", v));
}

// ---- Links ----

TEST(NorvelLinks, GuidThenIdThenNone) {
  // A GUID takes precedence over the id. Once the GUID is empty the link uses the id, and an id of
  // 0 counts as no id, so the link is empty.
  TNorvelJob job;
  job.Id = 12;
  job.GUID = "{AB-12}";
  EXPECT_EQ(GetJobLink(job), "tamrin://locate/?job_guid={AB-12}");
  job.GUID.clear();
  EXPECT_EQ(GetJobLink(job), "tamrin://locate/?job_id=12");
  job.Id = 0;
  EXPECT_EQ(GetJobLink(job), "");
}

// ---- The job reader ----

class NorvelJobReader : public ::testing::Test {
protected:
  // FreeTamrinDatabases runs before the temporary folder is registered, and again in TearDown, so
  // each test opens its own tables.
  void SetUp() override {
    FreeTamrinDatabases();
    tamrintest::RegisterTamrin(data.path());
  }
  void TearDown() override {
    FreeTamrinDatabases();
    tamrintest::ForgetTamrin();
  }
  std::string JobFile() const { return data / "JOB.adt"; }

  ostest::TempDir data;
};

// The second row has DBID 0 and an empty GUID, so it sorts first and has no link. Its NULL POSTED
// reads as 0.
TEST_F(NorvelJobReader, ReadsEveryColumnAndLinksByGuidOrId) {
  tamrintest::CreateTamrinTables(data.path());
  Sql(JobFile(),
      "INSERT INTO JOB (DBID, LABEL, SOURCE, COMPANY, POSTED, URL, FOUND, STATE, PHONE, CITY, GUID) VALUES "
      "(5, 'Engineer', 'Board', 'Acme', '2026-12-01', 'http://jobs/5', '2026-12-02 08:30:00', 'CA', '555-1', "
      "'Fresno', '{G-5}'),"
      "(0, 'Clerk', NULL, 'Bee', NULL, NULL, NULL, 'ny', NULL, NULL, '')");
  TTamrinNorvelConnector connector;
  connector.OpenDatabase();
  connector.ReadJobs(0);
  ASSERT_EQ(connector.Jobs().size(), 2u);
  // Rows come in the order of their DBID.
  const TNorvelJob& a = *connector.Jobs()[1];
  EXPECT_EQ(a.Id, 5);
  EXPECT_EQ(a.Title, "Engineer");
  EXPECT_EQ(a.Source, "Board");
  EXPECT_EQ(a.Company, "Acme");
  EXPECT_EQ(a.Posted, NorvelEncodeDate(2026, 12, 1));
  EXPECT_EQ(a.URL, "http://jobs/5");
  // 08:30 is 8.5 hours, which is 8.5/24 of a day on top of the date.
  EXPECT_DOUBLE_EQ(a.Found, NorvelEncodeDate(2026, 12, 2) + 8.5 / 24);
  EXPECT_EQ(a.State, "CA");
  EXPECT_EQ(a.Phone, "555-1");
  EXPECT_EQ(a.City, "Fresno");
  EXPECT_EQ(GetJobLink(a), "tamrin://locate/?job_guid={G-5}");
  const TNorvelJob& b = *connector.Jobs()[0];
  EXPECT_EQ(b.Posted, 0);
  EXPECT_EQ(GetJobLink(b), "");

  // DetachJobs hands the list to the caller and leaves the connector's list empty.
  std::unique_ptr<TNorvelJobList> taken = connector.DetachJobs();
  EXPECT_EQ(taken->size(), 2u);
  EXPECT_TRUE(connector.Jobs().empty());
}

TEST_F(NorvelJobReader, ATableWithoutGuidColumnLinksById) {
  std::string fields = tamrintest::JobFieldList;
  // erase with only a position cuts from the GUID entry to the end of the field list. This drops
  // just that column because GUID is the last entry.
  fields.erase(fields.find("GUID,CHARACTER,40,0;"));
  tamrintest::CreateTable(data.path(), "SEARCH", tamrintest::SearchFieldList);
  tamrintest::CreateTable(data.path(), "JOB", fields);
  Sql(JobFile(), "INSERT INTO JOB (DBID, LABEL, COMPANY) VALUES (7, 'Driver', 'Acme')");
  TTamrinNorvelConnector connector;
  connector.OpenDatabase();
  connector.ReadJobs(0);
  ASSERT_EQ(connector.Jobs().size(), 1u);
  EXPECT_EQ(connector.Jobs()[0]->GUID, "");
  EXPECT_EQ(GetJobLink(*connector.Jobs()[0]), "tamrin://locate/?job_id=7");
}

// The filter gets the connector, the context given to ReadJobs, each row and its 0-based index.
// Setting Accept to false drops that row, and reading goes on.
TEST_F(NorvelJobReader, TheFilterSeesEveryRowWithItsIndexAndCanStopOnTheFirst) {
  tamrintest::CreateTamrinTables(data.path());
  Sql(JobFile(), "INSERT INTO JOB (DBID, LABEL) VALUES (1, 'a'), (2, 'b'), (3, 'c')");
  TTamrinNorvelConnector connector;
  connector.OpenDatabase();
  std::vector<std::string> seen;
  connector.OnFilter = [&](TObject* Sender, int32_t Context, TNorvelJob* Job, int32_t Index, bool& Accept, bool&) {
    EXPECT_EQ(Sender, &connector);
    EXPECT_EQ(Context, 9);
    seen.push_back(Job->Title + std::to_string(Index));
    Accept = Job->Id != 2;
  };
  connector.ReadJobs(9);
  EXPECT_EQ(seen, (std::vector<std::string>{"a0", "b1", "c2"}));
  ASSERT_EQ(connector.Jobs().size(), 2u);
  EXPECT_EQ(connector.Jobs()[1]->Title, "c");

  // A second read starts again from an empty list; a stop on the first row keeps that row.
  seen.clear();
  // Accept is left untouched here and the row is kept, so Accept starts out true. Stop ends the
  // read after the current row.
  connector.OnFilter = [&](TObject*, int32_t, TNorvelJob* Job, int32_t Index, bool&, bool& Stop) {
    seen.push_back(Job->Title + std::to_string(Index));
    Stop = true;
  };
  connector.ReadJobs(0);
  EXPECT_EQ(seen, std::vector<std::string>{"a0"});
  ASSERT_EQ(connector.Jobs().size(), 1u);
  EXPECT_EQ(connector.Jobs()[0]->Title, "a");

  // Stop with Accept false on the first row leaves the list empty, so a stopped row is kept only
  // when accepted.
  connector.OnFilter = [&](TObject*, int32_t, TNorvelJob*, int32_t, bool& Accept, bool& Stop) {
    Accept = false;
    Stop = true;
  };
  connector.ReadJobs(0);
  EXPECT_TRUE(connector.Jobs().empty());
}

TEST_F(NorvelJobReader, NoDataFolderReachesTheCallerAsTamrinsMessage) {
  // Undoing the registration made in SetUp leaves no data folder, and OpenDatabase then throws.
  tamrintest::ForgetTamrin();
  TTamrinNorvelConnector connector;
  EXPECT_THROW(connector.OpenDatabase(), Exception);
}

}  // namespace norvel_settings_test
