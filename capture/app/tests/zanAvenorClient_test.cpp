// The hub client over hub stores written into the scratch machine hive, its reload on the
// registry-changed message, and the verb thread against an in-process stand-in of a server.
#include "capture/app/zanAvenorClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/automation/guid.h"
#include "platform/mainthread.h"
#include "platform/registry.h"
#include "testing/support/recordingdispatch.h"

namespace {

// kOrvantClass is the only id the verb-thread apartment below makes objects for. kOtherClass is a
// well-formed id that no apartment serves; the listing test puts it under a value other than
// "Avenor" and on a server with no name.
constexpr const char* kOrvantClass = "{2B1D0F6E-7C1A-4E52-9D0B-3A4C5E6F7081}";
constexpr const char* kOtherClass = "{9A8B7C6D-5E4F-4A3B-8C2D-1E0F2A3B4C5D}";

// Every key the tests write sits below this root in the machine hive, and the client reads from
// the same root.
const std::string kRoot = std::string(AvenorRegistryRoot);

// Writes keys and values below the hub's root in the machine hive.
class THubStore {
public:
  // Clearing on both construction and destruction means each test starts and ends with no hub
  // keys, whatever an earlier test left behind.
  THubStore() { Clear(); }
  ~THubStore() { Clear(); }
  void Clear() {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    reg.DeleteKey(kRoot);
  }
  // OpenKey with create set makes every missing key on the path. The ASSERT inside this void
  // helper only returns from the helper, so a failed open skips the write and the test goes on
  // with a failure recorded.
  void Value(const std::string& Key, const std::string& Name, const std::string& Text) {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(kRoot + "\\" + Key, true));
    reg.WriteString(Name, Text);
  }
  // An empty key is enough for a verb or class entry, because the client builds those from sub-key
  // names.
  void Key(const std::string& Key) {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(kRoot + "\\" + Key, true));
  }
  // An empty Name still writes an empty ServerName value, and the client drops that server. An
  // empty ClassID writes no CLSID key at all.
  void Server(const std::string& ServerKey, const std::string& Name, const std::string& ClassID) {
    Value("Servers\\" + ServerKey, "ServerName", Name);
    Value("Servers\\" + ServerKey, "AvenorVersion", "1.0");
    if (!ClassID.empty()) Value("Servers\\" + ServerKey + "\\CLSID", "Avenor", ClassID);
  }
  // The verb key is always created. Caption and Hint are written only when given, so leaving them
  // out makes the client read them as empty.
  void Verb(const std::string& ServerKey, const std::string& Verb, const std::string& Caption = "",
            const std::string& Hint = "") {
    Key("Verbs\\" + ServerKey + "\\" + Verb);
    if (!Caption.empty()) Value("Verbs\\" + ServerKey + "\\" + Verb, "Caption", Caption);
    if (!Hint.empty()) Value("Verbs\\" + ServerKey + "\\" + Verb, "Hint", Hint);
  }
  // The layout is Classes\<class>\<server key>\<verb>, the three levels the client walks.
  void Class(const std::string& ClassName, const std::string& ServerKey, const std::string& Verb) {
    Key("Classes\\" + ClassName + "\\" + ServerKey + "\\" + Verb);
  }
  // Removes one whole subtree; for example, "Verbs\\Orvant" removes every verb of that server at
  // once.
  void Delete(const std::string& Key) {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    reg.DeleteKey(kRoot + "\\" + Key);
  }
};

// The main thread is set up before any client can hook the main window. The destructor frees the
// process-wide client and runs pending messages, so neither leaks into the next test. The store
// member is destroyed after this body, so the hub keys go only once the client is gone.
class AvenorClient : public ::testing::Test {
protected:
  AvenorClient() { mainthread::InitMainThread(); }
  ~AvenorClient() override {
    FreeAvenorClient();
    mainthread::ProcessPending();
  }
  // Copies the list's strings in order so that whole lists compare with a single EXPECT_EQ.
  static std::vector<std::string> Names(const TStringList& List) {
    std::vector<std::string> names;
    for (int i = 0; i < List.Count(); ++i) names.push_back(List.Strings(i));
    return names;
  }
  THubStore store;
};

// Only Orvant qualifies. NoClass has a CLSID key but no "Avenor" value, NoName has an empty name,
// and Unlisted has no key under Servers. Its verbs and class entries are therefore dropped. URL
// keeps only QuickSearchURL, Company keeps only AddNewCompaniesXML, and Ghost matches no existing
// verb and is left out.
TEST_F(AvenorClient, OnlyServersWithClassIdAndNameAreListedWithTheirVerbsAndClasses) {
  store.Server("Orvant", "Velmora Orvant", kOrvantClass);
  store.Server("NoClass", "No class", "");
  store.Value("Servers\\NoClass\\CLSID", "Other", kOtherClass);  // the key without "Avenor"
  store.Server("NoName", "", kOtherClass);
  store.Verb("Orvant", "QuickSearchURL", "Quick search", "Search the web address");
  store.Verb("Orvant", "AddNewCompaniesXML");
  store.Verb("NoClass", "Hidden");
  store.Verb("NoName", "Hidden");
  store.Verb("Unlisted", "Stray");  // a server that is not below "Servers"
  store.Class("URL", "Orvant", "QuickSearchURL");
  store.Class("URL", "Orvant", "Missing");          // a verb that does not exist
  store.Class("Company", "Orvant", "AddNewCompaniesXML");
  store.Class("Company", "Unlisted", "Stray");
  store.Class("Ghost", "Orvant", "Missing");        // no verb at all: the class goes
  store.Class("Ghost", "NoClass", "Hidden");

  TAvenorClient client;
  EXPECT_EQ(Names(client.Servers()), (std::vector<std::string>{"Orvant"}));
  auto* node = static_cast<TAvenorServerNode*>(client.Servers().Objects(0));
  EXPECT_EQ(node->ClassID, kOrvantClass);
  EXPECT_EQ(node->ServerName, "Velmora Orvant");
  EXPECT_EQ(node->Version, "1.0");

  ASSERT_EQ(client.VerbCount(), 2);
  EXPECT_EQ(client.FindVerb("NoClass", "Hidden"), nullptr);
  EXPECT_EQ(client.FindVerb("NoName", "Hidden"), nullptr);
  EXPECT_EQ(client.FindVerb("Unlisted", "Stray"), nullptr);

  // The lookup upper-cases both sides, so lower-case keys find the verb stored as
  // "Orvant"/"QuickSearchURL".
  TAvenorClientVerb* search = client.FindVerb("orvant", "quicksearchurl");
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->Name(), "QuickSearchURL");
  EXPECT_EQ(search->Server(), node);
  EXPECT_EQ(search->Caption(), "Quick search");
  EXPECT_EQ(search->Hint(), "Search the web address");
  EXPECT_EQ(Names(search->Classes()), (std::vector<std::string>{"URL"}));

  EXPECT_EQ(Names(client.Classes()), (std::vector<std::string>{"Company", "URL"}));
  for (int i = 0; i < client.Classes().Count(); ++i) {
    auto* list = static_cast<TAvenorClientVerbList*>(client.Classes().Objects(i));
    ASSERT_EQ(list->Count(), 1) << client.Classes().Strings(i);
  }
  // Objects(1) is the URL list, following the order {"Company", "URL"} checked above.
  EXPECT_EQ(static_cast<TAvenorClientVerbList*>(client.Classes().Objects(1))->Items(0), search);
}

// Both loops walk the map in its key order: "", "-1", "0", "1", "2", "x". They therefore give the
// same Verb<n> to the same text. Empty text writes no Debug value. "x" parses to 0, and "-1" is
// not above zero.
TEST_F(AvenorClient, TheDebugMarkIsANumberAboveZero) {
  store.Server("Orvant", "Velmora Orvant", kOrvantClass);
  const std::map<std::string, bool> cases = {{"1", true}, {"2", true}, {"0", false}, {"x", false}, {"-1", false}, {"", false}};
  int n = 0;
  for (const auto& [text, debug] : cases) {
    const std::string verb = "Verb" + std::to_string(++n);
    store.Verb("Orvant", verb);
    if (!text.empty()) store.Value("Verbs\\Orvant\\" + verb, "Debug", text);
  }
  TAvenorClient client;
  n = 0;
  for (const auto& [text, debug] : cases) {
    TAvenorClientVerb* verb = client.FindVerb("Orvant", "Verb" + std::to_string(++n));
    ASSERT_NE(verb, nullptr) << text;
    EXPECT_EQ(verb->Debug(), debug) << "'" << text << "'";
  }
}

TEST_F(AvenorClient, AnEmptyOrMissingHubListsNothingAndStillNotifies) {
  TAvenorClient client;
  int changes = 0;
  // The handler is attached after the constructor's own load, so only the explicit Load below is
  // counted.
  client.OnChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &client);
    ++changes;
  };
  client.Load();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(client.Servers().Count(), 0);
  EXPECT_EQ(client.VerbCount(), 0);
  EXPECT_EQ(client.Classes().Count(), 0);
}

// The process-wide client loads when first requested, while only the server exists. Verbs written
// afterwards stay invisible until the registered message arrives.
TEST_F(AvenorClient, OneRegistryChangedMessageReloadsOnceAndNotifiesOnce) {
  store.Server("Orvant", "Velmora Orvant", kOrvantClass);
  TAvenorClient* client = GetAvenorClient();
  EXPECT_EQ(GetAvenorClient(), client);
  EXPECT_EQ(client->FindVerb("Orvant", "QuickSearchURL"), nullptr);
  int changes = 0;
  client->OnChange = [&](TObject*) { ++changes; };

  store.Verb("Orvant", "QuickSearchURL");
  EXPECT_EQ(client->FindVerb("Orvant", "QuickSearchURL"), nullptr);  // nothing is read until told
  EXPECT_EQ(client->Message(), mainthread::RegisterWindowMessage("kvavenorregistryupdated"));
  // Posting only queues the message. ProcessPending delivers it to the client's hook, and one
  // message leads to one reload and one notification.
  mainthread::PostMainWindowMessage(client->Message());
  mainthread::ProcessPending();
  EXPECT_EQ(changes, 1);
  EXPECT_NE(client->FindVerb("Orvant", "QuickSearchURL"), nullptr);

  // Removed and told again: gone.
  store.Delete("Verbs\\Orvant");
  // The hook returns true for its own message, and this dispatch reports that.
  EXPECT_TRUE(mainthread::DispatchMainWindowMessage(client->Message()));
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(client->FindVerb("Orvant", "QuickSearchURL"), nullptr);
  // Other messages are not the client's.
  EXPECT_FALSE(mainthread::DispatchMainWindowMessage(mainthread::RegisterWindowMessage("SomethingElse")));
  EXPECT_EQ(changes, 2);

  // Freeing the client removes its hook, so the same message is no longer handled and the dispatch
  // returns false.
  FreeAvenorClient();
  EXPECT_EQ(AvenorClientIfCreated(), nullptr);
  EXPECT_FALSE(mainthread::DispatchMainWindowMessage(mainthread::RegisterWindowMessage(AvenorRegistryUpdatedMessage)));
}

// Only the presence of the main class key counts. The CLSID sub-key is made only to create its
// parent, and the key is deleted before and after so the classes root is left as it was found.
TEST(FennickInstalled, TheMainClassKeyOfTheClassesRootDecides) {
  TRegistry reg;
  reg.SetRootKey(HKEY_CLASSES_ROOT);
  reg.DeleteKey("\\VelmoraFennick.Main");
  EXPECT_FALSE(IsFennickInstalled());
  ASSERT_TRUE(reg.OpenKey("\\VelmoraFennick.Main\\CLSID", true));
  reg.CloseKey();
  EXPECT_TRUE(IsFennickInstalled());
  reg.DeleteKey("\\VelmoraFennick.Main");
  EXPECT_FALSE(IsFennickInstalled());
}

// ---- the verb thread ----

// Makes the recorder's objects for one class id; any other has no server.
class TRecordingApartment : public IAvenorApartment {
public:
  // CreateObject throws for every id except the one given. Made counts the objects it does create,
  // so tests can tell a failed call from an object that was never made.
  TRecordingApartment(std::shared_ptr<recording::TRecorder> Recorder, TGUID ClassID, std::atomic<int>& Made)
      : FRecorder(std::move(Recorder)), FClassID(ClassID), FMade(Made) {}
  TInterfaceRef<IDispatch> CreateObject(const TGUID& ClassID) override {
    if (!(ClassID == FClassID)) throw EOleSysError("Class not registered", static_cast<HRESULT>(0x80040154u));
    ++FMade;
    return recording::NewRecordingRoot(FRecorder);
  }

private:
  std::shared_ptr<recording::TRecorder> FRecorder;
  TGUID FClassID;
  std::atomic<int>& FMade;
};

class VerbThread : public ::testing::Test {
protected:
  // Each verb thread calls the factory once, and every apartment shares the fixture's recorder and
  // counters. The destructor waits for all threads before removing the factory, so no thread
  // reaches this fixture through the factory after it is gone.
  VerbThread() {
    SetAvenorApartmentFactory([this] {
      ++apartments;
      return std::make_unique<TRecordingApartment>(recorder, GUIDFromText(kOrvantClass), made);
    });
  }
  ~VerbThread() override {
    EXPECT_TRUE(TAvenorClientThread::WaitForAll(10000));
    SetAvenorApartmentFactory(nullptr);
  }
  // The callback's text, once the thread has ended.
  struct TResults {
    // The callbacks run on verb threads, so appends are locked. The tests read Calls only after
    // WaitForAll.
    std::mutex Lock;
    std::vector<std::string> Calls;
    void Add(std::string Line) {
      std::lock_guard<std::mutex> guard(Lock);
      Calls.push_back(std::move(Line));
    }
  };

  std::shared_ptr<recording::TRecorder> recorder = std::make_shared<recording::TRecorder>();
  std::atomic<int> apartments{0};
  std::atomic<int> made{0};
};

TEST_F(VerbThread, TheServerGetsTheVerbAndTheDataAndTheFirstCallbackSetGetsTheResult) {
  // The recorder returns "done" for exactly this call, and that becomes the verb's result text.
  recorder->Preset("AvenorExec('QuickSearchURL', 'www.acme.test')", Variant(std::string("done")));
  auto results = std::make_shared<TResults>();
  const std::thread::id mainId = std::this_thread::get_id();
  // With both callbacks given, only the first runs. It runs on the verb thread, not the test's
  // thread.
  TAvenorClientThread::Start(
      kOrvantClass, "QuickSearchURL", "www.acme.test",
      [results, mainId](const std::string& Result) {
        results->Add("method " + Result + (std::this_thread::get_id() == mainId ? " on main" : " on its thread"));
      },
      [results](const std::string& Result, int32_t User) { results->Add("method-ex " + Result + std::to_string(User)); });
  ASSERT_TRUE(TAvenorClientThread::WaitForAll(10000));
  EXPECT_EQ(recorder->Log(), (std::vector<std::string>{"AvenorExec('QuickSearchURL', 'www.acme.test')"}));
  EXPECT_EQ(results->Calls, (std::vector<std::string>{"method done on its thread"}));

  // Without the first, the second; each call has an apartment of its own.
  TAvenorClientThread::Start(kOrvantClass, "QuickSearchURL", "www.acme.test", nullptr,
                             [results](const std::string& Result, int32_t User) {
                               results->Add("method-ex " + Result + " " + std::to_string(User));
                             });
  ASSERT_TRUE(TAvenorClientThread::WaitForAll(10000));
  EXPECT_EQ(results->Calls.back(), "method-ex done 0");
  EXPECT_EQ(apartments, 2);
}

TEST_F(VerbThread, FailuresEndTheThreadWithoutACallback) {
  auto results = std::make_shared<TResults>();
  auto callback = [results](const std::string& Result) { results->Add(Result); };
  // The three starts fail at three different points. The bad id text fails before any apartment
  // exists. kOtherClass makes CreateObject throw. "Broken" gets an object, so made is 1, but its
  // call fails while still being logged. None of them calls back.
  recorder->FailOn("AvenorExec('Broken'");
  // Not a class id; a class no server makes; a call that fails.
  TAvenorClientThread::Start("not-a-class-id", "QuickSearchURL", "x", callback);
  TAvenorClientThread::Start(kOtherClass, "QuickSearchURL", "x", callback);
  TAvenorClientThread::Start(kOrvantClass, "Broken", "x", callback);
  ASSERT_TRUE(TAvenorClientThread::WaitForAll(10000));
  EXPECT_EQ(TAvenorClientThread::RunningCount(), 0);
  EXPECT_TRUE(results->Calls.empty());
  EXPECT_EQ(made, 1);
  EXPECT_EQ(recorder->Log(), (std::vector<std::string>{"AvenorExec('Broken', 'x')"}));

  // Without an apartment factory no verb runs at all.
  SetAvenorApartmentFactory(nullptr);
  TAvenorClientThread::Start(kOrvantClass, "QuickSearchURL", "x", callback);
  ASSERT_TRUE(TAvenorClientThread::WaitForAll(10000));
  EXPECT_TRUE(results->Calls.empty());
}

TEST_F(VerbThread, RunAvenorVerbCallsTheVerbOfItsServer) {
  THubStore store;
  store.Server("Orvant", "Velmora Orvant", kOrvantClass);
  store.Verb("Orvant", "AddNewCompaniesXML");
  // The client hooks the main window, so the main thread is set up before it exists. RunAvenorVerb
  // passes no callbacks, so only the recorder's log shows that the call was made.
  mainthread::InitMainThread();
  TAvenorClient client;
  TAvenorClientVerb* verb = client.FindVerb("Orvant", "AddNewCompaniesXML");
  ASSERT_NE(verb, nullptr);
  RunAvenorVerb(*verb, "<COMPANIES/>");
  ASSERT_TRUE(TAvenorClientThread::WaitForAll(10000));
  EXPECT_EQ(recorder->Log(), (std::vector<std::string>{"AvenorExec('AddNewCompaniesXML', '<COMPANIES/>')"}));
}

}  // namespace
