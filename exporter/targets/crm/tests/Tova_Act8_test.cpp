// The ACT! 2005-2011 target against fakes of the add-on, of .NET's Publish class and of the
// record-jump class: finding ACT!, choosing and registering the add-on, the records the export
// sends and the record jump.
#include "exporter/targets/crm/Tova_Act8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ACTFakes.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/tests/ContactSketch.h"
#include "exporter/targets/crm/tests/CrmTestChecks.h"
#include "exporter/targets/crm/Exporter_ACT.h"
#include "platform/automation/comobj.h"
#include "platform/fileutils.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/recordinglog.h"

namespace act8_test {

using ostest::TempDir;

// Each test routes the target's log into Log. TearDown deletes the install keys written under
// HKEY_LOCAL_MACHINE and the common-folder value, so no test sees another's installation. Tests
// that call TearDown themselves must call SetACTLog again, because TearDown clears it.
class ACT8 : public ::testing::Test {
protected:
  void SetUp() override { SetACTLog(&Log); }
  void TearDown() override {
    SetACTLog(nullptr);
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    reg.DeleteKey("\\Software\\ACT");
    if (reg.OpenKey("\\Software\\Velmora Technologies", false)) reg.DeleteValue("Common");
  }
  // Asserts that the key can be opened or created before the string is written.
  static void SetMachineValue(const std::string& Key, const std::string& Name, const std::string& Value) {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(Key, true));
    reg.WriteString(Name, Value);
  }
  // ACT! installed in the temporary folder, with an update version when given.
  void InstallACT(const std::string& UpdateVersion = "") {
    // InstallPath points at the temporary folder, so files written there are found in the install
    // folder. The update version is written only when one is given, and the "" case below depends
    // on that.
    SetMachineValue("\\Software\\ACT\\Install", "InstallPath", Dir.path());
    if (!UpdateVersion.empty()) SetMachineValue("\\Software\\ACT\\Act7Updater", "LastAppliedUpdateVersion", UpdateVersion);
  }
  void SetCommonFolder(bool WithLibrary) {
    // The common folder is the same temporary folder; ACTXELT.dll is created there only when
    // asked.
    SetMachineValue("\\Software\\Velmora Technologies", "Common", Dir.path());
    if (WithLibrary) ostest::WriteFile(Dir / "ACTXELT.dll", "x");
  }

  TempDir Dir;
  testsupport::TRecordingLog Log;
};

TEST_F(ACT8, MajorVersionsChooseTheWrapper) {
  // The leading number is taken with surrounding spaces ignored, so " 9.0.1 " gives 9 and "10 . 2"
  // gives 10; text with no number gives 0.
  EXPECT_EQ(ParseACTMajorVersion(" 9.0.1 "), 9);
  EXPECT_EQ(ParseACTMajorVersion("10 . 2"), 10);
  EXPECT_EQ(ParseACTMajorVersion("abc"), 0);
  EXPECT_EQ(ParseACTMajorVersion(""), 0);
  const struct {
    const char* Update;
    int32_t Version;
  } cases[] = {{"9.0.1", 9}, {"6.5", 7}, {"", 7}, {"11", 11}};
  actfake::TFakeACTAddOn addOn;
  for (const auto& c : cases) {
    // Each case starts from clean keys. TearDown has just cleared the log, so it is set again.
    TearDown();
    SetACTLog(&Log);
    InstallACT(c.Update);
    int32_t version = 0;
    std::string path;
    ASSERT_TRUE(GetACTInstallInfo(version, path)) << c.Update;
    EXPECT_EQ(version, c.Version) << c.Update;
    EXPECT_EQ(path, Dir.path());
  }
  // Each wrapper creation logs its major version in the class name, and the last two log lines are
  // checked in call order.
  CreateACTAddOnWrapper(9);
  CreateACTAddOnWrapper(7);
  const std::vector<std::string> lines = Log.Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "Creating ACTXELT9 wrapper object.");
  EXPECT_EQ(lines.back(), "Creating ACTXELT7 wrapper object.");
}

TEST_F(ACT8, LibrariesInTheCommonFolderAndThePlugIn) {
  std::string path;
  // Before the common folder is set, no library is found.
  EXPECT_FALSE(FindACTAddOnLibrary(7, path));
  SetCommonFolder(false);
  ostest::WriteFile(Dir / "ACTXELT9.dll", "x");
  // Version 8 has no ACTXELT8.dll, so the search fails but still leaves the unversioned
  // ACTXELT.dll in path. Version 9 finds its own file.
  EXPECT_FALSE(FindACTAddOnLibrary(8, path));
  EXPECT_EQ(path, Dir / "ACTXELT.dll");
  EXPECT_TRUE(FindACTAddOnLibrary(9, path));
  EXPECT_EQ(path, Dir / "ACTXELT9.dll");
  // The Skelby search likewise fills path with the expected location even when the file is
  // missing.
  EXPECT_FALSE(FindSkelbyLibrary(path));
  EXPECT_EQ(path, Dir / "SKELBYACTKV.dll");
  InstallACT();
  // The plug-in counts as installed only once Plugins/KVSKELBY.dll exists under the install
  // folder.
  EXPECT_FALSE(IsSkelbyPluginInstalled());
  ASSERT_TRUE(fileutils::ForceDirectories(Dir / "Plugins"));
  ostest::WriteFile(Dir / "Plugins/KVSKELBY.dll", "x");
  EXPECT_TRUE(IsSkelbyPluginInstalled());
  auto config = TPersistentConfiguration::Create<TACT8ExportConfiguration>();
  // A fresh ACT8 configuration reports jump mode 2 and can jump with its default settings.
  EXPECT_EQ(config->JumpMode(), 2);
  EXPECT_TRUE(config->CanJumpWithSettings());
}

TEST_F(ACT8, AMissingInstallFolderIsNoInstallation) {
  // An InstallPath that names a missing folder means no installation, even though the path is
  // still returned. Registration then does nothing: no log lines and no Publish calls.
  SetMachineValue("\\Software\\ACT\\Install", "InstallPath", Dir / "gone");
  actfake::TFakePublish publish;
  int32_t version = 0;
  std::string path;
  EXPECT_FALSE(GetACTInstallInfo(version, path));
  EXPECT_EQ(path, Dir / "gone");
  RegisterACTAddOnIfInstalled();
  EXPECT_TRUE(Log.Lines().empty());
  EXPECT_TRUE(publish.Calls.empty());
  EXPECT_FALSE(IsSkelbyPluginInstalled());
}

TEST_F(ACT8, AnAnsweringAddOnIsNotRegisteredAgain) {
  // No update version is written, so the log reports version 7. The add-on fake answers the probe,
  // so registration stops after that one probe and Publish is never called.
  InstallACT();
  actfake::TFakeACTAddOn addOn;
  actfake::TFakePublish publish;
  RegisterACTAddOnLibrary();
  EXPECT_EQ(Log.Lines(), (std::vector<std::string>{"Checking if ACT is installed", "Found version 7 in " + Dir.path(),
                                                   "Checking if ACTXELT library is already registered",
                                                   "Creating ACTXELT7 wrapper object.",
                                                   "...Success!  It is already registered."}));
  EXPECT_EQ(addOn.Calls, (std::vector<std::string>{"PROBE('Test', '', 0)"}));
  EXPECT_TRUE(publish.Calls.empty());
}

TEST_F(ACT8, RegistrationFailures) {
  InstallACT();
  actfake::TFakePublish publish;
  // Without ACT!'s add-on class and without the common folder.
  EXPECT_EQ(crmtest::Raised([&] { RegisterACTAddOnLibrary(); }), "ETovaConnector: ACTXELT library not found");
  EXPECT_EQ(Log.Lines().back(), "ERROR: (ETovaConnector) ACTXELT library not found");
  EXPECT_EQ(Log.Lines()[Log.Lines().size() - 2], "...No, it is not registered.");

  // With the library present, each Publish step that fails gives its own message.
  SetCommonFolder(true);
  const struct {
    const char* Member;
    std::string Message;
  } cases[] = {
      {"REGISTERASSEMBLY",
       "Could not register ACTXELT library.  There was a problem in registering the assembly: bad assembly"},
      {"GACINSTALL",
       "Could not register ACTXELT library.  There was a problem  in adding the assembly to the global assembly "
       "cache: bad assembly"},
  };
  for (const auto& c : cases) {
    // Fail is replaced on each pass, so exactly one member fails at a time.
    publish.Fail = {{c.Member, "bad assembly"}};
    try {
      RegisterACTAddOnLibrary();
      ADD_FAILURE() << c.Member;
    } catch (const ETovaConnector& e) {
      EXPECT_EQ(e.Message, c.Message);
    }
  }
  // The first Publish call registers the common folder's ACTXELT.dll by its full path.
  EXPECT_EQ(publish.Calls.front(), "REGISTERASSEMBLY('" + Dir / "ACTXELT.dll" + "')");
  // Publish itself missing.
  {
    // Once Publish's class is unregistered, creating it fails with the platform's "Class not
    // registered."
    UnregisterComClass(CLASS_Publish);
    EXPECT_EQ(crmtest::Raised([&] { RegisterACTAddOnLibrary(); }),
              "ETovaConnector: Could not register ACTXELT library.  There was a problem accessing the "
              "System.EnterpriseService interface: Class not registered.");
  }
}

// The add-on fake comes into being only when GACINSTALL runs. So the first probe fails,
// registration goes through both Publish steps, and the second probe succeeds, as the last four
// log lines show.
TEST_F(ACT8, RegistrationRegistersAndTestsAgain) {
  InstallACT();
  SetCommonFolder(true);
  actfake::TFakePublish publish;
  std::unique_ptr<actfake::TFakeACTAddOn> addOn;
  publish.OnGACInstall = [&] { addOn = std::make_unique<actfake::TFakeACTAddOn>(); };
  RegisterACTAddOnLibrary();
  const std::string path = Dir / "ACTXELT.dll";
  EXPECT_EQ(publish.Calls, (std::vector<std::string>{"REGISTERASSEMBLY('" + path + "')", "GACINSTALL('" + path + "')"}));
  const std::vector<std::string> lines = Log.Lines();
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
            (std::vector<std::string>{"Creating ACTXELT7 wrapper object.", "Test succeeded!", "Done registering ACTXELT.",
                                      "-------"}));
}

// ---- the export ----------------------------------------------------------------------------------

struct TExportRun {
  // Calls and Records are copied from the add-on fake after cleanup; Error holds the first
  // exception message.
  std::vector<std::string> Calls;
  std::vector<std::string> Records;
  std::string Error;
};

// Begin and export share one try, so a failing begin skips the export stage. Cleanup always runs,
// but its error is kept only when nothing failed earlier, which is how a failing log-out reaches
// the caller.
TExportRun RunExport(const std::string& Sketch, TACT8ExportConfiguration& Config, actfake::TFakeACTAddOn& AddOn) {
  RegisterTovaContactFields();
  TTovaContactTree tree;
  contactsketch::Fill(Sketch, tree);
  TExporterPtr exporter(new TACT7Exporter());
  exporter->TargetConfiguration = &Config;
  exporter->SetAdapterList(BuildAdapterContactList(tree).Get());
  TExportRun run;
  try {
    exporter->RunBeginExport();
    exporter->RunExportStage();
  } catch (const Exception& e) {
    run.Error = e.Message;
  }
  try {
    exporter->RunCleanup();
  } catch (const Exception& e) {
    if (run.Error.empty()) run.Error = e.Message;
  }
  run.Calls = AddOn.Calls;
  run.Records = AddOn.Records;
  return run;
}

// The fields of a record text, as "key=value" lines in the text's order.
std::vector<std::string> FieldsOf(const std::string& Text) {
  std::vector<std::string> fields;
  const std::string head = "<?xml version=\"1.0\" standalone=\"yes\"?>";
  // EXPECT rather than ASSERT, so parsing goes on and a bad header still shows its fields.
  EXPECT_EQ(Text.compare(0, head.size(), head), 0) << Text;
  size_t at = 0;
  // 11 is the length of "<FieldName>" and 7 the length of "<Value>", and "<Value/>" gives an empty
  // value. For example, "<FieldName>TBL_COMPANY.NAME</FieldName><Value>Acme</Value>" gives
  // "TBL_COMPANY.NAME=Acme". The search resumes from nameEnd.
  while ((at = Text.find("<FieldName>", at)) != std::string::npos) {
    const size_t nameEnd = Text.find("</FieldName>", at);
    const std::string name = Text.substr(at + 11, nameEnd - at - 11);
    std::string value;
    const size_t valueAt = Text.find("<Value", nameEnd);
    if (Text.compare(valueAt, 8, "<Value/>") != 0) {
      const size_t valueEnd = Text.find("</Value>", valueAt);
      value = Text.substr(valueAt + 7, valueEnd - valueAt - 7);
    }
    fields.push_back(name + "=" + value);
    at = nameEnd;
  }
  std::sort(fields.begin(), fields.end());
  return fields;
}

class ACT8Export : public ACT8 {
protected:
  // ACT is installed without an update version, and the database is local and not shared, with
  // user "ann", password "secret" and group "Leads".
  void SetUp() override {
    ACT8::SetUp();
    InstallACT();
    Config = TPersistentConfiguration::Create<TACT8ExportConfiguration>();
    Config->DBPath->Value = "/data/act/contacts.pad";
    Config->U->Value = "ann";
    Config->P->Password = "secret";
    Config->Group->Text = "Leads";
  }
  std::unique_ptr<TACT8ExportConfiguration> Config;
  actfake::TFakeACTAddOn AddOn;
};

// Company records are made with an empty group and contact records with "Leads". ID2 and ID4 match
// Lone Co's and Found Inc's positions among the posted records. Ann's second e-mail does not
// appear in her record.
TEST_F(ACT8Export, CompaniesAndPeopleBecomeRecords) {
  const TExportRun run = RunExport(
      "company Acme\n"
      "  SIC: 3599\n"
      "  Phone: 0 | 1(800)555-1212\n"
      "company Lone Co\n"
      "  Website: lone.example\n"
      "  person Ann Smith\n"
      "    Title: CEO\n"
      "    Email: ann@lone.example\n"
      "    Email: second@lone.example\n"
      "person Bob Jones\n"
      "  CompanyName: Found Inc\n"
      "person Cy Young\n"
      "  CompanyName: New Inc\n",
      *Config, AddOn);
  ASSERT_EQ(run.Error, "");
  // The login arguments are the shared flag, user, password, an empty host and the database path.
  EXPECT_EQ(run.Calls.front(), "LOGIN(False, 'ann', 'secret', '', '/data/act/contacts.pad')");
  ASSERT_EQ(run.Records.size(), 5u);
  // A company without people is posted at its end.
  EXPECT_EQ(FieldsOf(run.Records[0]),
            (std::vector<std::string>{"TBL_COMPANY.BUSINESS_PHONE=+1 (800)555-1212", "TBL_COMPANY.NAME=Acme",
                                      "TBL_COMPANY.SICCODE=3599"}));
  EXPECT_EQ(FieldsOf(run.Records[1]),
            (std::vector<std::string>{"TBL_COMPANY.NAME=Lone Co", "TBL_COMPANY.WEBADDRESS=lone.example"}));
  // The text as the add-on receives it: the declaration and one compact element tree.
  EXPECT_EQ(run.Records[1],
            "<?xml version=\"1.0\" standalone=\"yes\"?><NewRecord><Field><FieldName>TBL_COMPANY.WEBADDRESS</FieldName>"
            "<Value>lone.example</Value></Field><Field><FieldName>TBL_COMPANY.NAME</FieldName><Value>Lone Co</Value>"
            "</Field></NewRecord>");
  TACT8ExportConnector empty;
  // A connector holding no fields gives a self-closing NewRecord element.
  EXPECT_EQ(empty.BuildRecordText(), "<?xml version=\"1.0\" standalone=\"yes\"?><NewRecord/>");
  EXPECT_EQ(FieldsOf(run.Records[2]),
            (std::vector<std::string>{"TBL_CONTACT.BUSINESS_EMAIL=ann@lone.example", "TBL_CONTACT.COMPANYID=ID2",
                                      "TBL_CONTACT.FULLNAME=Ann Smith", "TBL_CONTACT.JOBTITLE=CEO"}));
  const std::vector<std::string> expected = {
      "LOGIN(False, 'ann', 'secret', '', '/data/act/contacts.pad')",
      "BEGINEXPORT",
      "NEWRECORD('', 'Company', 'Acme')",
      "SENDCURRENTRECORD('" + run.Records[0] + "')",
      "POSTRECORD",
      "NEWRECORD('', 'Company', 'Lone Co')",
      "SENDCURRENTRECORD('" + run.Records[1] + "')",
      "POSTRECORD",
      "NEWRECORD('Leads', 'Contact', 'Ann Smith')",
      "SENDCURRENTRECORD('" + run.Records[2] + "')",
      "POSTRECORD",
      "FINDCOMPANY('Found Inc')",
      "NEWRECORD('', 'Company', 'Found Inc')",
      "SETFIELDVALUE('TBL_COMPANY.NAME', 'Found Inc')",
      "POSTRECORD",
      "NEWRECORD('Leads', 'Contact', 'Bob Jones')",
      "SENDCURRENTRECORD('" + run.Records[3] + "')",
      "POSTRECORD",
      "FINDCOMPANY('New Inc')",
      "NEWRECORD('', 'Company', 'New Inc')",
      "SETFIELDVALUE('TBL_COMPANY.NAME', 'New Inc')",
      "POSTRECORD",
      "NEWRECORD('Leads', 'Contact', 'Cy Young')",
      "SENDCURRENTRECORD('" + run.Records[4] + "')",
      "POSTRECORD",
      "ENDEXPORT",
      "LOGOUT",
  };
  EXPECT_EQ(run.Calls, expected);
  EXPECT_EQ(FieldsOf(run.Records[3]),
            (std::vector<std::string>{"TBL_CONTACT.COMPANYID=ID4", "TBL_CONTACT.FULLNAME=Bob Jones"}));
}

TEST_F(ACT8Export, AFoundCompanyIsNotCreated) {
  // FINDCOMPANY finds the company, so its id goes straight into COMPANYID and no company record is
  // made.
  AddOn.Companies = {{"Found Inc", "C-7"}};
  const TExportRun run = RunExport("person Bob Jones\n  CompanyName: Found Inc\n", *Config, AddOn);
  ASSERT_EQ(run.Error, "");
  ASSERT_EQ(run.Records.size(), 1u);
  EXPECT_EQ(FieldsOf(run.Records[0]),
            (std::vector<std::string>{"TBL_CONTACT.COMPANYID=C-7", "TBL_CONTACT.FULLNAME=Bob Jones"}));
  for (const std::string& call : run.Calls) EXPECT_NE(call, "NEWRECORD('', 'Company', 'Found Inc')");
}

// Only the first phone for each field is kept, and an extension goes into the matching SUFFIX
// field. An extension-only entry supplies the suffix for a later number of the same kind. Ten bare
// digits are dashed, and no "+1 " is added to 555 numbers.
TEST_F(ACT8Export, PhoneRules) {
  const struct {
    std::string Phones;
    std::vector<std::string> Fields;
  } cases[] = {
      {"  Phone: 0 | 1(800)555-1212\n", {"TBL_CONTACT.BUSINESS_PHONE=+1 (800)555-1212"}},
      {"  Phone: 3 | 8005551212\n", {"TBL_CONTACT.BUSINESS_PHONE=800-555-1212"}},
      {"  Phone: 0 | 555-1111\n  Phone: 3 | 555-2222 x 12\n  Phone: 0 | 555-3333\n",
       {"TBL_CONTACT.ALTERNATE_PHONE=555-2222", "TBL_CONTACT.ALTERNATE_SUFFIX=12",
        "TBL_CONTACT.BUSINESS_PHONE=555-1111"}},
      {"  Phone: 0 | x 44\n  Phone: 0 | 555-1111\n",
       {"TBL_CONTACT.BUSINESS_PHONE=555-1111", "TBL_CONTACT.BUSINESS_SUFFIX=44"}},
      {"  Phone: 1 | 555-1111\n  Phone: 1 | 555-2222\n  Phone: 5 | 555-3333\n  Phone: 2 | 555-4444 x 9\n",
       {"TBL_CONTACT.FAX_PHONE=555-1111", "TBL_CONTACT.MOBILE_PHONE=555-4444"}},
  };
  for (const auto& c : cases) {
    // The fixture's AddOn lives across the cases, so its lists are emptied before each run.
    AddOn.Calls.clear();
    AddOn.Records.clear();
    const TExportRun run = RunExport("person Ann Smith\n" + c.Phones, *Config, AddOn);
    ASSERT_EQ(run.Error, "") << c.Phones;
    ASSERT_EQ(run.Records.size(), 1u);
    std::vector<std::string> fields = FieldsOf(run.Records[0]);
    std::vector<std::string> expected = c.Fields;
    expected.push_back("TBL_CONTACT.FULLNAME=Ann Smith");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(fields, expected) << c.Phones;
  }
}

TEST_F(ACT8Export, TheAddOnErrorIsReadOnce) {
  // ClearOnRead empties the add-on's error text once it is read, so the message appears once,
  // after the "Error exporting to Act!: " prefix.
  AddOn.ClearOnRead = true;
  AddOn.ErrorAfter = {{"POSTRECORD", "Database is read-only"}};
  const TExportRun run = RunExport("person Ann Smith\n", *Config, AddOn);
  EXPECT_EQ(run.Error, "Error exporting to Act!:  Database is read-only");
  // A refused login stops before anything is written; a failing log-out still reaches the caller.
  AddOn.ErrorAfter = {{"LOGIN", "Bad password"}};
  AddOn.Calls.clear();
  EXPECT_EQ(RunExport("person Ann Smith\n", *Config, AddOn).Error, "Error exporting to Act!:  Bad password");
  EXPECT_EQ(AddOn.Calls, (std::vector<std::string>{"LOGIN(False, 'ann', 'secret', '', '/data/act/contacts.pad')"}));
  AddOn.ErrorAfter.clear();
  // A failing LOGOUT raises as a call failure whose description arrives unprefixed. It becomes
  // Error only because nothing failed before cleanup.
  AddOn.Fail = {{"LOGOUT", "session lost"}};
  EXPECT_EQ(RunExport("person Ann Smith\n", *Config, AddOn).Error, "session lost");
}

TEST_F(ACT8Export, SharedLoginAndMissingInstallation) {
  // A shared login sends True with the host and database name in place of the empty host and the
  // path.
  Config->Shared->Value = true;
  Config->Host->Value = "sql1";
  Config->DBName->Value = "Sales";
  TExportRun run = RunExport("person Ann Smith\n", *Config, AddOn);
  ASSERT_EQ(run.Error, "");
  EXPECT_EQ(run.Calls.front(), "LOGIN(True, 'ann', 'secret', 'sql1', 'Sales')");
  const std::vector<std::string> lines = Log.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Logging in to shared database. Host=sql1, DatabaseName=Sales, User=ann"),
            lines.end());
  // No log line may contain the password.
  for (const std::string& line : lines) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
  // Removing the install keys makes the same export fail at the install lookup.
  TearDown();
  SetACTLog(&Log);
  run = RunExport("person Ann Smith\n", *Config, AddOn);
  EXPECT_EQ(run.Error, "Cannot find install location of ACT! 2005/2006/2007");
}

TEST_F(ACT8Export, NonASCIINamesAreEscaped) {
  // The non-ASCII byte must become a numeric character reference, and &, < and > must become
  // entities inside the record text.
  const TExportRun run = RunExport("person Jos\xE9 O'Brien & Sons <x>\n", *Config, AddOn);
  ASSERT_EQ(run.Error, "");
  ASSERT_EQ(run.Records.size(), 1u);
  EXPECT_NE(run.Records[0].find("Jos&#233;"), std::string::npos) << run.Records[0];
  EXPECT_NE(run.Records[0].find("&amp;"), std::string::npos) << run.Records[0];
  EXPECT_NE(run.Records[0].find("&lt;x&gt;"), std::string::npos) << run.Records[0];
}

TEST_F(ACT8Export, Settings) {
  // The check against the file system also needs the password remembered, the database file on
  // disk and the group remembered. Assign copies the path, the group text and the password, and a
  // fresh configuration remembers its group by default.
  EXPECT_FALSE(Config->IsComplete(false));  // no password remembered
  Config->P->Remember = true;
  EXPECT_TRUE(Config->IsComplete(true));
  EXPECT_FALSE(Config->IsComplete(false));  // the file is missing
  ostest::WriteFile(Dir / "db.pad", "x");
  Config->DBPath->Value = Dir / "db.pad";
  EXPECT_TRUE(Config->IsComplete(false));
  Config->Group->Remember = false;
  EXPECT_FALSE(Config->IsComplete(false));
  auto copy = TPersistentConfiguration::Create<TACT8ExportConfiguration>();
  copy->Assign(Config.get());
  EXPECT_EQ(copy->DBPath->Value, Dir / "db.pad");
  EXPECT_EQ(copy->Group->Text, "Leads");
  EXPECT_EQ(copy->P->Password, "secret");
  EXPECT_EQ(TPersistentConfiguration::Create<TACT8ExportConfiguration>()->Group->Remember, true);
}

// ---- the record jump -----------------------------------------------------------------------------

TEST_F(ACT8, JumpsRegisterTheSkelbyLibraryOnce) {
  // Only SKELBYACTKV.dll exists, and the Skelby fake comes into being at GACINSTALL.
  InstallACT();
  SetCommonFolder(false);
  ostest::WriteFile(Dir / "SKELBYACTKV.dll", "x");
  actfake::TFakePublish publish;
  std::unique_ptr<actfake::TFakeSkelby> skelby;
  publish.OnGACInstall = [&] { skelby = std::make_unique<actfake::TFakeSkelby>(); };
  TACT8Skelby jump;
  TStringList none;
  none.Add("OTHER=1");
  // A jump with neither NAME nor EMAIL does nothing, not even registration.
  jump.PerformJump(none);
  EXPECT_TRUE(publish.Calls.empty());
  TStringList params;
  params.Add("NAME=Ann Smith");
  params.Add("EMAIL=ann@example.com");
  jump.PerformJump(params);
  jump.PerformJump(params);
  // Only the first real jump registers the library (two Publish calls). Each jump then probes,
  // searches by e-mail and name, and shows the contact.
  EXPECT_EQ(publish.Calls.size(), 2u);
  ASSERT_TRUE(skelby);
  EXPECT_EQ(skelby->Calls,
            (std::vector<std::string>{"PROBE", "FINDCONTACT('ann@example.com', 'Ann Smith', False)", "SHOWCONTACT",
                                      "PROBE", "FINDCONTACT('ann@example.com', 'Ann Smith', False)", "SHOWCONTACT"}));
}

TEST_F(ACT8, AJumpWithoutTheSkelbyLibrary) {
  // No install and no library: the jump raises, asking for the plug-in.
  TACT8Skelby jump;
  TStringList params;
  params.Add("NAME=Ann Smith");
  EXPECT_EQ(crmtest::Raised([&] { jump.PerformJump(params); }),
            "ETovaConnector: This operation requires the Velmora Skelby Plugin for Act! to be installed.");
}

}  // namespace act8_test
