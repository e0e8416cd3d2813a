// The GoldMine record jump against a fake GoldMine registered as the DDE server "GoldMine",
// topic "Data": the commands it receives, in order, for each way a jump can go.
#include "exporter/targets/crm/Tova_GoldMineSkelby.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "exporter/core/Tova_ConnectorBase.h"
#include "platform/classes.h"
#include "platform/dde.h"

namespace goldmine_skelby_test {

// A GoldMine that logs every command and answers by script: a command found in Answers gets
// that answer (an empty optional for none), any other command "1".
class TFakeGoldMine {
public:
  // The constructor registers the "GoldMine" server before seeding Answers, and the handler
  // captures this, so the object must outlive every jump that talks to it. By default the e-mail
  // path succeeds: opening CONTSUPP answers 7, which is the handle the later MOVE, READ and CLOSE
  // commands carry, and the account read answers "ACC-42".
  TFakeGoldMine() {
    FServer = dde::RegisterServer("GoldMine", "Data", [this](const std::string& Item) -> std::optional<std::string> {
      // Each item is logged before OnCommand runs. A jump started from inside OnCommand therefore
      // has its own commands appended after the command that triggered it.
      Commands.push_back(Item);
      if (OnCommand) OnCommand(Item);
      auto it = Answers.find(Item);
      if (it != Answers.end()) return it->second;
      return std::string("1");
    });
    Answers["[OPEN(CONTSUPP)]"] = std::string("7");
    Answers["[READ(7,\"ACCOUNTNO\")]"] = std::string("ACC-42");
  }
  // Holds every item received while this object lives, in arrival order and across all jumps.
  std::vector<std::string> Commands;
  // An entry holding an empty optional makes the server give no answer at all. Any command without
  // an entry gets "1".
  std::map<std::string, std::optional<std::string>> Answers;
  // An optional hook called after a command is logged and before it is answered. It is used to
  // start one jump in the middle of another.
  std::function<void(const std::string&)> OnCommand;

private:
  // Holds the registration for as long as the fake exists. A test that builds no TFakeGoldMine has
  // no "GoldMine" server to reach.
  std::unique_ptr<dde::TServerRegistration> FServer;
};

const std::string kEmailSeek = "[MOVE(7,SEEK,\"PE-MAIL ADDRESS                ANN@EXAMPLE.COM\")]";

// Runs one jump through the public factory and returns the exception's message, or "" when
// PerformJump returns normally. An empty argument leaves its parameter out of the list instead of
// setting it empty.
std::string Jump(const std::string& Name, const std::string& Email) {
  TStringList parameters;
  if (!Name.empty()) parameters.SetValues("NAME", Name);
  if (!Email.empty()) parameters.SetValues("EMAIL", Email);
  TTovaSkelbyPtr skelby = NewGoldMineSkelby();
  try {
    skelby->SetConfiguration(nullptr);
    skelby->PerformJump(parameters);
  } catch (const Exception& e) {
    return e.Message;
  }
  return "";
}

// These are the commands of an e-mail lookup that finds account ACC-42 and seeks it. Callers
// append REFRESH or the name steps, then CLOSE(7).
std::vector<std::string> EmailSteps() {
  return {"[OPEN(CONTSUPP)]",
          "[MOVE(7,SETORDER,CONTSPFD)]",
          "[MOVE(7,TOP)]",
          kEmailSeek,
          "[READ(7,\"ACCOUNTNO\")]",
          "[RECORDOBJ(SETORDER,CONTACC)]",
          "[RECORDOBJ(TOP)]",
          "[RECORDOBJ(SEEK,\"ACC-42\")]"};
}

// The name is sent upper-cased, so "Ann Smith" seeks "ANN SMITH". REFRESH belongs to these steps,
// so a name seek that reaches SEEK refreshes once.
const std::vector<std::string> kNameSteps = {"[RECORDOBJ(SETORDER,CONTNAME)]", "[RECORDOBJ(TOP)]",
                                             "[RECORDOBJ(SEEK,\"ANN SMITH\")]", "[RECORDOBJ(REFRESH)]"};

// A is taken by value so the result can be built and returned without changing the caller's
// vector.
std::vector<std::string> Join(std::vector<std::string> A, const std::vector<std::string>& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

TEST(GoldMineJump, AFoundAddressMovesToItsAccount) {
  TFakeGoldMine gm;
  // The instance count is read around the jump to check that the jump releases every DDE instance
  // it starts.
  const int before = dde::ActiveInstanceCount();
  EXPECT_EQ(Jump("Ann Smith", "ann@example.com"), "");
  std::vector<std::string> expected = EmailSteps();
  expected.push_back("[RECORDOBJ(REFRESH)]");
  expected.push_back("[CLOSE(7)]");
  EXPECT_EQ(gm.Commands, expected);
  EXPECT_EQ(dde::ActiveInstanceCount(), before);
}

TEST(GoldMineJump, AnUnknownAddressFallsBackToTheName) {
  TFakeGoldMine gm;
  // A seek answering "0" stops the e-mail path before READ. The name steps follow, and CLOSE(7)
  // still ends the conversation because CONTSUPP was opened.
  gm.Answers[kEmailSeek] = std::string("0");
  EXPECT_EQ(Jump("Ann Smith", "ann@example.com"), "");
  std::vector<std::string> expected = {"[OPEN(CONTSUPP)]", "[MOVE(7,SETORDER,CONTSPFD)]", "[MOVE(7,TOP)]", kEmailSeek};
  expected = Join(expected, kNameSteps);
  expected.push_back("[CLOSE(7)]");
  EXPECT_EQ(gm.Commands, expected);
}

// The address was found but GoldMine did not move to its account: the name search still runs.
TEST(GoldMineJump, AFailedAccountSeekFallsBackToTheName) {
  TFakeGoldMine gm;
  // Only the account seek fails here, so the whole e-mail sequence runs and then all four name
  // steps, with no REFRESH between them.
  gm.Answers["[RECORDOBJ(SEEK,\"ACC-42\")]"] = std::string("0");
  EXPECT_EQ(Jump("Ann Smith", "ann@example.com"), "");
  std::vector<std::string> expected = Join(EmailSteps(), kNameSteps);
  expected.push_back("[CLOSE(7)]");
  EXPECT_EQ(gm.Commands, expected);
}

TEST(GoldMineJump, OnlyAnUnknownAddressMovesNothing) {
  TFakeGoldMine gm;
  // With no name given, an unanswered READ leaves no account to seek. No RECORDOBJ command is
  // sent, yet CLOSE(7) still is.
  gm.Answers["[READ(7,\"ACCOUNTNO\")]"] = std::nullopt;
  EXPECT_EQ(Jump("", "ann@example.com"), "");
  EXPECT_EQ(gm.Commands, (std::vector<std::string>{"[OPEN(CONTSUPP)]", "[MOVE(7,SETORDER,CONTSPFD)]", "[MOVE(7,TOP)]",
                                                   kEmailSeek, "[READ(7,\"ACCOUNTNO\")]", "[CLOSE(7)]"}));
}

TEST(GoldMineJump, ANameAloneSeeksByName) {
  TFakeGoldMine gm;
  // TOP answering "0" ends the name search before SEEK. A name-only jump still opens CONTSUPP
  // first and closes handle 7 last.
  gm.Answers["[RECORDOBJ(TOP)]"] = std::string("0");
  EXPECT_EQ(Jump("Ann Smith", ""), "");
  EXPECT_EQ(gm.Commands,
            (std::vector<std::string>{"[OPEN(CONTSUPP)]", "[RECORDOBJ(SETORDER,CONTNAME)]", "[RECORDOBJ(TOP)]", "[CLOSE(7)]"}));
}

TEST(GoldMineJump, NoValuesStartNoConversation) {
  TFakeGoldMine gm;
  const int before = dde::ActiveInstanceCount();
  EXPECT_EQ(Jump("", ""), "");
  // Calling GoldMineDDEJumpTo directly with two empty strings must also send nothing.
  GoldMineDDEJumpTo("", "");
  EXPECT_TRUE(gm.Commands.empty());
  EXPECT_EQ(dde::ActiveInstanceCount(), before);
}

TEST(GoldMineJump, AGoldMineThatIsNotRunningIsReported) {
  const int before = dde::ActiveInstanceCount();
  // No server is registered here. The message uses "\r" as its line break, and DDE must be
  // released again after the failure.
  EXPECT_EQ(Jump("Ann Smith", "ann@example.com"),
            "GoldMine does not appear to be running.\rPlease start GoldMine before using this feature.");
  EXPECT_EQ(dde::ActiveInstanceCount(), before) << "DDE is uninitialised again";
}

// A value that could close the command and add commands of its own builds no command.
TEST(GoldMineJump, ValuesThatWouldBreakOutOfTheCommandAreNotUsed) {
  // An empty commands list means nothing was sent, not even OPEN. In the last case only the
  // address is dropped, so the name path still runs.
  struct Case {
    const char* name;
    const char* email;
    std::vector<std::string> commands;
  } cases[] = {
      {"Ann\")][RUN(\"evil\")][\"", "", {}},
      {"Ann [Smith]", "", {}},
      {"Ann\nSmith", "", {}},
      {"", "a\"@example.com", {}},
      {"Ann Smith", "a]@example.com", Join({"[OPEN(CONTSUPP)]"}, Join(kNameSteps, {"[CLOSE(7)]"}))},
  };
  for (const Case& c : cases) {
    // A fresh fake per case keeps each case's Commands to its own conversation.
    TFakeGoldMine gm;
    EXPECT_EQ(Jump(c.name, c.email), "") << c.name << c.email;
    EXPECT_EQ(gm.Commands, c.commands) << c.name << c.email;
  }
  // The DEL character is rejected, while apostrophes, commas, parentheses and angle brackets are
  // accepted.
  EXPECT_FALSE(IsSafeGoldMineDDEValue("x\x7f"));
  EXPECT_TRUE(IsSafeGoldMineDDEValue("O'Brien, Ann (Sales) <ann@example.com>"));
}

// A jump that arrives while another one waits for GoldMine is refused and leaves the running
// one's conversation alone.
TEST(GoldMineJump, AJumpDuringAnotherIsRefused) {
  TFakeGoldMine gm;
  std::string nested = "(not run)";
  // The second jump starts once the first has sent MOVE(7,TOP), while the first still holds the
  // conversation. The expected list shows that the refused jump sends no command of its own.
  gm.OnCommand = [&](const std::string& Command) {
    if (Command == "[MOVE(7,TOP)]") nested = Jump("Bob Jones", "");
  };
  EXPECT_EQ(Jump("Ann Smith", "ann@example.com"), "");
  EXPECT_EQ(nested, "Another GoldMine record jump is still running.  Please try again when it has finished.");
  std::vector<std::string> expected = EmailSteps();
  expected.push_back("[RECORDOBJ(REFRESH)]");
  expected.push_back("[CLOSE(7)]");
  EXPECT_EQ(gm.Commands, expected);
  // The refusal ends with the jump that held the conversation.
  gm.Commands.clear();
  gm.OnCommand = nullptr;
  // The six commands are OPEN, the four name steps and CLOSE, which shows the refusal stopped once
  // the first jump finished.
  EXPECT_EQ(Jump("Ann Smith", ""), "");
  EXPECT_EQ(gm.Commands.size(), 6u);
}

}  // namespace goldmine_skelby_test
