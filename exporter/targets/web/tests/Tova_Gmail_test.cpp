// The Gmail connection against the stand-in: sign-in with its answers and the captcha turn,
// the cache, the group list and group creation, the feed headers and the debug proxy.
#include "exporter/targets/web/Tova_Gmail.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GmailStandIn.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "WebTestBed.h"

namespace gmail_connection_test {

using gmailtest::LoginAnswer;

class GmailConnection : public ::testing::Test, public gmailtest::TGmailTestBed {
protected:
  // Two groups carry the system flag and titles starting with "System Group: ". The prefix and the
  // blanks are stripped only for those two; g/fake has the same prefix without the flag and keeps
  // its full title.
  void SetUp() override {
    google.Groups = {{"g/contacts", "System Group: My Contacts", true},
                     {"g/friends", "Friends", false},
                     {"g/fake", "System Group: Not really", false},
                     {"g/coworkers", "System Group:   Coworkers  ", true}};
  }
};

TEST_F(GmailConnection, SignInAnswersCaseByCase) {
  struct Case {
    const char* name;
    LoginAnswer answer;
    const char* errorValue;
    bool rightPassword;
    bool bareName;
    std::string error;  // empty: signed in (state 2) or, with the captcha, state 1
    int state;
  } cases[] = {
      {"signed in", LoginAnswer::Normal, "", true, false, "", 2},
      {"a name without an at sign goes unchanged", LoginAnswer::Normal, "", true, true, "", 2},
      {"a wrong password", LoginAnswer::Normal, "", false, false,
       "Error connecting to Google: Invalid username or password.", 0},
      {"the captcha challenge", LoginAnswer::CaptchaRequired, "", true, false, "", 1},
      {"a table value", LoginAnswer::ErrorValue, "ServiceUnavailable", true, false,
       "Error connecting to Google: The service is not available; try again later.", 0},
      {"a table value", LoginAnswer::ErrorValue, "AccountDisabled", true, false,
       "Error connecting to Google: The user account has been disabled.", 0},
      {"a value outside the table", LoginAnswer::ErrorValue, "TooManyTries", true, false,
       "Error connecting to Google: TooManyTries", 0},
      {"success without Auth", LoginAnswer::NoAuth, "", true, false, "Error connecting to Google:  invalid response", 0},
  };
  // The server must be running before the first connection is asked for.
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + std::string(" ") + c.errorValue);
    google.Login = c.answer;
    google.ErrorValue = c.errorValue;
    // A fresh account per case keeps the connection cache from returning an object made by an
    // earlier case.
    std::string account = gmailtest::FreshAccount();
    if (c.bareName) account = account.substr(0, account.find('@'));
    const std::string password = c.rightPassword ? google.Password : "wrong";
    const int before = google.LoginCount();
    TGoogleContactsAPIConnection* connection = nullptr;
    // RaisedText returns the text of whatever the call raised, or "(no error)" when it raised
    // nothing.
    const std::string error = webtest::RaisedText([&] { connection = GetGoogleContactsConnection(account, password); });
    EXPECT_EQ(google.LoginCount(), before + 1);
    const std::string body = google.LoginBodies().back();
    // The account goes into the login body's Email field; a bare name with no at sign is sent as
    // it is.
    EXPECT_NE(body.find("&Email=" + account + "&"), std::string::npos) << body;
    if (!c.error.empty()) {
      EXPECT_EQ(error, c.error);
      // The error text must never contain the password.
      EXPECT_EQ(error.find(password), std::string::npos);
      // A failed first sign-in keeps nothing: the next ask signs in again.
      webtest::RaisedText([&] { GetGoogleContactsConnection(account, password); });
      EXPECT_EQ(google.LoginCount(), before + 2);
      continue;
    }
    ASSERT_EQ(error, "(no error)");
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->State, c.state);
    EXPECT_EQ(connection->IsSignedIn(), c.state == 2);
    EXPECT_EQ(connection->NeedsCaptcha(), c.state == 1);
    if (c.state == 1) {
      EXPECT_EQ(connection->CaptchaToken, google.CurrentCaptchaToken());
      EXPECT_EQ(connection->CaptchaURL, google.Address() + "/accounts/Captcha?ctoken=" + google.CurrentCaptchaToken());
    } else {
      EXPECT_EQ(connection->AuthToken, google.CurrentToken());
      const std::size_t at = account.find('@');
      EXPECT_EQ(connection->FeedUser,
                at == std::string::npos ? account : account.substr(0, at) + "%40" + account.substr(at + 1));
    }
    // The cache answers the same object without a second sign-in, whatever its state.
    EXPECT_EQ(GetGoogleContactsConnection(account, password), connection);
    EXPECT_EQ(google.LoginCount(), before + 1);
  }
}

TEST_F(GmailConnection, TheLoginBodyIsSentAsBuiltWithItsValuesEncodedOnce) {
  // The values are form-encoded once: & becomes %26, space becomes +, % becomes %25 and + becomes
  // %2B.
  google.Password = "p&ss w%rd+";
  google.Login = LoginAnswer::CaptchaRequired;
  google.CaptchaAnswer = "a b&c";
  Start();
  const std::string account = "first+" + gmailtest::FreshAccount();
  TGoogleContactsAPIConnection* connection = GetGoogleContactsConnection(account, google.Password);
  ASSERT_TRUE(connection->NeedsCaptcha());
  connection->CaptchaAnswer = "a b&c";
  connection->Login();
  EXPECT_TRUE(connection->IsSignedIn());
  const std::vector<std::string> bodies = google.LoginBodies();
  ASSERT_EQ(bodies.size(), 2u);
  // substr(6) skips "first+", the six characters that the encoded form replaces with "first%2B".
  const std::string encodedAccount = "first%2B" + account.substr(6);
  EXPECT_EQ(bodies[0], "accountType=GOOGLE&Email=" + encodedAccount +
                           "&Passwd=p%26ss+w%25rd%2B&service=cp&source=Velmora-XELT-1.24");
  // The captcha round sends the first body again, followed by the captcha token and the encoded
  // answer.
  EXPECT_EQ(bodies[1], bodies[0] + "&logintoken=ctok-1&logincaptcha=a+b%26c");
  for (const auto& r : google.Recorded()) {
    if (r.Path == "/accounts/ClientLogin") {
      EXPECT_EQ(r.Header("Content-Type"), "application/x-www-form-urlencoded");
    }
  }
}

TEST_F(GmailConnection, AWrongCaptchaAnswerKeepsWaitingWithANewTokenAndTheRightOneSignsIn) {
  google.Login = LoginAnswer::CaptchaRequired;
  Start();
  TGoogleContactsAPIConnection* connection = GetGoogleContactsConnection(gmailtest::FreshAccount(), google.Password);
  ASSERT_EQ(connection->State, 1);
  const std::string firstToken = connection->CaptchaToken, firstURL = connection->CaptchaURL;
  // A wrong answer leaves the connection waiting in state 1 with a new token and URL taken from
  // the server's latest challenge.
  connection->CaptchaAnswer = "wrong";
  connection->Login();
  EXPECT_EQ(connection->State, 1);
  EXPECT_NE(connection->CaptchaToken, firstToken);
  EXPECT_EQ(connection->CaptchaToken, google.CurrentCaptchaToken());
  EXPECT_NE(connection->CaptchaURL, firstURL);
  connection->CaptchaAnswer = google.CaptchaAnswer;
  connection->Login();
  EXPECT_EQ(connection->State, 2);
  EXPECT_EQ(connection->AuthToken, google.CurrentToken());
  // Signed in: nothing more is sent.
  const int logins = google.LoginCount();
  connection->Login();
  EXPECT_EQ(google.LoginCount(), logins);
}

TEST_F(GmailConnection, GroupListWithSystemGroupsAndItsHeaders) {
  Start();
  TGoogleContactsAPIConnection* c = GetGoogleContactsConnection(gmailtest::FreshAccount(), google.Password);
  // The first GetGroups loads the feed; later calls and GroupExists use the loaded list.
  const TGoogleContactsGroupList& groups = c->GetGroups();
  ASSERT_EQ(groups.size(), 4u);
  struct Expected {
    const char* id;
    const char* title;
    bool system;
  } expected[] = {{"g/contacts", "My Contacts", true},
                  {"g/friends", "Friends", false},
                  {"g/fake", "System Group: Not really", false},
                  {"g/coworkers", "Coworkers", true}};
  for (std::size_t i = 0; i < groups.size(); ++i) {
    EXPECT_EQ(groups[i]->Id, expected[i].id);
    EXPECT_EQ(groups[i]->Title, expected[i].title);
    EXPECT_EQ(groups[i]->IsSystem, expected[i].system);
  }
  EXPECT_TRUE(c->GroupExists("g/friends"));
  // GroupExists compares ids with letter case, so the upper-case id is not found.
  EXPECT_FALSE(c->GroupExists("G/FRIENDS"));
  EXPECT_EQ(google.LastFeedUser().find("%40") != std::string::npos || google.LastFeedUser().find('@') != std::string::npos,
            true);
  c->RefreshGroups();
  c->RefreshGroups();
  // Every group feed request must be a GET without a query, with one GData-Version header, one
  // GoogleLogin Authorization header carrying the current token, and an Atom content type.
  int feeds = 0;
  for (const auto& r : google.Recorded()) {
    if (r.Path.rfind("/m8/feeds/groups/", 0) != 0) continue;
    ++feeds;
    EXPECT_EQ(r.Method, "GET");
    EXPECT_EQ(r.Query, "");
    EXPECT_EQ(r.HeaderCount("GData-Version"), 1);
    EXPECT_EQ(r.HeaderCount("Authorization"), 1);
    EXPECT_EQ(r.Header("Authorization"), "GoogleLogin auth=" + c->AuthToken);
    EXPECT_EQ(r.Header("Content-Type"), "application/atom+xml");
  }
  EXPECT_EQ(feeds, 3);  // the first load and two refreshes; GroupExists used the loaded list
}

TEST_F(GmailConnection, AnAccountWithBlanksStillMakesAValidFeedPath) {
  Start();
  const std::string fresh = gmailtest::FreshAccount();
  const std::string account = " " + fresh + " ";
  TGoogleContactsAPIConnection* c = GetGoogleContactsConnection(account, google.Password);
  // Blanks around the account are kept and encoded as %20 beside the %40. The server decodes the
  // path back to the account exactly as given.
  EXPECT_EQ(c->FeedUser, "%20" + fresh.substr(0, fresh.find('@')) + "%40example.com%20");
  EXPECT_EQ(c->GetGroups().size(), 4u);
  EXPECT_EQ(google.LastFeedUser(), account);
}

TEST_F(GmailConnection, CreatingGroups) {
  Start();
  TGoogleContactsAPIConnection* c = GetGoogleContactsConnection(gmailtest::FreshAccount(), google.Password);
  // CreateGroup trims the name, XML-escapes the title in the posted entry and appends the new
  // group to the loaded list.
  TGoogleContactsGroup* made = c->CreateGroup("  Tom & \"Jerry\" <fans>  ");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Title, "Tom & \"Jerry\" <fans>");
  EXPECT_EQ(c->GetGroups().back().get(), made);
  EXPECT_EQ(c->GetGroups().size(), 5u);
  ASSERT_EQ(google.GroupEntries().size(), 1u);
  EXPECT_EQ(google.GroupEntries()[0],
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
            "<entry xmlns=\"http://www.w3.org/2005/Atom\" xmlns:gd=\"http://schemas.google.com/g/2005\"> "
            "<category scheme=\"http://schemas.google.com/g/2005#kind\"  "
            "term=\"http://schemas.google.com/contact/2008#group\"/> "
            "<title type=\"text\">Tom &amp; &quot;Jerry&quot; &lt;fans&gt;</title></entry>");
  struct Refused {
    const char* name;
    std::string error;
  } refused[] = {{"   ", "Group name cannot be blank."},
                 {"", "Group name cannot be blank."},
                 {" friends ", "Group \"friends\" already exists."},
                 {"MY CONTACTS", "Group \"MY CONTACTS\" already exists."},
                 {"tom & \"jerry\" <FANS>", "Group \"tom & \"jerry\" <FANS>\" already exists."}};
  for (const Refused& r : refused) EXPECT_EQ(webtest::RaisedText([&] { c->CreateGroup(r.name); }), r.error) << r.name;
  EXPECT_EQ(google.GroupEntries().size(), 1u);
  EXPECT_EQ(c->GetGroups().size(), 5u);
}

TEST_F(GmailConnection, FeedsRefuseAStaleTokenWithTheClientsError) {
  Start();
  TGoogleContactsAPIConnection* c = GetGoogleContactsConnection(gmailtest::FreshAccount(), google.Password);
  const std::string token = c->AuthToken;
  c->AuthToken = "stale";
  // A refused token raises an error that includes the status 401 but not the token. GroupsLoaded
  // stays false, so the next GetGroups loads again.
  const std::string error = webtest::RaisedText([&] { c->GetGroups(); });
  EXPECT_NE(error.find("401"), std::string::npos) << error;
  EXPECT_EQ(error.find("stale"), std::string::npos);
  EXPECT_FALSE(c->GroupsLoaded);
  c->AuthToken = token;
  EXPECT_EQ(c->GetGroups().size(), 4u);
}

TEST_F(GmailConnection, AddressesMustBeHttpsAndSet) {
  Start();
  // Both addresses are checked before anything is sent. A plain http address and a blank address
  // are each refused, which is why no login is counted.
  keys.Values["Gmail.Accounts.URL"] = "http://127.0.0.1:1";
  EXPECT_EQ(webtest::RaisedText([] { GetGoogleContactsConnection(gmailtest::FreshAccount(), "x"); }),
            "The address of the service must begin with https://: correct the advanced setting \"Gmail.Accounts.URL\".");
  keys.Values["Gmail.Accounts.URL"] = google.Address();
  keys.Values["Gmail.Data.URL"] = " ";
  EXPECT_EQ(webtest::RaisedText([] { GetGoogleContactsConnection(gmailtest::FreshAccount(), "x"); }),
            "The address of the service is not set: enter it in the advanced setting \"Gmail.Data.URL\".");
  EXPECT_EQ(google.LoginCount(), 0);
}

TEST_F(GmailConnection, OnlyTheFeedsTakeTheDebugProxy) {
  testsupport::TLoopbackConnectProxy proxy;
  proxy.Start();
  Start();
  keys.Values["Gmail.Debug.ProxyServer"] = "127.0.0.1";
  keys.Values["Gmail.Debug.ProxyPort"] = std::to_string(proxy.Port());
  // The debug proxy is set only on the feed client, and the sign-in client keeps no proxy host.
  TGoogleContactsAPIConnection* c = GetGoogleContactsConnection(gmailtest::FreshAccount(), google.Password);
  EXPECT_TRUE(proxy.Connects().empty());  // the sign-in went straight
  EXPECT_EQ(c->FeedClient.Proxy.Port, proxy.Port());
  EXPECT_EQ(c->LoginClient.Proxy.Host, "");
  EXPECT_EQ(c->GetGroups().size(), 4u);
  ASSERT_EQ(proxy.Connects().size(), 1u);
  EXPECT_EQ(proxy.Connects()[0].Target, google.Address().substr(8));
  // A port that is no number above 0 leaves the client's own.
  keys.Values["Gmail.Debug.ProxyPort"] = "-5";
  TGoogleContactsAPIConnection* other = GetGoogleContactsConnection(gmailtest::FreshAccount(), google.Password);
  EXPECT_EQ(other->FeedClient.Proxy.Host, "127.0.0.1");
  EXPECT_EQ(other->FeedClient.Proxy.Port, 0);
}

TEST(GoogleContactsConfiguration, CompletenessAndAssignment) {
  auto a = TPersistentConfiguration::Create<TGoogleContactsExportConfiguration>();
  // An empty configuration passes the strict check. The non-strict check needs a non-blank user
  // and a remembered password; a password that is set but not remembered does not count.
  EXPECT_TRUE(a->IsComplete(true));
  EXPECT_FALSE(a->IsComplete(false));
  a->U->Value = "ann@example.com";
  a->P->Password = "pw";
  EXPECT_FALSE(a->IsComplete(false));  // not remembered
  a->P->Remember = true;
  EXPECT_TRUE(a->IsComplete(false));
  a->U->Value = " \t";
  EXPECT_FALSE(a->IsComplete(false));
  a->U->Value = "ann";
  a->Groups->Items.Add("g/1");
  a->Groups->Items.Add("g/2");
  auto b = TPersistentConfiguration::Create<TGoogleContactsExportConfiguration>();
  // Assign copies the user, the password with its Remember flag, and the group ids in their order.
  b->Assign(a.get());
  EXPECT_EQ(b->U->Value, "ann");
  EXPECT_EQ(b->P->Password, "pw");
  EXPECT_TRUE(b->P->Remember);
  ASSERT_EQ(b->Groups->Items.Count(), 2);
  EXPECT_EQ(b->Groups->Items.Strings(1), "g/2");
  // The plain settings take the account from the export settings.
  auto plain = TPersistentConfiguration::Create<TGoogleContactsConfiguration>();
  plain->Assign(a.get());
  EXPECT_EQ(plain->U->Value, "ann");
}

}  // namespace gmail_connection_test
