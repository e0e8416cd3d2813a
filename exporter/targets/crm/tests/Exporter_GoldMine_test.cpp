// Exports to GoldMine through the stand-in API library, on a local database of fixture tables:
// the records the library is asked to write (golden logs of name-value records and detail
// records), the phone slots, the user-field lines, the assistant and venues, a failed write
// and the GoldMine log.
#include "exporter/targets/crm/Exporter_GoldMine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "components/contacts/Tova_Contact.h"
#include "components/records/kvrVenues.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/tests/ContactSketch.h"
#include "exporter/targets/crm/tests/CrmRecruitingExportRun.h"
#include "exporter/targets/crm/tests/CrmTestChecks.h"
#include "exporter/targets/crm/Tova_GoldMine.h"
#include "exporter/targets/crm/Tova_GoldMineConfig.h"
#include "goldminestub/GoldMineTestSupport.h"
#include "platform/ansicase.h"
#include "testing/support/advsettings.h"
#include "testing/support/os_test_helpers.h"

namespace goldmine_export_test {

namespace fs = std::filesystem;
using goldmine_test::MakeSPFiles;
using goldmine_test::TInstalledStub;
using goldmine_test::TTableFake;
using goldmine_test::WriteText;

// A GoldMine that keeps the name-value records and logs each one it is asked to execute.
class TRecordingFake : public TTableFake {
public:
  // Returned by Execute for WriteContact. A value below 1 is returned at once, without adding an
  // AccountNo.
  int32_t WriteContactCode = 1;
  // Returned by Execute for WriteDetail.
  int32_t WriteDetailCode = 1;
  int32_t CreateAnswer = -1;  // -1: new handles; otherwise this handle

  std::string Log() {
    std::lock_guard lock(FLock);
    return FLog;
  }
  int OpenRecords() {
    std::lock_guard lock(FLock);
    return static_cast<int>(FRecords.size());
  }

  int32_t NV_Create() override {
    std::lock_guard lock(FLock);
    // A fixed answer makes no record, so it never shows in OpenRecords.
    if (CreateAnswer >= 0) return CreateAnswer;
    // Handles start at 101. operator[] creates an empty record, which counts as open until
    // NV_Delete.
    const int32_t h = ++FNextRecord;
    FRecords[h];
    return h;
  }
  void NV_Delete(int32_t h) override {
    std::lock_guard lock(FLock);
    FRecords.erase(h);
  }
  // Values are appended in call order and duplicates are kept. That is why a repeated name is
  // logged twice, as with Title=Buyer then Title=Boss.
  int32_t NV_SetValue(int32_t h, const char* n, const char* v) override {
    std::lock_guard lock(FLock);
    FRecords[h].push_back({n, v});
    return 1;
  }
  // The first value set under the name wins; otherwise the caller's default is returned.
  const char* NV_GetValue(int32_t h, const char* n, const char* d) override {
    std::lock_guard lock(FLock);
    for (const auto& [name, value] : FRecords[h])
      if (name == n) return value.c_str();
    return d;
  }
  // Each call logs the function name, then every name=value of the record indented by two spaces,
  // which is the form the golden files hold.
  int32_t Execute(const char* f, int32_t h) override {
    std::lock_guard lock(FLock);
    const std::string fn = f;
    FLog += fn + "\n";
    for (const auto& [name, value] : FRecords[h]) FLog += "  " + name + "=" + value + "\n";
    if (fn == "WriteContact") {
      if (WriteContactCode < 1) return WriteContactCode;
      // Successful writes number accounts A1, A2… in order, so detail records read the contact's
      // AccountNo back through NV_GetValue.
      FRecords[h].push_back({"AccountNo", "A" + std::to_string(++FNextAccount)});
      return WriteContactCode;
    }
    // Any function other than the two writes answers 0.
    return fn == "WriteDetail" ? WriteDetailCode : 0;
  }

private:
  // Needed because Export runs the records on the stage thread while the test reads the log
  // afterwards.
  std::mutex FLock;
  std::string FLog;
  int32_t FNextRecord = 100;
  // Shared across records: the first successful WriteContact of an install gives "A1".
  int FNextAccount = 0;
  std::map<int32_t, std::vector<std::pair<std::string, std::string>>> FRecords;
};

// A system directory with the stand-in library and, in its "GMBase", a local database of one
// contact set.
struct TGoldMineInstall {
  // sys is the system directory; sales is the contact set's folder, which SPFILES names.
  ostest::TempDir sys, sales;
  TRecordingFake fake;
  std::unique_ptr<TInstalledStub> stub;
  std::unique_ptr<TGoldMineConfiguration> settings = TPersistentConfiguration::Create<TGoldMineConfiguration>();
  // The files that connecting checks: the license, the base's CAL.DBF, and SPFILES with its index
  // listing the "Sales" contact set at sales' path with a trailing slash.
  TGoldMineInstall() {
    WriteText(sys / "license.dbf", "x");
    fs::create_directory(sys / "GMBase");
    WriteText(sys / "GMBase/CAL.DBF", "x");
    MakeSPFiles(sys / "GMBase/SPFILES.dbf", {{"Sales", sales.path() + "/", "dbase"}});
    WriteText(sys / "GMBase/SPFILES.CDX", "index");
    // The stub is given the fake; tests read the fake's LoadAPICalls, UnloadAPICalls and last
    // login values.
    stub = std::make_unique<TInstalledStub>(GOLDMINE_STUB_V8, sys.path(), "libgm8s32.so", &fake);
    settings->SysPath->Value = sys.path();
    settings->ContactSet->Value = sales.path() + "/";
    settings->U->Value = "JOHN";
    settings->P->Password = "pw";
  }
};

// Runs the export; answers the error's message, "" when it succeeded.
std::string Export(TGoldMineInstall& Install, const std::string& Sketch,
                   const std::function<void(TTovaContactTree&)>& Adjust = {}) {
  // A fresh exporter for each call, so one install can be exported to more than once.
  TGoldMineExporter exporter;
  crmrecruitingrun::TExportOutcome o;
  // Connect on this thread, the records on the stage thread, as the export run does.
  crmrecruitingrun::RunSketchExport(exporter, Install.settings.get(), Sketch, o, {.Adjust = Adjust, .Threaded = true});
  // The counts are dropped; only the message is answered.
  return o.Error;
}

using ostest::ReadFile;

// With VELMORA_TEST_DATA unset this is "data/goldmine", relative to the working directory.
fs::path DataDir() {
  const char* d = std::getenv("VELMORA_TEST_DATA");
  return fs::path(d ? d : "data") / "goldmine";
}

TEST(GoldMineExport, SketchesGiveTheirRecords) {
  // Any value of VELMORA_REGENERATE rewrites the ".expected" files instead of comparing them.
  const bool regenerate = std::getenv("VELMORA_REGENERATE") != nullptr;
  int cases = 0;
  for (const auto& entry : fs::directory_iterator(DataDir())) {
    // Only ".txt" files are cases; their ".expected" siblings are skipped.
    if (entry.path().extension() != ".txt") continue;
    SCOPED_TRACE(entry.path().filename().string());
    TGoldMineInstall install;
    const std::string error = Export(install, ReadFile(entry.path()));
    // The first line is "error: " followed by the message, which is empty on success.
    crmtest::ExpectCaseResult(entry.path(), "error: " + error + "\n" + install.fake.Log(), regenerate);
    // Every record handle was deleted, and the API library was unloaded exactly once.
    EXPECT_EQ(install.fake.OpenRecords(), 0);
    EXPECT_EQ(install.fake.UnloadAPICalls.load(), 1);
    ++cases;
  }
  // Keeps a missing or emptied data folder from passing with no cases run.
  EXPECT_GE(cases, 5);
}

// A mapped name is trimmed and matched without case ("title"). A mapped field that is unknown or
// empty writes nothing. A fixed value is kept verbatim, spaces and "<-" included. A line with no
// table, an empty table or field, or no marker writes nothing.
TEST(GoldMineExport, CustomFieldLinesGiveFixedAndMappedValues) {
  struct Case {
    const char* line;
    const char* written;  // what the record gets, "" for nothing
  } cases[] = {
      {"CONTACT1:KEY1=Lead", "  KEY1=Lead\n"},
      {"CONTACT2:UUSER<-Title", "  UUSER=Buyer\n"},
      {"CONTACT2:UUSER <- title ", "  UUSER=Buyer\n"},
      {"CONTACT1:KEY2<-NoSuchField", ""},
      {"CONTACT1:KEY3<-Department", ""},  // the contact has none
      {"x=y<-z", ""},
      {"CONTACT1:KEY1=a<-b", "  KEY1=a<-b\n"},
      {"CONTACT1:KEY1= spaced ", "  KEY1= spaced \n"},
      {"KEY1=Lead", ""},
      {"CONTACT1:=Lead", ""},
      {":KEY1=Lead", ""},
      {"CONTACT1:KEY1", ""},
      {"CONTACT1:Title=Boss", "  Title=Buyer\n  Title=Boss\n"},
  };
  for (const Case& c : cases) {
    TGoldMineInstall install;
    install.settings->CustomFields->Items.Add(c.line);
    ASSERT_EQ(Export(install, "person Ann Smith\n  Title: Buyer\n"), "") << c.line;
    std::string expected = "WriteContact\n  Contact=Ann Smith\n";
    // rfind at 0 is a prefix test. For the CONTACT1:Title case, the contact's Title=Buyer is part
    // of c.written instead.
    if (std::string(c.line).rfind("CONTACT1:Title", 0) != 0) expected += "  Title=Buyer\n";
    expected += c.written;
    EXPECT_EQ(install.fake.Log(), expected) << c.line;
  }
}

// Whichever marker comes first decides: "a<-b" after "=" is a fixed value, "a=b" after "<-" is
// mapped. The table ends at the first colon, so "A:B" stays the field.
TEST(GoldMineExport, ParsedLinesSplitAtTheFirstMarker) {
  struct Case {
    const char* line;
    bool ok;
    const char* table;
    const char* field;
    const char* value;
    bool mapped;
  } cases[] = {
      {"CONTACT1:KEY1=Lead", true, "CONTACT1", "KEY1", "Lead", false},
      {" CONTACT2:UUSER <- Title ", true, "CONTACT2", "UUSER", "Title", true},
      {"CONTACT1:KEY1=a<-b", true, "CONTACT1", "KEY1", "a<-b", false},
      {"CONTACT1:KEY1<-a=b", true, "CONTACT1", "KEY1", "a=b", true},
      {"CONTACT1:A:B=c", true, "CONTACT1", "A:B", "c", false},
      {"x=y<-z", false, "", "", "", false},
      {"no marker", false, "", "", "", false},
  };
  for (const Case& c : cases) {
    std::string key, table, field, value;
    bool mapped = false;
    EXPECT_EQ(ParseCustomFieldEntry(c.line, key, table, field, value, mapped), c.ok) << c.line;
    if (!c.ok) continue;
    EXPECT_EQ(table, c.table) << c.line;
    EXPECT_EQ(field, c.field) << c.line;
    EXPECT_EQ(value, c.value) << c.line;
    EXPECT_EQ(mapped, c.mapped) << c.line;
    EXPECT_EQ(key, std::string(c.table) + ":" + c.field) << c.line;
  }
}

TEST(GoldMineExport, SourceFieldsAreTheKnownExporterFieldsSorted) {
  const TStringList& list = GetSourceFieldList();
  // Between 51 and 65 names.
  EXPECT_GT(list.Count(), 50);
  EXPECT_LE(list.Count(), 65);
  // Each name is strictly above the one before it once upper-cased, so the list is sorted ignoring
  // case, with no two names equal in that sense.
  for (int i = 1; i < list.Count(); ++i) EXPECT_LT(AnsiUpperCase(list.Strings(i - 1)), AnsiUpperCase(list.Strings(i)));
  // The lookup ignores case, and an unknown name gives 0.
  EXPECT_GT(GoldMineSourceFieldId("title"), 0);
  EXPECT_GT(GoldMineSourceFieldId("AssistantName"), 0);
  EXPECT_EQ(GoldMineSourceFieldId("NoSuchField"), 0);
}

// Each detail record follows its own contact and carries that contact's AccountNo: A1 for Ann, A2
// for Bob.
TEST(GoldMineExport, AssistantAndVenuesFollowTheContact) {
  TGoldMineInstall install;
  const std::string error = Export(install, "person Ann Smith\nperson Bob Jones\n", [](TTovaContactTree& tree) {
    tree.Roots[0]->EditExtra().AssistantName = "Jane Doe";
    tree.Roots[0]->Venues.AddVenue("http://ann.example.org/blog", lvVenueBlog);
    tree.Roots[0]->Venues.AddVenue("ann.smith", static_cast<VenueType>(9));
    tree.Roots[1]->Venues.AddVenue("@bob", lvVenueSocial);
  });
  EXPECT_EQ(error, "");
  EXPECT_EQ(install.fake.Log(),
            "WriteContact\n  Contact=Ann Smith\n  SECR=Jane Doe\n"
            "WriteDetail\n  Detail=Venue\n  AccountNo=A1\n  Ref=Blog\n  Notes=http://ann.example.org/blog\n"
            "WriteDetail\n  Detail=Venue\n  AccountNo=A1\n  Ref=Venue\n  Notes=ann.smith\n"
            "WriteContact\n  Contact=Bob Jones\n"
            "WriteDetail\n  Detail=Venue\n  AccountNo=A2\n  Ref=Social\n  Notes=@bob\n");
  EXPECT_EQ(install.fake.OpenRecords(), 0);
}

TEST(GoldMineExport, FailedWritesEndTheExportWithTheirCode) {
  {
    TGoldMineInstall install;
    // -3 is below 1, so Ann gets no AccountNo and Bob is never written.
    install.fake.WriteContactCode = -3;
    EXPECT_EQ(Export(install, "person Ann Smith\nperson Bob Jones\n"), "GoldMine: WriteContact failed (code -3)");
    EXPECT_EQ(install.fake.Log(), "WriteContact\n  Contact=Ann Smith\n");
    EXPECT_EQ(install.fake.OpenRecords(), 0) << "the failed record is deleted when the export disconnects";
    EXPECT_EQ(install.fake.UnloadAPICalls.load(), 1);
  }
  {
    TGoldMineInstall install;
    // 0 is below 1 as well, so the venue's detail fails after the contact succeeded.
    install.fake.WriteDetailCode = 0;
    EXPECT_EQ(Export(install, "person Ann Smith\n",
                     [](TTovaContactTree& tree) { tree.Roots[0]->Venues.AddVenue("555 1234", lvVenueSMS); }),
              "GoldMine: WriteDetail failed (code 0)");
    EXPECT_EQ(install.fake.OpenRecords(), 0);
  }
  {
    TGoldMineInstall install;
    // Handle 0 from NV_Create is taken as a failure; the fake keeps no record for it.
    install.fake.CreateAnswer = 0;
    EXPECT_EQ(Export(install, "person Ann Smith\n"), "GoldMine: GMW_NV_Create failed");
  }
}

// The connector itself takes only the first e-mail, address and four user fields.
TEST(GoldMineExport, ConnectorIgnoresIndexesItHasNoFieldsFor) {
  TGoldMineInstall install;
  {
    // Driven directly, without the exporter, so only the values set here reach the record.
    TGoldMineConnector connector;
    connector.SetConfiguration(install.settings.get());
    connector.Open();
    connector.NewRecord();
    // Indexes 0 to 3 land in UserDef01 to UserDef04. Index 4 and -1 are dropped, as is every
    // index-1 e-mail and address part.
    for (int32_t i = 0; i < 5; ++i) connector.SetUserField(i, "u" + std::to_string(i + 1));
    connector.SetUserField(-1, "negative");
    connector.SetEmail(1, "second@example.com");
    connector.SetAddressLines(1, "2nd", "line");
    connector.SetCity(1, "Other");
    connector.SetState(1, "XX");
    connector.SetZip(1, "00000");
    connector.SetCountry(1, "Nowhere");
    connector.SetCity(0, "Springfield");
    connector.SaveRecord();
    connector.Close();
  }
  EXPECT_EQ(install.fake.Log(),
            "WriteContact\n  UserDef01=u1\n  UserDef02=u2\n  UserDef03=u3\n  UserDef04=u4\n  City=Springfield\n");
}

TEST(GoldMineExport, ConnectNamesWhatIsMissing) {
  // Each block changes one setting from a working install; the last block changes none and
  // succeeds.
  const std::string prefix = "Error connecting to GoldMine:\r\n\r\n";
  {
    TGoldMineInstall install;
    install.settings->SysPath->Value = install.sales.path();
    EXPECT_EQ(Export(install, "person Ann Smith\n"), prefix + "Invalid system directory");
  }
  {
    TGoldMineInstall install;
    install.settings->Alias->Value = "Elsewhere";
    install.settings->BasePath->Value = install.sales.path();
    EXPECT_EQ(Export(install, "person Ann Smith\n"), prefix + "Invalid alias: Elsewhere");
  }
  {
    TGoldMineInstall install;
    install.settings->ContactSet->Value = "/no/such/set/";
    EXPECT_EQ(Export(install, "person Ann Smith\n"), prefix + "Contact set not found: /no/such/set/");
    // The missing contact set is found before the API library is ever loaded.
    EXPECT_EQ(install.fake.LoadAPICalls.load(), 0);
  }
  {
    TGoldMineInstall install;
    EXPECT_EQ(Export(install, "person Ann Smith\n"), "");
    EXPECT_EQ(install.fake.LastUser, "JOHN");
    EXPECT_EQ(install.fake.LastPassword, "pw");
  }
}

// A base directory typed in the wizard is saved without an alias name: the export logs into
// that directory, not into the system directory's default database.
TEST(GoldMineExport, ATypedBaseDirectoryIsTheDatabaseWrittenTo) {
  // The typed directory has its own CAL.DBF and an SPFILES naming the same Sales contact set.
  TGoldMineInstall install;
  ostest::TempDir typed;
  WriteText(typed / "CAL.DBF", "x");
  MakeSPFiles(typed / "SPFILES.dbf", {{"Sales", install.sales.path() + "/", "dbase"}});
  WriteText(typed / "SPFILES.CDX", "index");
  install.settings->BasePath->Value = typed.path();
  EXPECT_EQ(Export(install, "person Ann Smith\n"), "");
  EXPECT_EQ(install.fake.LastGoldDir, typed.path());
  // An empty BasePath falls back to the system directory's GMBase.
  install.settings->BasePath->Value = "";
  EXPECT_EQ(Export(install, "person Ann Smith\n"), "");
  EXPECT_EQ(install.fake.LastGoldDir, install.sys.path() + "/GMBase");
}

TEST(GoldMineExport, TheLogNamesEachAccountOnlyWithLoggingOn) {
  for (const bool on : {false, true}) {
    ostest::TempDir home;
    // The log lands under this fresh home, so a pass without logging can check that no file exists
    // at all.
    ostest::ScopedEnv data("XDG_DATA_HOME", home.path());
    testsupport::TAdvancedSettings settings;
    // Only the logging pass sets Goldmine.Debug.Logging.
    if (on) settings.Values["Goldmine.Debug.Logging"] = "1";
    ForgetGoldMineLog();
    TGoldMineInstall install;
    EXPECT_EQ(Export(install, "person Ann Smith\nperson Bob Jones\n"), "");
    const fs::path file = home / "Velmora Technologies/XELT_Goldmine.log";
    ForgetGoldMineLog();
    if (!on) {
      EXPECT_FALSE(fs::exists(file));
      continue;
    }
    const std::string log = ReadFile(file);
    EXPECT_NE(log.find("WriteContact: A1\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("WriteContact: A2\r\n"), std::string::npos) << log;
    // The password given at login must not reach the log.
    EXPECT_EQ(log.find("pw"), std::string::npos);
  }
}

}  // namespace goldmine_export_test
