/*
 * Checks the advanced configuration preferences: their defaults and order, saving to and loading
 * from the registry, and the Adv query functions that answer through the query handler. Each test
 * runs against registry hives in a temporary folder. A TXELT_AdvancedConfig must exist for queries
 * to see stored values; once it is destroyed, queries answer defaults. Changes another process
 * makes are seen by the next query without reloading.
 */
#include "exporter/core/XELTAdvConfig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "components/base/settings/Tova_AdvConfig.h"
#include "components/base/text/kvrStrUtils.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"

namespace {

// Every test gets registry hives of its own.
class AdvancedConfig : public ::testing::Test {
protected:
  ostest::TempDir dir;
  // Points the registry at the temporary folder for as long as the fixture lives.
  ostest::ScopedEnv env{"VELMORA_REGISTRY_DIR", dir.path()};

  // Writes a string value, creating the key if needed.
  static void Store(const std::string& name, const std::string& value) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(TXELT_AdvancedConfig::RegistryKey, true));
    reg.WriteString(name, value);
  }
  // The stored text, or "(none)".
  static std::string Stored(const std::string& name) {
    TRegistry reg(KEY_READ);
    if (!reg.OpenKeyReadOnly(TXELT_AdvancedConfig::RegistryKey) || !reg.ValueExists(name)) return "(none)";
    return reg.ReadString(name);
  }
  // Saves through the preference, so the rules for defaults and machine-wide values apply. Returns
  // false, after a failed expectation, when no preference has that key.
  static bool Save(TXELT_AdvancedConfig& config, const std::string& key, const std::string& text) {
    TConfigPreference* pref = config.FindPreference(key);
    EXPECT_NE(pref, nullptr) << key;
    TConfigPreferenceValue v;
    v.SetAsString(text);
    return pref && config.SavePreference(pref, v);
  }
};

TEST_F(AdvancedConfig, EmptyRegistryGivesTheDefaults) {
  TXELT_AdvancedConfig config;
  // There are 40 preferences plus one per vendor address key. Names must be strictly ascending
  // when case is ignored, so two keys differing only in case would fail.
  ASSERT_EQ(config.Count(), 40 + static_cast<int>(VendorAddressKeys().size()));
  for (int i = 1; i < config.Count(); ++i) {
    std::string a = LowerCase(config.Preferences(i - 1)->Key), b = LowerCase(config.Preferences(i)->Key);
    EXPECT_LT(a, b);  // sorted without regard to case
  }
  EXPECT_EQ(config.Preferences(0)->Key, "ACT.Debug.Logging");
  for (int i = 0; i < config.Count(); ++i) EXPECT_TRUE(config.Preferences(i)->IsDefault());

  EXPECT_TRUE(AdvSmartSearchUseSSL());
  EXPECT_TRUE(AdvBullhornUseSSL());
  EXPECT_FALSE(AdvITRISDebugLogging());
  // Seeded so the test sees the override cleared to empty rather than left alone.
  std::string text = "x";
  AdvWinSearchASPOverridesURL(text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(AdvWebIdleTimeoutSeconds(), 120);
}

TEST_F(AdvancedConfig, AnswersAKeyInAnyLetterCase) {
  TXELT_AdvancedConfig config;
  std::string text;
  bool flag = false;
  int32_t number = 7;
  // A lower-case key still finds the preference. A boolean whose default is on gives text "1",
  // flag true and number 1.
  EXPECT_TRUE(AdvConfigQueryHandler()->Query("smartsearch.usessl", text, flag, number));
  EXPECT_EQ(text, "1");
  EXPECT_TRUE(flag);
  EXPECT_EQ(number, 1);
  flag = true;
  // An unknown key returns false and resets the flag and the number to zero.
  EXPECT_FALSE(AdvConfigQueryHandler()->Query("No.Such.Key", text, flag, number));
  EXPECT_FALSE(flag);
  EXPECT_EQ(number, 0);
}

TEST_F(AdvancedConfig, RoundTripThroughTheRegistry) {
  {
    TXELT_AdvancedConfig config;
    // Saving writes the registry only; the preference keeps its default value until a new config
    // loads it.
    EXPECT_TRUE(Save(config, "Bullhorn.Overrides.BaseURL", "https://bh.example.com/"));
    EXPECT_TRUE(Save(config, "ACT.Debug.Logging", "1"));
    EXPECT_TRUE(Save(config, "SmartSearch.UseSSL", "0"));
    // The store leaves the preference's own value to the caller.
    EXPECT_TRUE(config.FindPreference("ACT.Debug.Logging")->IsDefault());
  }
  EXPECT_EQ(Stored("ACT.Debug.Logging"), "1");
  EXPECT_EQ(Stored("SmartSearch.UseSSL"), "0");

  TXELT_AdvancedConfig config;
  TConfigPreference* act = config.FindPreference("act.debug.logging");
  ASSERT_NE(act, nullptr);
  EXPECT_FALSE(act->IsDefault());
  // The stored "1" is shown as "true".
  EXPECT_EQ(act->GetValueText(), "true");
  EXPECT_EQ(config.FindPreference("Bullhorn.Overrides.BaseURL")->CurrentValue.GetAsString(),
            "https://bh.example.com/");
  EXPECT_TRUE(AdvACTDebugLogging());
  EXPECT_FALSE(AdvSmartSearchUseSSL());
  std::string url;
  AdvBullhornOverridesBaseURL(url);
  EXPECT_EQ(url, "https://bh.example.com/");
}

// Saving the default text removes the stored value instead of writing it.
TEST_F(AdvancedConfig, AValueEqualToItsDefaultIsDeleted) {
  TXELT_AdvancedConfig config;
  Store("Bullhorn.UseSSL", "0");
  EXPECT_FALSE(AdvBullhornUseSSL());
  EXPECT_TRUE(Save(config, "Bullhorn.UseSSL", "1"));
  EXPECT_EQ(Stored("Bullhorn.UseSSL"), "(none)");
  EXPECT_TRUE(AdvBullhornUseSSL());
  // Saving the default once more, with nothing stored, also succeeds.
  EXPECT_TRUE(Save(config, "Bullhorn.UseSSL", "1"));
  // Only an exact match is the default.
  EXPECT_TRUE(Save(config, "SmartSearch.UseSSL", "TRUE"));
  EXPECT_EQ(Stored("SmartSearch.UseSSL"), "TRUE");
}

// Stored booleans read differently from ParseYesNo. Here "yes" is false, "TRUE" and "2" are true,
// and a padded " false " is false.
TEST_F(AdvancedConfig, StoredBooleansReadLeniently) {
  TXELT_AdvancedConfig config;
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {{"yes", false}, {"TRUE", true}, {"2", true}, {" false ", false}, {"0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Store("Goldmine.Debug.Logging", c.text);
    EXPECT_EQ(AdvGoldmineDebugLogging(), c.expected);
  }
}

TEST_F(AdvancedConfig, AnotherProcessesChangeIsSeenByTheNextQuery) {
  TXELT_AdvancedConfig config;
  EXPECT_FALSE(AdvDynamicsCRMDebugLogging());
  // The child writes through its own registry handle, and the parent's next query sees the new
  // value.
  ASSERT_EQ(ostest::RunChild([] {
    TRegistry reg;
    if (!reg.OpenKey(TXELT_AdvancedConfig::RegistryKey, true)) return 1;
    reg.WriteString("DynamicsCRM.Debug.Logging", "1");
    reg.WriteString("DynamicsCRM.Customization.ConfigFile", "/etc/crm.xml");
    return 0;
  }), 0);
  EXPECT_TRUE(AdvDynamicsCRMDebugLogging());
  std::string path;
  EXPECT_TRUE(AdvDynamicsCRMCustomizationConfigFile(path));
  EXPECT_EQ(path, "/etc/crm.xml");

  // A value the other process deletes falls back to the default.
  ASSERT_EQ(ostest::RunChild([] {
    TRegistry reg;
    if (!reg.OpenKey(TXELT_AdvancedConfig::RegistryKey, false)) return 1;
    return reg.DeleteValue("DynamicsCRM.Debug.Logging") ? 0 : 2;
  }), 0);
  EXPECT_FALSE(AdvDynamicsCRMDebugLogging());
}

// After the key is deleted, the loaded config keeps answering the value it loaded earlier.
TEST_F(AdvancedConfig, AKeyThatCannotBeOpenedLeavesTheLastValue) {
  Store("REA.Debug.Logging", "1");
  TXELT_AdvancedConfig config;
  EXPECT_TRUE(AdvREADebugLogging());
  TRegistry reg;
  ASSERT_TRUE(reg.DeleteKey("Software\\Velmora Technologies\\Exporter\\Advanced"));
  EXPECT_TRUE(AdvREADebugLogging());
  // Loading with no key at all gives the defaults.
  TXELT_AdvancedConfig fresh;
  EXPECT_TRUE(fresh.FindPreference("REA.Debug.Logging")->IsDefault());
}

// An integer or binary value under a string preference is ignored, and the default answers
// instead. A string value of the right type still loads.
TEST_F(AdvancedConfig, AValueOfAnotherTypeCountsAsNone) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(TXELT_AdvancedConfig::RegistryKey, true));
    reg.WriteInteger("SmartSearch.UseSSL", 0);
    reg.WriteBinaryData("Bullhorn.Overrides.BaseURL", std::string("\x01\x02", 2));
    reg.WriteString("ITRIS.Debug.Logging", "1");
  }
  TXELT_AdvancedConfig config;
  EXPECT_TRUE(config.FindPreference("SmartSearch.UseSSL")->IsDefault());
  EXPECT_TRUE(AdvSmartSearchUseSSL());
  std::string url = "x";
  AdvBullhornOverridesBaseURL(url);
  EXPECT_EQ(url, "");
  EXPECT_TRUE(AdvITRISDebugLogging());
}

// A MachineWide preference is saved to HKEY_LOCAL_MACHINE only, so the user hive has no value.
// Both the query function and ReloadPreference read it from the machine hive.
TEST_F(AdvancedConfig, MachineWidePreferencesLiveInTheMachineHive) {
  TXELT_AdvancedConfig config;
  TConfigPreference* pref = config.FindPreference("Normalizer.Presets.SearchPath");
  pref->MachineWide = true;
  TConfigPreferenceValue v;
  v.SetAsString("/opt/schemes");
  ASSERT_TRUE(config.SavePreference(pref, v));
  EXPECT_EQ(Stored("Normalizer.Presets.SearchPath"), "(none)");
  TRegistry machine(KEY_READ);
  machine.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(machine.OpenKeyReadOnly(TXELT_AdvancedConfig::RegistryKey));
  EXPECT_EQ(machine.ReadString("Normalizer.Presets.SearchPath"), "/opt/schemes");
  std::string path;
  AdvNormalizerPresetsSearchPath(path);
  EXPECT_EQ(path, "/opt/schemes");
  config.ReloadPreference(pref);
  EXPECT_EQ(pref->CurrentValue.GetAsString(), "/opt/schemes");
}

// Once the config is destroyed, the handler has no query hook. The stored "0" no longer answers,
// and the default true does.
TEST_F(AdvancedConfig, GoneStoreAnswersNothing) {
  Store("SmartSearch.UseSSL", "0");
  {
    TXELT_AdvancedConfig config;
    EXPECT_FALSE(AdvSmartSearchUseSSL());
  }
  EXPECT_FALSE(AdvConfigQueryHandler()->HasOnQuery());
  EXPECT_TRUE(AdvSmartSearchUseSSL());
}

// Four readers query 100 times each while the main thread saves "" and "3128" in turn, fifty
// times. Any other text seen counts as wrong.
TEST_F(AdvancedConfig, QueriesFromSeveralThreadsWhileTheValueChanges) {
  TXELT_AdvancedConfig config;
  std::vector<std::thread> readers;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t)
    readers.emplace_back([&wrong] {
      for (int i = 0; i < 100; ++i) {
        std::string text;
        AdvConfigQueryHandler()->QueryString("Gmail.Debug.ProxyPort", text);
        if (text != "" && text != "3128") ++wrong;
      }
    });
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(Save(config, "Gmail.Debug.ProxyPort", i % 2 ? "3128" : ""));
  for (auto& th : readers) th.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
