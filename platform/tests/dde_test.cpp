// The in-process conversations: a registered server answers by its handler, names compare
// without case, nobody answers for an unregistered pair, a slow answer counts as none, and
// ending an instance or withdrawing a server ends its conversations.
#include "platform/dde.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Opens a client-only instance and ends it in the destructor. That ending also ends every string
// handle and conversation made through this client.
struct TClient {
  dde::InstanceId Instance = dde::Initialize(dde::APPCMD_CLIENTONLY);
  ~TClient() {
    if (Instance) dde::Uninitialize(Instance);
  }
  // All names go through this instance in the ANSI code page; the instance rejects 65001, as a
  // later test shows.
  dde::StringHandle S(const std::string& Text) { return dde::CreateStringHandle(Instance, Text, dde::CP_WINANSI); }
  dde::ConversationHandle Connect(const std::string& Service, const std::string& Topic) {
    dde::TConversationContext context;
    context.iCodePage = dde::CP_WINANSI;
    return dde::Connect(Instance, S(Service), S(Topic), &context);
  }
  std::optional<std::string> Request(dde::ConversationHandle C, const std::string& Item,
                                     std::chrono::milliseconds TimeOut = 10000ms) {
    // The ten-second default gives the in-process server ample time, so only the timeout test sees
    // a late answer.
    return dde::RequestText(C, S(Item), dde::CF_TEXT, TimeOut);
  }
};

TEST(DdeConversations, AServerAnswersTheRequestsOfItsServiceAndTopic) {
  std::vector<std::string> items;
  // Records every item that reaches the handler. Returning nullopt for "none" stands for an item
  // with no data.
  auto server = dde::RegisterServer("GoldMine", "Data", [&](const std::string& Item) -> std::optional<std::string> {
    items.push_back(Item);
    if (Item == "none") return std::nullopt;
    return "answer to " + Item;
  });
  TClient client;
  ASSERT_NE(client.Instance, 0u);
  // Service and topic are registered as "GoldMine"/"Data" but looked up in other letter cases.
  const dde::ConversationHandle c = client.Connect("GOLDMINE", "data");
  ASSERT_NE(c, 0u);
  EXPECT_EQ(client.Request(c, "[OPEN(CONTSUPP)]"), "answer to [OPEN(CONTSUPP)]");
  EXPECT_EQ(client.Request(c, "none"), std::nullopt);
  EXPECT_EQ(dde::RequestText(c, client.S("x"), 2, 10000ms), std::nullopt) << "only text is offered";
  // The request in the other format never reached the handler; only the two text requests did.
  EXPECT_EQ(items, (std::vector<std::string>{"[OPEN(CONTSUPP)]", "none"}));
  EXPECT_TRUE(dde::Disconnect(c));
  // After Disconnect the handle answers nothing, and a second Disconnect reports false.
  EXPECT_EQ(client.Request(c, "after"), std::nullopt);
  EXPECT_FALSE(dde::Disconnect(c));
}

TEST(DdeConversations, NobodyAnswersWithoutAServer) {
  TClient client;
  EXPECT_EQ(client.Connect("GoldMine", "Data"), 0u);
  auto server = dde::RegisterServer("GoldMine", "Data", [](const std::string&) { return std::optional<std::string>("1"); });
  EXPECT_EQ(client.Connect("GoldMine", "Other"), 0u);
  dde::TConversationContext wrongSize;
  // A context whose size field does not match is refused, even for a registered pair.
  wrongSize.cb = 12;
  EXPECT_EQ(dde::Connect(client.Instance, client.S("GoldMine"), client.S("Data"), &wrongSize), 0u);
  EXPECT_EQ(dde::Connect(client.Instance, 0, client.S("Data"), nullptr), 0u);
  const dde::ConversationHandle c = client.Connect("GoldMine", "Data");
  ASSERT_NE(c, 0u);
  // Withdrawing the registration also cuts off the conversation that is already open.
  server.reset();
  EXPECT_EQ(client.Request(c, "x"), std::nullopt) << "a withdrawn server answers nothing";
  EXPECT_EQ(client.Connect("GoldMine", "Data"), 0u);
}

TEST(DdeConversations, AnAnswerLaterThanTheTimeOutIsNone) {
  auto server = dde::RegisterServer("Slow", "Data", [](const std::string&) {
    std::this_thread::sleep_for(20ms);
    return std::optional<std::string>("late");
  });
  TClient client;
  const dde::ConversationHandle c = client.Connect("Slow", "Data");
  // The handler sleeps 20 ms, so a 1 ms timeout yields nothing. The next request on the same
  // conversation still gets its answer.
  EXPECT_EQ(client.Request(c, "x", 1ms), std::nullopt);
  EXPECT_EQ(client.Request(c, "x", 10000ms), "late");
}

TEST(DdeConversations, InstancesOwnTheirHandlesAndConversations) {
  // Counted relative to the starting value, since other tests in the process may already hold
  // instances.
  const int before = dde::ActiveInstanceCount();
  // The value 0x1 lacks APPCMD_CLIENTONLY, so no instance is made.
  EXPECT_EQ(dde::Initialize(0x1), 0u) << "only a client instance is offered";
  auto server = dde::RegisterServer("S", "T", [](const std::string&) { return std::optional<std::string>("1"); });
  dde::ConversationHandle c = 0;
  dde::StringHandle item = 0;
  {
    TClient client;
    EXPECT_EQ(dde::ActiveInstanceCount(), before + 1);
    item = client.S("item");
    EXPECT_EQ(dde::QueryString(client.Instance, item), "item");
    EXPECT_EQ(dde::CreateStringHandle(client.Instance, "x", 65001), 0u) << "only the ANSI code page";
    c = client.Connect("S", "T");
    ASSERT_NE(c, 0u);
    EXPECT_TRUE(dde::FreeStringHandle(client.Instance, client.S("freed")));
  }
  EXPECT_EQ(dde::ActiveInstanceCount(), before);
  // The conversation and the item handle both belonged to the instance that ended, so the request
  // finds nothing.
  EXPECT_EQ(dde::RequestText(c, item, dde::CF_TEXT, 10000ms), std::nullopt);
  EXPECT_FALSE(dde::Uninitialize(12345678));
}

// The outer handler opens its own client and conversation while it is serving a request, so a
// handler must be able to call back into dde without blocking the conversation it is answering.
TEST(DdeConversations, AHandlerMayStartAConversationOfItsOwn) {
  std::unique_ptr<dde::TServerRegistration> inner =
      dde::RegisterServer("Inner", "T", [](const std::string& Item) { return std::optional<std::string>("inner " + Item); });
  std::unique_ptr<dde::TServerRegistration> outer =
      dde::RegisterServer("Outer", "T", [](const std::string& Item) -> std::optional<std::string> {
        TClient nested;
        return nested.Request(nested.Connect("Inner", "T"), Item);
      });
  TClient client;
  EXPECT_EQ(client.Request(client.Connect("Outer", "T"), "x"), "inner x");
}

}  // namespace
