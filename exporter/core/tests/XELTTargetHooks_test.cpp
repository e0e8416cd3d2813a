#include "exporter/core/XELTTargetHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the error boxes shown while it lives.
class ShownErrors : public ::testing::Test {
protected:
  std::vector<std::string> shown;
  void SetUp() override {
    SetShowErrorHook([this](const std::string& message) { shown.push_back(message); });
  }
  void TearDown() override { SetShowErrorHook(nullptr); }

  // What selecting the target does: the message shown, or "(allowed)".
  std::string Select(const TTargetSelectHookManager& hooks, int32_t id) {
    TTargetSelectHook* hook = hooks.FindHook(id);
    if (!hook) return "(allowed)";
    shown.clear();
    EXPECT_THROW(hook->Fire(), EAbort);
    return shown.size() == 1 ? shown[0] : "(" + std::to_string(shown.size()) + " boxes)";
  }
};

class TCountedHook : public TTargetSelectHook {
public:
  explicit TCountedHook(int& alive) : FAlive(alive) { ++FAlive; }
  ~TCountedHook() override { --FAlive; }
  void Fire() override {}

private:
  int& FAlive;
};

}  // namespace

TEST_F(ShownErrors, ProhibitRules) {
  struct Case {
    std::vector<std::string> rules;
    int32_t id;
    std::string selecting;
  } cases[] = {
      {{"12;Not for this client"}, 12, "Not for this client"},
      {{" 12 ;   "}, 12, "Action not allowed"},
      {{"12;"}, 12, "Action not allowed"},
      {{"12;Use the CSV target; it is set up"}, 12, "Use the CSV target; it is set up"},
      {{"12;first", "12;second"}, 12, "second"},
      {{"12;first", "13;other"}, 12, "first"},
      {{"12 no separator"}, 12, "(allowed)"},
      {{"twelve;message"}, 12, "(allowed)"},
      {{"0;message"}, 0, "(allowed)"},
      {{"-12;message"}, -12, "(allowed)"},
      {{";message"}, 0, "(allowed)"},
      {{""}, 0, "(allowed)"},
      {{"12;message"}, 13, "(allowed)"},
  };
  for (const Case& c : cases) {
    TTargetSelectHookManager hooks;
    for (const std::string& rule : c.rules) hooks.AddProhibitRule(rule);
    EXPECT_EQ(Select(hooks, c.id), c.selecting) << c.rules[0];
  }
}

TEST_F(ShownErrors, ProhibitHookAbortsSilently) {
  TTargetProhibitHook hook("No");
  try {
    hook.Fire();
    FAIL() << "no abort";
  } catch (const EAbort& e) {
    EXPECT_STREQ(e.ClassName(), "EAbort");
  }
  EXPECT_EQ(shown, std::vector<std::string>{"No"});

  // Without a box to show, the choice is still refused.
  SetShowErrorHook(nullptr);
  EXPECT_THROW(hook.Fire(), EAbort);
  EXPECT_EQ(shown.size(), 1u);
}

TEST(TargetSelectHooks, StoringAHookFreesTheOneItReplaces) {
  int alive = 0;
  {
    TTargetSelectHookManager hooks;
    hooks.SetHook(5, std::make_unique<TCountedHook>(alive));
    TTargetSelectHook* first = hooks.FindHook(5);
    hooks.SetHook(5, std::make_unique<TCountedHook>(alive));
    EXPECT_EQ(alive, 1);
    EXPECT_NE(hooks.FindHook(5), nullptr);
    EXPECT_NE(hooks.FindHook(5), first);
    hooks.SetHook(6, std::make_unique<TCountedHook>(alive));
    hooks.AddProhibitHook(6, "replaced");
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(dynamic_cast<TTargetProhibitHook*>(hooks.FindHook(6))->HookMessage, "replaced");
    EXPECT_EQ(hooks.FindHook(7), nullptr);
  }
  EXPECT_EQ(alive, 0);
}
