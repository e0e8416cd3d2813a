/*
 * Tests the exporter factory's registry and the preferred-target list. Targets are registered by
 * id, with a second registration for an id refused. Lookups work by id and by exact short name.
 * One configuration is made per target that registered a configuration class, and a page is made
 * only for a target that registered a page function. TPreferredList is then checked when reading
 * from and writing to its semicolon-separated text.
 */
#include "exporter/core/XELTExporterFactory.h"

#include <gtest/gtest.h>

#include <string>

#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/core/XELTExportTargets.h"

namespace {

class FakeExporter : public TExporterBase {};

// The set-up the factory hands to a page class, and the owner it names.
TSubwizardSetup LastSetup;
// FakePage records its arguments here and returns no page, so the test sees only what the factory
// passed to it.
TWizardHostForm* LastOwner = nullptr;
int PagesMade = 0;

TSubWizardForm* FakePage(TWizardHostForm* Owner, const TSubwizardSetup& Setup) {
  LastOwner = Owner;
  LastSetup = Setup;
  ++PagesMade;
  return nullptr;
}

TEST(ExporterFactory, LooksUpWhatWasRegistered) {
  TExporterFactory factory;
  factory.RegisterExporter(39, ConfigurationClassOf<TSimpleTargetFileConfiguration>(), FakePage, "Export State XML",
                           nullptr, ExporterClassOf<FakeExporter>());
  // Id 26 has no configuration class, so CreateTargetConfigurations skips it.
  factory.RegisterExporter(26, nullptr, nullptr, "MaxHire3", nullptr, TExporterClass{});
  factory.RegisterExporter(5, ConfigurationClassOf<TSimplePathConfiguration>(), nullptr, "Text", nullptr,
                           TExporterClass{});

  // A duplicate id raises, and the count below shows the first registration stayed.
  try {
    factory.RegisterExporter(26, nullptr, nullptr, "Other", nullptr, TExporterClass{});
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Duplicate exporter registration for ID 26");
  }
  ASSERT_EQ(factory.DescriptionCount(), 3);
  EXPECT_EQ(factory.FindDescription(26)->ShortName, "MaxHire3");
  EXPECT_EQ(factory.FindDescription(27), nullptr);
  EXPECT_EQ(factory.GetExporterClass(39).NewExporter, ExporterClassOf<FakeExporter>().NewExporter);
  EXPECT_TRUE(factory.GetExporterClass(40).IsNone());
  EXPECT_EQ(factory.FindTargetIDByShortName("Text"), 5);
  // Short names match only in the same case. An id of 0 means no match.
  EXPECT_EQ(factory.FindTargetIDByShortName("TEXT"), 0);

  // One configuration per target that has a class, in order, with its id.
  TTargetConfigurationList list = factory.CreateTargetConfigurations();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].ShortName, "Export State XML");
  EXPECT_EQ(list[0].Configuration->TargetID, 39);
  EXPECT_NE(dynamic_cast<TSimpleTargetFileConfiguration*>(list[0].Configuration.get()), nullptr);
  EXPECT_EQ(list[1].Configuration->TargetID, 5);
  EXPECT_EQ(dynamic_cast<TSimpleTargetFileConfiguration*>(list[1].Configuration.get()), nullptr);

  // A page is made only where a page class is registered, with the target's label and history key.
  PagesMade = 0;
  // The owner is only compared, so any distinct pointer serves.
  auto* owner = reinterpret_cast<TWizardHostForm*>(&factory);
  // Id 5 has no page function and id 77 was never registered, so neither call reaches FakePage.
  factory.CreateTargetSubwizard(owner, 5);
  factory.CreateTargetSubwizard(owner, 77);
  EXPECT_EQ(PagesMade, 0);
  factory.CreateTargetSubwizard(owner, 39);
  ASSERT_EQ(PagesMade, 1);
  EXPECT_EQ(LastOwner, owner);
  EXPECT_EQ(LastSetup.TargetID, 39);
  EXPECT_EQ(LastSetup.TargetLabel, GetExportTargets()->GetTargetLabel(39));
  EXPECT_FALSE(LastSetup.TargetLabel.empty());
  EXPECT_TRUE(LastSetup.HistoryEnabled);
  // The history key ends with the target's short name.
  EXPECT_EQ(LastSetup.HistoryKey, "Software\\Velmora Technologies\\Exporter\\History Lists\\Export State XML");
}

TEST(PreferredList, ReadsAndWritesItsText) {
  struct Case {
    const char* text;
    const char* written;
  };
  // FromText replaces the list, so the 99 is dropped. It trims each piece and drops duplicates,
  // blanks, non-numbers and negatives, but keeps 0. "$10" is read as hexadecimal 16.
  const Case cases[] = {
      {"5;5; 36;x;0", "5;36;0"}, {"", ""}, {";;", ""}, {"-4;7 ;  ;$10", "7;16"}, {" 12 ", "12"},
  };
  for (const Case& c : cases) {
    TPreferredList list;
    list.AddUnique(99);
    list.FromText(c.text);
    EXPECT_EQ(list.ToText(), c.written) << c.text;
  }
  TPreferredList list;
  list.AddUnique(3);
  list.AddUnique(1);
  list.AddUnique(3);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get(1), 1);
  EXPECT_TRUE(list.Contains(3));
  EXPECT_FALSE(list.Contains(2));
  // Index 2 is past the two entries, so Get raises EListError.
  EXPECT_THROW(list.Get(2), EListError);
}

}  // namespace
