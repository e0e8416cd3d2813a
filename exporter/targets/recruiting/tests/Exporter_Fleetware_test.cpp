// The Fleetware target: its settings and their check, and the export that always ends with
// the end-of-support message.
#include "exporter/targets/recruiting/Exporter_Fleetware.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/targets/recruiting/Tova_Fleetware.h"
#include "testing/support/os_test_helpers.h"

namespace fleetware_test {

// Each export is expected to fail with this text, CR LF pairs included.
const char* const kEndOfSupport =
    "Fleetware has ended support for importing data from Velmora applications.\r\n\r\nPlease contact Fleetware.";

// Each test gets its own temporary folder and a configuration at its defaults. Complete puts an
// empty itsgen.mdb in the folder and points DBPath at it, which is enough to make the settings
// complete.
class FleetwareSettings : public ::testing::Test {
protected:
  ostest::TempDir dir;
  std::unique_ptr<TFleetwareExportConfiguration> config =
      TPersistentConfiguration::Create<TFleetwareExportConfiguration>();

  void Complete() {
    ostest::WriteFile(dir / "itsgen.mdb", "");
    config->DBPath->Value = dir.path();
  }
};

// The defaults of all seven settings are checked first, then their order: PropertyCount must be
// exactly 7, and Properties(i) must follow the names array.
TEST_F(FleetwareSettings, DefaultsInOrder) {
  EXPECT_EQ(config->DBPath->Value, "");
  EXPECT_EQ(config->DBID->Value, "DB");
  EXPECT_EQ(config->SiteID->Value, "SI");
  EXPECT_EQ(config->RecordType->Value, "Candidate");
  EXPECT_EQ(config->DuplicateCheck->Value, 1);
  EXPECT_TRUE(config->ProcessContacts->Value);
  EXPECT_EQ(config->SourceDescription->Text, "");
  EXPECT_FALSE(config->SourceDescription->Remember);
  const char* names[] = {"DBPath", "DBID", "SiteID", "RecordType", "DuplicateCheck", "ProcessContacts",
                         "SourceDescription"};
  ASSERT_EQ(config->PropertyCount(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(config->Properties(i)->Name, names[i]);
}

// An empty path, a folder without the file and a folder that does not exist all fail. The file in
// upper case passes. The path of the file itself fails, and so does a folder holding a subfolder
// named itsgen.mdb.
TEST_F(FleetwareSettings, TheDatabaseFolderMustHoldItsgenMdbInAnyLetterCase) {
  EXPECT_FALSE(CheckFleetwareDatabasePath(""));
  EXPECT_FALSE(CheckFleetwareDatabasePath(dir.path()));
  EXPECT_FALSE(CheckFleetwareDatabasePath(dir / "missing"));
  ostest::WriteFile(dir / "ITSGEN.MDB", "");
  EXPECT_TRUE(CheckFleetwareDatabasePath(dir.path()));
  // A file is not a folder.
  EXPECT_FALSE(CheckFleetwareDatabasePath(dir / "ITSGEN.MDB"));
  ostest::TempDir other;
  std::filesystem::create_directory(other / "itsgen.mdb");
  EXPECT_FALSE(CheckFleetwareDatabasePath(other.path()));
}

// With no DBPath the settings are incomplete. After Complete, each row sets the other three
// settings and calls IsComplete with the row's silent flag. A whitespace DBID or an empty SiteID
// fails. A description "Fair" that is not remembered passes only when silent, and passes with
// Remember on. A whitespace-only description passes.
TEST_F(FleetwareSettings, IsComplete) {
  EXPECT_FALSE(config->IsComplete(true));
  Complete();
  EXPECT_TRUE(config->IsComplete(true));
  EXPECT_TRUE(config->IsComplete(false));
  struct Case {
    const char* dbid;
    const char* siteid;
    const char* description;
    bool remember;
    bool silent;
    bool complete;
  } cases[] = {
      {"DB", "SI", "", false, false, true},     {" \t", "SI", "", false, true, false},
      {"DB", "", "", false, true, false},       {"DB", "SI", "Fair", false, true, true},
      {"DB", "SI", "Fair", false, false, false}, {"DB", "SI", "Fair", true, false, true},
      {"DB", "SI", " \t", false, false, true},
  };
  for (const Case& c : cases) {
    config->DBID->Value = c.dbid;
    config->SiteID->Value = c.siteid;
    config->SourceDescription->Text = c.description;
    config->SourceDescription->Remember = c.remember;
    EXPECT_EQ(config->IsComplete(c.silent), c.complete) << c.dbid << "/" << c.siteid << "/" << c.description;
  }
}

// Assign must copy every setting, the Remember flag of SourceDescription included. Each value
// differs from its default, so a skipped copy shows.
TEST_F(FleetwareSettings, AssignCopiesAllSeven) {
  auto other = TPersistentConfiguration::Create<TFleetwareExportConfiguration>();
  other->DBPath->Value = "/data/fleet";
  other->DBID->Value = "D2";
  other->SiteID->Value = "S2";
  other->RecordType->Value = "Client";
  other->DuplicateCheck->Value = 3;
  other->ProcessContacts->Value = false;
  other->SourceDescription->Text = "Fair";
  other->SourceDescription->Remember = true;
  config->Assign(other.get());
  EXPECT_EQ(config->DBPath->Value, "/data/fleet");
  EXPECT_EQ(config->DBID->Value, "D2");
  EXPECT_EQ(config->SiteID->Value, "S2");
  EXPECT_EQ(config->RecordType->Value, "Client");
  EXPECT_EQ(config->DuplicateCheck->Value, 3);
  EXPECT_FALSE(config->ProcessContacts->Value);
  EXPECT_EQ(config->SourceDescription->Text, "Fair");
  EXPECT_TRUE(config->SourceDescription->Remember);
}

// Even with complete settings, the export throws ETovaConnector with the end-of-support text.
// RunCleanup runs after the catch either way, no person counts as exported, and the settings are
// left untouched.
TEST_F(FleetwareSettings, AnExportWithCompleteSettingsEndsWithTheEndOfSupportMessage) {
  Complete();
  ASSERT_TRUE(config->IsComplete(false));
  // The contact fields are registered before the tree gets its single contact.
  RegisterTovaContactFields();
  TTovaContactTree tree;
  tree.NewContact(nullptr)->SetFirstName("Ann");
  TExporterPtr exporter(new TFleetwareExporter());
  exporter->TargetConfiguration = config.get();
  exporter->SetAdapterList(BuildAdapterContactList(tree).Get());
  std::string error;
  try {
    exporter->RunBeginExport();
    exporter->RunExportStage();
  } catch (const Exception& e) {
    error = e.Message;
    EXPECT_STREQ(e.ClassName(), "ETovaConnector");
  }
  exporter->RunCleanup();
  EXPECT_EQ(error, kEndOfSupport);
  EXPECT_EQ(exporter->PeopleExported, 0);
  // The settings stay as they were.
  EXPECT_EQ(config->DBPath->Value, dir.path());
  EXPECT_EQ(config->DuplicateCheck->Value, 1);
}

}  // namespace fleetware_test
