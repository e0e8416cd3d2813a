/*
 * Checks ApplyProxySettings against the shared proxy settings, with a separate registry folder for
 * each case. Each case stores settings or not, may delete one stored value, applies them to a
 * proxy starting at empty host, port 3128 and no credentials, and compares all four fields.
 * Nothing changes unless the settings are stored, have every value, are switched on and name a
 * server that is not blank. Then the trimmed server and the credentials are copied, and the port
 * only when it is a positive number; otherwise 3128 stays.
 */
#include "exporter/targets/web/Tova_ProxyHelper.h"

#include <gtest/gtest.h>

#include <string>

#include "components/base/settings/zanGlobalProxySettings.h"
#include "platform/http.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"

namespace {

struct ProxyCase {
  const char* name;
  bool stored;  // false: no settings key at all
  bool enabled;
  std::string server, port, user, password;
  const char* missingValue;  // a value taken out of the stored key, or nullptr
  // What the request's proxy holds afterwards; it starts as {"", 3128, "", ""}.
  http::ProxySettings expected;
};

}  // namespace

TEST(ApplyProxySettings, TheOneRuleOfTheSharedProxy) {
  // Serves both as the starting proxy and as the expected result whenever nothing should be
  // applied.
  const http::ProxySettings untouched{"", 3128, "", ""};
  const ProxyCase cases[] = {
      {"no settings stored", false, false, "", "", "", "", nullptr, untouched},
      {"switch off, server filled in", true, false, "proxy.example", "8080", "ann", "pw", nullptr, untouched},
      {"all applied", true, true, "proxy.example", "8080", "ann", "pw", nullptr, {"proxy.example", 8080, "ann", "pw"}},
      {"port no number", true, true, "proxy.example", "abc", "ann", "pw", nullptr, {"proxy.example", 3128, "ann", "pw"}},
      {"port 0", true, true, "proxy.example", "0", "ann", "pw", nullptr, {"proxy.example", 3128, "ann", "pw"}},
      {"port empty", true, true, "proxy.example", "", "ann", "pw", nullptr, {"proxy.example", 3128, "ann", "pw"}},
      {"port negative", true, true, "proxy.example", "-8080", "ann", "pw", nullptr, {"proxy.example", 3128, "ann", "pw"}},
      {"no credentials", true, true, "proxy.example", "8080", "", "", nullptr, {"proxy.example", 8080, "", ""}},
      {"server empty", true, true, "", "8080", "ann", "pw", nullptr, untouched},
      {"server blank", true, true, "  ", "8080", "ann", "pw", nullptr, untouched},
      {"server trimmed", true, true, " proxy.example ", "8080", "ann", "pw", nullptr, {"proxy.example", 8080, "ann", "pw"}},
      {"a value missing", true, true, "proxy.example", "8080", "ann", "pw", "P", untouched},
  };
  for (const ProxyCase& c : cases) {
    SCOPED_TRACE(c.name);
    ostest::TempDir dir;
    // The registry is pointed at this case's own temporary folder, so a case starts with no stored
    // key and cannot see another case's settings.
    ostest::ScopedEnv registry("VELMORA_REGISTRY_DIR", dir.path());
    // The system proxy that the settings offer when none are stored is not ours to apply.
    ostest::ScopedEnv system("http_proxy", "http://system-proxy.example:3129");
    if (c.stored) {
      // The password comes before the user in SaveProxySettings' arguments.
      ASSERT_TRUE(SaveProxySettings(c.enabled, c.server, c.port, c.password, c.user));
      if (c.missingValue) {
        TRegistry reg;
        // Opens the saved key without creating it and deletes the value named by missingValue,
        // which leaves the settings incomplete.
        ASSERT_TRUE(reg.OpenKey(ProxySettingsKey, false));
        ASSERT_TRUE(reg.DeleteValue(c.missingValue));
      }
    }
    http::ProxySettings proxy = untouched;
    ApplyProxySettings(proxy);
    EXPECT_EQ(proxy.Host, c.expected.Host);
    EXPECT_EQ(proxy.Port, c.expected.Port);
    EXPECT_EQ(proxy.UserName, c.expected.UserName);
    EXPECT_EQ(proxy.Password, c.expected.Password);
  }
}
