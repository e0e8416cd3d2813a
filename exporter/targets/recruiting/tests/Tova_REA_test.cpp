// The REA settings, the login connection with its versions, role, user, teams and zip data,
// the process cache of logins, and the export session's tables and duplicate look-ups: the
// statements through the recording provider, everything else on the PostgreSQL stand-in.

#include "exporter/targets/recruiting/Tova_REA.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "components/base/codecs/zanEncoding.h"
#include "components/base/process/kvrLogWriter.h"
#include "components/contacts/kvrContact.h"
#include "exporter/targets/recruiting/READataModule.h"
#include "exporter/targets/recruiting/tests/REAStandIn.h"
#include "platform/ado/ado.h"
#include "platform/ado/dataset.h"
#include "platform/ado/fakeprovider.h"
#include "platform/registry.h"
#include "testing/support/advsettings.h"
#include "testing/support/os_test_helpers.h"

namespace {

// Runs the body and returns "class name: message" for a library Exception, "std: " plus what() for
// a standard exception, and "" when nothing is thrown. Tests can then compare outcomes as plain
// strings.
template <class F>
std::string REARaised(F&& Body) {
  try {
    Body();
  } catch (const Exception& e) {
    return std::string(e.ClassName()) + ": " + e.Message;
  } catch (const std::exception& e) {
    return std::string("std: ") + e.what();
  }
  return "";
}

// Drops a login from the process cache, so a test starts from a fresh connection.
void REAForget(const TREAConnectionSettings& Settings) {
  // Replacing the entry with null under the cache lock removes only this login's key; other logins
  // stay cached.
  TConnectionCacheLock lock;
  lock->Replace(Settings.GetCacheKey(), nullptr);
}

constexpr const char* kREAUserKey = "{11111111-1111-1111-1111-111111111111}";
constexpr const char* kREAOtherKey = "{22222222-2222-2222-2222-222222222222}";
constexpr const char* kREAThirdKey = "{33333333-3333-3333-3333-333333333333}";

}  // namespace

// ---- settings and small rules -----------------------------------------------------------------

TEST(REASettings, PropertiesAssignAndCompleteness) {
  // A fresh configuration is incomplete for IsComplete(false) but complete for IsComplete(true).
  // After Assign copies server, user, password with its remember flag, and team, it becomes
  // complete.
  auto a = TPersistentConfiguration::Create<TREAExportConfiguration>();
  auto b = TPersistentConfiguration::Create<TREAExportConfiguration>();
  a->ServerName->Value = "srv\\REA";
  a->U->Value = "sa";
  a->P->Password = "pw";
  a->P->Remember = true;
  a->TeamID->Value = kREAOtherKey;
  EXPECT_FALSE(b->IsComplete(false));
  EXPECT_TRUE(b->IsComplete(true));
  b->Assign(a.get());
  EXPECT_EQ(b->ServerName->Value, "srv\\REA");
  EXPECT_EQ(b->U->Value, "sa");
  EXPECT_EQ(b->P->Password, "pw");
  EXPECT_TRUE(b->P->Remember);
  EXPECT_EQ(b->TeamID->Value, kREAOtherKey);
  EXPECT_TRUE(b->IsComplete(false));
}

// Validate trims before checking, so whitespace-only values fail like empty ones. The server is
// checked before the user.
TEST(REASettings, ValidateAndCacheKey) {
  TREAConnectionSettings s;
  EXPECT_EQ(REARaised([&] { s.Validate(); }), "ETovaConnector: Server name can not be blank.");
  s.Server = "  ";
  s.UserName = "u";
  EXPECT_EQ(REARaised([&] { s.Validate(); }), "ETovaConnector: Server name can not be blank.");
  s.Server = "srv";
  s.UserName = " ";
  EXPECT_EQ(REARaised([&] { s.Validate(); }), "ETovaConnector: Username can not be blank.");
  // A "|" in one part does not make two logins meet.
  TREAConnectionSettings x, y;
  // Joined with "|", both logins would read "a|b|c", yet their cache keys differ.
  x.Server = "a|b";
  x.UserName = "c";
  y.Server = "a";
  y.UserName = "b|c";
  EXPECT_NE(x.GetCacheKey(), y.GetCacheKey());
  // SetSettings validates first, and on failure it leaves the connection string empty.
  TREAUserConnection connection;
  s.UserName = "";
  EXPECT_EQ(REARaised([&] { connection.SetSettings(s); }), "ETovaConnector: Username can not be blank.");
  EXPECT_EQ(connection.Connection().ConnectionString(), "");
}

// A user value of 4 sets PermissionBit2 and 2 sets PermissionBit1. Group values 0, 2 and 0x400
// allow adding, while 1 does not unless the user is the owner. UpdateTeamCanAdd lets the user's
// bit override a refusing group; with user value 0, the group decides.
TEST(REASettings, Permissions) {
  EXPECT_TRUE(TUserPermissions(4).PermissionBit2);
  EXPECT_FALSE(TUserPermissions(4).PermissionBit1);
  EXPECT_TRUE(TUserPermissions(2).PermissionBit1);
  EXPECT_TRUE(TGroupPermissions(0, false).CanAddContacts);   // 0 is the full set
  EXPECT_FALSE(TGroupPermissions(1, false).CanAddContacts);  // no add right
  EXPECT_TRUE(TGroupPermissions(1, true).CanAddContacts);    // the owner holds every right
  EXPECT_TRUE(TGroupPermissions(2, false).CanAddContacts);   // bit value 2 grants the full set
  EXPECT_TRUE(TGroupPermissions(0x400, false).CanAddContacts);
  TREAUserTeamConnection team;
  UpdateTeamCanAdd(team, TUserPermissions(4), TGroupPermissions(1, false));
  EXPECT_TRUE(team.CanAddContacts);
  UpdateTeamCanAdd(team, TUserPermissions(0), TGroupPermissions(1, false));
  EXPECT_FALSE(team.CanAddContacts);
  EXPECT_EQ(REARaised([&] { CheckCanAddContacts(team); }),
            "ETovaConnector: You are not allowed to add contacts to this team.");
}

// Zip normalisation depends on the country key. US gives "12345" for "12345-6789" and keeps "123"
// whole. CA uppercases, drops spaces and dashes, and keeps six characters. GB stays as given.
TEST(REASettings, TextRules) {
  struct Case {
    const char* Key;
    const char* Zip;
    const char* Normal;
  } cases[] = {{"US", "12345-6789", "12345"}, {"CA", " k1a 0b1", "K1A0B1"}, {"CA", "k1a-0b1x9", "K1A0B1"},
               {"GB", "SW1A 1AA", "SW1A 1AA"}, {"US", "123", "123"}};
  for (const Case& c : cases) EXPECT_EQ(NormalizeZipForLookup(c.Key, c.Zip), c.Normal) << c.Zip;
  // AlphaNumericOnly keeps only ASCII letters and digits, so "é" is dropped. MakeHashKey
  // lowercases that result.
  EXPECT_EQ(AlphaNumericOnly("  Ab-9 é!  "), "Ab9");
  EXPECT_EQ(MakeHashKey("Acme, Inc."), "acmeinc");
  EXPECT_EQ(MakeHashKey("&&& ..."), "");
  TixoParserName name;
  EXPECT_EQ(MakePersonHashKey(name), "");
  name.First = "John";
  name.Last = "Smith";
  // The person key joins three forms, each followed by "/": the full name with prefix and suffix,
  // first then last, and last then first. An empty name gives "".
  EXPECT_EQ(MakePersonHashKey(name), "johnsmith/johnsmith/smithjohn/");
  name.Pre = "Dr.";
  name.Post = "PhD";
  EXPECT_EQ(MakePersonHashKey(name), "drjohnsmithphd/johnsmith/smithjohn/");
  const std::string guid = NewGuidString();
  // A braced key of 38 characters, different on each call.
  EXPECT_EQ(guid.size(), 38u);
  EXPECT_EQ(guid.front(), '{');
  EXPECT_NE(guid, NewGuidString());
}

// A team with an empty GroupKey matches only the empty key. Matching ignores letter case, braces
// and dashes, so the bare 32 lowercase hex digits find the braced key, while one differing digit
// does not.
TEST(REASettings, TeamsMatchTheirKeys) {
  TREAUserTeamConnection everyone, sales;
  sales.GroupKey = "{ABCDEF01-2345-6789-ABCD-EF0123456789}";
  EXPECT_TRUE(TeamMatchesKey(everyone, ""));
  EXPECT_FALSE(TeamMatchesKey(sales, ""));
  EXPECT_TRUE(TeamMatchesKey(sales, "abcdef0123456789abcdef0123456789"));
  EXPECT_FALSE(TeamMatchesKey(everyone, sales.GroupKey));
  EXPECT_FALSE(TeamMatchesKey(sales, "{ABCDEF01-2345-6789-ABCD-EF0123456788}"));
}

// Without the registry key, reading returns false and clears the server and password. With it,
// only the server is taken; the user stays empty and the stored Password value is never copied.
TEST(REASettings, ClientSettingsNeverGiveThePassword) {
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  reg.DeleteKey("\\Software\\REA\\REA9\\Connection");
  TREAConnectionSettings s;
  s.Server = "x";
  s.Password = "kept?";
  EXPECT_FALSE(ReadREAClientSettings(s));
  EXPECT_EQ(s.Server, "");
  EXPECT_EQ(s.Password, "");
  ASSERT_TRUE(reg.OpenKey("\\Software\\REA\\REA9\\Connection", true));
  reg.WriteString("Server", "SQL1\\REA");
  reg.WriteString("Password", "secret");
  reg.CloseKey();
  EXPECT_TRUE(ReadREAClientSettings(s));
  EXPECT_EQ(s.Server, "SQL1\\REA");
  EXPECT_EQ(s.UserName, "");
  EXPECT_EQ(s.Password, "");
  reg.DeleteKey("\\Software\\REA\\REA9\\Connection");
}

// ---- the statements, through the recording provider -------------------------------------------

TEST(REAStatements, ConnectionStringAndParameters) {
  // The fake provider registered under the SQLOLEDB.1 name picks its reply by statement text. It
  // gives the database version and maintenance bytes, one active user, one zip country, and no
  // rows for any other SELECT.
  auto fake = std::make_shared<ado::TFakeProvider>();
  ado::TFakeProviderRegistration registration("SQLOLEDB.1", fake);
  fake->ReplyWhen(
      [](const ado::TFakeStatement& s) { return s.Text.find("FROM database_info") != std::string::npos; },
      ado::TFakeReply::Rows({{"database_version", ado::adInteger}, {"maintenance_level", ado::adVarBinary, 8}},
                            {{Variant(131105), Variant::Bytes(std::string("\x01\x02\xfe", 3))}}));
  fake->ReplyWhen([](const ado::TFakeStatement& s) { return s.Text.find("FROM user_info WHERE") != std::string::npos; },
                  ado::TFakeReply::Rows({{"user_key", ado::adVarChar, 38},
                                         {"active", ado::adBoolean},
                                         {"user_permissions", ado::adInteger},
                                         {"group_permissions", ado::adInteger}},
                                        {{Variant(std::string(kREAUserKey)), Variant(true), Variant(0), Variant(0)}}));
  fake->ReplyWhen([](const ado::TFakeStatement& s) { return s.Text.find("FROM zip_info") != std::string::npos; },
                  ado::TFakeReply::Rows({{"country_key", ado::adChar, 2}}, {{Variant(std::string("US"))}}));
  // Every other query answers no rows.
  fake->ReplyWhen([](const ado::TFakeStatement& s) { return s.Text.rfind("SELECT", 0) == 0; },
                  ado::TFakeReply::Rows({{"none", ado::adInteger}}, {}));
  TREAConnectionSettings s;
  // Server and password hold ";" and quotes. The connection string wraps such values in double
  // quotes and doubles an embedded double quote, while a plain value such as "sa" stays bare.
  s.Server = "host;x";
  s.UserName = "sa";
  s.Password = "p;w\"'d";
  TREAUserConnection connection;
  connection.SetSettings(s);
  EXPECT_EQ(connection.Connection().ConnectionString(),
            "Provider=SQLOLEDB.1;Data Source=\"host;x\";User ID=sa;Password=\"p;w\"\"'d\";Initial Catalog=REA9;"
            "Persist Security Info=True");
  // Initialize runs seven statements. The role password is the base64 of the maintenance bytes and
  // goes as a parameter of sp_setAppRole. The user is found by SYSTEM_USER and then read by key.
  // The loop checks that neither the user key nor the role password ever appears in statement
  // text, and that no statement uses TOP.
  connection.Initialize();
  EXPECT_EQ(connection.AppRolePassword, Base64EncodeBuffer("\x01\x02\xfe", 3));
  const std::vector<ado::TFakeStatement> list = fake->Statements();
  ASSERT_EQ(list.size(), 7u);
  EXPECT_EQ(list[1].Text, "SELECT major, minor, revision, build FROM version_info WHERE application_key = ?");
  ASSERT_EQ(list[1].Parameters.size(), 1u);
  EXPECT_EQ(list[1].Parameters[0].Value.AsString(), REAExporterApplicationKey);
  EXPECT_EQ(list[2].Text, "{call sp_setAppRole(?, ?)}");
  ASSERT_EQ(list[2].Parameters.size(), 2u);
  EXPECT_EQ(list[2].Parameters[0].Value.AsString(), READefaultApplicationRole);
  EXPECT_EQ(list[2].Parameters[1].Value.AsString(), connection.AppRolePassword);
  EXPECT_NE(list[3].Text.find("login_name = SYSTEM_USER"), std::string::npos);
  EXPECT_NE(list[4].Text.find("u.user_key = ?"), std::string::npos);
  ASSERT_EQ(list[4].Parameters.size(), 1u);
  EXPECT_EQ(list[4].Parameters[0].Value.AsString(), kREAUserKey);
  for (const ado::TFakeStatement& st : list) {
    EXPECT_EQ(st.Text.find(kREAUserKey), std::string::npos) << st.Text;
    EXPECT_EQ(st.Text.find(connection.AppRolePassword), std::string::npos) << st.Text;
    EXPECT_EQ(st.Text.find("TOP"), std::string::npos) << st.Text;
  }

  // Only a country that zip_info lists is looked up.
  fake->ClearStatements();
  // LookupTimeZone sends no statement for a country outside the connection's zip countries ("DE")
  // or for an empty key. "us" passes without letter case, and its one query carries key and zip as
  // given, with declared sizes 2 and 10. The canned empty reply makes it false.
  int32_t zone = -1;
  EXPECT_FALSE(LookupTimeZone(connection, "DE", "10115", zone));
  EXPECT_FALSE(LookupTimeZone(connection, "", "10115", zone));
  EXPECT_TRUE(fake->Statements().empty());
  EXPECT_FALSE(LookupTimeZone(connection, "us", "12345-6789", zone));
  ASSERT_EQ(fake->Statements().size(), 1u);
  EXPECT_EQ(ado::FormatStatements(fake->Statements()),
            "SELECT time_zone_key FROM zip_lookup WHERE country_key = ? AND zip_code = ?\n"
            "  1 - adVarChar(2) = 'us'\n"
            "  2 - adVarChar(10) = '12345-6789'\n");
}

// With no installation value, the role name is a fixed built-in string. An ApplicationRole string
// under the install key replaces it, and the key is removed afterwards.
TEST(REAStatements, TheRoleNameIsAnInstallationSetting) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  reg.DeleteKey(REAInstallSettingsKey);
  EXPECT_EQ(REAApplicationRoleName(), "uwj$cgiewxqxoya");
  ASSERT_TRUE(reg.OpenKey(REAInstallSettingsKey, true));
  reg.WriteString("ApplicationRole", "other_role");
  reg.CloseKey();
  EXPECT_EQ(REAApplicationRoleName(), "other_role");
  reg.DeleteKey(REAInstallSettingsKey);
}

// ---- the stand-in ---------------------------------------------------------------------------

class REAStandInTest : public reatest::TREAStandInSuite<REAStandInTest> {
protected:
  // The three logins are added once per suite. The first password holds ";", a double quote and an
  // apostrophe to exercise quoting, and "collide" has a password starting with "|".
  static void SetUpTestSuite() {
    StartStandIn();
    rea_->AddLogin("reauser", "Pw;\"1'");
    rea_->AddLogin("other", "other");
    rea_->AddLogin("collide", "|pw");
  }
  void SetUp() override {
    // Every table is emptied and reseeded with one database row, three active users of which only
    // the first belongs to "reauser", two countries, and a zip list holding "US", "CA" and a
    // lowercase "us". The login is then dropped from the cache, so each test, and each loop pass
    // that calls SetUp again, starts uncached.
    rea_->Execute(
        "DELETE FROM database_info; DELETE FROM version_info; DELETE FROM user_info; DELETE FROM group_info;"
        "DELETE FROM user_groups; DELETE FROM country_info; DELETE FROM zip_info; DELETE FROM zip_lookup;"
        "DELETE FROM company_hash; DELETE FROM contact_hash; DELETE FROM visible_rows; DELETE FROM approle_calls;"
        "DELETE FROM contact_info; DELETE FROM company_info; DELETE FROM address_info;"
        "INSERT INTO database_info VALUES (131105, '\\x0102feff4100'::bytea);"
        "INSERT INTO user_info (user_key, user_id, login_name, active, user_permissions, group_permissions) VALUES "
        "('" + std::string(kREAUserKey) + "', 'RU', 'reauser', true, 0, 1024),"
        "('" + std::string(kREAOtherKey) + "', 'OT', 'nobody', true, 0, 0),"
        "('" + std::string(kREAThirdKey) + "', 'TH', 'nobody2', true, 0, 0);"
        "INSERT INTO country_info VALUES ('US', 'United States', 'United States', 'USA'),"
        " ('CA', 'Canada', 'Canada', 'CAN');"
        "INSERT INTO zip_info VALUES ('US'), ('CA'), ('us');"
        "INSERT INTO zip_lookup VALUES ('US', '12345', 5), ('CA', 'K1A0B1', 4);");
    settings = rea_->Settings("reauser", "Pw;\"1'");
    REAForget(settings);
  }
  void TearDown() override { REAForget(settings); }

  // A fresh, initialised connection of the login (not cached).
  std::unique_ptr<TREAUserConnection> Connect() {
    auto c = std::make_unique<TREAUserConnection>();
    c->SetSettings(settings);
    c->Initialize();
    return c;
  }

  TREAConnectionSettings settings;
};

TEST_F(REAStandInTest, InitializeOutcomes) {
  struct Case {
    const char* Name;
    std::string Sql;
    const char* Message;  // "" when Initialize succeeds
  } cases[] = {
      {"current", "", ""},
      {"old database", "UPDATE database_info SET database_version = 131104;",
       "ETovaConnector: Exporting from Velmora to REA requires REA version 9.18 or newer.\r\n"
       "Please make sure your REA installation is up to date."},
      {"no database row", "DELETE FROM database_info;",
       "ETovaConnector: Exporting from Velmora to REA requires REA version 9.18 or newer.\r\n"
       "Please make sure your REA installation is up to date."},
      {"newer exporter required",
       "INSERT INTO version_info VALUES ('{FC97E335-C657-4ED3-980C-948C8DA1758E}', 2, 4, 14, 0);",
       "ETovaConnector: The current version of the Velmora exporter is not compatible with your REA database.\r\n"
       "Please upgrade XELT to version 2.4.14.0 or newer."},
      {"this exporter required",
       "INSERT INTO version_info VALUES ('{FC97E335-C657-4ED3-980C-948C8DA1758E}', 2, 4, 13, 680);", ""},
      {"another application's row", "INSERT INTO version_info VALUES ('{00000000-0000-0000-0000-000000000000}', 9, 0, 0, 0);",
       ""},
      {"no user", "UPDATE user_info SET login_name = 'someone' WHERE login_name = 'reauser';",
       "ETovaConnector: REA Database Error:  user not found in user_info"},
      {"deactivated", "UPDATE user_info SET active = false WHERE login_name = 'reauser';",
       "ETovaConnector: Login not allowed.  User has been deactivated."},
  };
  for (const Case& c : cases) {
    // Reseeding keeps the previous case's change from reaching this one.
    SetUp();
    if (!c.Sql.empty()) rea_->Execute(c.Sql);
    TREAUserConnection connection;
    connection.SetSettings(settings);
    EXPECT_EQ(REARaised([&] { connection.Initialize(); }), c.Message) << c.Name;
    EXPECT_EQ(connection.Initialized, std::string(c.Message).empty()) << c.Name;
    if (std::string(c.Name) == "current") {
      EXPECT_EQ(connection.DatabaseVersion, 131105);
      EXPECT_EQ(connection.RequiredExporterVersion, "0.0.0.0");
      EXPECT_EQ(connection.UserKey, kREAUserKey);
      EXPECT_EQ(connection.Countries.size(), 2u);
      EXPECT_EQ(connection.ZipCountries.Count(), 2);  // "us" and "US" are one
      std::string key;
      EXPECT_TRUE(connection.CountryFinder.FindCountryCode("Canada", key));
      EXPECT_EQ(key, "CA");
    }
  }
  // GetREAUserConnection refuses a blank server or a whitespace user before connecting.
  SetUp();
  TREAConnectionSettings blank = settings;
  blank.Server = "";
  EXPECT_EQ(REARaised([&] { GetREAUserConnection(blank); }), "ETovaConnector: Server name can not be blank.");
  blank = settings;
  blank.UserName = " ";
  EXPECT_EQ(REARaised([&] { GetREAUserConnection(blank); }), "ETovaConnector: Username can not be blank.");
  // A wrong password fails in the data-access layer, and the password is in no message.
  TREAConnectionSettings wrong = settings;
  wrong.Password = "Wrong;Pass";
  // The wrong password fails in the data-access layer without appearing in the message. REAForget
  // clears any entry stored under that key.
  const std::string message = REARaised([&] { GetREAUserConnection(wrong); });
  EXPECT_NE(message, "");
  EXPECT_EQ(message.find("Wrong;Pass"), std::string::npos);
  REAForget(wrong);
}

TEST_F(REAStandInTest, TheRoleIsSetWithTheBase64OfTheMaintenanceLevel) {
  auto connection = Connect();
  // What Python's base64 module makes of the same bytes.
  std::string python;
  // The whole output of python3 is read. When it is absent the output is empty and the cross-check
  // is skipped, while the fixed expectation still applies.
  if (FILE* p = popen("python3 -c \"import base64,sys;sys.stdout.write(base64.b64encode(bytes([1,2,254,255,65,0])).decode())\" 2>/dev/null", "r")) {
    char buffer[64];
    while (size_t n = fread(buffer, 1, sizeof buffer, p)) python.append(buffer, n);
    pclose(p);
  }
  const std::string expected = Base64EncodeBuffer("\x01\x02\xfe\xff\x41\x00", 6);
  if (!python.empty()) {
    EXPECT_EQ(python, expected);
  }
  EXPECT_EQ(connection->AppRolePassword, expected);
  EXPECT_EQ(rea_->Query("SELECT login_name, rolename, password FROM approle_calls"),
            "reauser|uwj$cgiewxqxoya|" + expected + "\n");

  // Another role from the installation setting; its refusal does not show the password.
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey(REAInstallSettingsKey, true));
  reg.WriteString("ApplicationRole", "another_role");
  reg.CloseKey();
  TREAUserConnection refused;
  refused.SetSettings(settings);
  const std::string message = REARaised([&] { refused.Initialize(); });
  reg.DeleteKey(REAInstallSettingsKey);
  EXPECT_NE(message.find("Application role activation failed"), std::string::npos) << message;
  EXPECT_EQ(message.find(expected), std::string::npos) << message;
  EXPECT_FALSE(refused.Initialized);
  EXPECT_EQ(rea_->Query("SELECT count(*) FROM approle_calls"), "1\n");
}

// Each user_groups row gives the login a team with its own rights value, checked by
// TGroupPermissions as before. The "<everyone>" entry uses the user's group value 1024.
TEST_F(REAStandInTest, Teams) {
  const std::string s(kREAUserKey), o(kREAOtherKey), t(kREAThirdKey);
  rea_->Execute(
      "INSERT INTO group_info VALUES ('{A0000000-0000-0000-0000-000000000001}', '" + o + "', 'Sales'),"
      " ('{A0000000-0000-0000-0000-000000000002}', '" + t + "', 'sales'),"
      " ('{A0000000-0000-0000-0000-000000000003}', '" + s + "', 'Mine'),"
      " ('{A0000000-0000-0000-0000-000000000004}', '" + o + "', 'alpha'),"
      " ('{A0000000-0000-0000-0000-000000000005}', '" + o + "', 'Zeta');"
      "INSERT INTO user_groups VALUES ('" + s + "', '{A0000000-0000-0000-0000-000000000001}', 1),"
      " ('" + s + "', '{A0000000-0000-0000-0000-000000000002}', 0),"
      " ('" + s + "', '{A0000000-0000-0000-0000-000000000003}', 1),"
      " ('" + s + "', '{A0000000-0000-0000-0000-000000000004}', 1024),"
      " ('" + s + "', '{A0000000-0000-0000-0000-000000000005}', 1),"
      " ('" + o + "', '{A0000000-0000-0000-0000-000000000004}', 1);");
  auto connection = Connect();
  std::string shown;
  for (const auto& team : connection->Teams)
    shown += team->DisplayName + "=" + (team->CanAddContacts ? "add" : "no") + "/" + team->OwnerUserId + "\n";
  // "<everyone>" comes first with an empty key, then the teams sorted without letter case. Two
  // teams sharing a name ("Sales", "sales") both get their owner's user id in parentheses. The
  // value 1 refuses adding except on "Mine", which the user owns.
  EXPECT_EQ(shown,
            "<everyone>=add/\n"
            "alpha=add/OT\n"
            "Mine=add/RU\n"
            "Sales (OT)=no/OT\n"
            "sales (TH)=add/TH\n"
            "Zeta=no/OT\n");
  EXPECT_TRUE(connection->Teams[0]->GroupKey.empty());
  // FindTeam uses the team key rules: empty finds "<everyone>", the bare lowercase digits find the
  // fifth team, and an unknown key gives null.
  EXPECT_EQ(FindTeam(*connection, ""), connection->Teams[0].get());
  EXPECT_EQ(FindTeam(*connection, "a0000000000000000000000000000005"), connection->Teams[5].get());
  EXPECT_EQ(FindTeam(*connection, "{B0000000-0000-0000-0000-000000000005}"), nullptr);

  // A user with the rights of bit value 4 or 2 may add to every team.
  for (int bits : {4, 2}) {
    // Each pass changes the stored rights and connects afresh, since Connect bypasses the cache.
    rea_->Execute("UPDATE user_info SET user_permissions = " + std::to_string(bits) + ", group_permissions = 1 "
                  "WHERE login_name = 'reauser';");
    auto strong = Connect();
    for (const auto& team : strong->Teams) EXPECT_TRUE(team->CanAddContacts) << team->DisplayName << bits;
  }
  rea_->Execute("UPDATE user_info SET user_permissions = 0, group_permissions = 1 WHERE login_name = 'reauser';");
  // With user value 0 and group value 1, even "<everyone>" refuses adding.
  EXPECT_FALSE(Connect()->Teams[0]->CanAddContacts);

  // The configured team: empty selects "<everyone>"; a team the user lost is refused.
  rea_->Execute("UPDATE user_info SET group_permissions = 1024 WHERE login_name = 'reauser';");
  // The team is resolved through the login named in the configuration.
  auto configuration = TPersistentConfiguration::Create<TREAExportConfiguration>();
  configuration->ServerName->Value = settings.Server;
  configuration->U->Value = settings.UserName;
  configuration->P->Password = settings.Password;
  EXPECT_EQ(GetConfiguredREATeam(*configuration)->DisplayName, "<everyone>");
  configuration->TeamID->Value = "{A0000000-0000-0000-0000-000000000003}";
  EXPECT_EQ(GetConfiguredREATeam(*configuration)->DisplayName, "Mine");
  configuration->TeamID->Value = "{A0000000-0000-0000-0000-000000000009}";
  EXPECT_EQ(REARaised([&] { GetConfiguredREATeam(*configuration); }),
            "ETovaConnector: Invalid team.  Teams does not exist, or user is no longer a member.");
}

TEST_F(REAStandInTest, OneLoginIsInitialisedOnceAndAFailureIsNotKept) {
  // A deactivated login fails and leaves nothing cached. After reactivation, two threads asking at
  // once must get the same connection, initialised by only one of them.
  rea_->Execute("UPDATE user_info SET active = false WHERE login_name = 'reauser';");
  EXPECT_EQ(REARaised([&] { GetREAUserConnection(settings); }),
            "ETovaConnector: Login not allowed.  User has been deactivated.");
  rea_->Execute("UPDATE user_info SET active = true WHERE login_name = 'reauser';");
  TREAUserConnection* first = nullptr;
  TREAUserConnection* second = nullptr;
  std::string error1, error2;
  std::thread a([&] { error1 = REARaised([&] { first = GetREAUserConnection(settings); }); });
  std::thread b([&] { error2 = REARaised([&] { second = GetREAUserConnection(settings); }); });
  a.join();
  b.join();
  EXPECT_EQ(error1, "");
  EXPECT_EQ(error2, "");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_TRUE(first->Initialized);
  // The failed attempt and one initialisation.
  EXPECT_EQ(rea_->Query("SELECT count(*) FROM approle_calls"), "2\n");
  // Later calls return the cached pointer.
  EXPECT_EQ(GetREAUserConnection(settings), first);
  // Another password is another login.
  TREAConnectionSettings other = rea_->Settings("other", "other");
  REAForget(other);
  rea_->Execute("UPDATE user_info SET login_name = 'other' WHERE user_id = 'OT';");
  EXPECT_NE(GetREAUserConnection(other), first);
  REAForget(other);
}

// "collide" with "|pw" and "collide|" with "pw" share a cache key, as the ASSERT checks. The
// second login is not handed the first's cached connection: it is checked on the server, which has
// no such login, so it fails, and the first stays cached.
TEST_F(REAStandInTest, ALoginWhoseKeyMeetsAnothersIsCheckedByTheServer) {
  rea_->Execute("UPDATE user_info SET login_name = 'collide' WHERE user_id = 'OT';");
  TREAConnectionSettings cached = rea_->Settings("collide", "|pw");
  TREAConnectionSettings other = rea_->Settings("collide|", "pw");
  ASSERT_EQ(cached.GetCacheKey(), other.GetCacheKey());
  REAForget(cached);
  TREAUserConnection* connection = GetREAUserConnection(cached);
  EXPECT_EQ(connection->UserKey, kREAOtherKey);
  // No such login on the server: the connection of the other login is not handed out.
  EXPECT_NE(REARaised([&] { GetREAUserConnection(other); }), "");
  EXPECT_EQ(GetREAUserConnection(cached), connection);
  REAForget(cached);
}

TEST_F(REAStandInTest, TimeZones) {
  auto connection = Connect();
  struct Case {
    const char* Key;
    const char* Zip;
    bool Found;
    int32_t Zone;
  } cases[] = {{"US", "12345-6789", true, 5}, {"CA", " k1a 0b1", true, 4}, {"US", "99999", false, 0},
               {"DE", "10115", false, 0},      {"", "12345", false, 0}};
  for (const Case& c : cases) {
    int32_t zone = 0;
    EXPECT_EQ(LookupTimeZone(*connection, c.Key, c.Zip, zone), c.Found) << c.Zip;
    if (c.Found) {
      EXPECT_EQ(zone, c.Zone) << c.Zip;
    }
  }
}

TEST_F(REAStandInTest, SessionFindsVisibleCompaniesAndPeople) {
  const std::string u(kREAUserKey);
  rea_->Execute(
      "INSERT INTO company_hash VALUES ('{C0000000-0000-0000-0000-000000000001}', 'acmeinc'),"
      " ('{C0000000-0000-0000-0000-000000000002}', 'hidden');"
      "INSERT INTO contact_hash VALUES ('{D0000000-0000-0000-0000-000000000001}', 'johnsmith/johnsmith/smithjohn/x', NULL),"
      " ('{D0000000-0000-0000-0000-000000000002}', 'janedoe/janedoe/doejane/', 'ceo'),"
      " ('{D0000000-0000-0000-0000-000000000003}', 'maxmuster/maxmuster/mustermax/', 'cfo');"
      "INSERT INTO visible_rows VALUES ('" + u + "', 'company', '{C0000000-0000-0000-0000-000000000001}'),"
      " ('" + u + "', 'contact', '{D0000000-0000-0000-0000-000000000001}'),"
      " ('" + u + "', 'contact', '{D0000000-0000-0000-0000-000000000002}'),"
      " ('" + std::string(kREAOtherKey) + "', 'contact', '{D0000000-0000-0000-0000-000000000003}');");
  // The session shares the team's user connection instead of opening its own.
  TREAUserTeamConnection* team = GetREATeam(settings, "");
  auto session = CreateREAExportSession<TExportSession>(team);
  EXPECT_EQ(session->UserConnection, team->UserConnection);
  std::string key;
  // FindCompany hashes the name and fills in the key whenever a row matches, but returns true only
  // if that row is visible to the user. An all-punctuation name hashes to "" and finds nothing.
  EXPECT_TRUE(session->FindCompany("Acme, Inc.", key));
  EXPECT_EQ(key, "{C0000000-0000-0000-0000-000000000001}");
  key.clear();
  EXPECT_FALSE(session->FindCompany("Hidden", key));
  EXPECT_EQ(key, "{C0000000-0000-0000-0000-000000000002}");  // found, but not visible
  key.clear();
  EXPECT_FALSE(session->FindCompany("&&& ...", key));
  EXPECT_EQ(key, "");

  struct Case {
    const char* First;
    const char* Last;
    const char* Title;
    bool Found;
    const char* Key;
  } cases[] = {
      {"John", "Smith", "", true, "{D0000000-0000-0000-0000-000000000001}"},
      {"John", "Smith", "Boss", true, "{D0000000-0000-0000-0000-000000000001}"},  // a null title accepts
      {"Jane", "Doe", "CEO", true, "{D0000000-0000-0000-0000-000000000002}"},
      {"Jane", "Doe", "C.F.O.", false, ""},
      {"Jane", "Doe", "--", true, "{D0000000-0000-0000-0000-000000000002}"},  // an empty hash does not restrict
      {"Max", "Muster", "CFO", false, "{D0000000-0000-0000-0000-000000000003}"},  // not listed for the user
      {"", "", "CEO", false, ""},
  };
  for (const Case& c : cases) {
    TkvrContact person;
    person.Name.First = c.First;
    person.Name.Last = c.Last;
    person.JobTitle = c.Title;
    std::string found;
    EXPECT_EQ(session->FindContact(person, found), c.Found) << c.First << c.Title;
    EXPECT_EQ(found, c.Key) << c.First << c.Title;
  }
}

TEST_F(REAStandInTest, TablesOpenWholeAndRowOperations) {
  rea_->Execute(
      "INSERT INTO company_info (company_key, organization_id, phone, investor) VALUES "
      "('{C0000000-0000-0000-0000-000000000001}', 'Acme', '555', true);"
      "INSERT INTO address_info (address_key, city) VALUES ('{E0000000-0000-0000-0000-000000000001}', 'Springfield');");
  // Tables open with all their rows. A missing key makes Locate throw a database error naming the
  // key, and an existing address is located without error.
  auto session = CreateREAExportSession(GetREATeam(settings, ""));
  TdmREATables& t = *session->Tables;
  EXPECT_TRUE(t.tblContactInfo.Active());
  EXPECT_EQ(t.tblCompanyInfo.RecordCount(), 1);
  EXPECT_EQ(t.tblAddressInfo.RecordCount(), 1);
  EXPECT_EQ(REARaised([&] { session->LocateContact("{X}"); }), "ETovaConnector: Database error: \r\nContact not found {X}");
  EXPECT_EQ(REARaised([&] { session->LocateAddress("{Y}"); }), "ETovaConnector: Database error: \r\nAddress not found {Y}");
  EXPECT_EQ(REARaised([&] { session->LocateCompany("{Z}"); }), "ETovaConnector: Database error: \r\nAddress not found {Z}");
  EXPECT_EQ(REARaised([&] { session->LocateAddress("{E0000000-0000-0000-0000-000000000001}"); }), "");

  session->LocateCompany("{C0000000-0000-0000-0000-000000000001}");
  ado::TADOTable& c = t.tblCompanyInfo;
  c.Edit();
  // UpdateStringField leaves the field when the value is empty or equal. It cuts a value to the
  // field size (25 for phone) before comparing, so a 26-character value equal after the cut is
  // unchanged. The comparison respects letter case.
  struct StringCase {
    const char* Name;
    const char* Field;
    std::string Value;
    bool Changed;
    std::string After;
  } strings[] = {
      {"empty keeps", "phone", "", false, "555"},
      {"same keeps", "phone", "555", false, "555"},
      {"new value", "phone", "556", true, "556"},
      {"cut to length", "phone", std::string(30, '9'), true, std::string(25, '9')},
      {"cut value equal", "phone", std::string(26, '9'), false, std::string(25, '9')},
      {"case differs", "organization_id", "ACME", true, "ACME"},
  };
  for (const StringCase& s : strings) {
    bool changed = false;
    UpdateStringField(c.FieldByName(s.Field), s.Value, changed);
    EXPECT_EQ(changed, s.Changed) << s.Name;
    EXPECT_EQ(c.FieldByName(s.Field).AsString(), s.After) << s.Name;
  }
  // UpdateBooleanField clears a true field only when forced. changed is set only when the stored
  // value actually differs.
  struct BoolCase {
    const char* Name;
    const char* Field;
    bool Value;
    bool Force;
    bool Changed;
    bool After;
  } bools[] = {
      {"false never clears", "investor", false, false, false, true},
      {"forced false clears", "investor", false, true, true, false},
      {"true sets", "agent", true, false, true, true},
      {"true again", "agent", true, false, false, true},
      {"forced false on false", "tenant", false, true, false, false},
  };
  for (const BoolCase& b : bools) {
    bool changed = false;
    UpdateBooleanField(c.FieldByName(b.Field), b.Value, b.Force, changed);
    EXPECT_EQ(changed, b.Changed) << b.Name;
    EXPECT_EQ(c.FieldByName(b.Field).AsBoolean(), b.After) << b.Name;
  }
  // With the flag set, an empty value is stored as null; without it, as an empty string. Long
  // values are cut to the field size, here 100.
  SetStringField(c.FieldByName("fax"), "", true);
  EXPECT_TRUE(c.FieldByName("fax").IsNull());
  SetStringField(c.FieldByName("fax"), "", false);
  EXPECT_FALSE(c.FieldByName("fax").IsNull());
  SetStringField(c.FieldByName("email"), std::string(120, 'e'), true);
  EXPECT_EQ(c.FieldByName("email").AsString().size(), 100u);
  // SetGuidField stores the key uppercased, throws for text that is not a key, and stores null for
  // an empty value.
  SetGuidField(c.FieldByName("address_key"), "{e0000000-0000-0000-0000-000000000001}");
  EXPECT_EQ(c.FieldByName("address_key").AsString(), "{E0000000-0000-0000-0000-000000000001}");
  EXPECT_NE(REARaised([&] { SetGuidField(c.FieldByName("group_key"), "not a key"); }), "");
  SetGuidField(c.FieldByName("group_key"), "");
  EXPECT_TRUE(c.FieldByName("group_key").IsNull());
  c.Post();
  EXPECT_EQ(rea_->Query("SELECT organization_id, phone, fax, investor, agent, address_key FROM company_info"),
            "ACME|" + std::string(25, '9') + "||f|t|{E0000000-0000-0000-0000-000000000001}\n");
}

TEST_F(REAStandInTest, ATableWithoutADeclaredColumnCannotBeOpened) {
  // The session's tables name a not_mappable column, so dropping it makes session creation fail
  // with the column name in the message. The column is put back before the check, so later tests
  // see the full table.
  rea_->Execute("ALTER TABLE address_info DROP COLUMN not_mappable;");
  const std::string message = REARaised([&] { CreateREAExportSession(GetREATeam(settings, "")); });
  rea_->Execute("ALTER TABLE address_info ADD COLUMN not_mappable boolean NOT NULL DEFAULT false;");
  EXPECT_NE(message.find("not_mappable"), std::string::npos) << message;
}

TEST(REALog, TheFourLines) {
  ostest::TempDir home;
  ostest::ScopedEnv data("XDG_DATA_HOME", home.path());
  // With the logging setting on, each of the four log calls writes one CRLF-ended line to the file
  // under the redirected data home. The log is forgotten before the file is read.
  testsupport::TAdvancedSettings settings(std::map<std::string, std::string>{{"REA.Debug.Logging", "1"}});
  ForgetREALog();
  LogPosting("company_info", "{K}");
  LogComplete();
  LogNoChanges("contact_info", "{L}");
  LogREAExportError("ETovaConnector", "Database error: ");
  ForgetREALog();
  const std::string log = ostest::ReadFile(home / "Velmora Technologies/XELT_REA.log");
  EXPECT_NE(log.find("company_info {K} posting...\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(": complete\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("No changes for contact_info {L}\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("ERROR: (ETovaConnector) Database error: \r\n"), std::string::npos) << log;
  // Logging off: a muted writer, and no file.
  testsupport::TAdvancedSettings off;
  ForgetREALog();
  EXPECT_TRUE(GetREALog()->IsMuted());
  ForgetREALog();
}
