/*
 * Tests the table that InitXELTExporters loads into the process-wide factory: the order and short
 * names of its 64 targets, the 62 configurations built from it, and, for many ids, the settings
 * class, page, exporter or plug-in and record jump. CreateExporterForTarget binds exporters to the
 * configuration's settings for the id, wraps plug-ins in TExportPluginWrapper and throws Exception
 * for unknown or pending ids. Further tests cover parsing a preferred-targets command, and loading
 * and saving a profile's target customization through TRegistry, with VELMORA_REGISTRY_DIR set to
 * a temporary directory.
 */
#include "exporter/app/XELTExporterRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exporter/app/XELTPendingTargets.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/XELTDebugReportExporter.h"
#include "exporter/core/XELTExportConfig.h"
#include "exporter/core/XELTExportPlugins.h"
#include "exporter/core/XELTExporterFactory.h"
#include "exporter/targets/files/Exporter_TextFile.h"
#include "exporter/targets/files/Exporter_Excel.h"
#include "exporter/targets/files/Exporter_Notepad.h"
#include "exporter/targets/files/Exporter_Trevin.h"
#include "exporter/targets/web/ExportPlugin_SugarCRM.h"
#include "exporter/targets/web/ExportPlugin_Salesforce.h"
#include "exporter/targets/web/Exporter_BondAdapt.h"
#include "exporter/targets/web/Tova_BondAdapt.h"
#include "exporter/targets/web/Exporter_Bullhorn.h"
#include "exporter/targets/web/Tova_Bullhorn.h"
#include "exporter/targets/web/Tova_SugarCRM.h"
#include "exporter/targets/web/Tova_SugarCRMSkelby.h"
#include "exporter/targets/web/Exporter_SendoutsPro.h"
#include "exporter/targets/web/Tova_SendoutsPro.h"
#include "exporter/targets/web/ExportPlugin_erecruit.h"
#include "exporter/targets/web/Tova_erecruit.h"
#include "exporter/targets/web/pages/erecruitSubwiz.h"
#include "exporter/targets/web/Exporter_SmartSearch.h"
#include "exporter/targets/web/Tova_SmartSearch.h"
#include "exporter/targets/web/Exporter_InfusionCRM.h"
#include "exporter/targets/web/Tova_InfusionCRM.h"
#include "exporter/targets/web/pages/InfusionSubwiz.h"
#include "exporter/targets/web/Exporter_PCRecruiterASP.h"
#include "exporter/targets/web/Tova_PCRASP.h"
#include "exporter/targets/web/pages/PCRASPSubwiz.h"
#include "exporter/targets/web/Exporter_PCRecruiter.h"
#include "exporter/targets/web/Tova_PCRecruiter.h"
#include "exporter/targets/web/pages/PCRSubwiz.h"
#include "exporter/targets/web/Exporter_GoogleCoop.h"
#include "exporter/targets/web/Tova_GoogleCoop.h"
#include "exporter/targets/web/pages/GoogleCoopSubwiz.h"
#include "exporter/targets/web/Exporter_Gmail.h"
#include "exporter/targets/web/Tova_Gmail.h"
#include "exporter/targets/web/pages/GmailSubwiz.h"
#include "exporter/targets/crm/Exporter_Maximizer.h"
#include "exporter/targets/crm/Tova_Maximizer.h"
#include "exporter/targets/crm/Exporter_Outlook.h"
#include "exporter/targets/crm/Tova_Outlook.h"
#include "exporter/targets/crm/pages/OutlookSubwiz.h"
#include "exporter/targets/crm/pages/MaximizerSubwiz.h"
#include "exporter/targets/recruiting/ExportPlugin_REA.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"

namespace {

// Every profile key lives under this prefix; the tests append a profile name and then
// "\\Customize" or "\\Target Settings\\" plus a target name.
const std::string Profiles = "Software\\Velmora Technologies\\Exporter\\Profiles\\";

// Every test sees the program's table behind the process-wide factory.
class Registry : public ::testing::Test {
protected:
  // SetUp runs before every test, so no check depends on which earlier test filled the factory.
  void SetUp() override { InitXELTExporters(); }
};

// A null list maps to an empty vector, so the id comparison treats no list and an empty list
// alike; the tests that care check for null separately.
std::vector<int32_t> Ids(const TPreferredList* list) {
  return list ? list->Items() : std::vector<int32_t>{};
}

TEST_F(Registry, HoldsTheSixtyFourTargetsInTheirOrder) {
  // Registration order, not sorted by id: 20 comes first and 86 last.
  const std::vector<int32_t> order = {20, 70, 71, 13, 1,  41, 42, 34, 9,  18, 23, 12, 10, 25, 4,  39,
                                      40, 30, 3,  6,  35, 28, 27, 26, 17, 32, 15, 22, 2,  33, 31, 8,
                                      14, 7,  11, 21, 38, 5,  36, 44, 48, 56, 55, 46, 50, 57, 62, 29,
                                      61, 63, 64, 65, 68, 60, 66, 69, 76, 77, 79, 81, 84, 37, 85, 86};
  const TExporterFactory& factory = GetExporterFactory();
  std::vector<int32_t> registered;
  // Descriptions(i) is indexed by position in the table, so this reads the ids back in
  // registration order.
  for (int i = 0; i < factory.DescriptionCount(); ++i) registered.push_back(factory.Descriptions(i)->ID);
  EXPECT_EQ(registered, order);

  struct Case {
    const char* shortName;
    int32_t id;
  };
  // "text" gives 0 while "Text" gives 5, so the lookup is case-sensitive; an empty or unknown name
  // also gives 0.
  const Case names[] = {{"Text", 5}, {"text", 0}, {"", 0}, {"Velmora Orvant", 20}, {"XELT Input Report", 34},
                        {"MaxHire3", 26}, {"cBizOne CSV", 12}, {"erecruit", 86}, {"Export State XML", 39},
                        {"Nothing", 0}};
  for (const Case& c : names) EXPECT_EQ(FindTargetIDByShortName(c.shortName), c.id) << c.shortName;
}

TEST_F(Registry, ConfigurationsComeInRegistrationOrderWithoutTheTwoThatHaveNone) {
  TTargetConfigurationList list = CreateTargetConfigurations();
  // Of the 64 targets, 26 and 34 have no configuration, which leaves 62.
  ASSERT_EQ(list.size(), 62u);
  EXPECT_EQ(list[0].ShortName, "Velmora Orvant");
  EXPECT_EQ(list[0].Configuration->TargetID, 20);
  const TExporterFactory& factory = GetExporterFactory();
  size_t next = 0;
  for (int i = 0; i < factory.DescriptionCount(); ++i) {
    const TExporterDescription* d = factory.Descriptions(i);
    // Skipping 26 and 34 keeps next in step with the list, so every other description must have
    // its configuration in the same relative order.
    if (d->ID == 26 || d->ID == 34) continue;
    // Stops the loop before list[next] would read past the end of a list that is shorter than
    // expected.
    ASSERT_LT(next, list.size());
    EXPECT_EQ(list[next].ShortName, d->ShortName);
    EXPECT_EQ(list[next].Configuration->TargetID, d->ID);
    ++next;
  }
  // The export configuration takes its targets from the factory.
  TExportConfiguration configuration;
  EXPECT_EQ(configuration.Targets.size(), 62u);
  EXPECT_NE(configuration.Find(5), nullptr);
  EXPECT_EQ(configuration.Find(34), nullptr);
}

// A pending target is known by id and name, with an empty configuration, but has no page and no
// exporter, so an export to it says so.
TEST_F(Registry, PendingTargetsHaveNoExporterYet) {
  // A local factory, so registering pending targets leaves the program's table untouched.
  TExporterFactory factory;
  RegisterPendingTarget(factory, 5, "Text");
  // With false, 26 contributes no configuration, so the list below holds only target 5's entry.
  RegisterPendingTarget(factory, 26, "MaxHire3", false);
  TTargetConfigurationList list = factory.CreateTargetConfigurations();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_NE(dynamic_cast<TPendingTargetConfiguration*>(list[0].Configuration.get()), nullptr);
  EXPECT_TRUE(factory.GetExporterClass(5).IsNone());
  EXPECT_EQ(factory.GetRecordJumpClass(5), nullptr);
  EXPECT_EQ(factory.CreateTargetSubwizard(nullptr, 5), nullptr);

  TExporterFactoryLookup lookup;
  // CreateExporterForTarget finds classes through the installed lookup, so pointing it at the
  // local factory makes id 5 resolve to the pending entry.
  lookup.FindExporterClass = [&factory](int32_t ID) { return factory.GetExporterClass(ID); };
  SetExporterFactoryLookup(lookup);
  try {
    CreateExporterForTarget(nullptr, 5);
    // Reached only when no exception is thrown, which fails the test.
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "This export format not implemented yet. (ID 5)");
  }
  // An empty lookup is restored so that later tests cannot reach this local factory after it is
  // destroyed at the end of the test.
  SetExporterFactoryLookup({});
}

// The program's table serves the input report, a plug-in run through the wrapper; the lookups
// of the export run reach the factory.
TEST_F(Registry, TheInputReportIsServedThroughTheWrapper) {
  // Target 34 registers a plug-in maker rather than an exporter maker, so NewPlugin is what gets
  // compared.
  EXPECT_EQ(GetExporterClass(34).NewPlugin, PluginClassOf<TXELTDebugReportExporter>().NewPlugin);
  // An id that was never registered gives a none class rather than an exception.
  EXPECT_TRUE(GetExporterClass(99).IsNone());
  EXPECT_EQ(CreateTargetSubwizard(nullptr, 34), nullptr);
  TExportConfiguration configuration;
  TExporterPtr report = CreateExporterForTarget(&configuration, 34);
  ASSERT_NE(report, nullptr);
  EXPECT_NE(dynamic_cast<TExportPluginWrapper*>(report.get()), nullptr);
  // A configuration is passed in, yet the wrapper's TargetConfiguration stays null, because 34 has
  // no settings in it.
  EXPECT_EQ(report->TargetConfiguration, nullptr);
  // Unlike GetExporterClass, building an exporter for the unregistered id 99 throws.
  EXPECT_THROW(CreateExporterForTarget(&configuration, 99), Exception);
}

// Target 5 is the Text/CSV exporter with its own settings; its page is not registered yet.
TEST_F(Registry, TextTargetIsTheTextFileExporter) {
  TExportConfiguration configuration;
  auto* settings = dynamic_cast<TTextFileExportConfiguration*>(configuration.Find(5));
  ASSERT_NE(settings, nullptr);
  TExporterPtr exporter = CreateExporterForTarget(&configuration, 5);
  ASSERT_NE(dynamic_cast<TTextFileExporter*>(exporter.get()), nullptr);
  EXPECT_EQ(exporter->TargetConfiguration, settings);
  // Its page is registered (made only inside a wizard, so not here).
  EXPECT_NE(GetExporterFactory().FindDescription(5)->SubwizardClass, nullptr);
}

TEST_F(Registry, NotepadTrevinAndExcelHaveTheirClasses) {
  TExportConfiguration configuration;
  EXPECT_NE(dynamic_cast<TNotepadExportConfiguration*>(configuration.Find(15)), nullptr);
  EXPECT_NE(dynamic_cast<TTrevinExportConfiguration*>(configuration.Find(44)), nullptr);
  EXPECT_NE(dynamic_cast<TExcelExportConfiguration*>(configuration.Find(4)), nullptr);
  // Target 4 is left out of these exporter checks; its exporter depends on the file name, which
  // the next test covers.
  EXPECT_NE(dynamic_cast<TNotepadExporter*>(CreateExporterForTarget(&configuration, 15).get()), nullptr);
  EXPECT_NE(dynamic_cast<TTrevinExporter*>(CreateExporterForTarget(&configuration, 44).get()), nullptr);
  for (int32_t id : {4, 15, 44}) EXPECT_NE(GetExporterFactory().FindDescription(id)->SubwizardClass, nullptr) << id;
  EXPECT_EQ(GetExporterFactory().FindDescription(4)->ShortName, "Excel");
}

TEST_F(Registry, ExcelPicksItsExporterByTheFileName) {
  TExportConfiguration configuration;
  auto* excel = dynamic_cast<TExcelExportConfiguration*>(configuration.Find(4));
  ASSERT_NE(excel, nullptr);
  // With the settings as they start, the plain exporter class is chosen.
  EXPECT_NE(dynamic_cast<TExcelExporter*>(CreateExporterForTarget(&configuration, 4).get()), nullptr);
  // After the file name is set, the same configuration yields TExcelFileExporter, so the choice
  // reads the settings on each call.
  excel->Filename->Value = "/data/book.xls";
  EXPECT_NE(dynamic_cast<TExcelFileExporter*>(CreateExporterForTarget(&configuration, 4).get()), nullptr);
}

// SugarCRM has its settings, its page and its plug-in exporter.
TEST_F(Registry, SugarCRMHasItsSettings) {
  TExportConfiguration configuration;
  auto* settings = dynamic_cast<TSugarCRMExportConfiguration*>(configuration.Find(48));
  ASSERT_NE(settings, nullptr);
  // New settings for target 48 start with "Leads" as the target module.
  EXPECT_EQ(settings->TargetModule->Value, "Leads");
  const TExporterDescription* d = GetExporterFactory().FindDescription(48);
  EXPECT_EQ(d->ShortName, "SugarCRM");
  EXPECT_NE(d->SubwizardClass, nullptr);
  // Target 48 registers a plug-in maker, so the exporter built below is a wrapper whose Plugin is
  // the plug-in.
  EXPECT_EQ(GetExporterClass(48).NewPlugin, PluginClassOf<TSugarCRMExporter>().NewPlugin);
  TExporterPtr exporter = CreateExporterForTarget(&configuration, 48);
  auto* wrapper = dynamic_cast<TExportPluginWrapper*>(exporter.get());
  ASSERT_NE(wrapper, nullptr);
  EXPECT_NE(dynamic_cast<TSugarCRMExporter*>(wrapper->Plugin.get()), nullptr);
}

// REA has its settings and its plug-in exporter.
TEST_F(Registry, REAHasItsSettingsAndPlugin) {
  TExportConfiguration configuration;
  ASSERT_NE(dynamic_cast<TREAExportConfiguration*>(configuration.Find(85)), nullptr);
  EXPECT_EQ(FindTargetIDByShortName("REA"), 85);
  EXPECT_NE(GetExporterFactory().FindDescription(85)->SubwizardClass, nullptr);
  EXPECT_EQ(GetExporterClass(85).NewPlugin, PluginClassOf<TREAExportPlugin>().NewPlugin);
  TExporterPtr exporter = CreateExporterForTarget(&configuration, 85);
  auto* wrapper = dynamic_cast<TExportPluginWrapper*>(exporter.get());
  ASSERT_NE(wrapper, nullptr);
  EXPECT_NE(dynamic_cast<TREAExportPlugin*>(wrapper->Plugin.get()), nullptr);
}

TEST_F(Registry, SugarCRMOpensRecordsThroughItsJump) {
  // The jump class is the maker function NewSugarCRMSkelby itself.
  EXPECT_EQ(GetRecordJumpClass(48), &NewSugarCRMSkelby);
  TExportConfiguration configuration;
  auto* settings = dynamic_cast<TSugarCRMExportConfiguration*>(configuration.Find(48));
  ASSERT_NE(settings, nullptr);
  settings->URL->Value = "http://crm.example.com/sugar";
  settings->U->Value = "ann";
  // The helper is built after the settings are changed, and it must show the URL value and the U
  // value as its URL and UserName.
  TTovaSkelbyPtr jump = CreateRecordJumpHelper(&configuration, 48);
  auto* sugar = dynamic_cast<TSugarCRMSkelby*>(jump.get());
  ASSERT_NE(sugar, nullptr);
  EXPECT_EQ(sugar->URL, "http://crm.example.com/sugar");
  EXPECT_EQ(sugar->UserName, "ann");
}

TEST_F(Registry, SalesforceEnterpriseHasItsSettingsPageAndExporter) {
  TExportConfiguration configuration;
  EXPECT_NE(dynamic_cast<TSalesForceEnterpriseExportConfiguration*>(configuration.Find(29)), nullptr);
  const TExporterDescription* d = GetExporterFactory().FindDescription(29);
  EXPECT_EQ(d->ShortName, "Salesforce Enterprise");
  EXPECT_NE(d->SubwizardClass, nullptr);
  EXPECT_EQ(GetExporterClass(29).NewPlugin, PluginClassOf<TSalesforceEnterpriseExporter>().NewPlugin);
}

TEST_F(Registry, SendoutsProHasItsSettingsPageAndExporter) {
  TExportConfiguration configuration;
  EXPECT_NE(dynamic_cast<TSendoutsProExportConfiguration*>(configuration.Find(37)), nullptr);
  const TExporterDescription* d = GetExporterFactory().FindDescription(37);
  EXPECT_EQ(d->ShortName, "Sendouts Pro");
  EXPECT_NE(d->SubwizardClass, nullptr);
  EXPECT_EQ(GetExporterClass(37).NewExporter, ExporterClassOf<TSendoutsProExporter>().NewExporter);
}

TEST_F(Registry, ErecruitHasItsSettingsPageAndExporter) {
  TExportConfiguration configuration;
  EXPECT_NE(dynamic_cast<TerecruitExportConfiguration*>(configuration.Find(86)), nullptr);
  const TExporterDescription* d = GetExporterFactory().FindDescription(86);
  EXPECT_EQ(d->ShortName, "erecruit");
  // Compares the exact page class, a stricter check than the non-null tests used for other
  // targets.
  EXPECT_EQ(d->SubwizardClass, SubwizardClassOf<TerecruitSubwizard>());
  EXPECT_EQ(GetExporterClass(86).NewPlugin, PluginClassOf<TerecruitExportPlugin>().NewPlugin);
}

TEST_F(Registry, SmartSearchHasItsSettingsAndExporter) {
  TExportConfiguration configuration;
  EXPECT_NE(dynamic_cast<TSmartSearchExportConfiguration*>(configuration.Find(66)), nullptr);
  const TExporterDescription* d = GetExporterFactory().FindDescription(66);
  EXPECT_EQ(d->ShortName, "SmartSearch");
  EXPECT_NE(d->SubwizardClass, nullptr);
  EXPECT_EQ(GetExporterClass(66).NewExporter, ExporterClassOf<TSmartSearchExporter>().NewExporter);
}

TEST_F(Registry, BondAdaptHasItsSettingsAndExporter) {
  TExportConfiguration configuration;
  EXPECT_NE(dynamic_cast<TBondAdaptExportConfiguration*>(configuration.Find(46)), nullptr);
  const TExporterDescription* d = GetExporterFactory().FindDescription(46);
  EXPECT_EQ(d->ShortName, "Bond Adapt");
  EXPECT_NE(d->SubwizardClass, nullptr);
  EXPECT_EQ(GetExporterClass(46).NewExporter, ExporterClassOf<TBondAdaptExporter>().NewExporter);
}

TEST_F(Registry, BullhornHasItsSettingsPageAndExporter) {
  TExportConfiguration configuration;
  EXPECT_NE(dynamic_cast<TBullhornConfiguration*>(configuration.Find(9)), nullptr);
  const TExporterDescription* d = GetExporterFactory().FindDescription(9);
  EXPECT_EQ(d->ShortName, "Bullhorn");
  EXPECT_NE(d->SubwizardClass, nullptr);
  EXPECT_EQ(GetExporterClass(9).NewExporter, ExporterClassOf<TBullhornExporter>().NewExporter);
}

TEST_F(Registry, PCRecruiterASPHasItsSettingsAndExporter) {
  TExportConfiguration configuration;
  EXPECT_NE(dynamic_cast<TPCRASPConfiguration*>(configuration.Find(31)), nullptr);
  const TExporterDescription* d = GetExporterFactory().FindDescription(31);
  EXPECT_EQ(d->ShortName, "PCRecruiter ASP");
  EXPECT_EQ(d->SubwizardClass, SubwizardClassOf<TPCRASPSubwizard>());
  EXPECT_EQ(GetExporterClass(31).NewExporter, ExporterClassOf<TPCRecruiterASPExporter>().NewExporter);
}

TEST_F(Registry, PCRecruiterDesktopHasItsSettingsPageAndExporter) {
  TExportConfiguration configuration;
  EXPECT_NE(dynamic_cast<TPCRecruiterConfiguration*>(configuration.Find(8)), nullptr);
  const TExporterDescription* d = GetExporterFactory().FindDescription(8);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->ShortName, "PC Recruiter");
  EXPECT_EQ(d->SubwizardClass, SubwizardClassOf<TPCRecruiterSubwizard>());
  EXPECT_EQ(GetExporterClass(8).NewExporter, ExporterClassOf<TPCRecruiterExporter>().NewExporter);
}

TEST_F(Registry, GmailHasItsSettingsPageAndExporter) {
  TExportConfiguration configuration;
  EXPECT_NE(dynamic_cast<TGoogleContactsExportConfiguration*>(configuration.Find(76)), nullptr);
  const TExporterDescription* d = GetExporterFactory().FindDescription(76);
  EXPECT_EQ(d->ShortName, "Gmail");
  EXPECT_EQ(d->SubwizardClass, SubwizardClassOf<TGmailSubwizard>());
  EXPECT_EQ(GetExporterClass(76).NewExporter, ExporterClassOf<TGmailExporter>().NewExporter);
}

TEST_F(Registry, OutlookHasItsSettingsPageAndExporter) {
  TExportConfiguration configuration;
  EXPECT_NE(dynamic_cast<TOutlookExportConfiguration*>(configuration.Find(2)), nullptr);
  const TExporterDescription* d = GetExporterFactory().FindDescription(2);
  EXPECT_EQ(d->ShortName, "Outlook");
  EXPECT_EQ(d->SubwizardClass, SubwizardClassOf<TOutlookSubwizard>());
  EXPECT_EQ(d->RecordJumpClass, nullptr);
  EXPECT_EQ(GetExporterClass(2).NewExporter, ExporterClassOf<TOutlookExporter>().NewExporter);
}

// Two empty exporter types give two distinct makers, so the tests can tell which argument the
// selection returned without building a real exporter.
class FakeSQLExporter : public TExporterBase {};
class FakePervasiveExporter : public TExporterBase {};

TEST_F(Registry, MaximizerTakesThePervasiveExporterWithoutMaximizer) {
  // The outputs are seeded, but only the false return is checked, with none of the registry keys
  // that the next test writes.
  bool isVersion8 = true;
  uint8_t kind = 9;
  EXPECT_FALSE(GetMaximizerVersion(isVersion8, kind));
  const TExporterClass chosen =
      SelectMaximizerExporterClass(ExporterClassOf<FakeSQLExporter>(), ExporterClassOf<FakePervasiveExporter>());
  // When the version check fails, the selection returns its second argument.
  EXPECT_EQ(chosen.NewExporter, ExporterClassOf<FakePervasiveExporter>().NewExporter);
}

TEST_F(Registry, MaximizerHasItsSettingsAndThePervasiveExporterWithoutMaximizer) {
  TExportConfiguration configuration;
  EXPECT_NE(dynamic_cast<TMaximizerConfiguration*>(configuration.Find(17)), nullptr);
  const TExporterDescription* d = GetExporterFactory().FindDescription(17);
  EXPECT_EQ(d->ShortName, "Maximizer");
  EXPECT_EQ(d->SubwizardClass, SubwizardClassOf<TMaximizerSubwizard>());
  // Without those keys, the program's table also resolves target 17 to the second exporter class.
  EXPECT_EQ(GetExporterClass(17).NewExporter, ExporterClassOf<TMaximizerPervasiveExporter>().NewExporter);
}

TEST_F(Registry, MaximizerEnterpriseSQLTakesTheSQLExporter) {
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("Software\\Maximizer Software\\Maximizer\\CurrentVersion", true));
    reg.WriteString("Version", "8.0");
    ASSERT_TRUE(reg.OpenKey("\\Software\\Maximizer Software\\Maximizer\\Settings", true));
    reg.WriteString("Installation Type", "41");
  }
  const TExporterClass chosen =
      SelectMaximizerExporterClass(ExporterClassOf<FakeSQLExporter>(), ExporterClassOf<FakePervasiveExporter>());
  // With version "8.0" and installation type "41" stored, the selection must return its first
  // argument.
  EXPECT_EQ(chosen.NewExporter, ExporterClassOf<FakeSQLExporter>().NewExporter);
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // Deletes the whole tree written above so that later tests again see no keys.
  reg.DeleteKey("Software\\Maximizer Software");
}

TEST(PreferredTargetsCommand, NamesIdsAndGroups) {
  struct Case {
    const char* text;
    std::vector<int32_t> ids;
  };
  // Names are matched regardless of case and surrounding spaces, "#" prefixes (even repeated) give
  // a raw id, "basic" and "act" expand to groups, and 0, negatives and unknown words are dropped.
  // Duplicates keep their first position, so in "5, #5 ,ACT,basic" the 5 is listed once, first.
  const Case cases[] = {
      {" Basic ,#39,act,0,x", {4, 5, 15, 36, 39, 1, 41}},
      {"0,,abc", {}},
      {"", {}},
      {"5, #5 ,ACT,basic", {5, 1, 41, 4, 15, 36}},
      {"##7#,-3", {7}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TPreferredList> list = ParsePreferredTargetsCommand(c.text);
    EXPECT_EQ(Ids(list.get()), c.ids) << c.text;
    // None rather than an empty list.
    EXPECT_EQ(list == nullptr, c.ids.empty()) << c.text;
  }
}

// Registry values of the customisation key, and Target Settings subkeys, of profile "P".
struct Stored {
  const char* alwaysEnableAll;   // null: no value
  const char* preferredTargets;  // null: no value
  // When false, Store writes nothing, not even the key.
  bool hasKey;
};

class Customization : public Registry {
protected:
  ostest::TempDir dir;
  // Members are built in declaration order, so dir exists before its path is read here.
  ostest::ScopedEnv env{"VELMORA_REGISTRY_DIR", dir.path()};

  static void Store(const Stored& s) {
    if (!s.hasKey) return;
    TRegistry reg;
    // Opening with true creates the key, so a case with both values null still leaves an empty
    // Customize key.
    ASSERT_TRUE(reg.OpenKey(Profiles + "P\\Customize", true));
    if (s.alwaysEnableAll) reg.WriteString("AlwaysEnableAll", s.alwaysEnableAll);
    if (s.preferredTargets) reg.WriteString("PreferredTargets", s.preferredTargets);
  }
  static std::string Value(const std::string& name) {
    TRegistry reg(KEY_READ);
    // "(none)" marks a missing key or value, so it stays distinct from an empty string that was
    // stored.
    if (!reg.OpenKeyReadOnly(Profiles + "P\\Customize") || !reg.ValueExists(name)) return "(none)";
    return reg.ReadString(name);
  }
};

TEST_F(Customization, LoadReadsTheKeyOrFallsBackToTheProfilesTargets) {
  // Profile Q gets settings subkeys for two known targets and one unknown name; its fallback case
  // below yields 4 and 36 after the command's 1 and 41, so the unknown name is skipped.
  for (const char* sub : {"Excel", "vCard", "NoSuchTarget"}) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Profiles + "Q\\Target Settings\\" + sub, true));
  }
  TPreferredList command;
  command.AddUnique(1);
  command.AddUnique(41);
  struct Case {
    const char* what;
    const char* profile;
    Stored stored;
    const TPreferredList* command;
    bool all;
    std::vector<int32_t> ids;
    bool none;
  };
  // " true " and "1" both set the flag and give no list, even with "5;36" stored. "5;5; 36;x;0"
  // gives 5, 36, 0: the stored form drops duplicates and non-numbers but, unlike the command
  // parser, keeps 0. A blank list gives none. Without a key, the command list comes first, then
  // the profile's targets. An empty profile gives none even when a command list is given.
  const Case cases[] = {
      {"always enable all", "P", {" true ", "5;36", true}, nullptr, true, {}, true},
      {"always enable all as 1", "P", {"1", nullptr, true}, &command, true, {}, true},
      {"preferred list", "P", {"0", "5;5; 36;x;0", true}, nullptr, false, {5, 36, 0}, false},
      {"empty preferred list", "P", {nullptr, "  ", true}, &command, false, {}, true},
      {"no key: command list, then the profile's targets", "Q", {nullptr, nullptr, false}, &command, false,
       {1, 41, 4, 36}, false},
      {"no key and nothing named", "R", {nullptr, nullptr, false}, nullptr, false, {}, true},
      {"empty profile", "", {nullptr, nullptr, false}, &command, false, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      TRegistry reg;
      // Deleting the key before each case keeps the previous case's values from leaking in.
      reg.DeleteKey(Profiles + "P\\Customize");
    }
    Store(c.stored);
    // all starts opposite to the expected value, so the check proves LoadTargetCustomization set
    // it.
    bool all = !c.all;
    std::unique_ptr<TPreferredList> list = LoadTargetCustomization(c.profile, c.command, all);
    EXPECT_EQ(all, c.all);
    EXPECT_EQ(list == nullptr, c.none);
    EXPECT_EQ(Ids(list.get()), c.ids);
  }
}

TEST_F(Customization, SaveWritesTheFlagOrTheList) {
  TPreferredList list;
  list.FromText("4;36");
  struct Case {
    const char* what;
    Stored before;
    const TPreferredList* list;
    bool all;
    const char* alwaysEnableAll;
    const char* preferredTargets;
  };
  const TPreferredList empty;
  // With the flag on, "1" is written and the stored list is left as it was. With the flag off,
  // AlwaysEnableAll is removed and the list is written, or removed when there is none. An empty
  // list is written as "".
  const Case cases[] = {
      {"flag on keeps the list", {nullptr, "5;9", true}, &list, true, "1", "5;9"},
      {"flag off without a list removes both", {"1", "5;9", true}, nullptr, false, "(none)", "(none)"},
      {"flag off with a list", {"1", nullptr, true}, &list, false, "(none)", "4;36"},
      {"an empty list is an empty text", {nullptr, "5", true}, &empty, false, "(none)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      TRegistry reg;
      reg.DeleteKey(Profiles + "P\\Customize");
    }
    Store(c.before);
    SaveTargetCustomization("P", c.list, c.all);
    EXPECT_EQ(Value("AlwaysEnableAll"), c.alwaysEnableAll);
    EXPECT_EQ(Value("PreferredTargets"), c.preferredTargets);
  }
  // Nothing is written for an empty profile name.
  SaveTargetCustomization("", &list, true);
  TRegistry reg(KEY_READ);
  // No Default profile key appears, so an empty name is not written under that name either.
  EXPECT_FALSE(reg.OpenKeyReadOnly(Profiles + "Default\\Customize"));
}

TEST_F(Registry, InfusionCRMHasItsSettingsPageAndExporter) {
  TExportConfiguration configuration;
  EXPECT_NE(dynamic_cast<TInfusionCRMExportConfiguration*>(configuration.Find(63)), nullptr);
  const TExporterDescription* d = GetExporterFactory().FindDescription(63);
  EXPECT_EQ(d->ShortName, "Infusion CRM");
  EXPECT_EQ(d->SubwizardClass, SubwizardClassOf<TInfusionSubwizard>());
  EXPECT_EQ(GetExporterClass(63).NewExporter, ExporterClassOf<TInfusionCRMExporter>().NewExporter);
}

TEST_F(Registry, GoogleCoopHasItsSettingsPageAndExporter) {
  TExportConfiguration configuration;
  EXPECT_NE(dynamic_cast<TGoogleCoopExportConfiguration*>(configuration.Find(64)), nullptr);
  const TExporterDescription* d = GetExporterFactory().FindDescription(64);
  EXPECT_EQ(d->ShortName, "Google Co-op");
  EXPECT_EQ(d->SubwizardClass, SubwizardClassOf<TGoogleCoopSubwizard>());
  EXPECT_EQ(GetExporterClass(64).NewExporter, ExporterClassOf<TGoogleCoopExporter>().NewExporter);
}

}  // namespace
