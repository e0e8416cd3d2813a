/*
 * Tests how the export configuration maps profile names to registry keys, where its list of
 * targets comes from, and how loading, saving and status marks read and write the registry. The
 * fixture gives each test a fresh temporary directory, exposes its path through an environment
 * variable, and installs a hook that lists three targets with ids 5, 9 and 36. The hook is removed
 * after each test, so no test sees another's targets. The static helpers fetch a target's
 * configuration by id, or read keys and values back, so each check looks at what was really
 * stored. A TExportConfiguration takes its Targets from whichever hook is set when it is
 * constructed, so tests that change the hook must do so before constructing the next
 * configuration.
 */
#include "exporter/core/XELTExportConfig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "exporter/core/tests/TestTargetConfigurations.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/registrydump.h"

namespace {

// Root key of every path checked here. Profile data sits under its Profiles subkey, and each
// target's last-profile value sits under its Targets subkey.
const std::string Exporter = "Software\\Velmora Technologies\\Exporter";

// Builds one list entry: it creates a configuration of type T and stamps it with the target id,
// which is what Find(id) later matches on.
template <class T>
TTargetConfigurationEntry Entry(const char* shortName, int32_t id) {
  auto config = TPersistentConfiguration::Create<T>();
  config->TargetID = id;
  return {shortName, std::move(config)};
}

// The targets of these tests, in registration order; target 12 registers no configuration.
TTargetConfigurationList TestTargets() {
  TTargetConfigurationList list;
  // The three configurations are of different kinds: a file target, a login and a path. The wizard
  // and reuse tests depend on those differences.
  list.push_back(Entry<TSimpleTargetFileConfiguration>("Text", 5));
  list.push_back(Entry<TLoginConfiguration>("Bullhorn", 9));
  list.push_back(Entry<TSimplePathConfiguration>("vCard", 36));
  return list;
}

// Every test gets registry hives of its own and the test targets.
class ExportConfig : public ::testing::Test {
protected:
  // dir is declared before env, so the directory exists when its path is exported. Members are
  // destroyed in reverse order, so the variable is restored before the directory goes away.
  ostest::TempDir dir;
  ostest::ScopedEnv env{"VELMORA_REGISTRY_DIR", dir.path()};

  // The hook must be in place before a test body constructs a configuration. TearDown clears it,
  // so the plain TEST cases that follow see no targets.
  void SetUp() override { SetTargetConfigurationsHook(TestTargets); }
  void TearDown() override { SetTargetConfigurationsHook(nullptr); }

  // dynamic_cast yields null if id 5 is missing or its entry has another type, so a mismatched
  // hook cannot be mistaken for the expected configuration.
  static TSimpleTargetFileConfiguration* Text(const TExportConfiguration& c) {
    return dynamic_cast<TSimpleTargetFileConfiguration*>(c.Find(5));
  }
  static TLoginConfiguration* Login(const TExportConfiguration& c) {
    return dynamic_cast<TLoginConfiguration*>(c.Find(9));
  }
  static TSimplePathConfiguration* Folder(const TExportConfiguration& c) {
    return dynamic_cast<TSimplePathConfiguration*>(c.Find(36));
  }
  // A missing key gives an empty list, so callers can compare against an expected list without
  // checking that the key exists first.
  static std::vector<std::string> KeyNames(const std::string& path) {
    TRegistry reg(KEY_READ);
    if (!reg.OpenKeyReadOnly(path)) return {};
    return reg.GetKeyNames();
  }
  // A missing key or value gives "(none)". This keeps an absent value apart from a stored empty
  // string, which the status mark test relies on.
  static std::string Text(const std::string& path, const std::string& name) {
    TRegistry reg(KEY_READ);
    if (!reg.OpenKeyReadOnly(path) || !reg.ValueExists(name)) return "(none)";
    return reg.ReadString(name);
  }
};

// The dump prints each key as a bracketed path, followed by its values as indented name = "value"
// lines, as the SaveCurrent test spells out.
std::string Dump(const std::string& path) { return testsupport::DumpRegistryKey(path); }

}  // namespace

// ---- Key names ----------------------------------------------------------------------------------

TEST(ProfileKeys, ProfileNamesBecomeOneKeyName) {
  struct Case {
    std::string profile;
    std::string key;
  } cases[] = {
      {"", "Default"},
      {"   ", "Default"},
      {" \t\r\n", "Default"},
      {" Lumivox ", "Lumivox"},
      {"Ops\\Team", "Ops%5CTeam"},
      {"\\\\", "%5C%5C"},
      {"100% sure", "100%25 sure"},
      {"%5C", "%255C"},
      {std::string("a\x01" "b\tc\x7F", 6), "a%01b%09c%7F"},
      {"caf\xE9 & co.", "caf\xE9 & co."},
      {std::string(300, 'x'), std::string(255, 'x')},
      // An escape that would cross the bound is left out whole.
      {std::string(253, 'x') + "\\y", std::string(253, 'x')},
      {std::string(252, 'x') + "\\y", std::string(252, 'x') + "%5C"},
  };
  // Names that are blank or whitespace-only become Default, and surrounding whitespace is trimmed.
  // Backslash, percent and control bytes become %XX, while bytes above 0x7F pass through
  // unchanged. Escaping percent is what makes "%5C" encode as "%255C" rather than decode back to a
  // backslash. The cap is 255: with 253 x's, the three-character "%5C" would reach 256, so it is
  // dropped along with the rest. With 252 x's it fits exactly, and only the "y" is lost.
  for (const Case& c : cases) {
    const std::string key = TExportConfiguration::ProfileKeyName(c.profile);
    EXPECT_EQ(key, c.key) << c.profile;
    EXPECT_LE(key.size(), 255u);
    EXPECT_EQ(key.find('\\'), std::string::npos);
    // Truncated names decode only to a prefix, so the round trip is checked only for short inputs.
    // Every short case stays well under the 255 cap even after escaping.
    if (c.profile.size() < 200) {
      // Decoding must return the normalized name, not the raw input: "" encodes to Default and
      // decodes to Default, so NormalizeProfile("") has to equal Default too.
      EXPECT_EQ(TExportConfiguration::ProfileFromKeyName(key), TExportConfiguration::NormalizeProfile(c.profile));
    }
  }
}

TEST(ProfileKeys, BlankProfilesAreDefaultInEveryKey) {
  // Each per-profile path nests under Profiles followed by the encoded key name, so every
  // whitespace-only name lands on the Default key.
  for (const char* blank : {"", "  ", "\t "}) {
    EXPECT_EQ(TExportConfiguration::SettingsKeyPath(blank), Exporter + "\\Profiles\\Default\\Target Settings");
    EXPECT_EQ(TExportConfiguration::TargetSettingsKeyPath(blank, "Text"),
              Exporter + "\\Profiles\\Default\\Target Settings\\Text");
    EXPECT_EQ(TExportConfiguration::ReusableKeyPath(blank), Exporter + "\\Profiles\\Default\\Status\\Reusable");
    EXPECT_EQ(TExportConfiguration::FailureKeyPath(blank), Exporter + "\\Profiles\\Default\\Status\\Failure");
  }
  // The last-profile path is keyed by the target's short name, not by any profile, so it lives
  // under Targets.
  EXPECT_EQ(TExportConfiguration::LastProfileKeyPath("Text"), Exporter + "\\Targets\\Text");
  // The backslash in a profile name is escaped inside full paths as well, so "a\\b" stays a single
  // key level.
  EXPECT_EQ(TExportConfiguration::FailureKeyPath("a\\b"), Exporter + "\\Profiles\\a%5Cb\\Status\\Failure");
}

// ---- Targets ------------------------------------------------------------------------------------

TEST_F(ExportConfig, TargetsComeFromTheHookInRegistrationOrder) {
  // Targets keep the hook's order. IndexOfTarget and Find search by id and return -1 or null for
  // id 12, which has no entry. CurrentTarget starts at 0, an id that no target here carries.
  TExportConfiguration config;
  ASSERT_EQ(config.Targets.size(), 3u);
  EXPECT_EQ(config.Targets[0].ShortName, "Text");
  EXPECT_EQ(config.IndexOfTarget(5), 0);
  EXPECT_EQ(config.IndexOfTarget(36), 2);
  EXPECT_EQ(config.IndexOfTarget(12), -1);
  EXPECT_EQ(config.Find(9), config.Targets[1].Configuration.get());
  EXPECT_EQ(config.Find(12), nullptr);
  EXPECT_EQ(config.CurrentTarget, 0);

  // The hook is read only at construction, so clearing it now gives the next configuration an
  // empty Targets list.
  SetTargetConfigurationsHook(nullptr);
  TExportConfiguration none;
  EXPECT_TRUE(none.Targets.empty());
}

TEST_F(ExportConfig, WizardAndReuseAnswers) {
  TExportConfiguration config;
  Folder(config)->Path->Value = "/tmp/cards";
  Login(config)->UserName->Value = "ann";
  struct Case {
    int32_t id;
    bool needsWizard;
    bool reusable;
  } cases[] = {
      {12, true, false},  // no configuration
      {5, true, true},    // a file target always shows its page
      {36, false, true},  // a folder that is set
      {9, false, false},  // a login whose password is not remembered
  };
  // An id without a configuration always needs the wizard and is never reusable. The file target
  // always needs its page yet is reusable. The path target skips the wizard once its path is set.
  // The login skips it when a user name is set, but stays non-reusable until its password is
  // remembered.
  for (const Case& c : cases) {
    EXPECT_EQ(config.NeedsWizard(c.id), c.needsWizard) << c.id;
    EXPECT_EQ(config.IsReusable(c.id), c.reusable) << c.id;
  }
  // A path made only of whitespace counts as unset, so the wizard is needed again.
  Folder(config)->Path->Value = " \t";
  EXPECT_TRUE(config.NeedsWizard(36));
  Login(config)->Password->Remember = true;
  EXPECT_TRUE(config.IsReusable(9));
}

// Assign copies CurrentTarget and then matches configurations by target id. The destination built
// from the second hook gets the source's path for 36. Its target 77 is absent from the source and
// keeps an empty path. The source's 5 and 9 have nowhere to go.
TEST_F(ExportConfig, AssignCopiesTheTargetAndEachTargetsSettings) {
  TExportConfiguration source;
  source.CurrentTarget = 36;
  Folder(source)->Path->Value = "/from";
  Login(source)->UserName->Value = "ann";
  Login(source)->Password->Remember = true;
  Login(source)->Password->Password = "secret";

  // A destination with another set of targets takes what the two have in common.
  SetTargetConfigurationsHook([] {
    TTargetConfigurationList list;
    list.push_back(Entry<TSimplePathConfiguration>("vCard", 36));
    list.push_back(Entry<TSimplePathConfiguration>("Other", 77));
    return list;
  });
  TExportConfiguration dest;
  dest.Assign(&source);
  EXPECT_EQ(dest.CurrentTarget, 36);
  EXPECT_EQ(Folder(dest)->Path->Value, "/from");
  EXPECT_EQ(dynamic_cast<TSimplePathConfiguration*>(dest.Find(77))->Path->Value, "");

  // With matching targets, the copy carries the password and its Remember flag as well as the
  // visible fields.
  SetTargetConfigurationsHook(TestTargets);
  TExportConfiguration copy;
  copy.Assign(&source);
  EXPECT_EQ(Login(copy)->Password->Password, "secret");
  EXPECT_TRUE(Login(copy)->Password->Remember);

  TStringList list;
  // Assigning from an object of another class throws EConvertError instead of silently copying
  // nothing.
  EXPECT_THROW(copy.Assign(&list), EConvertError);
}

// ---- Load and save ------------------------------------------------------------------------------

TEST_F(ExportConfig, BlankProfileSavesAndLoadsAsDefault) {
  TExportConfiguration config;
  config.CurrentTarget = 36;
  Folder(config)->Path->Value = "/tmp/cards";
  // The name "   " is saved under the Default key. CurrentTarget is stored as the string "36" in
  // the "target" value, and each saved target's Last Profile records Default.
  config.Save("   ", false);
  EXPECT_EQ(KeyNames(Exporter + "\\Profiles"), std::vector<std::string>{"Default"});
  EXPECT_EQ(Text(Exporter + "\\Profiles\\Default\\Target Settings", "target"), "36");
  EXPECT_EQ(Text(Exporter + "\\Targets\\vCard", "Last Profile"), "Default");

  TExportConfiguration back;
  // A blank name reads Default. The -1 selects no single target, so the path target is loaded, and
  // its ProfileName records which profile supplied its settings.
  back.Load("", -1);
  EXPECT_EQ(back.CurrentTarget, 36);
  EXPECT_EQ(Folder(back)->Path->Value, "/tmp/cards");
  EXPECT_EQ(Folder(back)->ProfileName, "Default");
}

TEST_F(ExportConfig, ANewProfileStartsFromTheProfileThatSavedATargetLast) {
  TExportConfiguration first;
  first.CurrentTarget = 9;
  Login(first)->UserName->Value = "ann";
  // SaveCurrent writes only target 9, and it rewrites that target's Last Profile each time. The
  // second call therefore leaves Scout as the recorded profile.
  first.SaveCurrent("Lumivox");
  Login(first)->UserName->Value = "bob";
  first.SaveCurrent("Scout");  // saved last: Scout

  TExportConfiguration fresh;
  Text(fresh)->Path->Value = "untouched";
  Text(fresh)->ProfileName = "stale";
  // "New Client" has no key yet, so for each target Load falls back to the profile named in that
  // target's Last Profile. The login takes its values and ProfileName from Scout. The file target
  // has no Last Profile: its values stay, and its ProfileName is reset from "stale" to empty.
  fresh.Load("New Client", -1);
  EXPECT_EQ(fresh.CurrentTarget, 0);  // the new profile has no key yet: unchanged
  EXPECT_EQ(Login(fresh)->UserName->Value, "bob");
  EXPECT_EQ(Login(fresh)->ProfileName, "Scout");
  // A target saved under no profile keeps its settings and names none.
  EXPECT_EQ(Text(fresh)->Path->Value, "untouched");
  EXPECT_EQ(Text(fresh)->ProfileName, "");

  // Its own settings win once it has some.
  Login(fresh)->UserName->Value = "cy";
  fresh.CurrentTarget = 9;
  fresh.SaveCurrent("New Client");
  TExportConfiguration again;
  // Once a profile has saved settings of its own, loading it reads those instead of the last
  // saver's. The first profile still loads its own user name.
  again.Load("Lumivox", 9);
  EXPECT_EQ(Login(again)->UserName->Value, "ann");
  EXPECT_EQ(Login(again)->ProfileName, "Lumivox");
  again.Load("New Client", 9);
  EXPECT_EQ(Login(again)->UserName->Value, "cy");
  EXPECT_EQ(Login(again)->ProfileName, "New Client");
}

TEST_F(ExportConfig, LoadingOneTargetLeavesTheOthers) {
  TExportConfiguration saved;
  saved.CurrentTarget = 5;
  Text(saved)->Path->Value = "/out.csv";
  Folder(saved)->Path->Value = "/cards";
  saved.Save("P", false);

  TExportConfiguration config;
  // Loading one id reads only that target plus the profile's "target" value. The file target keeps
  // its empty path and blank ProfileName, even though P saved a path for it.
  config.Load("P", 36);
  EXPECT_EQ(config.CurrentTarget, 5);
  EXPECT_EQ(Folder(config)->Path->Value, "/cards");
  EXPECT_EQ(Text(config)->Path->Value, "");
  EXPECT_EQ(Text(config)->ProfileName, "");

  // A target that registered no configuration loads only "target".
  TExportConfiguration other;
  // Id 12 has no configuration, so Load changes only CurrentTarget and sets no target's
  // ProfileName.
  other.Load("P", 12);
  EXPECT_EQ(other.CurrentTarget, 5);
  for (const auto& entry : other.Targets) EXPECT_EQ(entry.Configuration->ProfileName, "") << entry.ShortName;
}

TEST_F(ExportConfig, TheTargetValue) {
  TExportConfiguration config;
  config.CurrentTarget = 41;
  config.Load("Nobody", -1);  // no settings key: unchanged
  EXPECT_EQ(config.CurrentTarget, 41);

  struct Case {
    const char* stored;
    int32_t target;
  } cases[] = {{"9", 9}, {"", 0}, {"abc", 0}, {" 36 ", 36}, {"-1", -1}};
  // Stored values are parsed as integers after trimming: "" and "abc" give 0, " 36 " gives 36, and
  // a negative number is kept. A missing settings key leaves CurrentTarget alone.
  for (const Case& c : cases) {
    {
      // The writer lives in its own block, so it is destroyed before Load opens the same key.
      TRegistry reg;
      ASSERT_TRUE(reg.OpenKey(TExportConfiguration::SettingsKeyPath("P"), true));
      reg.WriteString("target", c.stored);
    }
    config.CurrentTarget = 41;
    config.Load("P", -1);
    EXPECT_EQ(config.CurrentTarget, c.target) << c.stored;
  }
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(TExportConfiguration::SettingsKeyPath("P"), true));
    reg.DeleteValue("target");
  }
  config.CurrentTarget = 41;
  config.Load("P", -1);
  // The contrast with "Nobody": an existing key that lacks the value resets CurrentTarget to 0
  // instead of leaving 41.
  EXPECT_EQ(config.CurrentTarget, 0);  // the key is there, the value is not
}

TEST_F(ExportConfig, SaveCurrentWritesOnlyTheCurrentTarget) {
  TExportConfiguration config;
  config.CurrentTarget = 12;  // no configuration
  // Id 12 has no configuration, so only the "target" value is written. The dump shows every
  // intermediate key being created, but no Targets key and no per-target subkey.
  config.SaveCurrent("P");
  EXPECT_EQ(Dump(Exporter),
            "[" + Exporter + "]\n[" + Exporter + "\\Profiles]\n[" + Exporter + "\\Profiles\\P]\n[" + Exporter +
                "\\Profiles\\P\\Target Settings]\n  target = \"12\"\n");

  config.CurrentTarget = 36;
  // Saving 36 adds exactly one subkey named by its short name and one Targets entry. Neither of
  // the other targets is written.
  config.SaveCurrent("P");
  EXPECT_EQ(KeyNames(Exporter + "\\Profiles\\P\\Target Settings"), std::vector<std::string>{"vCard"});
  EXPECT_EQ(KeyNames(Exporter + "\\Targets"), std::vector<std::string>{"vCard"});
}

TEST_F(ExportConfig, ProfileNamesCannotReachOtherKeys) {
  const std::string profile = "..\\..\\Targets\\Bullhorn";
  TExportConfiguration config;
  config.CurrentTarget = 9;
  Login(config)->UserName->Value = "mallory";
  // However many backslashes and dots the name contains, it becomes one escaped key under
  // Profiles, so nothing is written outside it. Last Profile stores the raw name, not the key
  // name.
  config.SaveCurrent(profile);
  EXPECT_EQ(KeyNames(Exporter), (std::vector<std::string>{"Profiles", "Targets"}));
  EXPECT_EQ(KeyNames(Exporter + "\\Profiles"), std::vector<std::string>{"..%5C..%5CTargets%5CBullhorn"});
  EXPECT_EQ(Text(Exporter + "\\Targets\\Bullhorn", "Last Profile"), profile);

  // The stored profile name leads back to the escaped key.
  TExportConfiguration other;
  // A profile with no key follows Last Profile back to the raw name. Re-encoding that name finds
  // the escaped key, and ProfileName reports the raw form.
  other.Load("Someone Else", -1);
  EXPECT_EQ(Login(other)->UserName->Value, "mallory");
  EXPECT_EQ(Login(other)->ProfileName, profile);

  // A name too long for a key is cut, and still finds its settings.
  const std::string longName(400, 'n');
  // The 400-character name is cut to 255 for the key. Load cuts it the same way and finds the
  // settings, while ProfileName keeps all 400 characters. Profiles now holds two keys.
  config.SaveCurrent(longName);
  TExportConfiguration cut;
  cut.Load(longName, 9);
  EXPECT_EQ(Login(cut)->ProfileName, longName);
  EXPECT_EQ(KeyNames(Exporter + "\\Profiles").size(), 2u);
}

// The key layout, shown whole after a save, a load from another profile and the status marks.
// VELMORA_REGENERATE=1 rewrites the expected file.
TEST_F(ExportConfig, RegistryLayoutAfterSaveAndLoad) {
  TExportConfiguration config;
  config.CurrentTarget = 9;
  Text(config)->Path->Value = "/home/ann/contacts.csv";
  Text(config)->AutoOpen->Value = false;
  Login(config)->UserName->Value = "ann";
  Login(config)->Password->Remember = true;
  Login(config)->Password->Password = "secret";
  Folder(config)->Path->Value = "/home/ann/cards";
  // This sequence covers trimming, escaping of a backslash and a control byte, a fallback load
  // through Last Profile, and marks under different profiles.
  config.Save(" Lumivox ", false);

  Login(config)->UserName->Value = "ops";
  Login(config)->Password->Remember = false;
  config.SaveCurrent("Ops\\Team\x01" "A");

  TExportConfiguration fresh;
  fresh.Load("Scout", -1);
  ASSERT_EQ(Login(fresh)->ProfileName, "Ops\\Team\x01" "A");
  ASSERT_EQ(Text(fresh)->ProfileName, "Lumivox");
  fresh.CurrentTarget = 5;
  fresh.SaveCurrent("Scout");

  WriteStatusMark(TExportConfiguration::ReusableKeyPath("Lumivox"), 5);
  WriteStatusMark(TExportConfiguration::ReusableKeyPath("Lumivox"), 36);
  // The failure mark goes under the profile that Load reported for the login target, which is the
  // escaped key saved just above.
  WriteStatusMark(TExportConfiguration::FailureKeyPath(Login(fresh)->ProfileName), 9);

  const std::string dump = Dump("Software");
  const char* data = std::getenv("VELMORA_TEST_DATA");
  // The expected file is found through this variable, so without it the test stops here instead of
  // comparing.
  ASSERT_NE(data, nullptr) << "run under CTest, which names the test data folder";
  const std::string golden = std::string(data) + "/ProfileLayout.expected";
  // When regeneration is asked for, the dump is written first, so the comparison that follows
  // always passes.
  if (std::getenv("VELMORA_REGENERATE")) ostest::WriteFile(golden, dump);
  EXPECT_EQ(dump, ostest::ReadFile(golden));
}

// ---- Status marks -------------------------------------------------------------------------------

TEST_F(ExportConfig, StatusMarks) {
  // A mark is a value named by the decimal target id under a Status key. Its existence is tracked
  // per key path and per id.
  const std::string failure = TExportConfiguration::FailureKeyPath("Lumivox");
  EXPECT_FALSE(StatusMarkExists(failure, 9));
  // Deleting a mark that does not exist is allowed and has no effect.
  DeleteStatusMark(failure, 9);  // nothing to delete
  WriteStatusMark(failure, 9);
  WriteStatusMark(failure, 41);
  EXPECT_TRUE(StatusMarkExists(failure, 9));
  // Marks belong to one kind and one profile: the reusable key and the Default profile do not see
  // this failure mark.
  EXPECT_FALSE(StatusMarkExists(TExportConfiguration::ReusableKeyPath("Lumivox"), 9));
  EXPECT_FALSE(StatusMarkExists(TExportConfiguration::FailureKeyPath("Default"), 9));
  // The mark's stored value is an empty string, which the helper returns instead of "(none)".
  EXPECT_EQ(Text(failure, "9"), "");
  DeleteStatusMark(failure, 9);
  EXPECT_FALSE(StatusMarkExists(failure, 9));
  // Deleting the mark for 9 leaves the mark for 41 in place.
  EXPECT_TRUE(StatusMarkExists(failure, 41));
}
