/*
 * Tests the advanced-configuration accessors through an in-memory store. On construction,
 * TMemoryStore registers every key and attaches a query callback to the process-wide handler. That
 * callback answers each registered key with its stored text or its default. The destructor
 * detaches the callback, so accessors called while no store is alive must use built-in fallbacks.
 * The tests cover the key list, how booleans, ports, paths, time-outs and vendor addresses are
 * read, a log folder that depends on a logging key, and diagnostics that need both a key and a
 * host name set inside a child process with its own UTS namespace.
 */
#include "components/base/settings/Tova_AdvConfig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "components/base/process/kvrLogWriter.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/process/kvrSysUtils.h"
#include "testing/support/os_test_helpers.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A store in memory: the registered keys, answered from a map of "stored" texts (a key that
// is not in the map answers its default).
class TMemoryStore : public TTovaConnAdvConfig {
public:
  // Owns each registered preference. Pointers returned by the Register methods stay valid when the
  // vector grows, because only the unique_ptrs move.
  std::vector<std::unique_ptr<TConfigPreference>> prefs;
  // Keys are matched case-insensitively with SameText, but stored is looked up with the registered
  // spelling p->Key, so entries must use that exact spelling.
  std::map<std::string, std::string> stored;

  TMemoryStore() {
    // This runs in the constructor body, where the object is already a TMemoryStore, so the
    // virtual Register calls reach the overrides below and fill prefs before any query is made.
    RegisterKeys();
    AdvConfigQueryHandler()->SetOnQuery(this, [this](TAdvConfigQueryHandler*, const std::string& key, bool& found,
                                                     std::string& text, bool& flag, int32_t& number) {
      // Outputs are reset first, so an unknown key answers not found, with empty text, false and
      // zero.
      found = false;
      text.clear();
      flag = false;
      number = 0;
      for (auto& p : prefs)
        if (SameText(p->Key, key)) {
          auto it = stored.find(p->Key);
          // The chosen text goes through a TConfigPreferenceValue, so flag and number are parsed
          // by the same rules as real preference values.
          TConfigPreferenceValue v;
          v.SetAsString(it != stored.end() ? it->second : p->DefaultValue.GetAsString());
          found = true;
          text = v.GetAsString();
          flag = v.GetAsBoolean();
          number = v.GetAsInteger();
        }
    });
  }
  // Detaches only this store's callback, so code running after the store is gone sees no handler.
  ~TMemoryStore() override { AdvConfigQueryHandler()->ClearOnQuery(this); }

  // Appends a preference of the given kind and key, and leaves setting its values to the caller.
  TConfigPreference* Add(uint8_t kind, const std::string& key) {
    prefs.push_back(std::make_unique<TConfigPreference>());
    prefs.back()->Kind = kind;
    prefs.back()->Key = key;
    return prefs.back().get();
  }
  TConfigPreference* RegisterStringKey(const std::string& key, const std::string& value,
                                       const std::string& def) override {
    TConfigPreference* p = Add(cpkString, key);
    p->CurrentValue.SetAsString(value);
    p->DefaultValue.SetAsString(def);
    return p;
  }
  TConfigPreference* RegisterBooleanKey(const std::string& key, bool value, bool def) override {
    TConfigPreference* p = Add(cpkBoolean, key);
    p->CurrentValue.SetAsBoolean(value);
    p->DefaultValue.SetAsBoolean(def);
    return p;
  }
  TConfigPreference* RegisterIntegerKey(const std::string& key, int32_t value, int32_t def) override {
    TConfigPreference* p = Add(cpkInteger, key);
    p->CurrentValue.SetAsInteger(value);
    p->DefaultValue.SetAsInteger(def);
    return p;
  }
};

TEST(TovaConnAdvConfig, RegistersTheExporterKeysWithTheirDefaults) {
  TMemoryStore store;
  // The count is 40 fixed keys plus one string key for each vendor address.
  ASSERT_EQ(store.prefs.size(), 40u + VendorAddressKeys().size());
  EXPECT_EQ(store.prefs.front()->Key, "WinSearchASP.Overrides.URL");
  EXPECT_EQ(store.prefs[13]->Key, "Oncontact.Debug.Logging");
  EXPECT_EQ(store.prefs[38]->Key, "Normalizer.Presets.SearchPath");
  EXPECT_EQ(store.prefs[39]->Key, "Web.Request.IdleTimeoutSeconds");
  int strings = 0, integers = 0;
  for (auto& p : store.prefs) {
    SCOPED_TRACE(p->Key);
    EXPECT_FALSE(p->MachineWide);
    EXPECT_TRUE(p->IsDefault());
    if (p->Kind == cpkInteger) {
      ++integers;
      // The single integer key must default to 120.
      EXPECT_EQ(p->DefaultValue.GetAsString(), "120");
    } else if (p->Kind == cpkString) {
      ++strings;
      bool vendor = false;
      // Vendor address keys carry their own defaults, which a later test checks, so only the other
      // string keys must default to empty.
      for (const TVendorAddressKey& address : VendorAddressKeys()) vendor = vendor || p->Key == address.Key;
      if (!vendor) {
        EXPECT_EQ(p->DefaultValue.GetAsString(), "");
      }
    } else {
      // Every remaining key is boolean, and only the two UseSSL keys default to on.
      const bool on = p->Key == "SmartSearch.UseSSL" || p->Key == "Bullhorn.UseSSL";
      EXPECT_EQ(p->DefaultValue.GetAsString(), on ? "1" : "0");
    }
  }
  EXPECT_EQ(strings, 9 + static_cast<int>(VendorAddressKeys().size()));
  EXPECT_EQ(integers, 1);
}

TEST(TovaConnAdvConfig, AccessorsWithoutAStore) {
  // This test depends on no TMemoryStore being alive, so every accessor here answers from its own
  // fallback.
  ASSERT_FALSE(AdvConfigQueryHandler()->HasOnQuery());
  EXPECT_TRUE(AdvSmartSearchUseSSL());
  EXPECT_TRUE(AdvBullhornUseSSL());
  EXPECT_FALSE(AdvACTDebugLogging());
  std::string text = "x", port = "y";
  AdvBullhornOverridesBaseURL(text);
  EXPECT_EQ(text, "");
  text = "x";
  // With no store, the proxy accessor reports false and clears both of its outputs.
  EXPECT_FALSE(AdvGmailDebugProxy(text, port));
  EXPECT_EQ(text, "");
  EXPECT_EQ(port, "");
  EXPECT_EQ(AdvWebIdleTimeoutSeconds(), 120);
}

TEST(TovaConnAdvConfig, AccessorsReadTheStore) {
  TMemoryStore store;
  EXPECT_TRUE(AdvSmartSearchUseSSL());
  EXPECT_FALSE(AdvSugarCRMDebugLogging());
  EXPECT_TRUE(AdvBullhornUseSSL());
  store.stored["Bullhorn.UseSSL"] = "0";
  EXPECT_FALSE(AdvBullhornUseSSL());
  store.stored["SmartSearch.UseSSL"] = "0";
  // TRUE and 2 read as on and yes reads as off, following the boolean rules of
  // TConfigPreferenceValue.
  store.stored["SugarCRM.Debug.Logging"] = "TRUE";
  store.stored["erecruit.Debug.Logging.Cumulative"] = "2";
  store.stored["REA.Debug.Logging"] = "yes";
  EXPECT_FALSE(AdvSmartSearchUseSSL());
  EXPECT_TRUE(AdvSugarCRMDebugLogging());
  EXPECT_TRUE(AdvErecruitDebugLoggingCumulative());
  EXPECT_FALSE(AdvREADebugLogging());

  std::string server, port;
  store.stored["Gmail.Debug.ProxyPort"] = "8080";
  // A port on its own is enough for the proxy to count as set, and the server output stays empty.
  EXPECT_TRUE(AdvGmailDebugProxy(server, port));
  EXPECT_EQ(server, "");
  EXPECT_EQ(port, "8080");

  std::string path = "stale";
  // An empty stored path counts as unset and still overwrites the caller's stale value.
  store.stored["Sendouts.Debug.LocalSaveXMLPath"] = "";
  EXPECT_FALSE(AdvSendoutsLocalSaveXMLPath(path));
  EXPECT_EQ(path, "");
  store.stored["Sendouts.Debug.LocalSaveXMLPath"] = "/tmp/out.xml";
  EXPECT_TRUE(AdvSendoutsLocalSaveXMLPath(path));
  EXPECT_EQ(path, "/tmp/out.xml");

  store.stored["Normalizer.Presets.SearchPath"] = "/a;/b";
  AdvNormalizerPresetsSearchPath(path);
  EXPECT_EQ(path, "/a;/b");

  // The idle time-out of web requests, in whole seconds; nothing usable gives the default.
  const struct {
    const char* stored;
    int32_t seconds;
  } idle[] = {{"120", 120}, {"1", 1}, {" 45 ", 45}, {"0", 120}, {"-5", 120}, {"soon", 120}, {"", 120}};
  for (const auto& c : idle) {
    store.stored["Web.Request.IdleTimeoutSeconds"] = c.stored;
    EXPECT_EQ(AdvWebIdleTimeoutSeconds(), c.seconds) << '"' << c.stored << '"';
  }
}

TEST(TovaConnAdvConfig, EveryVendorAddressIsARegisteredTextKeyWithItsDefault) {
  TMemoryStore store;
  for (const TVendorAddressKey& address : VendorAddressKeys()) {
    SCOPED_TRACE(address.Key);
    int found = 0;
    for (auto& p : store.prefs)
      if (SameText(p->Key, address.Key)) {
        ++found;
        EXPECT_EQ(p->Kind, cpkString);
        EXPECT_EQ(p->DefaultValue.GetAsString(), address.Default);
        EXPECT_TRUE(p->IsDefault());
      }
    EXPECT_EQ(found, 1);
  }
}

TEST(TovaConnAdvConfig, AVendorAddressIsTheTrimmedStoredTextAndEmptyIsNone) {
  TMemoryStore store;
  // Two extra keys are registered after construction, one with a non-empty default and one with an
  // empty default.
  store.RegisterStringKey("Example.Service.URL", "https://api.example.com/", "https://api.example.com/");
  store.RegisterStringKey("Unsure.Service.URL", "", "");
  const struct {
    const char* key;
    const char* stored;  // nullptr: nothing stored, the default answers
    bool set;
    std::string address;
  } cases[] = {
      {"Example.Service.URL", nullptr, true, "https://api.example.com/"},
      {"Example.Service.URL", " http://127.0.0.1:8080/rpc ", true, "http://127.0.0.1:8080/rpc"},
      {"Example.Service.URL", "", false, ""},
      {"Example.Service.URL", " \t", false, ""},
      {"Unsure.Service.URL", nullptr, false, ""},
      {"Unsure.Service.URL", "https://crm.example.net/api", true, "https://crm.example.net/api"},
      {"Unregistered.Service.URL", "https://x.example/", false, ""},
  };
  for (const auto& c : cases) {
    store.stored.clear();
    // stored is cleared before each case, so a nullptr entry falls back to the registered default.
    if (c.stored) store.stored[c.key] = c.stored;
    std::string address = "stale";
    // An unregistered key is never found by the store's callback, so it answers false even though
    // text is stored for it.
    EXPECT_EQ(AdvVendorAddress(c.key, address), c.set) << c.key << " " << (c.stored ? c.stored : "(none)");
    EXPECT_EQ(address, c.address) << c.key;
  }
}

TEST(TovaConnAdvConfig, PCRecruiterLogFolderOnlyWhenLoggingIsOn) {
  ostest::TempDir dir;
  ostest::ScopedEnv data("XDG_DATA_HOME", dir.path());
  TMemoryStore store;
  std::string folder = "stale";
  EXPECT_FALSE(AdvPCRecruiterASPDebugLogFolder(folder));
  EXPECT_EQ(folder, "");
  store.stored["PCRecruiterASP.Debug.Logging"] = "1";
  EXPECT_TRUE(AdvPCRecruiterASPDebugLogFolder(folder));
  EXPECT_EQ(folder, GetVendorAppDataPath() + "XELT_PCRecruiterASPDebugLog/");
  struct stat st;
  EXPECT_NE(stat(folder.c_str(), &st), 0);  // not created here
}

// The logon domain of a local account is the machine's name; a child with a UTS namespace of
// its own can take the maker's name or another one.
int InRenamedHost(const char* host, const std::function<int()>& body) {
  // Runs body in a child process. The value 77 means the namespace or the host name could not be
  // set, which lets the caller skip the test.
  return ostest::RunChild([&] {
    if (unshare(CLONE_NEWUTS) != 0 || sethostname(host, strlen(host)) != 0) return 77;
    return body();
  });
}

TEST(TovaConnAdvConfig, DiagnosticsNeedTheKeyAndTheMakersDomain) {
  std::string lower = LowerCase(MakerDomainName);
  // A host named with the lower-cased maker name must still count as being in the maker's domain.
  int rc = InRenamedHost(lower.c_str(), [] { return IsMakerDomainUser() ? 0 : 1; });
  if (rc == 77) GTEST_SKIP() << "no UTS namespace for a renamed host";
  EXPECT_EQ(rc, 0);
  // On another host, setting the key alone does not enable the report, because the domain check
  // must pass as well.
  EXPECT_EQ(InRenamedHost("elsewhere", [] {
    if (IsMakerDomainUser()) return 1;
    TMemoryStore store;
    if (AdvDiagnosticsInputReportEnabled()) return 2;  // key off
    store.stored["Velmora.Diagnostics.InputReport.Enabled"] = "1";
    if (AdvDiagnosticsInputReportEnabled()) return 3;  // other domain
    return 0;
  }), 0);
  // The expected answer comes from the cached domain check, whatever that cache holds in this
  // child.
  EXPECT_EQ(InRenamedHost(lower.c_str(), [] {
    TMemoryStore store;
    if (AdvDiagnosticsNormalizerTestEnabled()) return 1;
    store.stored["Velmora.Diagnostics.NormalizerTest.Enabled"] = "TRUE";
    // The answer kept from an earlier look-up in this process, or a fresh one.
    return AdvDiagnosticsNormalizerTestEnabled() == IsMakerDomainUserCached() ? 0 : 2;
  }), 0);
}

}  // namespace
