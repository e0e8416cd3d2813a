// The ITRIS settings, the login through the shared connection with its reuse, and the ITRIS log,
// against the recording stand-in of ITRIS's integration component.
#include "exporter/targets/recruiting/Tova_ITRIS.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "components/base/process/kvrLogWriter.h"
#include "exporter/targets/recruiting/tests/ITRISFake.h"
#include "testing/support/advsettings.h"
#include "testing/support/os_test_helpers.h"

namespace itris_test {

using Lines = std::vector<std::string>;

// SetUp and TearDown both drop the shared connection and the log, so a login or log writer made in
// one test never carries into the next. The fake registration member is built before SetUp runs
// and lives for the whole test.
class ITRISConnectionTest : public ::testing::Test {
protected:
  void SetUp() override {
    ForgetITRISConnection();
    ForgetITRISLog();
  }
  void TearDown() override {
    ForgetITRISConnection();
    ForgetITRISLog();
  }
  // Fills the shared connection with fixed server, database and user values; only the password
  // varies between tests.
  TITRISConnector* Connection(const std::string& Password = "pw") {
    TITRISConnector* c = GetITRISConnection();
    c->ServerName = "srv";
    c->Database = "db";
    c->UserName = "ann";
    c->Password = Password;
    return c;
  }
  itrisfake::TXeltRegistration fake;
};

// The first Login sends four field values and then Connect. A second Login with identical values
// sends nothing, because the connection is already open with them. A changed password makes a new
// Connect on the same component object, so the fake still counts one object.
TEST_F(ITRISConnectionTest, TheSameLoginTwiceLogsInOnce) {
  TITRISConnector* c = Connection();
  std::string error;
  ASSERT_TRUE(c->Login(error));
  EXPECT_EQ(fake.Take(), (Lines{"AddFieldValue SERVER_NAME=srv", "AddFieldValue DATABASE_NAME=db",
                                "AddFieldValue USER_NAME=ann", "AddFieldValue PASSWORD=pw", "Connect"}));
  EXPECT_TRUE(c->Connected);
  ASSERT_TRUE(c->Login(error));
  EXPECT_EQ(fake.Take(), Lines{});
  // Another password is another login.
  c->Password = "pw2";
  ASSERT_TRUE(c->Login(error));
  EXPECT_EQ(fake.Take().back(), "Connect");
  EXPECT_EQ(fake.State->Objects, 1);
}

// A refused Connect makes Login return false with the component's own text, which is read by
// GetErrorText as the last call. Connected stays false, so the next Login with unchanged values is
// tried again and clears the error.
TEST_F(ITRISConnectionTest, ARefusedLoginGivesTheComponentsReason) {
  fake.State->ConnectSucceeds = false;
  fake.State->ErrorText = "Bad user or password";
  TITRISConnector* c = Connection();
  std::string error;
  EXPECT_FALSE(c->Login(error));
  EXPECT_EQ(error, "Bad user or password");
  EXPECT_FALSE(c->Connected);
  EXPECT_EQ(fake.Take().back(), "GetErrorText");
  // Not connected, so the same values are tried again.
  fake.State->ConnectSucceeds = true;
  EXPECT_TRUE(c->Login(error));
  EXPECT_EQ(error, "");
}

// CloseConnection sends Disconnect only while logged in, so a close before any login and a second
// close after logging out both make no call.
TEST_F(ITRISConnectionTest, ClosingWithoutALoginMakesNoCall) {
  TITRISConnector* c = Connection();
  c->CloseConnection();
  EXPECT_EQ(fake.Take(), Lines{});
  std::string error;
  ASSERT_TRUE(c->Login(error));
  fake.Take();
  c->CloseConnection();
  c->CloseConnection();
  EXPECT_EQ(fake.Take(), Lines{"Disconnect"});
  EXPECT_FALSE(c->Connected);
}

// Forgetting the shared connection disconnects a live login before the object is freed.
TEST_F(ITRISConnectionTest, FreeingTheConnectionLogsOut) {
  std::string error;
  ASSERT_TRUE(Connection()->Login(error));
  fake.Take();
  ForgetITRISConnection();
  EXPECT_EQ(fake.Take(), Lines{"Disconnect"});
}

// A component call the fake is told to fail reaches the caller as an exception rather than as a
// return flag.
TEST_F(ITRISConnectionTest, AFailingCallRaises) {
  TITRISConnector* c = Connection();
  fake.State->FailOn = "Init";
  EXPECT_ANY_THROW(c->Init());
}

// Without a registered component, GetITRISConnection throws the not-installed message. That
// failure is not stored, so once the fake is registered the next call succeeds and creates exactly
// one object.
TEST(ITRISComponent, MissingComponentIsReportedAsNotInstalledAndTriedAgain) {
  ForgetITRISConnection();
  try {
    GetITRISConnection();
    FAIL() << "no error";
  } catch (const ETovaConnector& e) {
    EXPECT_EQ(e.Message, std::string(ITRISNotInstalledMessage));
    EXPECT_EQ(e.Message,
              "Cannot connect to the ITRIS database because the ITRIS Velmora Integration Link is not "
              "installed.\r\n\r\nPlease contact ITRIS support.");
  }
  itrisfake::TXeltRegistration fake;
  EXPECT_NE(GetITRISConnection(), nullptr);
  EXPECT_EQ(fake.State->Objects, 1);
  ForgetITRISConnection();
}

TEST(ITRISComponent, AnObjectWithoutIXeltIsNotInstalled) {
  ForgetITRISConnection();
  // This dispatch description carries only the default interface id and no members. An object
  // built on it is treated like a missing component.
  static const TDispInterface bare = {"_Xelt", IID_XeltDefault, nullptr, {}, &DispCast<IDispatch>};
  auto state = std::make_shared<itrisfake::TXeltState>();
  RegisterComClass(CLASS_CoXelt, [state] { return TInterfaceRef<IDispatch>(new itrisfake::TFakeXelt(state, bare)); });
  EXPECT_THROW(GetITRISConnection(), ETovaConnector);
  UnregisterComClass(CLASS_CoXelt);
}

// A password counts for IsComplete(false) only once Remember is set, while IsComplete(true)
// accepts it anyway. Assign from the export configuration into the plain one copies all four
// values and the remember flag.
TEST(ITRISSettings, CompleteOnlyWithTheRememberedPasswordUnlessForReuse) {
  auto config = TPersistentConfiguration::Create<TITRISExportConfiguration>();
  config->ServerName->Value = "srv";
  config->Database->Value = "db";
  config->U->Value = "ann";
  config->P->Password = "pw";
  EXPECT_FALSE(config->IsComplete(false));
  EXPECT_TRUE(config->IsComplete(true));
  config->P->Remember = true;
  EXPECT_TRUE(config->IsComplete(false));
  auto copy = TPersistentConfiguration::Create<TITRISConfiguration>();
  copy->Assign(config.get());
  EXPECT_EQ(copy->ServerName->Value, "srv");
  EXPECT_EQ(copy->Database->Value, "db");
  EXPECT_EQ(copy->U->Value, "ann");
  EXPECT_EQ(copy->P->Password, "pw");
  EXPECT_TRUE(copy->P->Remember);
}

TEST(ITRISLog, PasswordsAreMaskedInAnyLetterCase) {
  // A field named PASSWORD in any letter case is logged as one star per character, so "s3cr!"
  // becomes five stars. Other fields are logged as they are, and an empty password stays empty.
  const std::pair<const char*, const char*> cases[] = {
      {"PASSWORD", "*****"}, {"password", "*****"}, {"PassWord", "*****"}, {"USER_NAME", "s3cr!"}};
  for (const auto& [name, shown] : cases) EXPECT_EQ(ITRISLoggedValue(name, "s3cr!"), shown) << name;
  EXPECT_EQ(ITRISLoggedValue("PASSWORD", ""), "");
}

// With the debug setting on, the log goes under the redirected XDG_DATA_HOME. The login password
// "secret" appears as six stars and "abc" as three, never in clear. The log also records
// IsFieldSupported and Push results, and each line ends in CRLF.
TEST_F(ITRISConnectionTest, TheLogShowsTheCallsWithThePasswordMasked) {
  ForgetITRISConnection();
  ostest::TempDir home;
  ostest::ScopedEnv data("XDG_DATA_HOME", home.path());
  {
    testsupport::TAdvancedSettings settings(std::map<std::string, std::string>{{"ITRIS.Debug.Logging", "1"}});
    // The log is forgotten after the setting is in place, so the next use reads the setting afresh
    // and writes into the temporary folder.
    ForgetITRISLog();
    TITRISConnector* c = Connection("secret");
    std::string error, ref;
    ASSERT_TRUE(c->Login(error));
    c->AddFieldValue("password", "abc");
    c->IsFieldSupported("POSTAL_CODE");
    c->Push(ref);
    // Freeing the connection inside the scope makes Disconnect while logging is still on, so that
    // call is logged.
    ForgetITRISConnection();
  }
  // The writer is released before the file is read.
  ForgetITRISLog();
  const std::string log = ostest::ReadFile(home / "Velmora Technologies/XELT_ITRIS.log");
  EXPECT_NE(log.find(": API object created\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(": \tCalling AddFieldValue SERVER_NAME=srv\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Calling AddFieldValue PASSWORD=******\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Calling AddFieldValue password=***\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("secret"), std::string::npos) << log;
  EXPECT_EQ(log.find("abc"), std::string::npos) << log;
  EXPECT_NE(log.find("Calling Connect\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Succeeded.\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("IsFieldSupported \"POSTAL_CODE\":  TRUE\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Called Push.  Result=REF1\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Calling Disconnect\r\n"), std::string::npos) << log;
}

// With no advanced settings, logging is off. The log writer is muted, and no log file is created
// even though a login and a disconnect take place.
TEST_F(ITRISConnectionTest, WithLoggingOffNothingIsWritten) {
  ForgetITRISConnection();
  ostest::TempDir home;
  ostest::ScopedEnv data("XDG_DATA_HOME", home.path());
  testsupport::TAdvancedSettings off;
  ForgetITRISLog();
  EXPECT_TRUE(GetITRISLog()->IsMuted());
  std::string error;
  ASSERT_TRUE(Connection()->Login(error));
  ForgetITRISConnection();
  EXPECT_FALSE(std::filesystem::exists(home / "Velmora Technologies/XELT_ITRIS.log"));
}

}  // namespace itris_test
