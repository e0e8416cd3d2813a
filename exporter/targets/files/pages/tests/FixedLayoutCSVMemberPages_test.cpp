// The pages of the Salesforce Personal, RezKeeper, Outlook Express, Lotus Organizer and Akken
// targets: each one's label, caption, default file, filter and extension, the settings of its
// own configuration only, and Next kept back for a blank path. The Organizer page's default
// file comes from Organizer's machine-wide registry keys.

#include <QCheckBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "components/base/process/kvrSysUtils.h"
#include "exporter/targets/files/Exporter_Akken.h"
#include "exporter/targets/files/Exporter_Jigsaw.h"
#include "exporter/targets/files/Exporter_Organizer.h"
#include "exporter/targets/files/Exporter_OutlookExpress.h"
#include "exporter/targets/files/Exporter_RezKeeper.h"
#include "exporter/targets/files/Exporter_SalesForcePersonal.h"
#include "exporter/targets/files/pages/AkkenSubwiz.h"
#include "exporter/targets/files/pages/OrganizerCSVSubwiz.h"
#include "exporter/targets/files/pages/OutlookExpressCSVSubwiz.h"
#include "exporter/targets/files/pages/RezKeeperCSVSubwiz.h"
#include "exporter/targets/files/pages/SalesForcePersonalCSVSubwiz.h"
#include "exporter/targets/files/pages/tests/FilePagesTestKit.h"
#include "platform/registry.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

namespace {

// What one page is expected to answer; an empty DefaultPath means the page offers no default file.
struct TPageAnswers {
  const char* Label;
  const char* Caption;
  std::string DefaultPath;
  const char* Filter;
};

// The page's answers, a Start on an empty path, and the settings copied to and from its own
// configuration (Path and AutoOpen as Config names them) but never from another class.
template <class TPage, class TConfig>
void CheckPage(const TPageAnswers& Expected, const std::function<TPersistentStringProperty*(TConfig&)>& Path,
               const std::function<TPersistentBooleanProperty*(TConfig&)>& AutoOpen) {
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TPage>(&host);
  EXPECT_EQ(FromQString(page->lblPath->text()), Expected.Label);
  EXPECT_EQ(page->GetStepDescription(), Expected.Caption);
  EXPECT_EQ(page->GetDefaultPath(), Expected.DefaultPath);
  EXPECT_EQ(page->GetFilter(), Expected.Filter);
  EXPECT_EQ(page->GetDefaultExt(), "csv");
  EXPECT_EQ(FromQString(page->chkAutoOpen->text()), "&Automatically open destination folder after export");
  // Start fills in the default path, and the page is complete only when that default is not empty.
  page->Start();
  EXPECT_EQ(page->GetPath(), Expected.DefaultPath);
  EXPECT_EQ(page->IsPageComplete(page), !Expected.DefaultPath.empty());

  auto config = TPersistentConfiguration::Create<TConfig>();
  // A new configuration of each of these classes starts with auto-open on.
  EXPECT_TRUE(AutoOpen(*config)->Value);
  filepagestest::ExpectPathAndAutoOpenMoveBothWays(page, config.get(), Path(*config), AutoOpen(*config),
                                                   "/data/in.csv", "/data/out.csv");
  // After the round trip the page holds the changed path, so it is complete even on a page with no
  // default.
  EXPECT_TRUE(page->IsPageComplete(page));

  // A Jigsaw configuration has a Path of its own but is another class. Loading it must not change
  // the page, and saving must not overwrite it.
  auto foreign = TPersistentConfiguration::Create<TJigsawCSVConfiguration>();
  foreign->Path->Value = "/data/jigsaw.csv";
  page->LoadConfiguration(foreign.get());
  EXPECT_EQ(page->GetPath(), "/data/out.csv");
  page->SaveConfiguration(foreign.get());
  EXPECT_EQ(foreign->Path->Value, "/data/jigsaw.csv");
  // A path of spaces only counts as blank and keeps Next back.
  page->SetPath("  ");
  EXPECT_FALSE(page->IsPageComplete(page));
}

// Return the configuration's usual Path member. Akken's configuration names its members
// differently and gets lambdas instead.
template <class TConfig>
TPersistentStringProperty* FilePath(TConfig& C) {
  return C.Path;
}
// Return the configuration's usual AutoOpen member, passed to CheckPage next to FilePath.
template <class TConfig>
TPersistentBooleanProperty* FileAutoOpen(TConfig& C) {
  return C.AutoOpen;
}

TEST(FixedLayoutCSVMemberPages, EachPageAnswersForItsTarget) {
  {
    SCOPED_TRACE("Salesforce Personal");
    CheckPage<TSalesForcePersonalCSVSubwizard, TSalesForcePersonalCSVConfiguration>(
        {"Filename", "Enter filename", "", "SalesForce Personal CSV (Comma delimited) (*.csv)|*.csv"},
        FilePath<TSalesForcePersonalCSVConfiguration>, FileAutoOpen<TSalesForcePersonalCSVConfiguration>);
  }
  {
    SCOPED_TRACE("RezKeeper");
    CheckPage<TRezKeeperCSVSubwizard, TRezKeeperCSVConfiguration>(
        {"Filename", "Enter filename", "", "RezKeeper CSV (Comma delimited) (*.csv)|*.csv"},
        FilePath<TRezKeeperCSVConfiguration>, FileAutoOpen<TRezKeeperCSVConfiguration>);
  }
  {
    SCOPED_TRACE("Outlook Express");
    CheckPage<TOutlookExpressCSVSubwizard, TOutlookExpressCSVConfiguration>(
        {"Filename", "Enter filename", GetMyDocumentsPath() + "ContactsToImport.csv",
         "Outlook Express Importable CSV (Comma delimited) (*.txt; *.csv)|*.txt;*.csv"},
        FilePath<TOutlookExpressCSVConfiguration>, FileAutoOpen<TOutlookExpressCSVConfiguration>);
  }
  {
    // Without Organizer's registry keys the page has no default file.
    SCOPED_TRACE("Lotus Organizer without Organizer");
    CheckPage<TOrganizerCSVSubwizard, TOrganizerCSVConfiguration>(
        {"Filename", "Enter filename", "", "Lotus Organizer CSV (Comma delimited) (*.txt; *.csv)|*.txt;*.csv"},
        FilePath<TOrganizerCSVConfiguration>, FileAutoOpen<TOrganizerCSVConfiguration>);
  }
  {
    SCOPED_TRACE("Akken");
    // Akken keeps its file in CSVPath and its auto-open choice in CSVAutoOpenFolder, so lambdas
    // pick those members.
    CheckPage<TAkkenSubwizard, TAkkenExportConfiguration>(
        {"CSV Filename", "Specify CSV Filename", GetMyDocumentsPath() + "VelmoraToAkken.csv",
         "CSV Files (*.csv)|*.csv"},
        [](TAkkenExportConfiguration& C) { return C.CSVPath; },
        [](TAkkenExportConfiguration& C) { return C.CSVAutoOpenFolder; });
  }
}

// "Current" names the version key, whose "Path" is Organizer's folder; anything missing or an
// empty folder leaves the page without a default.
TEST(FixedLayoutCSVMemberPages, OrganizerFindsItsFolderInTheMachineRegistry) {
  const std::string root = "Software\\Lotus\\Organizer";
  struct TCase {
    const char* Name;
    const char* RegKey;   // null: no value "RegKey"
    const char* Version;  // the version key created, null: none
    const char* Path;     // null: no value "Path"
    const char* Expected;
  } cases[] = {
      {"the installed version's folder", "6.1", "6.1", "/opt/lotus/organizer",
       "/opt/lotus/organizer/ContactsToImport.csv"},
      {"a folder with its separator", "6.1", "6.1", "/opt/lotus/", "/opt/lotus/ContactsToImport.csv"},
      {"an empty folder", "6.1", "6.1", "", ""},
      {"no folder value", "6.1", "6.1", nullptr, ""},
      {"the named version key is missing", "7.0", "6.1", "/opt/lotus", ""},
      {"no version named", nullptr, "6.1", "/opt/lotus", ""},
      {"an empty version name", "", "6.1", "/opt/lotus", ""},
      {"no Organizer keys at all", nullptr, nullptr, nullptr, ""},
  };
  // Each case starts from a deleted Organizer key, so no value from an earlier case carries over.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    {
      TRegistry reg;
      reg.SetRootKey(HKEY_LOCAL_MACHINE);
      reg.DeleteKey(root);
      // Current holds RegKey, which names the version subkey; the version key holds Path.
      if (c.Version) {
        // Opening with true creates the key if it is missing.
        ASSERT_TRUE(reg.OpenKey(root + "\\Current", true));
        if (c.RegKey) reg.WriteString("RegKey", c.RegKey);
        reg.CloseKey();
        ASSERT_TRUE(reg.OpenKey(root + "\\" + c.Version, true));
        if (c.Path) reg.WriteString("Path", c.Path);
      }
    }
    // The folder and ContactsToImport.csv are joined with one separator: "/opt/lotus/" gives
    // "/opt/lotus/ContactsToImport.csv", with no doubled slash.
    EXPECT_EQ(LocateOrganizerDefaultPath(), c.Expected);
    TWizardHostForm host;
    auto* page = TSubWizardForm::Create<TOrganizerCSVSubwizard>(&host);
    // A page started now takes the same result as its default path.
    page->Start();
    EXPECT_EQ(page->GetPath(), c.Expected);
  }
  // The keys are removed after the last case so other tests find no Organizer.
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  reg.DeleteKey(root);
}

}  // namespace
