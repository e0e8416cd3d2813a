/*
 * Tests the connector base helpers. They cover cache keys, email address formatting, the
 * connection cache and its lock, the open and close cycle of TTovaConnectorBase, the reference
 * counting of TInterfacedObject2, the environment's log writers and RequireVendorAddress. Each
 * test builds its own objects. Only TFakeConnector::Log is shared, and the test that reads it
 * clears it first.
 */
#include "exporter/core/Tova_ConnectorBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "components/base/process/kvrLogWriter.h"
#include "components/base/settings/kvrAdvancedConfig.h"
#include "testing/support/os_test_helpers.h"

namespace {

// Parts are joined with '|', and a '|' inside a part is doubled. So "Vispen|Queue" with "server"
// gives "Vispen||Queue|server", and "a|b"+"c" never collides with "a"+"b|c".
TEST(CacheKeyTest, PartsStayApart) {
  const std::string key = MakeCacheKey2("Vispen|Queue", "server");
  EXPECT_EQ(key, "Vispen||Queue|server");
  EXPECT_EQ(std::count(key.begin(), key.end(), '|'), 3);
  EXPECT_NE(MakeCacheKey2("a|b", "c"), MakeCacheKey2("a", "b|c"));
  EXPECT_EQ(MakeCacheKey1("x"), "x");
  EXPECT_EQ(MakeCacheKey6("1", "2", "3", "4", "5", "6"), "1|2|3|4|5|6");
  EXPECT_EQ(MakeCacheKey3("", "", ""), "||");
}

TEST(EmailAddressTest, FormatAndAppend) {
  struct Case {
    const char* name;
    const char* address;
    const char* formatted;
  };
  // Name and address are trimmed. A blank address gives an empty result, and an empty name gives
  // the bare address.
  const Case cases[] = {
      {"  Ann Smith ", " ann@example.com  ", "\"Ann Smith\"<ann@example.com>"},
      {"Ann", "   ", ""},
      {"", "ann@example.com", "ann@example.com"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatEmailAddress(c.name, c.address), c.formatted) << c.name;
  EXPECT_EQ(AppendEmailAddress("", "Ann", "a@b.c"), "\"Ann\"<a@b.c>");
  // An entry is appended to a non-empty list after "; ". An empty address leaves the list as it
  // was.
  EXPECT_EQ(AppendEmailAddress("x", "Ann", "a@b.c"), "x; \"Ann\"<a@b.c>");
  EXPECT_EQ(AppendEmailAddress("x", "Ann", ""), "x");
}

// Counts destructions through a shared counter, so each test sees exactly when the cache frees an
// object.
class TCachedThing : public TObject {
public:
  explicit TCachedThing(int* freed) : Freed(freed) {}
  ~TCachedThing() override { ++*Freed; }
  int* Freed;
};

TEST(ConnectionCacheTest, FindAddReplace) {
  int freed = 0;
  {
    TConnectionCache cache;
    auto* first = new TCachedThing(&freed);
    EXPECT_TRUE(cache.Add("Queue|Server", std::unique_ptr<TObject>(first)));
    EXPECT_EQ(cache.Find("Queue|Server"), first);
    EXPECT_EQ(cache.Find("Queue|Other"), nullptr);
    // A key that differs only in case names another connection: keys hold passwords.
    EXPECT_EQ(cache.Find("QUEUE|server"), nullptr);
    // Add under an existing key leaves the new object with the caller.
    auto second = std::make_unique<TCachedThing>(&freed);
    // freed is 1 right after the call: the rejected object is gone by the time Add returns, and
    // the first one stays in the cache.
    EXPECT_FALSE(cache.Add("Queue|Server", std::move(second)));
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(cache.Find("Queue|Server"), first);

    // Replace on an unknown key adds the object and returns null.
    EXPECT_EQ(cache.Replace("New", std::make_unique<TCachedThing>(&freed)), nullptr);
    auto* third = new TCachedThing(&freed);
    // Replace hands back the previous object; it is freed when old leaves the scope.
    std::unique_ptr<TObject> old = cache.Replace("Queue|Server", std::unique_ptr<TObject>(third));
    EXPECT_EQ(old.get(), first);
    EXPECT_EQ(cache.Find("Queue|Server"), third);
    // Two entries: "Queue|Server" and "New".
    EXPECT_EQ(cache.Count(), 2);

    // An entry emptied by Replace, also one never filled, takes the next Add: the caller's
    // pointer to what it added stays good.
    EXPECT_NE(cache.Replace("New", nullptr), nullptr);
    EXPECT_EQ(cache.Replace("Never", nullptr), nullptr);
    for (const char* key : {"New", "Never"}) {
      auto* fourth = new TCachedThing(&freed);
      EXPECT_TRUE(cache.Add(key, std::unique_ptr<TObject>(fourth))) << key;
      EXPECT_EQ(cache.Find(key), fourth) << key;
    }
  }
  // Six objects were freed: the rejected one, the one from "New", first through old, third, and
  // the two added in the loop.
  EXPECT_EQ(freed, 6);
}

TEST(ConnectionCacheTest, LockIsLeftWhenWorkRaises) {
  TTovaConnectorEnvironment environment;
  try {
    // The lock is a scope guard, so leaving by an exception releases it.
    TConnectionCacheLock lock(environment);
    lock->Add("k", std::make_unique<TObject>());
    throw Exception("work failed");
  } catch (const Exception&) {
  }
  // Another thread gets in, so the lock was left.
  bool found = false;
  // The thread would block on a lock still held; join waits for it.
  std::thread([&] {
    TConnectionCacheLock lock(environment);
    found = lock->Find("k") != nullptr;
  }).join();
  EXPECT_TRUE(found);
}

class TFakeConnector : public TTovaConnectorBase {
public:
  void Connect() override { Log.push_back("Connect"); }
  void Disconnect() override {
    Log.push_back("Disconnect");
    if (FailDisconnect) RaiseError("line dropped");
  }
  static inline std::vector<std::string> Log;
  bool FailDisconnect = false;
};

TEST(ConnectorTest, OpenCloseAndAQuietEnd) {
  TFakeConnector::Log.clear();
  {
    TTovaConnectorPtr connector(new TFakeConnector());
    connector->Open();
    EXPECT_TRUE(connector->IsOpen);
    static_cast<TFakeConnector*>(connector.get())->FailDisconnect = true;
    // Close raises from Disconnect and the connector stays open. That is why destroying it
    // disconnects again and the log shows Disconnect twice.
    EXPECT_THROW(connector->Close(), ETovaConnector);
    EXPECT_TRUE(connector->IsOpen);
    // Freeing the still open connector closes it and swallows the error.
  }
  EXPECT_EQ(TFakeConnector::Log, (std::vector<std::string>{"Connect", "Disconnect", "Disconnect"}));
  try {
    RaiseInvalidSettingsType();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Tova connector: Invalid settings type");
  }
}

TEST(ConnectorTest, InterfacedObject2CountsButNeverFrees) {
  // A stack object: its count falls back to 0, and nothing deletes it.
  TFakeConnector connector;
  {
    TInterfaceRef<IInterface> ref(static_cast<IInterface*>(&connector));
    EXPECT_EQ(connector.RefCount(), 1);
  }
  EXPECT_EQ(connector.RefCount(), 0);
  void* obj = nullptr;
  const TGUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  // An interface the object does not have gives E_NOINTERFACE and sets obj to null.
  EXPECT_EQ(connector.QueryInterface(other, &obj), E_NOINTERFACE);
  EXPECT_EQ(obj, nullptr);
}

TEST(ConnectorEnvironmentTest, LogWriters) {
  ostest::TempDir dir;
  ostest::WriteFile(dir / "XELT_REA.log", "old\n");
  TTovaConnectorEnvironment environment;
  // The name ending in .txt writes to XELT_REA.log, and the old content is kept.
  TLogWriter* cumulative = environment.CreateLogWriter(dir / "XELT_REA.txt", true, true);
  ASSERT_FALSE(cumulative->IsMuted());
  EXPECT_EQ(static_cast<TLogFileWriter*>(cumulative)->FileName(), dir / "XELT_REA.log");
  EXPECT_EQ(ostest::ReadFile(dir / "XELT_REA.log"), "old\n");
  // With the third argument false, the existing log file is removed.
  environment.CreateLogWriter(dir / "XELT_REA", true, false);
  EXPECT_FALSE(std::ifstream(dir / "XELT_REA.log").good());
  // With the second argument false, the writer is muted.
  EXPECT_TRUE(environment.CreateLogWriter("x", false, false)->IsMuted());
}

TEST(VendorAddressTest, AnEmptyAddressFailsNamingItsKey) {
  // A store that knows one address key.
  std::string stored;
  const int owner = 0;
  // The store knows only Example.Service.URL and answers with stored as it is at the time of each
  // query.
  AdvConfigQueryHandler()->SetOnQuery(&owner, [&](TAdvConfigQueryHandler*, const std::string& key, bool& found,
                                                 std::string& text, bool&, int32_t&) {
    found = key == "Example.Service.URL";
    text = found ? stored : "";
  });
  const struct {
    const char* key;
    std::string stored;
    std::string address;  // empty: the call fails
  } cases[] = {
      {"Example.Service.URL", "https://127.0.0.1:4443/api/", "https://127.0.0.1:4443/api/"},
      {"Example.Service.URL", "  http://127.0.0.1:8080/  ", "http://127.0.0.1:8080/"},
      {"Example.Service.URL", "", ""},
      {"Example.Service.URL", "   ", ""},
      {"Other.Service.URL", "https://ignored.example/", ""},
  };
  // The address comes back trimmed. An empty or blank value, or an unknown key, raises a message
  // that names the key.
  for (const auto& c : cases) {
    stored = c.stored;
    if (!c.address.empty()) {
      EXPECT_EQ(RequireVendorAddress(c.key), c.address);
      continue;
    }
    try {
      RequireVendorAddress(c.key);
      ADD_FAILURE() << c.key << " with \"" << c.stored << "\" did not fail";
    } catch (const ETovaConnector& e) {
      EXPECT_EQ(e.Message, std::string("The address of the service is not set: enter it in the advanced setting \"") +
                               c.key + "\".");
    }
  }
  // Removes the handler, so later tests see no stored addresses.
  AdvConfigQueryHandler()->ClearOnQuery(&owner);
}

}  // namespace
