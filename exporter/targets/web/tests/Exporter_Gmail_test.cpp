// The Gmail exporter against the stand-in: the entries of a small tree as golden texts, the
// entry rules case by case, group validation, and what a failure or a cancel leaves.
#include "exporter/targets/web/Exporter_Gmail.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "AwkwardContacts.h"
#include "GmailStandIn.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/tests/ContactSketch.h"
#include "testing/support/stallgate.h"
#include "WebTestBed.h"

namespace gmail_export_test {

using gmailtest::LoginAnswer;

using Outcome = webtest::TExportOutcome;

// The opening every golden entry starts with: an Atom entry element declaring the Atom, gd and
// gContact namespaces, and the category that marks it as a contact; each expected text adds its
// fields and closes with "</entry>".
const std::string kHead =
    "<entry xmlns=\"http://www.w3.org/2005/Atom\" xmlns:gd=\"http://schemas.google.com/g/2005\" "
    "xmlns:gContact=\"http://schemas.google.com/contact/2008\"><category "
    "scheme=\"http://schemas.google.com/g/2005#kind\" term=\"http://schemas.google.com/contact/2008#contact\"/>";

class GmailExport : public ::testing::Test, public gmailtest::TGmailTestBed {
protected:
  // Made once per test and shared by every Run in it, so a test that exports twice changes only
  // what it must, such as the user name.
  std::unique_ptr<TGoogleContactsExportConfiguration> config =
      TPersistentConfiguration::Create<TGoogleContactsExportConfiguration>();
  // Left empty, it never stops the run; once set, a false answer ends the export as a cancel, not
  // an error.
  std::function<bool(int)> keepGoing;  // asked with the number of the check, from 1
  const testsupport::TCancelPress* press = nullptr;  // Cancel, pressed from a thread of its own

  void SetUp() override {
    // The account's groups: one plain id and one whose id holds a quote and an ampersand, so the
    // href attribute must escape them.
    google.Groups = {{"g/contacts", "System Group: My Contacts", true}, {"g/a\"b&c", "Odd", false}};
    // A new user name for each test, so the connection an earlier run signed in for its account is
    // not picked up again, as the reuse test shows happens within one account.
    config->U->Value = gmailtest::FreshAccount();
    config->P->Password = google.Password;
  }

  // The contact fields are registered before the sketch is read, since the sketch sets them by
  // name.
  Outcome Run(const std::string& sketch) {
    RegisterTovaContactFields();
    TTovaContactTree tree;
    contactsketch::Fill(sketch, tree);
    return Run(tree);
  }

  // A new exporter for each run, while the configuration stays. The continue answer is false as
  // soon as either keepGoing refuses or the cancel has been pressed.
  Outcome Run(TTovaContactTree& tree) {
    TExporterPtr exporter(new TGmailExporter());
    return webtest::RunExportOfTree(*exporter, config.get(), tree,
                                    [&](int check) { return (!keepGoing || keepGoing(check)) && !(press && press->Pressed()); });
  }
};

const char* const kTree =
    "company Acme & Sons\n"
    "  Address: 1 Main St | Suite 5 | Springfield | IL | 62701 | USA\n"
    "  Phone: 3 | 555-0100\n"
    "  Email: info@acme.example\n"
    "company Globex\n"
    "  person Ann Lee\n"
    "    Title: Engineer\n"
    "    Phone: 1 | 555-0101\n"
    "    Phone: 2 | 555-0102\n"
    "    Email: ann@globex.example\n"
    "    Email: ann.lee@globex.example\n"
    "person Bob Ray\n"
    "  Title: Boss\n";

// Three groups are configured, but "g/gone" is not on the account, so only two membership lines
// follow each entry, in configured order.
TEST_F(GmailExport, TheEntriesOfATreeAreTheGoldenTexts) {
  config->Groups->Items.Add("g/contacts");
  config->Groups->Items.Add("g/gone");
  config->Groups->Items.Add("g/a\"b&c");
  Start();
  const Outcome o = Run(kTree);
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.Companies, 1);  // Globex has people: no entry of its own
  EXPECT_EQ(o.People, 2);
  const std::string membership =
      "<gContact:groupMembershipInfo deleted=\"false\" href=\"g/contacts\" />"
      "<gContact:groupMembershipInfo deleted=\"false\" href=\"g/a&quot;b&amp;c\" />";
  // Company entries come before people. Phone kind 3 is written as work, 1 as work_fax and 2 as
  // mobile. With a mobile present the fax is not primary. Address lines are joined by "&#13;",
  // with City, State and Zip as "Springfield, IL 62701". Ann takes Globex from her parent company,
  // and Bob gets his title alone.
  const std::vector<std::string> expected = {
      kHead + "<title>Acme &amp; Sons</title>"
              "<gd:email rel=\"http://schemas.google.com/g/2005#work\" primary=\"true\" address=\"info@acme.example\"/>"
              "<gd:phoneNumber rel=\"http://schemas.google.com/g/2005#work\" primary=\"true\">555-0100</gd:phoneNumber>"
              "<gd:postalAddress rel=\"http://schemas.google.com/g/2005#work\" primary=\"true\">1 Main St&#13;Suite "
              "5&#13;Springfield, IL 62701&#13;USA</gd:postalAddress>"
              "<gd:organization rel=\"http://schemas.google.com/g/2005#work\"><gd:orgName>Acme &amp; "
              "Sons</gd:orgName></gd:organization>" +
          membership + "</entry>",
      kHead + "<title>Ann Lee</title>"
              "<gd:email rel=\"http://schemas.google.com/g/2005#work\" primary=\"true\" address=\"ann@globex.example\"/>"
              "<gd:email rel=\"http://schemas.google.com/g/2005#work\" address=\"ann.lee@globex.example\"/>"
              "<gd:phoneNumber rel=\"http://schemas.google.com/g/2005#work_fax\">555-0101</gd:phoneNumber>"
              "<gd:phoneNumber rel=\"http://schemas.google.com/g/2005#mobile\" primary=\"true\">555-0102</gd:phoneNumber>"
              "<gd:organization rel=\"http://schemas.google.com/g/2005#work\"><gd:orgName>Globex</gd:orgName>"
              "<gd:orgTitle>Engineer</gd:orgTitle></gd:organization>" +
          membership + "</entry>",
      kHead + "<title>Bob Ray</title>"
              "<gd:organization rel=\"http://schemas.google.com/g/2005#work\"><gd:orgTitle>Boss</gd:orgTitle>"
              "</gd:organization>" +
          membership + "</entry>",
  };
  const std::vector<std::string> posted = google.ContactEntries();
  ASSERT_EQ(posted.size(), expected.size());
  // Each behind the declaration the HTTP layer gives an XML body.
  for (std::size_t i = 0; i < posted.size(); ++i)
    EXPECT_EQ(posted[i], "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + expected[i]) << i;
  // Each body must also parse as XML on its own, so escaping mistakes show even where the golden
  // text might match.
  for (const std::string& entry : posted) EXPECT_NO_THROW(ParseXMLString(entry, 0)) << entry;
}

TEST_F(GmailExport, EntryRulesCaseByCase) {
  struct Case {
    const char* name;
    const char* sketch;
    std::vector<std::string> contains;
    std::vector<std::string> lacks;
  } cases[] = {
      {"Fax and Cell: the Cell is primary", "person Ann Lee\n  Phone: 1 | 555-1\n  Phone: 2 | 555-2\n",
       {"#work_fax\">555-1<", "#mobile\" primary=\"true\">555-2<"}, {}},
      {"a Fax alone is primary", "person Ann Lee\n  Phone: 1 | 555-1\n", {"#work_fax\" primary=\"true\">555-1<"}, {}},
      {"work before home before cell", "person Ann Lee\n  Phone: 2 | 1\n  Phone: 6 | 2\n  Phone: 0 | 3\n  Phone: 3 | 4\n",
       {"#mobile\">1<", "#home\">2<", "#work\" primary=\"true\">3<", "#work\">4<"}, {}},
      {"pager and voice mail words", "person Ann Lee\n  Phone: 4 | 1\n  Phone: 5 | 2\n",
       {"#pager\" primary=\"true\">1<", "#other\">2<"}, {}},
      {"only the first e-mail and address are primary",
       "person Ann Lee\n  Email: a@x.example\n  Email: b@x.example\n  Address: | | | | |\n  Address: 1 Elm | | | | |\n"
       "  Address: 2 Oak | | | | |\n",
       {"primary=\"true\" address=\"a@x.example\"", "#work\" address=\"b@x.example\"",
        "#work\" primary=\"true\">1 Elm</gd:postalAddress>", "#work\">2 Oak</gd:postalAddress>"},
       {}},
      {"City and Zip without State", "person Ann Lee\n  Address: | | Austin | | 73301 |\n",
       {">Austin 73301</gd:postalAddress>"}, {}},
      {"State and Zip without City", "person Ann Lee\n  Address: | | | TX | 73301 | USA\n",
       {">TX 73301&#13;USA</gd:postalAddress>"}, {}},
      {"Line2 alone", "person Ann Lee\n  Address: | \" Rear door \" | | | |\n", {">Rear door</gd:postalAddress>"}, {}},
      {"no name: Unspecified", "person\n", {"<title>Unspecified</title>"}, {}},
      {"a company without a name", "company\n", {"<title>Unspecified</title>"}, {"gd:organization"}},
      {"a company never gets a title", "company Acme\n  Title: Chief\n", {"<gd:orgName>Acme</gd:orgName>"},
       {"orgTitle"}},
      {"under a company with an empty name of its own", "company Acme\n  person Ann Lee\n    Title: Chief\n",
       {"<gd:orgName>Acme</gd:orgName><gd:orgTitle>Chief</gd:orgTitle>"}, {}},
      {"a person's own company wins", "company Acme\n  person Ann Lee\n    CompanyName: Beta\n",
       {"<gd:orgName>Beta</gd:orgName></gd:organization>"}, {"Acme"}},
      {"no company: the title alone in its organisation", "person Ann Lee\n  Title: Chief\n",
       {"<gd:organization rel=\"http://schemas.google.com/g/2005#work\"><gd:orgTitle>Chief</gd:orgTitle>"
        "</gd:organization>"},
       {"orgName"}},
      {"no company and no title: no organisation", "person Ann Lee\n", {}, {"organization"}},
      {"values escaped", "person Ann <O'Neil>\n  Email: \"a&b\"@x.example\n",
       {"<title>Ann &lt;O&apos;Neil&gt;</title>", "address=\"&quot;a&amp;b&quot;@x.example\""}, {}},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Counting before the run lets each case check that it added exactly one entry, then test that
    // last entry alone.
    const std::size_t before = google.ContactEntries().size();
    const Outcome o = Run(c.sketch);
    ASSERT_EQ(o.Error, "");
    const std::vector<std::string> posted = google.ContactEntries();
    ASSERT_EQ(posted.size(), before + 1);
    const std::string& entry = posted.back();
    for (const std::string& part : c.contains) EXPECT_NE(entry.find(part), std::string::npos) << part << "\n" << entry;
    for (const std::string& part : c.lacks) EXPECT_EQ(entry.find(part), std::string::npos) << part << "\n" << entry;
    EXPECT_EQ(entry.find("groupMembershipInfo"), std::string::npos);
  }
}

// Groups are matched by exact id, so "G/CONTACTS" does not match "g/contacts". Both configured ids
// are dropped while the export begins, leaving no group ids and an empty membership text before
// anything is posted.
TEST_F(GmailExport, GroupsTheAccountNoLongerHasAreDroppedBeforeTheFirstPost) {
  config->Groups->Items.Add("g/gone");
  config->Groups->Items.Add("G/CONTACTS");  // ids are exact
  Start();
  TGmailExporter exporter;
  exporter.TargetConfiguration = config.get();
  exporter.RunBeginExport();
  EXPECT_TRUE(exporter.GroupIds().empty());
  EXPECT_EQ(exporter.MembershipText(), "");
  exporter.RunCleanup();
  // The membership text is built from ids in the given order, escaping "<" as "&lt;" inside the
  // href.
  EXPECT_EQ(GmailMembershipText({"a", "b<"}),
            "<gContact:groupMembershipInfo deleted=\"false\" href=\"a\" />"
            "<gContact:groupMembershipInfo deleted=\"false\" href=\"b&lt;\" />");
}

const char* const kFourPeople = "person A One\nperson B Two\nperson C Three\nperson D Four\n";

TEST_F(GmailExport, FailuresEndTheExportWithWhatWasPostedCounted) {
  struct Case {
    const char* name;
    std::function<void(gmailtest::TGmailStandIn&)> arrange;
    int people;
    std::string errorStart;
  } cases[] = {
      {"a 500 on the third contact", [](gmailtest::TGmailStandIn& g) { g.ContactStatus[3] = 500; }, 2, "HTTP/1.1 500"},
      {"a 200 is no creation", [](gmailtest::TGmailStandIn& g) { g.ContactStatus[2] = 200; }, 1,
       "Unexpected response from the server (HTTP status 200 (OK)): Internal error"},
      {"an HTML page with 200 on the third contact",
       [](gmailtest::TGmailStandIn& g) {
         g.ContactPages[3] = {200, "<html><head><title>Google Accounts</title></head><body>Sign in</body></html>"};
       },
       2, "Unexpected response from the server (HTTP status 200 (OK)): Google Accounts"},
      {"a 201 without the new entry",
       [](gmailtest::TGmailStandIn& g) { g.ContactPages[3] = {201, "<html><body>Created</body></html>"}; }, 2,
       "Unexpected response from the server (HTTP status 201 (Created)): Created"},
      {"a cut answer", [](gmailtest::TGmailStandIn& g) { g.CutContact[2] = 5; }, 1, ""},
      {"an HTML page with 500 on the third contact",
       [](gmailtest::TGmailStandIn& g) {
         g.ContactPages[3] = {500, "<html><head><title>Error 500 (Server Error)</title></head><body>Oops</body></html>"};
       },
       2, "HTTP/1.1 500"},
      // The feed's own refusal: status 400 with its errors document.
      {"the service's error on the third contact",
       [](gmailtest::TGmailStandIn& g) {
         g.ContactPages[3] = {400, "<errors xmlns=\"http://schemas.google.com/g/2005\"><error><domain>GData</domain>"
                                   "<code>invalid</code><internalReason>Invalid value for attribute: "
                                   "'rel'</internalReason></error></errors>"};
       },
       2, "HTTP/1.1 400"},
      {"a cut answer on the third contact", [](gmailtest::TGmailStandIn& g) { g.CutContact[3] = 5; }, 2, ""},
      {"an answer cut after its head on the third contact", [](gmailtest::TGmailStandIn& g) { g.CutContact[3] = 0; },
       2, ""},
      {"a stalled answer", [](gmailtest::TGmailStandIn& g) { g.StallContact = 1; }, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gmailtest::TGmailTestBed bed;
    c.arrange(bed.google);
    bed.Start();
    // Nothing presses Cancel in this test, so the stalled case can end only through these
    // time-outs.
    http::SetDefaultTimeouts(0, 2000);
    config->U->Value = gmailtest::FreshAccount();
    const Outcome o = Run(kFourPeople);
    EXPECT_FALSE(o.Error.empty());
    EXPECT_EQ(o.Error.rfind(c.errorStart, 0), 0u) << o.Error;
    EXPECT_EQ(o.People, c.people);
    EXPECT_EQ(bed.google.ContactEntries().size(), static_cast<std::size_t>(c.people + 1));
    EXPECT_EQ(o.Error.find(bed.google.CurrentToken()), std::string::npos);
  }
}

TEST_F(GmailExport, ARefusedSignInEndsTheExportWithItsText) {
  google.Login = LoginAnswer::ErrorValue;
  google.ErrorValue = "AccountDeleted";
  Start();
  const Outcome o = Run(kFourPeople);
  EXPECT_EQ(o.Error, "Error connecting to Google: The user account has been deleted.");
  EXPECT_EQ(o.People, 0);
  EXPECT_TRUE(google.ContactEntries().empty());
  // A wrong password.
  gmailtest::TGmailTestBed bed;
  bed.Start();
  config->U->Value = gmailtest::FreshAccount();
  config->P->Password = "not-" + bed.google.Password;
  const Outcome wrong = Run(kFourPeople);
  EXPECT_EQ(wrong.Error, "Error connecting to Google: Invalid username or password.");
  EXPECT_EQ(wrong.People, 0);
  EXPECT_EQ(wrong.Companies, 0);
  EXPECT_TRUE(bed.google.ContactEntries().empty());
}

// The first check says go on and the second says stop: two of the three companies are posted and D
// is not. The run reports no error, since a cancel is no failure.
TEST_F(GmailExport, ACancelDuringTheCompaniesPostsNoPerson) {
  Start();
  keepGoing = [](int check) { return check < 2; };
  const Outcome o = Run("company A\ncompany B\ncompany C\nperson D Four\n");
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.Companies, 2);
  EXPECT_EQ(o.People, 0);
  ASSERT_EQ(google.ContactEntries().size(), 2u);
  // Cancelled at the check between companies and people.
  gmailtest::TGmailTestBed bed;
  bed.Start();
  config->U->Value = gmailtest::FreshAccount();
  // The first two checks pass, so both companies are posted, and the third check stops the run
  // before the person.
  keepGoing = [](int check) { return check < 3; };
  const Outcome between = Run("company A\ncompany B\nperson D Four\n");
  EXPECT_EQ(between.Companies, 2);
  EXPECT_EQ(between.People, 0);
  EXPECT_EQ(bed.google.ContactEntries().size(), 2u);
}

// Two exports for one account sign in only once. After that, a fresh account is signed in
// directly, which takes a second sign-in, and its connection is left waiting for a captcha.
TEST_F(GmailExport, ALaterExportReusesTheConnectionAndOneWaitingForACaptchaIsNotSignedInAgain) {
  Start();
  EXPECT_EQ(Run("person A One\n").People, 1);
  EXPECT_EQ(Run("person B Two\n").People, 1);
  EXPECT_EQ(google.LoginCount(), 1);
  google.Login = LoginAnswer::CaptchaRequired;
  config->U->Value = gmailtest::FreshAccount();
  EXPECT_TRUE(GetGoogleContactsConnection(config->U->Value, config->P->Password)->NeedsCaptcha());
  // This run finds the connection waiting for a captcha and does not sign in again, so the sign-in
  // count stays at 2.
  const Outcome o = Run("person C Three\n");
  // Without a sign-in there is no feed user: the service refuses the request.
  EXPECT_EQ(o.Error.rfind("HTTP/1.1 4", 0), 0u) << o.Error;
  EXPECT_EQ(o.People, 0);
  EXPECT_EQ(google.LoginCount(), 2);
}

// A contact post the service never answers (the second): Cancel, pressed once it is held, ends
// the run as cancelled within two seconds (the idle time-out is 120 s); the first counts.
TEST_F(GmailExport, CancelDuringAPostTheServiceNeverAnswersEndsTheRunAtOnce) {
  google.StallContact = 2;
  Start();
  testsupport::TCancelPress user(google.Stall);
  press = &user;
  const Outcome o = Run(kFourPeople);
  user.ExpectCancelledSoon(o.Error, std::chrono::steady_clock::now());
  EXPECT_EQ(google.ContactEntries().size(), 2u);
  EXPECT_EQ(o.People, 1);
}

// Contacts with accents, markup characters and quotes, and empty fields: every entry the feed
// received, read back by Python's xml.etree (UTF-8, as its declaration and content type say),
// holds the values as they were. An entry has no notes: the long note goes nowhere.
TEST_F(GmailExport, AwkwardContactsReadBackByPythonsXmlParserAsTheTextSent) {
  // The awkward tree is built directly, with no sketch. Its company has people, so no company
  // entry is posted.
  Start();
  TTovaContactTree tree;
  awkward::Fill(tree);
  const Outcome o = Run(tree);
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.Companies, 0);  // the company has people: no entry of its own
  EXPECT_EQ(o.People, 3);
  std::vector<std::string> files;
  // Only posts to the contacts feed are kept, each written to its own numbered file for the Python
  // reader, after its content type is checked.
  for (const auto& r : google.Recorded())
    if (r.Method == "POST" && r.Path.find("/m8/feeds/contacts/") == 0) {
      EXPECT_EQ(r.Header("Content-Type"), "application/atom+xml; charset=utf-8");
      files.push_back(ca.dir / ("entry" + std::to_string(files.size() + 1)));
      ostest::WriteFile(files.back(), r.Body);
    }
  ASSERT_EQ(files.size(), 3u);
  // The script decodes each body as strict UTF-8, parses it, and compares each entry's title,
  // e-mail addresses, organisation name and title with the values the awkward tree holds, in
  // posting order.
  awkward::ExpectReadBack(ca.dir.path(), R"py(
import sys, xml.etree.ElementTree as ET
A, GD = "{http://www.w3.org/2005/Atom}", "{http://schemas.google.com/g/2005}"
entries = []
for name in sys.argv[1:]:
    with open(name, "rb") as f:
        raw = f.read()
    raw.decode("utf-8", errors="strict")
    entry = ET.fromstring(raw)
    org = entry.find(GD + "organization")
    entries.append((entry.find(A + "title").text, [e.get("address") for e in entry.findall(GD + "email")],
                    None if org is None else org.find(GD + "orgName").text,
                    None if org is None or org.find(GD + "orgTitle") is None else org.find(GD + "orgTitle").text))
expected = [(FIRST + " " + LAST, ["zoe@zoe.example"], TREE_COMPANY, TREE_TITLE), ("Ann", [], TREE_COMPANY, None),
            (LONE_FIRST + " " + LONE_LAST, [], None, None)]
expect("entries", entries, expected)
finish()
)py", files, "the entries are read back with xml.etree");
}

}  // namespace gmail_export_test
