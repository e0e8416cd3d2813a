/*
 * Tests TRecordJump, which decides whether a target can jump to a record and performs that jump
 * through an opener object the target registers; it also tests TEnvironment's Command. A fixture
 * registers three targets with a settings class whose jump mode and readiness each test writes. It
 * installs the factory lookups and the target-settings hook and points the registry at a temporary
 * directory, so stored profiles belong to one test. A fake opener logs each call into the global
 * JumpLog, so tests can check the order of open, jump, close and free and the parameters passed.
 * Search text is parsed into upper-case name=value lines before any opener is made.
 */
#include "exporter/core/CLS_RecordJump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exporter/core/CLS_Environment.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/core/XELTExportConfig.h"
#include "exporter/core/XELTExporterBase.h"
#include "exporter/core/XELTExporterFactory.h"
#include "platform/classes.h"
#include "testing/support/os_test_helpers.h"

namespace {

// Settings whose record-jump answer the test picks: "Mode" is the jump mode, "Ready" non-blank
// makes them usable for a jump in mode 2.
class TJumpConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TJumpConfiguration)
  int JumpMode() const override { return static_cast<int>(Mode->Value); }
  bool CanJumpWithSettings() const override { return !Ready->IsBlank(); }

  TPersistentIntegerProperty* Mode = nullptr;
  TPersistentStringProperty* Ready = nullptr;

protected:
  // Registers both persistent properties under the names Store later writes; until this runs, Mode
  // and Ready are null.
  void CreateProperties() override {
    CreateProperty(Mode, "Mode");
    CreateProperty(Ready, "Ready");
  }
};

// Shared by the fake opener and the tests; SetUp clears it before each test so that steps from one
// test never carry into the next.
struct TJumpLog {
  std::vector<std::string> Steps;
  std::string Parameters;
  std::string FailWith;
} JumpLog;

class TFakeSkelby : public TTovaSkelbyBase {
public:
  void Connect() override { JumpLog.Steps.push_back("open"); }
  void Disconnect() override { JumpLog.Steps.push_back("close"); }
  // Logs the step and the parameters as text first, then raises FailWith when a test has set it.
  void PerformJump(const TStringList& Parameters) override {
    JumpLog.Steps.push_back("jump");
    JumpLog.Parameters = Parameters.Text();
    if (!JumpLog.FailWith.empty()) RaiseError(JumpLog.FailWith);
  }
  // The destructor logs "freed", which shows that the opener was released after use.
  ~TFakeSkelby() override { JumpLog.Steps.push_back("freed"); }
};
TTovaSkelbyPtr NewFakeSkelby() { return TTovaSkelbyPtr(new TFakeSkelby()); }

// Catalogue ids: 41 and 48 can open records, 9 cannot.
constexpr int32_t kJumpTarget = 41;
constexpr int32_t kNoOpenerTarget = 48;
// Target 9 is registered below with the same opener function as 41, so refusing it shows the
// refusal does not come from the registration.
constexpr int32_t kExportOnlyTarget = 9;

class RecordJumpTest : public ::testing::Test {
protected:
  // The temporary directory is declared before the environment override, so it exists when the
  // override is made and outlives it at teardown.
  ostest::TempDir dir;
  ostest::ScopedEnv env{"VELMORA_REGISTRY_DIR", dir.path()};
  TExporterFactory factory;
  TInterfaceRef<XELT::IRecordJump> ref{new TRecordJump()};

  void SetUp() override {
    JumpLog = {};
    factory.RegisterExporter(kJumpTarget, ConfigurationClassOf<TJumpConfiguration>(), nullptr, "Jumper",
                             &NewFakeSkelby, TExporterClass{});
    factory.RegisterExporter(kNoOpenerTarget, ConfigurationClassOf<TJumpConfiguration>(), nullptr, "NoOpener",
                             nullptr, TExporterClass{});
    factory.RegisterExporter(kExportOnlyTarget, ConfigurationClassOf<TJumpConfiguration>(), nullptr, "Plain",
                             &NewFakeSkelby, TExporterClass{});
    // The lookups capture this, so TearDown must clear them before the fixture and its factory are
    // destroyed.
    SetExporterFactoryLookup({[this](int32_t id) { return factory.GetExporterClass(id); },
                              [this](int32_t id) { return factory.GetRecordJumpClass(id); }});
    SetTargetConfigurationsHook([this] { return factory.CreateTargetConfigurations(); });
  }
  void TearDown() override {
    SetExporterFactoryLookup({});
    SetTargetConfigurationsHook(nullptr);
  }
  // Stores the target's settings in the profile (and as its last profile).
  void Store(const std::string& Profile, int32_t TargetID, int Mode, const std::string& Ready) {
    // Loading, editing and SaveCurrent all write into the temporary registry; the assert returns
    // from Store early if the target has no settings of this class.
    TExportConfiguration configuration;
    configuration.Load(Profile, TargetID);
    auto* settings = dynamic_cast<TJumpConfiguration*>(configuration.Find(TargetID));
    ASSERT_NE(settings, nullptr);
    settings->Mode->Value = Mode;
    settings->Ready->Value = Ready;
    configuration.CurrentTarget = TargetID;
    configuration.SaveCurrent(Profile);
  }
};

TEST_F(RecordJumpTest, CanJumpByModeAndFailureMark) {
  struct TCase {
    int Mode;
    std::string Ready;
    bool Failed;
    bool Expected;
  };
  const TCase cases[] = {
      {0, "yes", false, false}, {1, "", false, true},  {1, "", true, true},   {2, "yes", false, true},
      {2, "yes", true, false},  {2, "", false, false}, {3, "yes", false, false},
  };
  // Mode 1 jumps whatever Ready and the failure mark say, mode 2 needs Ready filled and no failure
  // mark, and modes 0 and 3 never jump.
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Mode) + " '" + c.Ready + "' " + (c.Failed ? "failed" : "ok"));
    Store("Sales", kJumpTarget, c.Mode, c.Ready);
    const std::string failures = TExportConfiguration::FailureKeyPath("Sales");
    // The mark is written or deleted for every case because all cases share one profile, and the
    // previous case's mark would otherwise remain.
    if (c.Failed) WriteStatusMark(failures, kJumpTarget);
    else DeleteStatusMark(failures, kJumpTarget);
    EXPECT_EQ(ref->CanJump("Sales", kJumpTarget), c.Expected);
  }
}

TEST_F(RecordJumpTest, CanJumpIsFalseForTargetsThatCannotOpenRecords) {
  Store("Sales", kExportOnlyTarget, 1, "yes");
  EXPECT_FALSE(ref->CanJump("Sales", kExportOnlyTarget));
  // Ids that were never registered, including negative ones, answer false without throwing.
  EXPECT_FALSE(ref->CanJump("Sales", 9999));
  EXPECT_FALSE(ref->CanJump("Sales", -1));
  // Known and able, but no settings class registered for it.
  EXPECT_FALSE(ref->CanJump("Sales", 13));
  // Able with settings, yet without an opener: CanJump does not ask for the opener.
  Store("Sales", kNoOpenerTarget, 1, "");
  EXPECT_TRUE(ref->CanJump("Sales", kNoOpenerTarget));
  // With no opener registered, the jump does nothing: no error is raised and no step is logged.
  ref->PerformJump("Sales", kNoOpenerTarget, "name=Ann");
  EXPECT_TRUE(JumpLog.Steps.empty());
}

TEST_F(RecordJumpTest, SearchTextBecomesUpperCaseNameValueLines) {
  struct TCase {
    std::string Search;
    std::string Expected;
  };
  const TCase cases[] = {
      {"name=Ann;email=a\\;b", "NAME=Ann\nEMAIL=a;b\n"},
      {" Name = Ann ; ; phone=1\\\\2", "NAME=Ann\nPHONE=1\\2\n"},
      {"name=Ann;name=Bob", "NAME=Bob\n"},
      {"name=Ann;email=x;name=", "EMAIL=x\n"},
      {"a=b=c;novalue;=orphan", "A=b=c\n"},
      {" ; ;  ;=x", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Search);
    TStringList parameters;
    // Items split on unescaped semicolons, names and values are trimmed and names are upper-cased.
    // A backslash escapes the next character, a later name replaces an earlier one and an empty
    // value removes it. Only the first equals sign splits an item, and items with no equals sign
    // or no name are dropped.
    TRecordJump::ParseSearchText(c.Search, parameters);
    std::string lines;
    for (int i = 0; i < parameters.Count(); ++i) lines += parameters.Strings(i) + "\n";
    EXPECT_EQ(lines, c.Expected);
  }
}

TEST_F(RecordJumpTest, PerformJumpOpensJumpsClosesAndFrees) {
  Store("Sales", kJumpTarget, 1, "");
  ref->PerformJump("Sales", kJumpTarget, "name=Ann;email=a\\;b");
  // Within one call, the opener is opened, used, closed and destroyed in that order.
  EXPECT_EQ(JumpLog.Steps, (std::vector<std::string>{"open", "jump", "close", "freed"}));
  TStringList expected;
  expected.Add("NAME=Ann");
  expected.Add("EMAIL=a;b");
  EXPECT_EQ(JumpLog.Parameters, expected.Text());
}

TEST_F(RecordJumpTest, PerformJumpDoesNothingWhenTheJumpCannotWork) {
  Store("Sales", kJumpTarget, 2, "");
  Store("Sales", kExportOnlyTarget, 1, "yes");
  struct TCase {
    std::string Profile;
    int32_t TargetID;
    std::string Search;
  };
  const TCase cases[] = {
      {"Sales", kJumpTarget, "name=Ann"},        // mode 2, settings not ready
      {"Sales", kExportOnlyTarget, "name=Ann"},  // cannot open records
      {"Sales", 9999, "name=Ann"},               // unknown target
  };
  // None of these calls reaches an opener.
  for (const TCase& c : cases) ref->PerformJump(c.Profile, c.TargetID, c.Search);
  Store("Sales", kJumpTarget, 1, "");
  // A search that parses to no parameters also ends before any opener is made, so no step at all
  // is logged.
  ref->PerformJump("Sales", kJumpTarget, " ; ;=Ann; ");
  EXPECT_TRUE(JumpLog.Steps.empty());
}

TEST_F(RecordJumpTest, AnUnknownProfileUsesTheTargetsLastProfile) {
  Store("Sales", kJumpTarget, 1, "");
  // Nowhere was never stored, so the settings come from the profile last saved for the target,
  // which is Sales here.
  EXPECT_TRUE(ref->CanJump("Nowhere", kJumpTarget));
  ref->PerformJump("Nowhere", kJumpTarget, "name=Ann");
  EXPECT_EQ(JumpLog.Steps.size(), 4u);
  // In mode 2 the failure mark is read from the profile the settings came from.
  Store("Sales", kJumpTarget, 2, "yes");
  WriteStatusMark(TExportConfiguration::FailureKeyPath("Sales"), kJumpTarget);
  EXPECT_FALSE(ref->CanJump("Nowhere", kJumpTarget));
}

TEST_F(RecordJumpTest, AFailedJumpClosesAndFreesTheOpenerAndReportsTheMessage) {
  Store("Sales", kJumpTarget, 1, "");
  JumpLog.FailWith = "The record cannot be found";
  try {
    // Calling through IDispatch checks that the opener's error reaches the caller as an Exception
    // carrying its text.
    DispInvoke(ref.Get(), "PerformJump", DISPATCH_METHOD,
               {Variant(std::string("Sales")), Variant(kJumpTarget), Variant(std::string("name=Ann"))});
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message.find("The record cannot be found"), std::string::npos) << e.Message;
  }
  // Even after the failed jump, the opener is closed and freed.
  EXPECT_EQ(JumpLog.Steps, (std::vector<std::string>{"open", "jump", "close", "freed"}));
}

TEST_F(RecordJumpTest, DispatchAndEventsPoint) {
  // No settings were stored in this test, and CanJump reached by its dispatch id answers false.
  EXPECT_TRUE(DispInvoke(ref.Get(), XELT::DispIdRecordJump::CanJump, DISPATCH_METHOD,
                         {Variant(std::string("Sales")), Variant(kJumpTarget)})
                  .AsBoolean() == false);
  auto* container = dynamic_cast<IConnectionPointContainer*>(ref.Get());
  ASSERT_NE(container, nullptr);
  // The object also offers a connection point for the IRecordJumpEvents interface.
  EXPECT_NE(container->FindConnectionPoint(XELT::DIID_IRecordJumpEvents), nullptr);
}

TEST(EnvironmentTest, CommandAnswersEmptyForEverything) {
  TInterfaceRef<XELT::IEnvironment> env(new TEnvironment());
  // Command answers empty text for every name tried, including an empty name and non-ASCII bytes,
  // whether called directly or through dispatch.
  for (const char* name : {"", "Version", "anything", "\x80\xff"}) {
    EXPECT_EQ(env->Command(name, "value"), "");
    EXPECT_EQ(DispInvoke(env.Get(), XELT::DispIdEnvironment::Command, DISPATCH_METHOD,
                         {Variant(std::string(name)), Variant(std::string())})
                  .AsString(),
              "");
  }
}

}  // namespace
