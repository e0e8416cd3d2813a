/*
 * Tests bus class registration. Registering writes ProgID and CLSID keys under the classes root,
 * which the lookups then follow. Unregistering keeps a ProgID that a later registration took over.
 * Activation service files are written under the data home and removed again. The fixture sets the
 * registry and data-home variables to paths inside a temporary directory.
 */
#include "platform/dbus/BusRegistration.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/automation/guid.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"

namespace {

// Three fixed IDs used only as distinct keys; the tests never read their text.
constexpr TGUID CLSID_One = GUIDFromText("{6B0C1F5E-2F4B-4C8A-9E61-0D6C7A1B2C01}");
constexpr TGUID CLSID_Two = GUIDFromText("{6B0C1F5E-2F4B-4C8A-9E61-0D6C7A1B2C02}");
constexpr TGUID LIBID_Test = GUIDFromText("{6B0C1F5E-2F4B-4C8A-9E61-0D6C7A1B2C0F}");

class BusRegistrationTest : public ::testing::Test {
 protected:
  ostest::TempDir dir;
  // Declared after dir on purpose: members are built in declaration order, so dir.path() already
  // exists here.
  ostest::ScopedEnv registryDir{"VELMORA_REGISTRY_DIR", dir.path()};
  ostest::ScopedEnv dataHome{"XDG_DATA_HOME", dir.path() + "/data"};

  // The description is the ProgID plus " Object", e.g. "Test.One" gives "Test.One Object", which
  // the first test reads back as the ProgID key's default value.
  static TBusClassEntry Entry(const std::string& ProgID, const TGUID& CLSID) {
    return {ProgID, CLSID, ProgID + " Object", "com.velmora.Test", "/opt/test/server", LIBID_Test};
  }
  static std::string Default(const std::string& Key) {
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    if (!reg.OpenKeyReadOnly(Key)) return "<none>";
    return reg.ReadString("");
  }
};

// Also checks that ProgID lookup ignores case, that a subkey path is not taken for a ProgID, and
// that an empty ProgID is refused.
TEST_F(BusRegistrationTest, ClassEntriesLeadFromProgIDToClassToBusName) {
  ASSERT_TRUE(RegisterBusClass(Entry("Test.One", CLSID_One)));
  const std::string clsid = GUIDToString(CLSID_One);
  EXPECT_EQ(Default("Test.One"), "Test.One Object");
  EXPECT_EQ(Default("Test.One\\CLSID"), clsid);
  EXPECT_EQ(Default("CLSID\\" + clsid + "\\ProgID"), "Test.One");
  EXPECT_EQ(Default("CLSID\\" + clsid + "\\LocalServer32"), "/opt/test/server");
  EXPECT_EQ(Default("CLSID\\" + clsid + "\\TypeLib"), GUIDToString(LIBID_Test));

  TGUID found{};
  EXPECT_TRUE(CLSIDFromProgID("test.ONE", found));
  EXPECT_EQ(found, CLSID_One);
  std::string bus;
  EXPECT_TRUE(FindBusClass(CLSID_One, bus));
  EXPECT_EQ(bus, "com.velmora.Test");
  EXPECT_FALSE(FindBusClass(CLSID_Two, bus));
  EXPECT_FALSE(CLSIDFromProgID("Test.Two", found));
  EXPECT_FALSE(CLSIDFromProgID("Test.One\\CLSID", found));
  EXPECT_FALSE(RegisterBusClass(Entry("", CLSID_Two)));
}

// The second registration points the shared ProgID at CLSID_Two, so removing CLSID_One leaves the
// ProgID resolving to CLSID_Two.
TEST_F(BusRegistrationTest, UnregisteringKeepsAProgIDThatAnotherClassTookOver) {
  ASSERT_TRUE(RegisterBusClass(Entry("Test.Shared", CLSID_One)));
  ASSERT_TRUE(RegisterBusClass(Entry("Test.Shared", CLSID_Two)));
  EXPECT_TRUE(UnregisterBusClass("Test.Shared", CLSID_One));
  TGUID found{};
  EXPECT_TRUE(CLSIDFromProgID("Test.Shared", found));
  EXPECT_EQ(found, CLSID_Two);
  std::string bus;
  EXPECT_FALSE(FindBusClass(CLSID_One, bus));
  EXPECT_TRUE(UnregisterBusClass("Test.Shared", CLSID_Two));
  EXPECT_FALSE(CLSIDFromProgID("Test.Shared", found));
  EXPECT_EQ(Default("Test.Shared"), "<none>");
}

// A relative server path is refused, and a path containing a space is quoted on the Exec line.
TEST_F(BusRegistrationTest, ActivationFileNamesTheProgramAndGoesAway) {
  const std::string file = dir.path() + "/data/dbus-1/services/com.velmora.Test.service";
  EXPECT_EQ(BusServiceFilePath("com.velmora.Test"), file);
  EXPECT_FALSE(WriteBusServiceFile("com.velmora.Test", "relative/server", "-automation"));
  ASSERT_TRUE(WriteBusServiceFile("com.velmora.Test", "/opt/my tools/server", "-automation"));
  EXPECT_EQ(ostest::ReadFile(file),
            "[D-BUS Service]\nName=com.velmora.Test\nExec=\"/opt/my tools/server\" -automation\n");
  EXPECT_TRUE(RemoveBusServiceFile("com.velmora.Test"));
  EXPECT_NE(access(file.c_str(), F_OK), 0);
}

}  // namespace
