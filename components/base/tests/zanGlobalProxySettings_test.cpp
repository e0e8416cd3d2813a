/*
 * Tests loading and saving proxy settings under one registry key: UseProxy, Server, Port and U as
 * strings, and the password P as a sealed binary blob. Load returns true only when every value is
 * present and the password opens; otherwise it still fills what it could read. With no stored key
 * it returns false but offers the system proxy taken from environment variables. The fixture
 * removes the key before each test and clears the proxy variables, so the host's own settings
 * cannot reach the results.
 */
#include "components/base/settings/zanGlobalProxySettings.h"

#include <fstream>

#include <gtest/gtest.h>

#include "components/base/codecs/StoredPassword.h"
#include "components/base/codecs/kvrSkipjackWrapper.h"
#include "platform/dataprotect.h"
#include "platform/registry.h"
#include "platform/stream.h"
#include "testing/support/os_test_helpers.h"

namespace {

class ProxySettings : public ::testing::Test {
protected:
  void SetUp() override {
    TRegistry reg;
    // The leading backslash addresses the key from the root, so each test starts with nothing
    // stored.
    reg.DeleteKey(std::string("\\") + ProxySettingsKey);
  }
  static TRegistry& Key(TRegistry& reg) {
    // EXPECT rather than ASSERT, because a helper returning a reference cannot use ASSERT; a
    // failed open is still recorded.
    EXPECT_TRUE(reg.OpenKey(ProxySettingsKey, true));
    return reg;
  }
  // No system proxy unless a test names one.
  ostest::ScopedEnv http{"http_proxy", nullptr};
  ostest::ScopedEnv https{"https_proxy", nullptr};
  ostest::ScopedEnv httpsUpper{"HTTPS_PROXY", nullptr};
};

// Collects Load's outputs, with defaults that show which ones it filled.
struct Loaded {
  bool result = false;
  bool enabled = false;
  std::string server, port, password, user;
};

Loaded Load() {
  Loaded l;
  l.result = LoadProxySettings(l.enabled, l.server, l.port, l.password, l.user);
  return l;
}

TEST_F(ProxySettings, WithoutStoredSettingsTheSystemProxyIsOffered) {
  Loaded none = Load();
  EXPECT_FALSE(none.result);
  EXPECT_FALSE(none.enabled);
  EXPECT_EQ(none.server, "");

  // Host and port are split out of the proxy URL and the path dropped; the result stays false
  // because nothing is stored.
  ostest::ScopedEnv a("http_proxy", "http://sys.example:8080/");
  ostest::ScopedEnv b("https_proxy", "http://sys.example:8080/");
  Loaded sys = Load();
  EXPECT_FALSE(sys.result);
  EXPECT_TRUE(sys.enabled);
  EXPECT_EQ(sys.server, "sys.example");
  EXPECT_EQ(sys.port, "8080");
  EXPECT_EQ(sys.user, "");
  EXPECT_EQ(sys.password, "");
}

TEST_F(ProxySettings, SavedSettingsLoadBack) {
  ASSERT_TRUE(SaveProxySettings(true, "proxy.example", "3128", "s\xE9" "cret", "jdoe"));
  Loaded l = Load();
  EXPECT_TRUE(l.result);
  EXPECT_TRUE(l.enabled);
  EXPECT_EQ(l.server, "proxy.example");
  EXPECT_EQ(l.port, "3128");
  EXPECT_EQ(l.password, "s\xE9" "cret");
  EXPECT_EQ(l.user, "jdoe");

  TRegistry reg(KEY_READ);
  ASSERT_TRUE(reg.OpenKeyReadOnly(ProxySettingsKey));
  // UseProxy is kept as the string "1", not an integer value.
  EXPECT_EQ(reg.GetDataType("UseProxy"), rdString);
  EXPECT_EQ(reg.ReadString("UseProxy"), "1");
  EXPECT_EQ(reg.GetDataType("P"), rdBinary);
  // The password is never stored in the clear.
  EXPECT_EQ(reg.ReadBinaryData("P").find("cret"), std::string::npos);
}

TEST_F(ProxySettings, DisabledSettingsStoreZeroAndTheEmptyPasswordBlob) {
  ASSERT_TRUE(SaveProxySettings(false, "", "", "", ""));
  TRegistry reg(KEY_READ);
  ASSERT_TRUE(reg.OpenKeyReadOnly(ProxySettingsKey));
  EXPECT_EQ(reg.ReadString("UseProxy"), "0");
  EXPECT_EQ(reg.ReadString("Server"), "");
  EXPECT_EQ(reg.ReadString("Port"), "");
  EXPECT_EQ(reg.ReadString("U"), "");
  // The empty password sealed under the user's key: the prefix, a nonce and a tag.
  const std::string blank = reg.ReadBinaryData("P");
  EXPECT_EQ(blank.rfind(StoredPasswordPrefix, 0), 0u);
  EXPECT_EQ(blank.size(), StoredPasswordPrefix.size() + dataprotect::NonceBytes + dataprotect::TagBytes);
  Loaded l = Load();
  EXPECT_TRUE(l.result);
  EXPECT_FALSE(l.enabled);
  EXPECT_EQ(l.password, "");
}

TEST_F(ProxySettings, APasswordStoredUnderTheOldKeyIsReadAndSealedOnTheNextSave) {
  ASSERT_TRUE(SaveProxySettings(true, "p", "1", "", "u"));
  TStringStream old;
  // Writes the password in the older encrypted form over P; loading must still read it, and the
  // next save must reseal it.
  EncryptStoredString("s3cret", old);
  {
    TRegistry reg;
    Key(reg).WriteBinaryData("P", old.DataString());
  }
  Loaded l = Load();
  EXPECT_TRUE(l.result);
  EXPECT_EQ(l.password, "s3cret");
  ASSERT_TRUE(SaveProxySettings(l.enabled, l.server, l.port, l.password, l.user));
  TRegistry reg(KEY_READ);
  ASSERT_TRUE(reg.OpenKeyReadOnly(ProxySettingsKey));
  EXPECT_TRUE(IsSealedPassword(reg.ReadBinaryData("P")));
  EXPECT_EQ(Load().password, "s3cret");
}

TEST_F(ProxySettings, PortIsStoredAsTyped) {
  ASSERT_TRUE(SaveProxySettings(true, "p", "abc", "", ""));
  EXPECT_EQ(Load().port, "abc");
  // Only a whole number converts: a leading blank is allowed, while trailing text or no digits
  // gives 0.
  struct Case { const char* text; int number; } cases[] = {{"abc", 0}, {"", 0}, {"8080", 8080}, {" 81", 81}, {"81x", 0}};
  for (const auto& c : cases) EXPECT_EQ(ProxyPortNumber(c.text), c.number) << c.text;
}

TEST_F(ProxySettings, UseProxyIsAWholeNumberAboveZero) {
  // Enabled only when UseProxy reads as an integer above zero; text such as "TRUE" counts as off.
  struct Case { const char* value; bool enabled; } cases[] = {
      {"1", true}, {"2", true}, {"0", false}, {"-1", false}, {"", false}, {"TRUE", false}, {"yes", false}};
  for (const auto& c : cases) {
    ASSERT_TRUE(SaveProxySettings(false, "p", "1", "", ""));
    TRegistry reg;
    Key(reg).WriteString("UseProxy", c.value);
    EXPECT_EQ(Load().enabled, c.enabled) << c.value;
  }
}

TEST_F(ProxySettings, MissingValuesLoadWhatIsThereAndReturnFalse) {
  {
    TRegistry reg;
    Key(reg).WriteString("UseProxy", "1");
    reg.WriteString("Server", "only.example");
  }
  Loaded l = Load();
  EXPECT_FALSE(l.result);
  EXPECT_TRUE(l.enabled);
  EXPECT_EQ(l.server, "only.example");
  EXPECT_EQ(l.port, "");
  EXPECT_EQ(l.user, "");
  EXPECT_EQ(l.password, "");
}

TEST_F(ProxySettings, ADamagedPasswordLoadsEmpty) {
  ASSERT_TRUE(SaveProxySettings(true, "p", "1", "pw", "u"));
  // Empty, too short, random bytes, and the right prefix followed by junk: each loads an empty
  // password with false, while the other values still load.
  for (const std::string& damaged : {std::string(), std::string("xyz"), std::string(16, '\xFF'),
                                     std::string(StoredPasswordPrefix) + std::string(40, 'x')}) {
    TRegistry reg;
    Key(reg).WriteBinaryData("P", damaged);
    Loaded l = Load();
    EXPECT_FALSE(l.result);
    EXPECT_EQ(l.password, "");
    EXPECT_EQ(l.server, "p");
    EXPECT_EQ(l.user, "u");
  }
}

TEST_F(ProxySettings, AValueOfAnotherTypeRaises) {
  ASSERT_TRUE(SaveProxySettings(true, "p", "1", "", ""));
  TRegistry reg;
  // Stored as an integer where a string is expected, so reading raises ERegistryException instead
  // of returning false.
  Key(reg).WriteInteger("UseProxy", 1);
  bool e = false;
  std::string s;
  EXPECT_THROW(LoadProxySettings(e, s, s, s, s), ERegistryException);
}

TEST_F(ProxySettings, SavingToAnUnwritableRegistryFails) {
  // A path below a plain file: no hive can be made there, whoever runs the test.
  ostest::TempDir dir;
  std::ofstream(dir / "file") << "x";
  // Points the registry directory beneath a plain file, where no hive can be created.
  ostest::ScopedEnv registry("VELMORA_REGISTRY_DIR", dir / "file/registry");
  EXPECT_FALSE(SaveProxySettings(true, "p", "1", "pw", "u"));
  TProxySettings settings;
  // The object's Save and Load report the same failure.
  EXPECT_FALSE(settings.Save());
  EXPECT_FALSE(settings.Load());
}

TEST_F(ProxySettings, ObjectLoadsSavesAndAssigns) {
  TProxySettings a;
  a.Enabled = true;
  a.Server = "proxy.example";
  a.Port = "8080";
  a.UserName = "jdoe";
  a.Password = "pw";
  ASSERT_TRUE(a.Save());
  TProxySettings b;
  EXPECT_TRUE(b.Load());
  EXPECT_TRUE(b.Enabled);
  EXPECT_EQ(b.Server, "proxy.example");
  EXPECT_EQ(b.Port, "8080");
  EXPECT_EQ(b.UserName, "jdoe");
  EXPECT_EQ(b.Password, "pw");

  TProxySettings c;
  c.Assign(&b);
  EXPECT_TRUE(c.Enabled);
  EXPECT_EQ(c.Server, "proxy.example");
  EXPECT_EQ(c.Port, "8080");
  EXPECT_EQ(c.UserName, "jdoe");
  EXPECT_EQ(c.Password, "pw");
  TStringList other;
  // Assign copies all five fields from another TProxySettings; a source of any other class raises
  // EConvertError.
  EXPECT_THROW(c.Assign(&other), EConvertError);
}

}  // namespace
