// The OnContact exporter on the SQLite stand-in of the product's database: whole exports of
// small contact trees compared with golden row dumps (data/oncontact/export/*.case), the
// failures of the start, and the value rules.
#include "exporter/targets/crm/Exporter_Oncontact.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "components/base/settings/zanPersistent.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTTargetClock.h"
#include "exporter/core/tests/ContactSketch.h"
#include "exporter/targets/crm/tests/CrmRecruitingExportRun.h"
#include "exporter/targets/crm/tests/OnContactStandIn.h"
#include "platform/ado/ado.h"
#include "platform/ado/testsupport/odbcTestEnvironment.h"
#include "testing/support/advsettings.h"
#include "testing/support/os_test_helpers.h"

namespace oncontact_export_test {

using oncontacttest::TOnContactStandIn;

// 2026-03-14 09:30:15 in the test's time zone (UTC).
std::chrono::system_clock::time_point OncFixedTime() { return std::chrono::system_clock::from_time_t(1773480615); }

// Users, codes and look-ups every case starts from. ANN's password is "secret", BOB's "pw";
// CY is no longer active.
const char kOncBaseData[] =
    "INSERT INTO onca_user (user_code, password_value, job_function_code, active) VALUES "
    "('ANN', 'EHlcplzPeqyisM+fpqJzU2HDXe4=', 'SALES', 'Y');\n"
    "INSERT INTO onca_user (user_code, password_value, job_function_code, active) VALUES "
    "('BOB', 'lqHU1Lh8876vJAGulFz4an+Bk+o=', NULL, 'Y');\n"
    "INSERT INTO onca_user (user_code, password_value, active) VALUES ('CY', '', 'N');\n"
    "INSERT INTO onca_job_function VALUES ('SALES', 'Y');\n"
    "INSERT INTO onca_source VALUES ('WEB', 'Web site', 'Y');\n"
    "INSERT INTO onca_source VALUES ('TRADE', 'Trade show', 'Y');\n"
    "INSERT INTO onca_campaign (campaign_code, description, active) VALUES ('SPRING', 'Spring mailing', 'Y');\n"
    "INSERT INTO onca_company_type VALUES ('VENDOR', 'Vendor', 'Y');\n"
    "INSERT INTO onca_list VALUES ('A', 'Alpha', 'Y');\n"
    "INSERT INTO onca_phone_type VALUES ('BUSINESSFA', 'Y');\n"
    "INSERT INTO onca_phone_type VALUES ('BUSINESS', 'Y');\n"
    "INSERT INTO onca_phone_type VALUES ('PRIMARY', 'Y');\n"
    "INSERT INTO onca_phone_type VALUES ('OTHER', 'Y');\n"
    "INSERT INTO onca_phone_type VALUES ('MOBILE', 'Y');\n"
    "INSERT INTO onca_phone_type VALUES ('COMPANYMAI', 'Y');\n"
    "INSERT INTO onca_salutation VALUES ('MR', 'Y');\n"
    "INSERT INTO onca_salutation VALUES ('DR', 'Y');\n"
    "INSERT INTO onca_country VALUES ('USA', '1', 'UNITED STATES');\n"
    "INSERT INTO onca_time_zone VALUES ('EST', 'Y');\n"
    "INSERT INTO onca_zip VALUES ('14850', 'NY', 'USA', 'TOMPKINS');\n"
    "INSERT INTO onca_county VALUES ('TOMPKINS', 'EST');\n";

// The order of these tables is the order of the dump, and each table's rows come in rowid order.
// The golden files depend on both orders, so adding or moving a table changes every expected dump.
const char* const kOncDataTables[] = {
    "oncd_company",          "oncd_company_address",  "oncd_company_phone",    "oncd_company_email",
    "oncd_company_url",      "oncd_company_note",     "oncd_company_campaign", "oncd_company_source",
    "oncd_company_list",     "oncd_company_user",     "oncd_contact",          "oncd_contact_company",
    "oncd_contact_address",  "oncd_contact_phone",    "oncd_contact_email",    "oncd_contact_note",
    "oncd_contact_campaign", "oncd_contact_source",   "oncd_contact_list",     "oncd_contact_user",
};

// Base64 digit values of the letters and digits, the only characters the ids are made of.
uint8_t OncBase64Value(char c) {
  // Only 'A' to 'Z' and '0' to '9' may be passed in. Letters map to 0-25 and digits to 52-61; for
  // example 'I' gives 8, 'D' gives 3 and '0' gives 52.
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c - 'A');
  return static_cast<uint8_t>(c - '0' + 52);
}

// A GUID whose id text is "ID" and the number in 14 digits, so that the dumps read plainly.
std::array<uint8_t, 16> OncNumberedGuid(int Number) {
  // "ID" and 14 digits make 16 characters, which fills the four groups of four. The extra room in
  // the buffer is for the terminator.
  char digits[20];
  std::snprintf(digits, sizeof digits, "ID%014d", Number);
  std::array<uint8_t, 16> guid{};
  // Each group of four 6-bit values forms 24 bits, which fill three bytes. For example, "ID00"
  // gives 8, 3, 52, 52, so the bits are 2112820 and the bytes are 32, 61, 52. Only the first 12
  // bytes are written; the last four stay zero from the value-initialised array.
  for (int group = 0; group < 4; group++) {
    uint32_t bits = 0;
    for (int k = 0; k < 4; k++) bits = (bits << 6) | OncBase64Value(digits[group * 4 + k]);
    guid[static_cast<size_t>(group * 3)] = static_cast<uint8_t>(bits >> 16);
    guid[static_cast<size_t>(group * 3 + 1)] = static_cast<uint8_t>(bits >> 8);
    guid[static_cast<size_t>(group * 3 + 2)] = static_cast<uint8_t>(bits);
  }
  return guid;
}

// Error: the class and message of what ended the export; empty when it ended normally.
struct TOncOutcome : crmrecruitingrun::TExportOutcome {
  // The positions passed to OnProgress, in call order. The golden comparison prints them joined by
  // commas.
  std::vector<int> Progress;
};

class OncontactExport : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(testsupport::TOdbcTestEnvironment::DriverLibrary("libsqlite3odbc.so").empty())
        << "the SQLite ODBC driver (libsqliteodbc) is not installed";
    // TZ was set by the tz member. tzset makes the C library read it again, so local-time
    // conversions use UTC.
    tzset();
    // With the export clock fixed at OncFixedTime, any time stamps the export writes are the same
    // on every run, which the golden dumps rely on.
    SetTargetClock({OncFixedTime, {}});
    standIn = std::make_unique<TOnContactStandIn>(odbc);
    standIn->Execute(kOncBaseData);
    config->Server->Value = "SQLSRV01";
    config->DatabaseName->Value = standIn->DataSource();
    config->U->Value = "ann";
    config->P->Password = "secret";
  }
  void TearDown() override {
    FreeOnContactDatabases();
    SetTargetClock({});
    tz.reset();
    tzset();
  }

  // Exports the sketch; StopAfter > 0 answers the continue query false on that call.
  TOncOutcome Run(const std::string& Sketch, int StopAfter = 0) {
    // Ownership passes to TExporterPtr on the next line. The raw pointer is kept only to reach
    // Database inside numberGuids.
    auto* oncontact = new TOncontactExporter();
    TExporterPtr exporter(oncontact);
    TOncOutcome o;
    exporter->OnProgress = [&](TObject*, int32_t position, int32_t kind) {
      // Every progress report from this exporter is expected to carry kind 5.
      EXPECT_EQ(kind, 5);
      o.Progress.push_back(position);
    };
    int asked = 0;
    // With StopAfter 0 the export always continues. Otherwise the StopAfter-th query answers
    // false; for example, with 2 the first call gives ++asked = 1 < 2 (go on) and the second gives
    // 2 < 2 (stop).
    exporter->OnContinue = [&](TObject*, bool& go) { go = StopAfter == 0 || ++asked < StopAfter; };
    int number = 0;
    // This is installed through AfterBegin, so it runs once the begin step is done. The counter
    // starts at 0 on each Run, so every export's first id is ID00000000000001.
    const auto numberGuids = [&] { oncontact->Database->GuidSource = [&number] { return OncNumberedGuid(++number); }; };
    // ErrorWithClass puts the exception class before the message in Error, as in "ETovaConnector
    // Incorrect username or password".
    crmrecruitingrun::RunSketchExport(*exporter, config.get(), Sketch, o,
                                      {.AfterBegin = numberGuids, .ErrorWithClass = true});
    return o;
  }

  // Every row of the data tables, the columns that hold a value as name=value.
  std::string Dump() const {
    std::string out;
    ado::Connection c;
    c.Open(standIn->ConnectionString());
    for (const char* table : kOncDataTables) {
      std::unique_ptr<ado::Recordset> rs = c.Execute(std::string("SELECT * FROM ") + table + " ORDER BY rowid");
      for (; !rs->Eof(); rs->MoveNext()) {
        out += table;
        out += ":";
        for (int i = 0; i < rs->Fields().Count(); i++) {
          const Variant& v = rs->Fields().Item(i).Value();
          // Null columns are left out, so a line lists only the columns that were set, for example
          // "oncd_contact: first_name=Ann ...".
          if (v.IsNull()) continue;
          out += " " + rs->Fields().Item(i).Name() + "=" + v.AsString();
        }
        out += "\n";
      }
    }
    c.Close();
    return out;
  }

  // Declared first so it is constructed before SetUp's tzset. TearDown resets it early so that TZ
  // is restored before the next test.
  std::unique_ptr<ostest::ScopedEnv> tz = std::make_unique<ostest::ScopedEnv>("TZ", "UTC");
  // The case test clears Values for every case and sets only the customization file entry when a
  // case asks for corporate mode.
  testsupport::TAdvancedSettings settings;
  testsupport::TOdbcTestEnvironment odbc;
  std::unique_ptr<TOnContactStandIn> standIn;
  std::unique_ptr<TOnContactExportConfiguration> config =
      TPersistentConfiguration::Create<TOnContactExportConfiguration>();
};

// ---- Whole exports against golden dumps ----

// A case file: "#" comment lines, then sections, each from a line "@name" on:
//   @sql        statements run on the stand-in before the export
//   @settings   "Name = value" lines: Campaigns, Users, Sources, ListCodes (their texts),
//               PrimaryUser, CompanyType, U, P, StopAfter, Corporate (1 for corporate mode),
//               NewSubgroup (list:subgroup, created through the database object first)
//   @contacts   the contact tree, as a contact sketch
//   @expect     the outcome and the dump of the data tables after the export
struct TOncCase {
  // Keys are the section names without the '@'. A section with no lines still has an entry.
  std::map<std::string, std::string> Sections;
  std::string Head;  // everything before "@expect", kept when the file is written again
};

// Head keeps every line up to and including the "@expect" line, because that line is read while
// the previous section is still current. Writing Head followed by a new result therefore gives a
// complete case file. Lines before the first section are dropped, and "#" lines are dropped
// everywhere except inside @expect.
TOncCase OncReadCase(const std::string& Text) {
  TOncCase c;
  std::istringstream in(Text);
  std::string line, section;
  while (std::getline(in, line)) {
    if (section != "expect") c.Head += line + "\n";
    if (!line.empty() && line[0] == '@') {
      section = line.substr(1);
      // The entry is created here so that a section whose body is empty, such as an empty @expect,
      // still counts as present.
      c.Sections[section];
      continue;
    }
    if (section.empty() || (section != "expect" && !line.empty() && line[0] == '#')) continue;
    c.Sections[section] += line + "\n";
  }
  return c;
}

TEST_F(OncontactExport, ExportsMatchTheirGoldenDumps) {
  const std::string folder = oncontacttest::TestDataFolder() + "export";
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".case") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  // At least eight case files must be found, so an empty or wrong folder fails instead of passing
  // with nothing checked.
  ASSERT_GE(files.size(), 8u);
  const std::string customization = ::testing::TempDir() + "oncontact_corporate.cfg";
  // Written once and shared; it is used only by cases whose settings include Corporate.
  ostest::WriteFile(customization, "GLOBAL.VelmoraCorporateMode=1\r\n");
  int number = 0;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const TOncCase c = OncReadCase(ostest::ReadFile(file));
    // A fresh stand-in and pool for every case.
    FreeOnContactDatabases();
    standIn.reset();
    standIn = std::make_unique<TOnContactStandIn>(odbc, "OncontactCase" + std::to_string(++number));
    standIn->Execute(kOncBaseData);
    config = TPersistentConfiguration::Create<TOnContactExportConfiguration>();
    config->Server->Value = "SQLSRV01";
    config->DatabaseName->Value = standIn->DataSource();
    config->U->Value = "ann";
    config->P->Password = "secret";
    // Advanced settings from the previous case, such as the corporate file, must not carry over.
    settings.Values.clear();
    // The case's own statements run after the base data and before the settings, so its rows
    // already exist when a NewSubgroup is created.
    if (c.Sections.count("sql")) standIn->Execute(c.Sections.at("sql"));
    int stopAfter = 0;
    if (c.Sections.count("settings")) {
      std::istringstream in(c.Sections.at("settings"));
      std::string line;
      while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string name = Trim(line.substr(0, eq));
        std::string value = line.substr(eq + 1);
        // Only one space after '=' is removed. Further leading spaces stay, so a value such as "
        // spring ;NOPE" reaches the configuration with its padding, which the exporter must trim.
        if (!value.empty() && value[0] == ' ') value.erase(0, 1);
        if (name == "Campaigns") config->Campaigns->Text = value;
        else if (name == "Users") config->Users->Text = value;
        else if (name == "Sources") config->Sources->Text = value;
        else if (name == "ListCodes") config->ListCodes->Text = value;
        else if (name == "PrimaryUser") config->PrimaryUser->Value = value;
        else if (name == "CompanyType") config->CompanyType->Value = value;
        else if (name == "U") config->U->Value = value;
        else if (name == "P") config->P->Password = value;
        else if (name == "StopAfter") stopAfter = std::stoi(value);
        else if (name == "NewSubgroup")  // made in this process, as the wizard's dialog would
          EXPECT_TRUE(GetOnContactDatabase("SQLSRV01", standIn->DataSource())
                          ->CreateListCode(value.substr(0, value.find(':')), value.substr(value.find(':') + 1), "New"));
        else if (name == "Corporate") settings.Values["Oncontact.Customization.ConfigFile"] = customization;
        else ADD_FAILURE() << "unknown setting " << name;
      }
    }
    // A case without @contacts exports an empty sketch.
    const TOncOutcome o = Run(c.Sections.count("contacts") ? c.Sections.at("contacts") : "", stopAfter);
    std::string progress;
    // Positions 10 and 20, for example, print as "progress=10,20".
    for (int p : o.Progress) progress += (progress.empty() ? "" : ",") + std::to_string(p);
    std::string result = "companies=" + std::to_string(o.Companies) + " people=" + std::to_string(o.People) +
                         " progress=" + progress + "\n";
    // The error line appears only when something ended the export.
    if (!o.Error.empty()) result += "error=" + o.Error + "\n";
    result += Dump();
    // Regeneration rewrites the file, but the comparison below still uses the expect section read
    // before the write. A changed case therefore fails once and passes on the next run.
    if (std::getenv("VELMORA_REGENERATE")) ostest::WriteFile(file, c.Head + result);
    EXPECT_EQ(result, c.Sections.count("expect") ? c.Sections.at("expect") : "");
  }
}

// ---- The start ----

TEST_F(OncontactExport, BeginExportFailuresSayWhatWentWrong) {
  // A connection that fails: the server is named before the database's own message.
  config->DatabaseName->Value = "NoSuchDataSource";
  // The rest of the message is the driver's own text, so the test checks only that something
  // follows the fixed start.
  TOncOutcome o = Run("company Acme\n");
  const std::string start = "ETovaConnector An error occurred while attempting to connect to server SQLSRV01:\r\n";
  EXPECT_EQ(o.Error.substr(0, start.size()), start);
  EXPECT_GT(o.Error.size(), start.size());

  config->DatabaseName->Value = standIn->DataSource();
  // The user name ann is accepted in any case, but the password is compared exactly: "Secret"
  // fails where "secret" logs in.
  config->P->Password = "Secret";
  o = Run("company Acme\n");
  EXPECT_EQ(o.Error, "ETovaConnector Incorrect username or password");

  // The right was taken away after the wizard ran; the password was right.
  config->P->Password = "secret";
  // ANN is made a member of group 6, named 'Velmora Prohibit Export'. The login still succeeds,
  // and the export is refused after it.
  standIn->Execute(
      "INSERT INTO onca_group VALUES (6, 'Velmora Prohibit Export', 'Y');\n"
      "INSERT INTO onca_group_user VALUES (6, 'ANN');");
  o = Run("company Acme\n");
  EXPECT_EQ(o.Error,
            "ETovaConnector Export rights for this user have been disabled.\r\nSee your system administrator.");
  EXPECT_EQ(o.Companies, 0);
  // Nothing may be posted once the rights check fails.
  EXPECT_TRUE(standIn->Rows("SELECT company_id FROM oncd_company").empty());
}

// The begin step is driven directly, without Run's progress and continue handlers, to read the
// selections it stores.
TEST_F(OncontactExport, StoredSelectionsKeepOnlyWhatOnContactHolds) {
  // Entries are trimmed and upper-cased, empty entries are skipped, and codes that OnContact does
  // not hold are dropped; for example, " spring ;NOPE;; " keeps only SPRING.
  config->Campaigns->Text = " spring ;NOPE;; ";
  config->Users->Text = "bob;cy;zed";
  config->PrimaryUser->Value = " ann ";
  config->Sources->Text = "trade;old";
  config->ListCodes->Text = "a ; a:b ; a:z";
  config->CompanyType->Value = "vendor";
  ASSERT_TRUE(GetOnContactDatabase("SQLSRV01", standIn->DataSource())->CreateListCode("A", "B", "Beta"));
  auto* oncontact = new TOncontactExporter();
  TExporterPtr exporter(oncontact);
  exporter->TargetConfiguration = config.get();
  exporter->RunBeginExport();
  EXPECT_EQ(oncontact->LoginUser, "ANN");
  EXPECT_EQ(oncontact->CompanyTypeCode, "VENDOR");
  EXPECT_EQ(oncontact->SelectedCampaigns, std::vector<std::string>{"SPRING"});
  // cy is inactive and zed is unknown, so only BOB remains; the primary user ANN is then added
  // after the chosen users.
  EXPECT_EQ(oncontact->SelectedUsers, (std::vector<std::string>{"BOB", "ANN"}));
  EXPECT_EQ(oncontact->PrimaryUserCode, "ANN");
  EXPECT_EQ(oncontact->SelectedSources, std::vector<std::string>{"TRADE"});
  // Subgroups are known once made in this process; A:Z never was.
  EXPECT_EQ(oncontact->SelectedListCodes, (std::vector<std::string>{"A", "A:B"}));
  EXPECT_FALSE(oncontact->CorporateMode);
  // Cleanup empties the stored selections.
  exporter->RunCleanup();
  EXPECT_TRUE(oncontact->SelectedUsers.empty());

  // A primary user who is no longer active is dropped, and an unknown company type too.
  config->PrimaryUser->Value = "cy";
  config->CompanyType->Value = "partner";
  auto* second = new TOncontactExporter();
  TExporterPtr again(second);
  again->TargetConfiguration = config.get();
  again->RunBeginExport();
  EXPECT_EQ(second->PrimaryUserCode, "");
  EXPECT_EQ(second->SelectedUsers, std::vector<std::string>{"BOB"});
  EXPECT_EQ(second->CompanyTypeCode, "");
}

// A trigger refuses exactly one contact, so one export ends with an error partway through the
// tree.
TEST_F(OncontactExport, ARefusedRowIsNotPostedAgainByTheNextExport) {
  standIn->Execute(
      "CREATE TRIGGER oncontact_no_cy BEFORE INSERT ON oncd_contact WHEN NEW.first_name = 'Cy' BEGIN "
      "SELECT RAISE(ABORT, 'no Cy'); END;");
  TOncOutcome o = Run("person Ann Lee\nperson Cy Ray\n");
  // The class is EOleException, followed by SQLite's message and its code 19.
  EXPECT_EQ(o.Error, "EOleException [SQLite]no Cy (19)");
  standIn->Execute("DROP TRIGGER oncontact_no_cy;");
  // The pooled table is the same; the refused row is gone from it.
  o = Run("person Di Lund\n");
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(standIn->Rows("SELECT first_name FROM oncd_contact ORDER BY rowid"),
            (std::vector<std::string>{"Ann", "Di"}));
}

// ---- Value rules ----

TEST(OncontactValueRules, SoundexCodes) {
  const struct {
    const char* Text;
    int Length;
    const char* Code;
    const char* Padded;
  } cases[] = {
      {"Robert", 4, "R163", "R163"},   {"Rupert", 4, "R163", "R163"},     {"Ashcraft", 4, "A261", "A261"},
      {"Tymczak", 4, "T522", "T522"},  {"Pfister", 4, "P236", "P236"},    {"Honeyman", 4, "H555", "H555"},
      {"robert", 8, "R1630000", "R1630000"},  {"Lee", 4, "L000", "L000"},  {"", 4, "", "0000"},
      {"", 8, "", "00000000"},         {"1 High St", 8, "12230000", "12230000"},
      {"Acme Widgets", 8, "A2532320", "A2532320"},  {"Acmo Whedgits", 8, "A2532320", "A2532320"},
      {"Tymczak Road", 2, "T5", "T5"},
  };
  // SoundexCode gives the code at the asked length, or an empty string for empty text.
  // PaddedSoundex fills the empty case with zeros up to the length: "" at 4 gives "0000". Length 2
  // cuts "Tymczak Road" to "T5".
  for (const auto& c : cases) {
    EXPECT_EQ(TOncontactExporter::SoundexCode(c.Text, c.Length), c.Code) << c.Text;
    EXPECT_EQ(TOncontactExporter::PaddedSoundex(c.Text, c.Length), c.Padded) << c.Text;
  }
}

TEST(OncontactValueRules, ListEntries) {
  const struct {
    const char* Entry;
    const char* List;
    const char* Subgroup;
  } cases[] = {
      {"A", "A", ""}, {"A:B", "A", "B"}, {" A : B ", "A", "B"}, {"A:", "A", ""}, {"A:B:C", "A", "B:C"}, {"", "", ""},
  };
  for (const auto& c : cases) {
    // Both outputs start non-empty, so a part that the split fails to overwrite would show up as a
    // mismatch.
    std::string list = "x", subgroup = "y";
    // The entry is split at its first colon and both parts are trimmed; "A:B:C" keeps "B:C" as the
    // subgroup, and "A:" gives an empty subgroup.
    TOncontactExporter::SplitListCode(c.Entry, list, subgroup);
    EXPECT_EQ(list, c.List) << c.Entry;
    EXPECT_EQ(subgroup, c.Subgroup) << c.Entry;
  }
}

TEST_F(OncontactExport, SalutationsAndStatesFollowOnContactsLists) {
  TOncontactExporter exporter;
  exporter.Database = GetOnContactDatabase("SQLSRV01", standIn->DataSource());
  const struct {
    const char* Prefix;
    const char* Code;
  } salutations[] = {{" mr.  ", "MR"}, {"Dr.", "DR"}, {"Mrs.", ""}, {"", ""}, {"M r", ""}};
  // A prefix matches after trimming, ignoring case and dropping the trailing period. "Mrs." is not
  // in onca_salutation and "M r" is not a known code, so both give an empty code.
  for (const auto& s : salutations) EXPECT_EQ(exporter.SalutationCode(s.Prefix), s.Code) << s.Prefix;

  const struct {
    const char* State;
    const char* Country;
    const char* StandardState;
    const char* Code;
  } places[] = {
      {"New York", "", "NY", "USA"},       {"NY", "United States", "NY", "USA"},
      {"Ontario", "Canada", "ON", "CA"},   {"Bavaria", "Germany", "Bavaria", "DE"},
      {"Somewhere", "Narnia", "Somewhere", ""},
  };
  // A state name is standardised and the country becomes a code; with an empty country, "New York"
  // still yields USA. An unknown country leaves the state as given and gives an empty code.
  for (const auto& p : places) {
    std::string state = p.State, country = p.Country;
    exporter.NormalizeStateCountry(state, country);
    EXPECT_EQ(state, p.StandardState) << p.State;
    EXPECT_EQ(country, p.Code) << p.State;
  }
}

TEST_F(OncontactExport, PhonePartsAndTypeFallbacks) {
  RegisterTovaContactFields();
  TOncontactExporter exporter;
  exporter.Database = GetOnContactDatabase("SQLSRV01", standIn->DataSource());
  const struct {
    int Type;
    const char* Text;
    const char* Prefix;
    const char* Area;
    const char* Number;
    const char* Extension;
  } numbers[] = {
      {3, "(607) 555-0123 x 45", "1", "607", "5550123", "45"},
      {3, "555-0123", "1", "", "5550123", ""},
      {3, "1 (607) 555-0123", "1", "607", "5550123", ""},
      {3, "+44 20 7946 0958", "44", "", " 20 7946 0958", ""},
      {3, "+49-30-1234567 ext. 9", "49", "", "-30-1234567", "9"},
      {3, "+", "1", "", "", ""},
      // "+1" is the North American prefix, as a leading "1" is.
      {3, "+1 607 555 0123", "1", "607", "5550123", ""},
      {3, "+16075550123", "1", "607", "5550123", ""},
      // A calling code written straight into the digits, and an extension glued to the number.
      {3, "+442079460958", "44", "", "2079460958", ""},
      {3, "+4420 7946 0958", "44", "", "20 7946 0958", ""},
      {3, "555-0100x12", "1", "", "5550100", "12"},
      {3, "(607) 555-0123x45", "1", "607", "5550123", "45"},
      {3, "", "1", "", "", ""},
  };
  // Each number is built as a one-person sketch with a phone of kind 3, which maps to BUSINESS.
  // Without a '+', the prefix is 1 and an area code is taken. After a '+', the calling code is
  // split off and the rest is kept as written, including any leading separator. "x" and "ext."
  // start the extension.
  for (const auto& n : numbers) {
    TTovaContactTree tree;
    contactsketch::Fill(std::string("person Ann Lee\n  Phone: ") + std::to_string(n.Type) + " | \"" + n.Text + "\"\n",
                        tree);
    TInterfaceRef<IXELT1Adapter_ContactList> list = BuildAdapterContactList(tree);
    IXELT1Adapter_ContactRef person;
    list->Item(0, person);
    TInterfaceRef<IXELT1Adapter_Phone> phone;
    person->PhoneList()->Item(0, phone);
    std::string type, extension, number, area, prefix;
    exporter.SplitPhone(phone.Get(), false, type, extension, number, area, prefix);
    EXPECT_EQ(type, "BUSINESS") << n.Text;
    EXPECT_EQ(prefix, n.Prefix) << n.Text;
    EXPECT_EQ(area, n.Area) << n.Text;
    EXPECT_EQ(number, n.Number) << n.Text;
    EXPECT_EQ(extension, n.Extension) << n.Text;
  }

  // A person's fax falls back through BUSINESS, PRIMARY and OTHER to none; the default kind is
  // COMPANYMAI under a company and PRIMARY under a person.
  const struct {
    const char* Remove;
    const char* Fax;
  } fallbacks[] = {{"", "BUSINESSFA"}, {"BUSINESSFA", "BUSINESS"}, {"BUSINESS", "PRIMARY"}, {"PRIMARY", "OTHER"},
                   {"OTHER", ""}};
  // Phone 0 is the main number and phone 1 the fax; the fax is at item 0 because it is listed
  // first in the sketch.
  TTovaContactTree tree;
  contactsketch::Fill("person Ann Lee\n  Phone: 1 | 555-0100\n  Phone: 0 | 555-0101\n", tree);
  TInterfaceRef<IXELT1Adapter_ContactList> list = BuildAdapterContactList(tree);
  IXELT1Adapter_ContactRef person;
  list->Item(0, person);
  TInterfaceRef<IXELT1Adapter_Phone> fax, main;
  person->PhoneList()->Item(0, fax);
  person->PhoneList()->Item(1, main);
  std::string type, extension, number, area, prefix;
  exporter.SplitPhone(main.Get(), true, type, extension, number, area, prefix);
  EXPECT_EQ(type, "COMPANYMAI");
  exporter.SplitPhone(main.Get(), false, type, extension, number, area, prefix);
  EXPECT_EQ(type, "PRIMARY");
  // Deletions accumulate because the same database object is reused, so each row removes one more
  // phone type before the fax type is looked up again.
  for (const auto& f : fallbacks) {
    if (*f.Remove) exporter.Database->PhoneTypes.Delete(exporter.Database->PhoneTypes.IndexOf(f.Remove));
    exporter.SplitPhone(fax.Get(), false, type, extension, number, area, prefix);
    EXPECT_EQ(type, f.Fax) << "without " << f.Remove;
  }
}

}  // namespace oncontact_export_test
