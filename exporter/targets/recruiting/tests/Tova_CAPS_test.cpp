// The CAPS settings, the probe of the data pump with its user list, and the connector's field
// names, against the stand-in data pump.
#include "exporter/targets/recruiting/Tova_CAPS.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "exporter/targets/recruiting/tests/CAPSFake.h"

namespace caps_test {

using Lines = std::vector<std::string>;

// ParseUserList trims each comma-separated piece, drops empty pieces, and strips a leading star.
// The first starred name becomes the default, so "*bob" wins over the later "*dave". A new parse
// replaces both the list and the default instead of adding to them.
TEST(CAPSUserList, NamesTrimmedEmptyPiecesSkippedFirstStarredIsTheDefault) {
  TCAPSPreQuery query;
  query.ParseUserList("ann, *bob ,carl,,*dave");
  EXPECT_EQ(query.Users, (Lines{"ann", "bob", "carl", "dave"}));
  EXPECT_EQ(query.DefaultUser, "bob");
  // " * " trims to a bare star, which leaves no name, so it is skipped and no default is set.
  query.ParseUserList(" * , x ");
  EXPECT_EQ(query.Users, Lines{"x"});
  EXPECT_EQ(query.DefaultUser, "");
  query.ParseUserList("");
  EXPECT_TRUE(query.Users.empty());
}

// The fake pump reports build 998 unless a test changes it. At that build the probe asks for the
// build number first and the user list second.
TEST(CAPSProbe, BuildsFrom998AreAskedForUsers) {
  capsfake::TDataPumpRegistration pump;
  pump.State->UserList = "ann,*bob";
  const TCAPSPreQuery& query = GetCAPSPreQuery();
  EXPECT_TRUE(query.Installed);
  EXPECT_EQ(query.BuildNumber, 998);
  EXPECT_TRUE(query.UsersAvailable);
  EXPECT_EQ(query.DefaultUser, "bob");
  EXPECT_EQ(pump.Take(), (Lines{"GetCapsBuildNumber", "GetCapsUserList"}));
  // Once per process.
  GetCAPSPreQuery();
  // The repeated GetCAPSPreQuery reuses the stored probe result, so the fake's object count stays
  // at one.
  EXPECT_EQ(pump.State->Objects, 1);
}

// At build 997 the probe stops after the build number, even though the fake has a user list to
// give.
TEST(CAPSProbe, Build997IsNotAskedForUsers) {
  capsfake::TDataPumpRegistration pump;
  pump.State->BuildNumber = 997;
  pump.State->UserList = "ann";
  const TCAPSPreQuery& query = GetCAPSPreQuery();
  EXPECT_TRUE(query.Installed);
  EXPECT_FALSE(query.UsersAvailable);
  EXPECT_EQ(pump.Take(), Lines{"GetCapsBuildNumber"});
}

// A failing user-list call raises nothing and still counts the pump as installed, only without
// users. Once the registration is gone and the stored result is forgotten, a fresh probe finds
// nothing installed.
TEST(CAPSProbe, AFailingProbeIsQuiet) {
  {
    capsfake::TDataPumpRegistration pump;
    pump.State->FailOn = "GetCapsUserList";
    const TCAPSPreQuery& query = GetCAPSPreQuery();
    EXPECT_TRUE(query.Installed);
    EXPECT_FALSE(query.UsersAvailable);
  }
  ForgetCAPSPreQuery();
  EXPECT_FALSE(GetCAPSPreQuery().Installed);
  // Forgetting again leaves no stored "not installed" result behind for later tests.
  ForgetCAPSPreQuery();
}

// When users are available, IsComplete(false) needs a user id the pump still lists, compared
// without letter case, so "BOB" matches "bob". IsComplete(true) accepts a missing user. A
// non-blank search code must also be remembered, but an all-blank one counts as no code.
TEST(CAPSSettings, Completeness) {
  capsfake::TDataPumpRegistration pump;
  pump.State->UserList = "ann,*bob";
  auto config = TPersistentConfiguration::Create<TCAPSConfiguration>();
  EXPECT_TRUE(config->IsComplete(true));
  EXPECT_FALSE(config->IsComplete(false)) << "no user";
  config->UserID->Value = "BOB";
  EXPECT_TRUE(config->IsComplete(false));
  config->UserID->Value = "zed";
  EXPECT_FALSE(config->IsComplete(false)) << "a user CAPS no longer lists";
  config->UserID->Value = "ann";
  config->SearchCode->Text = "FAIR";
  EXPECT_FALSE(config->IsComplete(false)) << "an unremembered search code";
  EXPECT_TRUE(config->IsComplete(true));
  config->SearchCode->Remember = true;
  EXPECT_TRUE(config->IsComplete(false));
  config->SearchCode->Text = "  ";
  config->SearchCode->Remember = false;
  EXPECT_TRUE(config->IsComplete(false));
  // Assign copies the search text as it stands, blanks included, along with the user id.
  auto copy = TPersistentConfiguration::Create<TCAPSConfiguration>();
  copy->Assign(config.get());
  EXPECT_EQ(copy->SearchCode->Text, "  ");
  EXPECT_EQ(copy->UserID->Value, "ann");
}

// At build 997 no user list is read, so a missing user id does not make the settings incomplete.
TEST(CAPSSettings, WithoutUsersOnlyTheSearchCodeCounts) {
  capsfake::TDataPumpRegistration pump;
  pump.State->BuildNumber = 997;
  auto config = TPersistentConfiguration::Create<TCAPSConfiguration>();
  EXPECT_TRUE(config->IsComplete(false));
}

// With no stored probe and no pump registered, Connect raises the not-installed message before
// making any pump call.
TEST(CAPSConnector, NotInstalled) {
  ForgetCAPSPreQuery();
  TCAPSDataPumpConnector connector;
  try {
    connector.Connect();
    FAIL() << "no error";
  } catch (const ETovaConnector& e) {
    EXPECT_EQ(e.Message, "The correct version of CAPS is not installed on your system");
  }
}

TEST(CAPSConnector, PhoneTypeTexts) {
  // Codes 0 to 6 each have their own text, and an unknown code such as 9 falls back to "Main".
  const std::pair<int, const char*> cases[] = {{0, "Main"}, {1, "Fax"},        {2, "Mobile"}, {3, "Work"},
                                               {4, "Pager"}, {5, "Voice Mail"}, {6, "Home"},  {9, "Main"}};
  for (const auto& [kind, text] : cases) EXPECT_STREQ(CAPSPhoneTypeText(kind), text) << kind;
}

// SetFullName splits the full name and sends each part as a separate AddField call. The prefix
// comes first, and the test checks only that it starts with "Dr".
TEST(CAPSConnector, FullNameIsSentAsItsParts) {
  capsfake::TDataPumpRegistration pump;
  TCAPSDataPumpConnector connector;
  connector.Connect();
  connector.SetFullName("Dr. Ann B. Lee Jr.");
  const Lines calls = pump.Take();
  EXPECT_EQ(calls.front().rfind("AddField(Name Prefix, Dr", 0), 0u) << calls.front();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "AddField(Name FirstName, Ann)"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "AddField(Name LastName, Lee)"), calls.end());
  connector.Disconnect();
}

// ApplySettings throws for any configuration that is not the CAPS settings type.
TEST(CAPSConnector, OtherSettingsAreRefused) {
  auto other = TPersistentConfiguration::Create<TSimplePathConfiguration>();
  TCAPSDataPumpConnector connector;
  EXPECT_ANY_THROW(connector.ApplySettings(other.get()));
}

}  // namespace caps_test
