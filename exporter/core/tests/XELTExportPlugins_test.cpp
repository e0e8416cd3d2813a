/*
 * Tests the wrapper that runs a plugin-style exporter through the generic exporter interface. A
 * fake plugin appends each call it receives to a shared log. The fixture registers a factory
 * lookup that maps target id 34 to the fake, so CreateExporterForTarget builds a wrapper around a
 * fresh plugin. The log then shows the order in which the wrapper drives the plugin, mixed with
 * the progress events the fixture logs from OnProgress. Static flags on the fake choose whether it
 * supplies its own record class and whether BeginExport throws, and SetUp resets both. A final
 * test uses a plugin with no wrapper to check its fallback answers.
 */
#include "exporter/core/XELTExportPlugins.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"

namespace {

// This is global because the factory creates the plugin without arguments. The destructor checks
// it for null because the standalone plugin is destroyed after TearDown has cleared it.
std::vector<std::string>* pluginLog = nullptr;

class TOwnRecord : public TTovaContact {};

class TFakePlugin : public TExportPluginBase_XELT1 {
public:
  ~TFakePlugin() override {
    if (pluginLog) pluginLog->push_back("plugin freed");
  }
  TTovaContactClass ContactClass() override {
    pluginLog->push_back("ContactClass");
    // With OwnClass set it hands back a factory for TOwnRecord, and otherwise null, leaving the
    // tree with its own record class.
    return OwnClass ? &CreateTovaContactOf<TOwnRecord> : nullptr;
  }
  void ExportError(const std::string& ClassName, const std::string& Message) override {
    pluginLog->push_back("ExportError " + ClassName + ": " + Message);
  }
  void BeginExport() override {
    pluginLog->push_back("BeginExport");
    // The call is logged before the throw, so the log shows that BeginExport was reached.
    if (FailBegin) throw EExporter("no login");
  }
  void FinishExport() override { pluginLog->push_back("FinishExport"); }
  void Execute() override {
    pluginLog->push_back("Execute " + GetSourceName());
    // Through the wrapper these two calls produce a single "progress 1 kind 5" entry in the
    // expected log.
    ReportStage(esExporting, true);
    SetStat(stPosition, 1);
  }

  static inline bool OwnClass = false;
  static inline bool FailBegin = false;
};

class PluginWrapperTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The log is connected before the wrapper is created, so every call the plugin receives is
    // recorded.
    pluginLog = &log;
    TFakePlugin::OwnClass = false;
    TFakePlugin::FailBegin = false;
    // Only id 34 maps to a class; any other id gets an empty class. The lookup's second member is
    // left empty.
    SetExporterFactoryLookup({[](int32_t id) -> TExporterClass {
                                return id == 34 ? PluginClassOf<TFakePlugin>() : TExporterClass{};
                              },
                              {}});
    wrapper = CreateExporterForTarget(nullptr, 34);
    // The wrapper owns the plugin, so this raw pointer is valid only until the wrapper is reset.
    plugin = static_cast<TFakePlugin*>(static_cast<TExportPluginWrapper*>(wrapper.get())->Plugin.get());
    wrapper->OnProgress = [this](TObject*, int32_t position, int32_t kind) {
      log.push_back("progress " + std::to_string(position) + " kind " + std::to_string(kind));
    };
  }
  void TearDown() override {
    // The wrapper is reset first, so FinishExport and "plugin freed" still reach the log before it
    // is disconnected.
    wrapper.reset();
    SetExporterFactoryLookup({});
    pluginLog = nullptr;
  }

  std::vector<std::string> log;
  TExporterPtr wrapper;
  TFakePlugin* plugin = nullptr;
};

TEST_F(PluginWrapperTest, ForwardsTheProtocolInOrder) {
  wrapper->SourceName = "client";
  TTovaContactTree tree;
  wrapper->SetContactTree(&tree);
  EXPECT_TRUE(wrapper->UsesAdapterList());
  TInterfaceRef<IXELT1Adapter_ContactList> list = BuildAdapterContactList(tree);
  wrapper->SetAdapterList(list.Get());
  EXPECT_EQ(plugin->AdapterList.Get(), list.Get());
  EXPECT_EQ(plugin->GetContactTree(), &tree);
  wrapper->RunBeginExport();
  wrapper->StartExportStage();
  wrapper->RunCleanup();
  wrapper.reset();
  // SetContactTree asks for ContactClass, and RunBeginExport leads to BeginExport.
  // StartExportStage leads to Execute with the source name and its progress, RunCleanup leads to
  // FinishExport, and destroying the wrapper frees the plugin.
  const std::vector<std::string> expected = {"ContactClass", "BeginExport", "Execute client", "progress 1 kind 5",
                                             "FinishExport", "plugin freed"};
  EXPECT_EQ(log, expected);
}

TEST_F(PluginWrapperTest, StatisticsByKind) {
  struct Case {
    int32_t kind;
    int32_t value;
    int32_t position, people, companies;
    bool progress;
  };
  const Case cases[] = {
      {0, 4, 4, 0, 0, true}, {1, 5, 4, 5, 0, false}, {2, 6, 4, 5, 6, false}, {3, 7, 4, 5, 6, false}};
  auto* w = static_cast<TExportPluginWrapper*>(wrapper.get());
  // Kind 0 sets StatPosition and fires progress, kind 1 sets PeopleExported and kind 2 sets
  // CompaniesExported. Kind 3 changes none of them and fires nothing. The values carry over from
  // row to row because the wrapper is kept.
  for (const Case& c : cases) {
    log.clear();
    plugin->SetStat(c.kind, c.value);
    EXPECT_EQ(w->StatPosition, c.position) << c.kind;
    EXPECT_EQ(w->PeopleExported, c.people) << c.kind;
    EXPECT_EQ(w->CompaniesExported, c.companies) << c.kind;
    EXPECT_EQ(log.size(), c.progress ? 1u : 0u) << c.kind;
  }
  EXPECT_EQ(plugin->StatControl->GetStat(plugin, 3), 0);
  w->CompaniesExported = 0;
  // IncrementStat adds one to the wrapper's counter and returns the new value: 0, then 1, then 2.
  EXPECT_EQ(plugin->IncrementStat(stCompanies), 1);
  EXPECT_EQ(plugin->IncrementStat(stCompanies), 2);
  EXPECT_EQ(w->CompaniesExported, 2);
}

TEST_F(PluginWrapperTest, MetadataAndHosts) {
  wrapper->SourceName = "client";
  // Metadata names match case-sensitively, and only SourceName is answered here. Any other name
  // gives an empty string.
  EXPECT_EQ(plugin->MetadataProvider->GetMetadata("SourceName"), "client");
  EXPECT_EQ(plugin->MetadataProvider->GetMetadata("sourcename"), "");
  EXPECT_EQ(plugin->MetadataProvider->GetMetadata("Other"), "");
  EXPECT_TRUE(plugin->CanContinue());
  // Without a handler CanContinue answers true. Once a handler is set, its answer is passed
  // straight back.
  wrapper->OnContinue = [](TObject*, bool& goOn) { goOn = false; };
  EXPECT_FALSE(plugin->CanContinue());
  EXPECT_EQ(plugin->GetConfiguration(), nullptr);
  // The five hosts are one shim, found under each identity.
  void* found = nullptr;
  // By COM convention, a successful QueryInterface adds a reference, and the cast-and-release a
  // few lines below gives it back.
  ASSERT_EQ(plugin->StatControl->QueryInterface(IID_IExportPluginContactsProvider, &found), S_OK);
  EXPECT_EQ(found, static_cast<void*>(plugin->ContactsProvider.Get()));
  static_cast<IInterface*>(plugin->ContactsProvider.Get())->_Release();
}

TEST_F(PluginWrapperTest, ContactClassDecidesTheTreesRecordClass) {
  for (bool own : {false, true}) {
    // ContactClass is consulted on each SetContactTree call, so flipping the flag changes the
    // class of contacts the next tree creates.
    TFakePlugin::OwnClass = own;
    TTovaContactTree tree;
    wrapper->SetContactTree(&tree);
    TTovaContact* record = tree.NewContact(nullptr);
    EXPECT_EQ(dynamic_cast<TOwnRecord*>(record) != nullptr, own);
  }
}

TEST_F(PluginWrapperTest, FailedBeginExportIsReportedAndFinishesOnce) {
  TFakePlugin::FailBegin = true;
  // The wrapper reports the failure to the plugin as ExportError, with the exception's class name
  // and message, and then rethrows it.
  EXPECT_THROW(wrapper->RunBeginExport(), EExporter);
  wrapper.reset();
  // Even though BeginExport failed, FinishExport runs exactly once by the time the wrapper is
  // gone.
  EXPECT_EQ(std::count(log.begin(), log.end(), "FinishExport"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "ExportError EExporter: no login"), 1);
}

TEST(PluginWithoutHostTest, ConvenienceOperationsAnswerDefaults) {
  // Without a host, CanContinue answers true. ReportStage and SetStat have no visible effect,
  // IncrementStat returns 0, and the getters give null or empty values.
  TFakePlugin plugin;
  EXPECT_TRUE(plugin.CanContinue());
  plugin.ReportStage(esExporting, true);
  plugin.SetStat(stPeople, 3);
  EXPECT_EQ(plugin.IncrementStat(stPeople), 0);
  EXPECT_EQ(plugin.GetContactTree(), nullptr);
  EXPECT_EQ(plugin.GetConfiguration(), nullptr);
  EXPECT_EQ(plugin.GetSourceName(), "");
}

}  // namespace
