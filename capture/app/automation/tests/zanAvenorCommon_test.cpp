/*
 * These tests check how a verb's class list is parsed, and how UpdateAvenorRegistry writes a
 * server definition's server, verb and class keys under AvenorRegistryRoot and removes them again.
 * They also check that the Lumivox definition offers three capture verbs and that an update into a
 * hive that cannot be written returns false. Each fixture test points the registry at a fresh
 * temporary folder, so every test starts from an empty machine hive.
 */
#include "capture/app/zanAvenorCommon.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "capture/app/automation/LumivoxAvenorServer.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"

namespace {

TEST(AvenorVerb, ClassesAreTrimmedAndEmptyOnesDropped) {
  // Splitting on ';' gives " Text ", " ", "HTML" and "", which trim to "Text", "", "HTML", "";
  // dropping the empty ones leaves two classes.
  TAvenorVerb verb("V", " Text ; ;HTML;", "h", "c");
  ASSERT_EQ(verb.ClassCount(), 2);
  EXPECT_EQ(verb.Classes(0), "Text");
  EXPECT_EQ(verb.Classes(1), "HTML");
  EXPECT_EQ(TAvenorVerb("V", "", "", "").ClassCount(), 0);
}

// A definition whose verbs a test sets.
class TTestDefinition : public TAvenorServerDefinition {
 public:
  std::string ClassID() const override { return "{00000000-0000-0000-0000-000000000001}"; }
  std::string ServerKey() const override { return "Test"; }
  std::string ServerName() const override { return "Test Server"; }
  void AddVerbs(TAvenorVerbList& Verbs) const override {
    Verbs.push_back(std::make_unique<TAvenorVerb>("Look", "Text;HTML", "", "Look it up"));
    auto debug = std::make_unique<TAvenorVerb>("Trace", "Text", "Trace it", "");
    debug->SetDebug(true);
    Verbs.push_back(std::move(debug));
    // A verb with an empty name; the test below expects no key for it under Verbs or Classes.
    Verbs.push_back(std::make_unique<TAvenorVerb>("", "Text", "nameless", "nameless"));
  }
};

class AvenorRegistry : public testing::Test {
 protected:
  ostest::TempDir dir;
  // Members are built in declaration order, so dir exists before the variable names its path; the
  // variable stays set for the whole test.
  ostest::ScopedEnv registry{"VELMORA_REGISTRY_DIR", dir.path()};
  const std::string root = AvenorRegistryRoot;

  std::vector<std::string> Values(const std::string& Key) {
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly(Key)) return {"<none>"};
    std::vector<std::string> out;
    for (const std::string& name : reg.GetValueNames()) out.push_back(name + "=" + reg.ReadString(name));
    return out;
  }
  std::vector<std::string> Keys(const std::string& Key) {
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly(Key)) return {"<none>"};
    return reg.GetKeyNames();
  }
};

TEST_F(AvenorRegistry, VerbsWriteOnlyTheirNonEmptyTexts) {
  ASSERT_TRUE(UpdateAvenorRegistry(TTestDefinition(), true));
  EXPECT_EQ(Values(root + "\\Servers\\Test"),
            (std::vector<std::string>{"ServerName=Test Server", "AvenorVersion=1.0"}));
  EXPECT_EQ(Values(root + "\\Servers\\Test\\CLSID"),
            (std::vector<std::string>{"Avenor={00000000-0000-0000-0000-000000000001}"}));
  EXPECT_EQ(Values(root + "\\Verbs\\Test\\Look"), (std::vector<std::string>{"Caption=Look it up"}));
  // Trace's empty caption writes no Caption value, and SetDebug(true) adds Debug=1.
  EXPECT_EQ(Values(root + "\\Verbs\\Test\\Trace"), (std::vector<std::string>{"Hint=Trace it", "Debug=1"}));
  // The nameless verb is left out.
  EXPECT_EQ(Keys(root + "\\Verbs\\Test"), (std::vector<std::string>{"Look", "Trace"}));
  EXPECT_EQ(Keys(root + "\\Classes\\Text\\Test"), (std::vector<std::string>{"Look", "Trace"}));
  EXPECT_EQ(Keys(root + "\\Classes\\HTML\\Test"), (std::vector<std::string>{"Look"}));

  // Passing false removes what the first call wrote, leaving Servers, Verbs and Classes\Text
  // without subkeys.
  ASSERT_TRUE(UpdateAvenorRegistry(TTestDefinition(), false));
  EXPECT_EQ(Keys(root + "\\Servers"), std::vector<std::string>{});
  EXPECT_EQ(Keys(root + "\\Verbs"), std::vector<std::string>{});
  EXPECT_EQ(Keys(root + "\\Classes\\Text"), std::vector<std::string>{});
}

TEST_F(AvenorRegistry, LumivoxListsItsThreeCaptureVerbs) {
  TAvenorVerbList verbs;
  TLumivoxAvenorServerDefinition().AddVerbs(verbs);
  ASSERT_EQ(verbs.size(), 3u);
  const char* const expected[][2] = {
      {"CaptureFromText", "Text"}, {"CaptureFromHTML", "HTML"}, {"CaptureFromCSV", "CSV"}};
  for (size_t i = 0; i < verbs.size(); ++i) {
    EXPECT_EQ(verbs[i]->Name(), expected[i][0]);
    ASSERT_EQ(verbs[i]->ClassCount(), 1);
    EXPECT_EQ(verbs[i]->Classes(0), expected[i][1]);
    EXPECT_FALSE(verbs[i]->Debug());
  }
  EXPECT_EQ(TLumivoxAvenorServerDefinition().ClassID(), "{F7D62657-5FAB-4682-8DD8-1ACFC15E9B69}");
}

TEST_F(AvenorRegistry, AHiveThatCannotBeWrittenIsReported) {
  const std::string locked = dir.path() + "/locked";
  mkdir(locked.c_str(), 0700);
  // A directory takes the HKLM.db name in the locked folder, so the machine hive cannot be written
  // there.
  mkdir((locked + "/HKLM.db").c_str(), 0700);
  // Overrides the fixture's setting until the end of this test.
  ostest::ScopedEnv lockedRegistry("VELMORA_REGISTRY_DIR", locked);
  EXPECT_FALSE(UpdateAvenorRegistry(TTestDefinition(), true));
  EXPECT_FALSE(UpdateAvenorRegistry(TTestDefinition(), false));
}

}  // namespace
