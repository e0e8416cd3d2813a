/*
 * Tests the error and question box hooks and the select hooks kept for each target. The hooks are
 * set process-wide, so each fixture installs recording callbacks in SetUp and clears them in
 * TearDown. A prohibit rule written as "id;message" becomes a hook that shows its message and
 * throws EAbort when fired, and the manager frees any hook it replaces. The question tests run
 * each call on a worker thread while the main thread pumps mainthread::ProcessPending. They check
 * that every hook runs on the main thread and that its answer gets back to the worker.
 */
#include "exporter/core/XELTTargetHooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/mainthread.h"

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
    // Cleared so only the boxes from this Fire count. Any number other than one comes back as,
    // say, "(0 boxes)", and the case fails.
    shown.clear();
    EXPECT_THROW(hook->Fire(), EAbort);
    return shown.size() == 1 ? shown[0] : "(" + std::to_string(shown.size()) + " boxes)";
  }
};

// Counts live instances through a shared int, so a test can see whether the manager destroyed a
// hook it replaced.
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
  // The cases expect an id to be a positive integer before the first ';', with spaces allowed
  // around it. The message is everything after that ';', later semicolons included. An empty or
  // blank message becomes "Action not allowed", and a later rule for the same id wins.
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
    // Prints the first rule when the check fails, so the failing case can be found.
    EXPECT_EQ(Select(hooks, c.id), c.selecting) << c.rules[0];
  }
}

TEST_F(ShownErrors, ProhibitHookAbortsSilently) {
  TTargetProhibitHook hook("No");
  try {
    hook.Fire();
    FAIL() << "no abort";
  } catch (const EAbort& e) {
    // The exact class name is checked, so an exception derived from EAbort would not pass.
    EXPECT_STREQ(e.ClassName(), "EAbort");
  }
  EXPECT_EQ(shown, std::vector<std::string>{"No"});

  // Without a box to show, the choice is still refused.
  SetShowErrorHook(nullptr);
  EXPECT_THROW(hook.Fire(), EAbort);
  // Still one box: with no hook set, Fire shows nothing but still throws.
  EXPECT_EQ(shown.size(), 1u);
}

TEST(TargetSelectHooks, StoringAHookFreesTheOneItReplaces) {
  int alive = 0;
  {
    TTargetSelectHookManager hooks;
    hooks.SetHook(5, std::make_unique<TCountedHook>(alive));
    TTargetSelectHook* first = hooks.FindHook(5);
    hooks.SetHook(5, std::make_unique<TCountedHook>(alive));
    // Replacing the hook for 5 must destroy the first one, so only one stays alive.
    EXPECT_EQ(alive, 1);
    EXPECT_NE(hooks.FindHook(5), nullptr);
    EXPECT_NE(hooks.FindHook(5), first);
    hooks.SetHook(6, std::make_unique<TCountedHook>(alive));
    // AddProhibitHook on an id that already has a hook replaces that hook too, so the counted hook
    // for 6 is freed.
    hooks.AddProhibitHook(6, "replaced");
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(dynamic_cast<TTargetProhibitHook*>(hooks.FindHook(6))->HookMessage, "replaced");
    EXPECT_EQ(hooks.FindHook(7), nullptr);
  }
  // Destroying the manager at the end of the scope frees the hook it still holds, and the count
  // drops to zero.
  EXPECT_EQ(alive, 0);
}

namespace {

// The four hooks, each recording the thread it ran on and what it was asked.
class QuestionHooks : public ::testing::Test {
protected:
  // Atomic because a hook that ran on the worker would write it there while the main thread reads
  // it.
  std::atomic<std::thread::id> ranOn{};
  std::string asked;
  // What the confirm and yes/no hooks return. The tests set it before each call.
  bool answer = true;

  void SetUp() override {
    SetShowErrorHook([this](const std::string& m) { Record("error|" + m); });
    SetShowInformationHook([this](const std::string& m) { Record("information|" + m); });
    SetConfirmHook([this](const std::string& c, const std::string& m) {
      Record("confirm|" + c + "|" + m);
      return answer;
    });
    SetYesNoHook([this](const std::string& c, const std::string& m, TQuestionIcon icon) {
      Record("yesno|" + c + "|" + m + "|" + std::to_string(static_cast<int>(icon)));
      return answer;
    });
  }
  void TearDown() override {
    SetShowErrorHook(nullptr);
    SetShowInformationHook(nullptr);
    SetConfirmHook(nullptr);
    SetYesNoHook(nullptr);
  }
  void Record(const std::string& what) {
    ranOn = std::this_thread::get_id();
    asked = what;
  }
};

struct QuestionCase {
  const char* name;
  std::function<bool()> ask;  // the answer; true for the boxes without one
  std::string asked;
  bool answers;  // whether the call answers the hook's choice
};

std::vector<QuestionCase> QuestionCases() {
  // The yes/no case expects TQuestionIcon::Error to reach the hook as 3.
  return {
      {"error box", [] { ShowErrorBox("Disk full"); return true; }, "error|Disk full", false},
      {"information box", [] { ShowInformationBox("Success."); return true; }, "information|Success.", false},
      {"OK/Cancel", [] { return ConfirmWarning("Warning", "Close Eudora"); }, "confirm|Warning|Close Eudora", true},
      {"Yes/No", [] { return AskYesNo("Debug", "Proceed?", TQuestionIcon::Error); }, "yesno|Debug|Proceed?|3", true},
  };
}

}  // namespace

TEST_F(QuestionHooks, CalledFromAWorkerEachHookRunsOnTheMainThreadAndTheWorkerGetsItsAnswer) {
  const std::thread::id mainId = std::this_thread::get_id();
  ASSERT_TRUE(mainthread::IsMainThread());
  for (const QuestionCase& c : QuestionCases()) {
    for (const bool choice : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (choice ? " yes" : " no"));
      answer = choice;
      asked.clear();
      ranOn = std::thread::id();
      std::atomic<bool> done{false};
      // Starts as the opposite of the choice, so a call that never assigns it fails the check.
      bool got = !choice;
      std::thread::id workerId;
      std::thread worker([&] {
        workerId = std::this_thread::get_id();
        got = c.ask();
        done = true;
      });
      // The main thread's loop: it runs what the worker sends until the worker has its answer.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      // Pumps queued calls and yields when none ran. The 30 s deadline keeps a call that is never
      // dispatched from hanging the test.
      while (!done && std::chrono::steady_clock::now() < deadline) {
        if (mainthread::ProcessPending() == 0) std::this_thread::yield();
      }
      ASSERT_TRUE(done) << "the worker got no answer";
      worker.join();
      EXPECT_EQ(ranOn.load(), mainId);
      EXPECT_NE(workerId, mainId);
      EXPECT_EQ(asked, c.asked);
      // The error and information boxes give no answer, so their return is not checked.
      if (c.answers) {
        EXPECT_EQ(got, choice);
      }
    }
  }
}

TEST_F(QuestionHooks, OnTheMainThreadTheHookRunsAtOnce) {
  for (const QuestionCase& c : QuestionCases()) {
    SCOPED_TRACE(c.name);
    answer = false;
    asked.clear();
    const bool got = c.ask();
    EXPECT_EQ(ranOn.load(), std::this_thread::get_id());
    EXPECT_EQ(asked, c.asked);
    if (c.answers) {
      EXPECT_FALSE(got);
    }
    // On the main thread the hook runs directly, and nothing is left queued.
    EXPECT_EQ(mainthread::PendingCount(), 0);
  }
}

TEST(Questions, WithoutHooksNothingShowsOKGoesOnAndYesNoAnswersNo) {
  ShowErrorBox("nobody sees this");
  ShowInformationBox("nor this");
  // With no hooks set, ConfirmWarning returns true, AskYesNo returns false, and nothing is queued
  // for the main thread.
  EXPECT_TRUE(ConfirmWarning("Warning", "go on?"));
  EXPECT_FALSE(AskYesNo("Question", "do it?"));
  EXPECT_EQ(mainthread::PendingCount(), 0);
}
