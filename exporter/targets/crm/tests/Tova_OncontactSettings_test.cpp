// The OnContact target's settings: its three configurations, the local profile file that
// proposes a server and database, and the customisation file that switches corporate mode.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/targets/crm/Tova_Oncontact.h"
#include "platform/ado/fakeprovider.h"
#include "platform/registry.h"
#include "testing/support/advsettings.h"
#include "testing/support/os_test_helpers.h"

namespace {

// Tests for the OnContact target's settings. ParseCustomizationLine is checked one line at a time.
// TOnContactDatabase::LoadCustomization is then run against a file whose name is stored in an
// advanced setting under kOncCustomizationKey, and the tests check the CorporateMode it leaves.
// The profile fixture writes an ONCDIR value under the registry's Environment key, and
// ReadOnContactProfile reads oncontact.cfg from that folder. The last tests build the plain,
// authenticated and export configuration classes and check the order in which they save their
// properties, what Assign copies between them, and when IsComplete lets an export skip the wizard.
const char kOncCustomizationKey[] = "Oncontact.Customization.ConfigFile";

// The accepted cases show how a line splits. The first dot ends the scope word, which is matched
// without regard to case. For DATABASE the next dot ends the database name. The first "=" ends the
// key, so "GLOBAL.Key=a=b" gives key "Key" and value "a=b". Blanks around each part are trimmed,
// as in the second case. A line needs a scope, a key and an "=" to be accepted.
TEST(OnContactCustomization, LinesNameAScopeAKeyAndAValue) {
  const struct {
    std::string Line;
    bool Accepted, IsGlobal;
    std::string Database, Key, Value;
  } cases[] = {
      {"GLOBAL.VelmoraCorporateMode=1", true, true, "", "VelmoraCorporateMode", "1"},
      {" DATABASE . Sales . VelmoraCorporateMode = 0 ", true, false, "Sales", "VelmoraCorporateMode", "0"},
      {"global.VelmoraCorporateMode=yes", true, true, "", "VelmoraCorporateMode", "yes"},
      {"GLOBAL.A.B.C=x", true, true, "", "A.B.C", "x"},
      {"GLOBAL..x=1", true, true, "", ".x", "1"},  // empty parts are kept
      {"DATABASE..Key=1", true, false, "", "Key", "1"},
      {"GLOBAL.Key=a=b", true, true, "", "Key", "a=b"},
      {"GLOBAL.Key=", true, true, "", "Key", ""},
      {"DATABASE.Sales=1", false, false, "", "", ""},  // no key
      {"NOPE.VelmoraCorporateMode=1", false, false, "", "", ""},
      {"GLOBAL.VelmoraCorporateMode", false, false, "", "", ""},
      {"VelmoraCorporateMode=1", false, false, "", "", ""},
      {"GLOBAL=1", false, false, "", "", ""},
      {" =1", false, false, "", "", ""},
      {"", false, false, "", "", ""},
  };
  for (const auto& c : cases) {
    // The outputs start at values no case expects, so an accepted case proves the parser wrote
    // each one. An expected "" or false cannot pass just because the output was left alone.
    bool isGlobal = true;
    std::string database = "x", key = "x", value = "x";
    EXPECT_EQ(ParseCustomizationLine(c.Line, isGlobal, database, key, value), c.Accepted) << c.Line;
    // For a rejected line the outputs are not checked, so what the parser leaves in them then is
    // not pinned down.
    if (!c.Accepted) continue;
    EXPECT_EQ(isGlobal, c.IsGlobal) << c.Line;
    EXPECT_EQ(database, c.Database) << c.Line;
    EXPECT_EQ(key, c.Key) << c.Line;
    EXPECT_EQ(value, c.Value) << c.Line;
  }
}

// Lines apply in order, and later lines win. In the first case the GLOBAL line switches the mode
// on, then the Sales line switches it off. Database "SALES" matches "Sales" without regard to
// case, so the mode ends false, while "Support" keeps the global 1. Keys match without case too.
// Lines may end in "\n", "\r\n" or a bare "\r". "1" and "7" switch the mode on, while "yes", "0"
// and an empty value leave it off.
TEST(OnContactCustomization, TheFileSwitchesCorporateModeForAllDatabasesOrForOne) {
  ostest::TempDir dir;
  testsupport::TAdvancedSettings settings;
  const std::string file = dir / "custom.cfg";
  const struct {
    std::string Content, Database;
    bool Corporate;
  } cases[] = {
      {"GLOBAL.VelmoraCorporateMode=1\nDATABASE.Sales.VelmoraCorporateMode = 0\n", "SALES", false},
      {"GLOBAL.VelmoraCorporateMode=1\nDATABASE.Sales.VelmoraCorporateMode = 0\n", "Support", true},
      {"DATABASE.Sales=1\r\nNOPE.VelmoraCorporateMode=1\r\nVelmoraCorporateMode=1\r\nGLOBAL.VelmoraCorporateMode\r\n",
       "Sales", false},
      {"GLOBAL.VelmoraCorporateMode=yes\n", "Sales", false},
      {"global.velmoracorporatemode = 7\rGLOBAL.Other=0\r", "Sales", true},
      {"DATABASE.sales.VelmoraCorporateMode=1", "SALES", true},
      {"GLOBAL.VelmoraCorporateMode=1\nGLOBAL.VelmoraCorporateMode=0\n", "Sales", false},
      {"GLOBAL.VelmoraCorporateMode=\n", "Sales", false},
      {"", "Sales", false},
  };
  for (const auto& c : cases) {
    ostest::WriteFile(file, c.Content);
    // The file name is padded with blanks on both sides, so the setting is trimmed before the file
    // is opened.
    settings.Values[kOncCustomizationKey] = "  " + file + " ";
    TOnContactDatabase db;
    db.DatabaseName = c.Database;
    // The mode starts at the opposite of the expected answer. The empty-file case therefore proves
    // that LoadCustomization turns the mode off when the file says nothing, rather than keeping
    // what was there.
    db.CorporateMode = !c.Corporate;
    db.LoadCustomization();
    EXPECT_EQ(db.CorporateMode, c.Corporate) << c.Database << ": " << c.Content;
  }
  // A setting of only blanks, like no setting, leaves the mode off.
  for (const char* blank : {"", "   ", "\t"}) {
    settings.Values[kOncCustomizationKey] = blank;
    TOnContactDatabase db;
    db.CorporateMode = true;
    // With no file named there is nothing to open, so no error is raised.
    EXPECT_NO_THROW(db.LoadCustomization());
    EXPECT_FALSE(db.CorporateMode);
  }
}

// A file that is named but missing makes GetOnContactDatabase throw ETovaConnector with a message
// naming the file and the setting. The loop shows that a second attempt fails the same way,
// instead of the failure being reported only once.
TEST(OnContactCustomization, ANamedFileThatIsMissingFailsEveryConnect) {
  ostest::TempDir dir;
  testsupport::TAdvancedSettings settings;
  const std::string missing = dir / "none.cfg";
  settings.Values[kOncCustomizationKey] = missing;
  auto fake = std::make_shared<ado::TFakeProvider>();
  // The fake is registered under the provider name that connects go through, so any connect
  // attempt would show up in fake->Connects().
  ado::TFakeProviderRegistration registration("SQLOLEDB.1", fake);
  const std::string message = "The file \"" + missing +
                              "\" specified in Oncontact.Customization.ConfigFile could not be found.\r\n"
                              "Please either supply this file, or reset this setting in the XELT Advanced Config "
                              "Editor";
  for (int attempt = 0; attempt < 2; attempt++) {
    try {
      GetOnContactDatabase("Srv1", "OnC");
      ADD_FAILURE() << "the connect succeeded";
    } catch (const ETovaConnector& e) {
      EXPECT_EQ(e.Message, message);
    }
  }
  // It fails before any connection is made.
  EXPECT_TRUE(fake->Connects().empty());
  FreeOnContactDatabases();
}

// The fixture writes ONCDIR under the registry's Environment key, creating the key if needed.
// TearDown deletes that value again, so each test starts with no folder set. TearDown opens the
// key without creating it, so a key that was never made is not created just to delete from it.
class OnContactProfile : public ::testing::Test {
protected:
  void SetEnvironmentValue(const std::string& value) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Environment", true));
    reg.WriteString("ONCDIR", value);
  }
  void TearDown() override {
    TRegistry reg;
    if (reg.OpenKey("Environment", false)) reg.DeleteValue("ONCDIR");
  }
  // The answer and both outputs, "true|server|database".
  std::string Read() {
    // Both outputs start as "x", yet every miss expects "false||". This shows ReadOnContactProfile
    // empties both outputs when it finds no profile.
    std::string server = "x", database = "x";
    const bool found = ReadOnContactProfile(server, database);
    return std::string(found ? "true" : "false") + "|" + server + "|" + database;
  }

  ostest::TempDir dir;
};

// A folder is returned only when the value names an existing directory; no value, an empty value
// and a missing path all give false. The folder comes back with a "/" added. Without a profile
// file the read still fails, even though the folder exists.
TEST_F(OnContactProfile, TheFolderIsThePerUserEnvironmentValue) {
  std::string folder = "x";
  EXPECT_FALSE(GetOnContactDirectory(folder));
  EXPECT_EQ(Read(), "false||");
  SetEnvironmentValue("");
  EXPECT_FALSE(GetOnContactDirectory(folder));
  SetEnvironmentValue(dir / "missing");
  EXPECT_FALSE(GetOnContactDirectory(folder));
  SetEnvironmentValue(dir.path());
  ASSERT_TRUE(GetOnContactDirectory(folder));
  EXPECT_EQ(folder, dir.path() + "/");
  EXPECT_EQ(Read(), "false||");  // no profile file in it
}

// Only the first Profile counts: the second one names "Second" and "Other", and those never
// appear. Element names match without regard to case. The connect string is split on ";", with
// keys and values trimmed, so " server = SRV\ONCONTACT " yields the server. Both SERVER and
// Database must be present and non-empty. The connect string must sit under Profiles, then
// Profile. A misplaced element, an unclosed element or text that is not XML all give "false||".
TEST_F(OnContactProfile, TheConnectStringOfTheFirstProfileNamesServerAndDatabase) {
  // The value here already ends in "/", and the profile file in it is still found.
  SetEnvironmentValue(dir.path() + "/");
  auto profile = [](const std::string& connect) {
    return "<?xml version=\"1.0\"?>\n<OnContactConfig><Profiles><Profile><Name>Main</Name><Connect_String>" + connect +
           "</Connect_String></Profile><Profile><CONNECT_STRING>SERVER=Second;Database=Other</CONNECT_STRING>"
           "</Profile></Profiles></OnContactConfig>\n";
  };
  const struct {
    std::string Content, Expected;
  } cases[] = {
      {profile("Provider=SQLOLEDB;SERVER=Srv1;Database=OnC"), "true|Srv1|OnC"},
      {profile(" server = SRV\\ONCONTACT ; ; DATABASE=Sales ;Trusted_Connection=yes"), "true|SRV\\ONCONTACT|Sales"},
      {profile("Provider=SQLOLEDB;SERVER=Srv1"), "false||"},
      {profile("Provider=SQLOLEDB;Database=OnC"), "false||"},
      {profile("SERVER=;Database=OnC"), "false||"},
      {"<config><profiles><profile><server>Srv1</server></profile></profiles></config>", "false||"},
      {"<config><profile><connect_string>SERVER=Srv1;Database=OnC</connect_string></profile></config>", "false||"},
      {"<config><profiles><profile><connect_string>SERVER=Srv1;Database=OnC</profile></profiles>", "false||"},
      {"not xml at all", "false||"},
  };
  for (const auto& c : cases) {
    ostest::WriteFile(dir / "oncontact.cfg", c.Content);
    EXPECT_EQ(Read(), c.Expected) << c.Content;
  }
}

TEST(OnContactSettings, PropertiesAreStoredInTheirOrderAndAnUnsavedPasswordIsNot) {
  auto config = TPersistentConfiguration::Create<TOnContactExportConfiguration>();
  config->Server->Value = "Srv1";
  config->U->Value = "ANN";
  config->P->Password = "secret";
  config->P->Remember = false;
  config->Sources->Text = "WEB";
  std::vector<std::pair<std::string, std::string>> written;
  // SaveTo calls the callback once for each stored value, in property order. The names show
  // "save_P" stored right after "P".
  config->SaveTo([&](TPersistentProperty*, const std::string& name, const std::string& value) {
    written.emplace_back(name, value);
  });
  std::vector<std::string> names;
  for (const auto& [name, value] : written) {
    names.push_back(name);
    // With Remember off, the entered password is written nowhere, under any name.
    EXPECT_EQ(value.find("secret"), std::string::npos) << name;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Server", "DatabaseName", "U", "P", "save_P", "Sources",
                                             "RememberSources", "Campaigns", "RememberCampaigns", "ListCodes",
                                             "RememberListCodes", "Users", "RememberUsers", "CompanyType",
                                             "PrimaryUser"}));
}

// Assign copies each property the two classes share. Campaigns->Remember was never set on the
// source, so it arrives false.
TEST(OnContactSettings, AssignCopiesWhatBothClassesHold) {
  auto source = TPersistentConfiguration::Create<TOnContactExportConfiguration>();
  source->Server->Value = "Srv1";
  source->DatabaseName->Value = "OnC";
  source->U->Value = "ANN";
  source->P->Password = "pw";
  source->P->Remember = true;
  source->Sources->Text = "WEB";
  source->Sources->Remember = true;
  source->Campaigns->Text = "SPRING";
  source->ListCodes->Text = "A:B";
  source->ListCodes->Remember = true;
  source->Users->Text = "ANN;BOB";
  source->CompanyType->Value = "VENDOR";
  source->PrimaryUser->Value = "BOB";

  auto copy = TPersistentConfiguration::Create<TOnContactExportConfiguration>();
  copy->Assign(source.get());
  EXPECT_EQ(copy->Server->Value, "Srv1");
  EXPECT_EQ(copy->DatabaseName->Value, "OnC");
  EXPECT_EQ(copy->U->Value, "ANN");
  EXPECT_EQ(copy->P->Password, "pw");
  EXPECT_TRUE(copy->P->Remember);
  EXPECT_EQ(copy->Sources->Text, "WEB");
  EXPECT_TRUE(copy->Sources->Remember);
  EXPECT_EQ(copy->Campaigns->Text, "SPRING");
  EXPECT_FALSE(copy->Campaigns->Remember);
  EXPECT_EQ(copy->ListCodes->Text, "A:B");
  EXPECT_TRUE(copy->ListCodes->Remember);
  EXPECT_EQ(copy->Users->Text, "ANN;BOB");
  EXPECT_EQ(copy->CompanyType->Value, "VENDOR");
  EXPECT_EQ(copy->PrimaryUser->Value, "BOB");

  // A plain configuration gives only its server and database.
  auto plain = TPersistentConfiguration::Create<TOnContactConfiguration>();
  plain->Server->Value = "Srv2";
  plain->DatabaseName->Value = "Other";
  // U and Sources still hold "ANN" and "WEB" afterwards, so Assign from the narrower class leaves
  // the export-only fields as they were.
  copy->Assign(plain.get());
  EXPECT_EQ(copy->Server->Value, "Srv2");
  EXPECT_EQ(copy->DatabaseName->Value, "Other");
  EXPECT_EQ(copy->U->Value, "ANN");
  EXPECT_EQ(copy->Sources->Text, "WEB");

  auto login = TPersistentConfiguration::Create<TOnContactAuthenticatedConfiguration>();
  // A narrower class assigned from the export class takes just the properties it holds.
  login->Assign(source.get());
  EXPECT_EQ(login->Server->Value, "Srv1");
  EXPECT_EQ(login->U->Value, "ANN");
  EXPECT_EQ(login->P->Password, "pw");
  plain->Assign(source.get());
  EXPECT_EQ(plain->Server->Value, "Srv1");
  EXPECT_EQ(plain->DatabaseName->Value, "OnC");

  auto unrelated = TPersistentConfiguration::Create<TSimplePathConfiguration>();
  // A class outside the OnContact family is refused with EConvertError, by both the export and the
  // plain class.
  EXPECT_THROW(copy->Assign(unrelated.get()), EConvertError);
  EXPECT_THROW(plain->Assign(unrelated.get()), EConvertError);
}

// The cases set which settings each class needs before an export can run without questions. A
// server of only blanks counts as missing. The user and a saved password matter only to the two
// authenticated classes. A non-empty Sources or Users selection must be remembered, but an empty
// one passes either way. CompanyType never matters.
TEST(OnContactSettings, CompleteSettingsLetTheExportRunWithoutTheWizard) {
  struct TSettings {
    std::string Server = "Srv1", Database = "OnC", User = "ANN";
    bool PasswordSaved = true;
    std::string Sources, Users;
    bool RememberSources = false, RememberUsers = false;
    std::string CompanyType;
  };
  const struct {
    std::string Name;
    std::function<void(TSettings&)> Change;
    bool Plain, Login, Export;  // IsComplete(false) of the three classes
  } cases[] = {
      {"everything", [](TSettings&) {}, true, true, true},
      {"a blank server", [](TSettings& s) { s.Server = " \t"; }, false, false, false},
      {"no database", [](TSettings& s) { s.Database = ""; }, false, false, false},
      {"a blank user", [](TSettings& s) { s.User = "  "; }, true, false, false},
      {"a password entered but not saved", [](TSettings& s) { s.PasswordSaved = false; }, true, false, false},
      {"sources not remembered", [](TSettings& s) { s.Sources = "WEB;TRADESHOW"; }, true, true, false},
      {"sources remembered",
       [](TSettings& s) {
         s.Sources = "WEB;TRADESHOW";
         s.RememberSources = true;
       },
       true, true, true},
      {"users not remembered", [](TSettings& s) { s.Users = "BOB"; }, true, true, false},
      {"users remembered",
       [](TSettings& s) {
         s.Users = "BOB";
         s.RememberUsers = true;
       },
       true, true, true},
      {"empty selections remembered or not", [](TSettings& s) { s.RememberUsers = true; }, true, true, true},
      {"a company type is not asked about", [](TSettings& s) { s.CompanyType = "VENDOR"; }, true, true, true},
  };
  for (const auto& c : cases) {
    TSettings settings;
    c.Change(settings);
    auto plain = TPersistentConfiguration::Create<TOnContactConfiguration>();
    auto login = TPersistentConfiguration::Create<TOnContactAuthenticatedConfiguration>();
    auto exportConfig = TPersistentConfiguration::Create<TOnContactExportConfiguration>();
    // Server and database are set through the base pointer, so all three classes get the same
    // values for the fields they share.
    for (TOnContactConfiguration* config :
         std::initializer_list<TOnContactConfiguration*>{plain.get(), login.get(), exportConfig.get()}) {
      config->Server->Value = settings.Server;
      config->DatabaseName->Value = settings.Database;
    }
    for (TOnContactAuthenticatedConfiguration* config :
         std::initializer_list<TOnContactAuthenticatedConfiguration*>{login.get(), exportConfig.get()}) {
      config->U->Value = settings.User;
      config->P->Password = "pw";
      config->P->Remember = settings.PasswordSaved;
    }
    exportConfig->Sources->Text = settings.Sources;
    exportConfig->Sources->Remember = settings.RememberSources;
    exportConfig->Users->Text = settings.Users;
    exportConfig->Users->Remember = settings.RememberUsers;
    exportConfig->CompanyType->Value = settings.CompanyType;
    EXPECT_EQ(plain->IsComplete(false), c.Plain) << c.Name;
    EXPECT_EQ(login->IsComplete(false), c.Login) << c.Name;
    EXPECT_EQ(exportConfig->IsComplete(false), c.Export) << c.Name;
    // For reuse every stored setting will do.
    EXPECT_TRUE(plain->IsComplete(true)) << c.Name;
    EXPECT_TRUE(login->IsComplete(true)) << c.Name;
    EXPECT_TRUE(exportConfig->IsComplete(true)) << c.Name;
  }
}

}  // namespace
