// The Vispen Queue target against its stand-in: settings, replies, the login and its cache, the
// messages and their HTML card, batches, and what is counted when a batch fails or the user
// cancels.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "components/base/containers/kvrObjectLists.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/XELTExportPlugins.h"
#include "exporter/core/XELTTargetClock.h"
#include "exporter/targets/web/ExportPlugin_VispenQueue.h"
#include "exporter/targets/web/tests/AwkwardContacts.h"
#include "testing/support/stallgate.h"
#include "exporter/targets/web/tests/VispenStandIn.h"
#include "platform/http.h"
#include "testing/support/missingpackage.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/pythoncheck.h"
#include "testing/support/recordinglog.h"
#include "WebTestBed.h"

namespace fs = std::filesystem;

namespace {

using vispentest::TVispenForm;
using vispentest::TVispenStandIn;

// Golden files for this target are read from the vispen folder under the shared web test data
// directory.
fs::path VispenDataDir() { return webtest::TestDataDir() / "vispen"; }

// People with nothing but an e-mail address each (p0@x.example, p1@x.example, ...), at the top
// of the tree.
void AddEmailOnlyPeople(TTovaContactTree& Tree, int Count) {
  // Each contact gets a null parent, so it sits at the top of the tree, and no name, so its
  // message uses the bare address. A Count of zero adds nothing.
  for (int i = 0; i < Count; ++i) Tree.NewContact(nullptr)->AddEmail("p" + std::to_string(i) + "@x.example");
}

// Export settings that sign in as the stand-in's user.
std::unique_ptr<TVispenQueueExportConfiguration> SignInAs(const TVispenStandIn& s) {
  // Only the user name and password are filled in; the subject keeps its default.
  auto cfg = TPersistentConfiguration::Create<TVispenQueueExportConfiguration>();
  cfg->U->Value = s.User;
  cfg->P->Password = s.Password;
  return cfg;
}

// A user name no earlier case logged in with, so each case starts without a cached login.
std::string FreshVispenUser() {
  // The counter is static and never reset, and it is pre-incremented, so the first name is "user1"
  // and no name repeats within one test process. The atomic keeps names distinct even when cases
  // call this from several threads.
  static std::atomic<int> counter{0};
  return "user" + std::to_string(++counter);
}

// ---- Settings -----------------------------------------------------------------------------------

TEST(VispenQueueSettings, PropertiesAssignAndTheUnattendedRun) {
  auto config = TPersistentConfiguration::Create<TVispenQueueExportConfiguration>();
  config->U->Value = "jo";
  config->P->Password = "pw";
  config->P->Remember = true;
  config->Subject->Value = "Hello";
  auto copy = TPersistentConfiguration::Create<TVispenQueueExportConfiguration>();
  // Assign must carry all four values set above: user, password, the remember flag and the
  // subject.
  copy->Assign(config.get());
  EXPECT_EQ(copy->U->Value, "jo");
  EXPECT_EQ(copy->P->Password, "pw");
  EXPECT_TRUE(copy->P->Remember);
  EXPECT_EQ(copy->Subject->Value, "Hello");

  // The IsComplete table: "jo" with Remember set is complete, but without Remember it is not. A
  // user of only spaces and a tab fails like an empty one. An empty user passes only in the last
  // row, with relaxed set and Remember cleared.
  struct Case {
    const char* user;
    bool remember;
    bool relaxed;
    bool complete;
  } cases[] = {{"jo", true, false, true},  {"jo", false, false, false}, {" \t ", true, false, false},
               {"", true, false, false},   {"", false, true, true}};
  for (const Case& c : cases) {
    copy->U->Value = c.user;
    copy->P->Remember = c.remember;
    // The two flags stream as digits after the bracketed user, so a failing row reads like "[jo]
    // 10".
    EXPECT_EQ(copy->IsComplete(c.relaxed), c.complete) << "[" << c.user << "] " << c.remember << c.relaxed;
  }
}

// ---- Replies ------------------------------------------------------------------------------------

TEST(VispenQueueReplies, OnlyAReplyThatBeginsWithTheStatusIsRead) {
  // A reply is valid only when its first line is the status pair. The name's case does not matter,
  // and spaces around "=" and before the name are allowed. "ok" has no pair, "name=Ann" comes
  // before the status, and empty text has no line at all, so all three are refused.
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {{"status=ok", true},       {"Status = ok\r\nlimit_per_call = 7", true},
               {"  STATUS=error", true},  {"ok", false},
               {"name=Ann\r\nstatus=ok", false}, {"", false}};
  for (const Case& c : cases) {
    if (c.valid) {
      EXPECT_NO_THROW(ParseVispenReply(c.text)) << c.text;
    } else {
      // Both the text and the type of the raised exception are checked, so the parse runs twice
      // for each bad reply.
      EXPECT_EQ(webtest::RaisedText([&] { ParseVispenReply(c.text); }), "Invalid response from Vispen server") << c.text;
      EXPECT_THROW(ParseVispenReply(c.text), EVispenQueueInvalidResponse) << c.text;
    }
  }
  // CRLF and bare LF both end a line, and the trailing line break adds no fourth entry. Names keep
  // the case they were sent in ("Status"), while GetValue finds them in any case. The value " ok"
  // is read back as "ok".
  auto list = ParseVispenReply("Status = ok\r\nlimit_per_call = 7\nsaved_count=3\r\n");
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(list->GetNameByIndex(0), "Status");
  EXPECT_EQ(list->GetValue("status"), "ok");
  EXPECT_EQ(list->GetValue("LIMIT_PER_CALL"), "7");
  EXPECT_EQ(list->GetNameByIndex(2), "saved_count");
}

TEST(VispenQueueReplies, ARefusalRaisesTheServicesMessageOrElseTheStatus) {
  struct Case {
    const char* reply;
    const char* message;
  } cases[] = {{"status=error\r\nerror_message=Account locked", "Account locked"},
               {"status=denied", "denied"},
               {"status=OK\r\nlimit_per_call=5", "(no error)"}};
  // Each case starts its own server and replaces its first login answer (key 1). An error_message
  // wins; without one, the status text itself ("denied") is the message. A status of "OK" in
  // capitals is still raised, with "(no error)" as the message.
  for (const Case& c : cases) {
    TVispenStandIn s;
    s.LoginAnswers[1].Body = c.reply;
    s.Start();
    EXPECT_EQ(webtest::RaisedText([&] { VispenLogin({"jo", "pw"}); }), c.message) << c.reply;
  }
}

TEST(VispenQueueReplies, TheLoginFormAndTheLimit) {
  struct Case {
    std::optional<std::string> limit;
    int expected;
  } cases[] = {{"12", 12}, {" 7 ", 7}, {std::nullopt, 0}, {"many", 0}, {"-3", -3}};
  for (const Case& c : cases) {
    TVispenStandIn s;
    s.LimitPerCall = c.limit;
    s.Start();
    auto session = VispenLogin({"jo", "pw"});
    EXPECT_EQ(session->LimitPerCall, c.expected) << c.limit.value_or("(absent)");
    EXPECT_EQ(session->UserName, "jo");
    EXPECT_EQ(session->Password, "pw");
    // One login sends exactly one url-encoded form to /api/, with its fields in the order a, u, p.
    const auto forms = s.Forms();
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0].Path, "/api/");
    EXPECT_EQ(forms[0].ContentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(forms[0].Fields, (std::vector<std::pair<std::string, std::string>>{{"a", "login"}, {"u", "jo"}, {"p", "pw"}}));
  }
  // Empty texts are left out of the form; the stand-in then refuses.
  TVispenStandIn s;
  s.Start();
  // With both texts empty, the form carries only a=login, and the server refuses it as a bad
  // login.
  EXPECT_EQ(webtest::RaisedText([] { VispenLogin({"", ""}); }), "Invalid username or password");
  EXPECT_EQ(s.Forms().at(0).Fields, (std::vector<std::pair<std::string, std::string>>{{"a", "login"}}));
}

TEST(VispenQueueReplies, WithoutAHostTheLoginNamesTheKey) {
  // With `none` in scope and no server started, the error must name the settings key for the
  // service host.
  testsupport::TAdvancedSettings none;
  const std::string message = webtest::RaisedText([] { VispenLogin({"jo", "pw"}); });
  EXPECT_NE(message.find(kVispenServiceHostKey), std::string::npos) << message;
}

// ---- The login cache ----------------------------------------------------------------------------

TEST(VispenQueueSession, AStaleLoginIsReplacedAndAFreshOneReused) {
  using namespace std::chrono;
  struct Case {
    int minutesLater;
    bool newLogin;
  } cases[] = {{59, false}, {60, false}, {61, true}, {0, false}};
  for (const Case& c : cases) {
    TVispenStandIn s;
    s.User = FreshVispenUser();
    s.Start();
    system_clock::time_point now = system_clock::now();
    // The clock lambda reads `now` by reference, so moving `now` moves the time GetVispenSession
    // sees. The clock must be cleared before `now` goes out of scope at the end of each pass.
    SetTargetClock({[&now] { return now; }, {}});
    TVispenQueueSession* first = GetVispenSession({s.User, "pw"}, 60);
    EXPECT_EQ(first->LoginTime, now);
    now += minutes(c.minutesLater) + seconds(30);
    TVispenQueueSession* second = GetVispenSession({s.User, "pw"}, 60);
    SetTargetClock({});
    EXPECT_EQ(s.Logins().size(), c.newLogin ? 2u : 1u) << c.minutesLater;
    // A reused login is the very same session object, not a copy with equal values.
    if (c.newLogin) EXPECT_EQ(second->LoginTime, now);
    else EXPECT_EQ(second, first);
  }
}

TEST(VispenQueueSession, ARefusedLoginCachesNothing) {
  TVispenStandIn s;
  s.Start();
  const std::string user = FreshVispenUser();
  // The server's user still differs from the fresh name, so this first login is refused. The test
  // server then accepts the name, and a second real login (two in all) shows that the refusal left
  // nothing in the cache.
  EXPECT_EQ(webtest::RaisedText([&] { GetVispenSession({user, "pw"}, 60); }), "Invalid username or password");
  s.User = user;
  EXPECT_NE(GetVispenSession({user, "pw"}, 60), nullptr);
  EXPECT_EQ(s.Logins().size(), 2u);
}

// ---- Messages -----------------------------------------------------------------------------------

TEST(VispenQueueMessages, TheAddressOfTheMessage) {
  struct Case {
    const char* first;
    const char* last;
    const char* email;
    // The table: names and the address are trimmed, and the quoted full name sits right before the
    // angle-bracketed address with no space. Without a name, the address stands alone. Without an
    // address, no message is made.
    const char* emails;  // nullptr: no message
  } cases[] = {{"Ann", "Lee", "ann@acme.example", "\"Ann Lee\"<ann@acme.example>"},
               {"  Ann", "Lee  ", " ann@acme.example ", "\"Ann Lee\"<ann@acme.example>"},
               {"", "", "ann@acme.example", "ann@acme.example"},
               {"Ann", "Lee", "", nullptr}};
  for (const Case& c : cases) {
    TTovaContactTree tree;
    TTovaContact* r = tree.NewContact(nullptr);
    r->Name.First = c.first;
    r->Name.Last = c.last;
    // An empty address string means AddEmail is not called at all, so the record has no address.
    if (*c.email) r->AddEmail(c.email);
    auto m = BuildVispenMessage(r);
    if (!c.emails) {
      EXPECT_EQ(m, nullptr) << c.first;
      continue;
    }
    ASSERT_NE(m, nullptr) << c.emails;
    EXPECT_EQ(m->Emails, c.emails);
    // BuildVispenMessage fills only the recipients; body, cc and bcc stay empty for every record.
    EXPECT_EQ(m->Body, "");
    EXPECT_EQ(m->Cc, "");
    EXPECT_EQ(m->Bcc, "");
  }
}

TEST(VispenQueueMessages, TheCardOfARichRecordMatchesTheGoldenFile) {
  // The rich record packs ampersands, an apostrophe, angle brackets, a non-ASCII byte and quotes
  // into the company URL, name, title, biography and source link. The golden card therefore fixes
  // how each of them is escaped.
  TTovaContactTree tree;
  TTovaContact* company = tree.NewContact(nullptr);
  company->IsCompany = true;
  company->CompanyName = "Acme & Sons";
  company->SetURL("http://acme.example/?a=1&b=2");
  TTovaContact* p = tree.NewContact(company);
  p->Name.First = "Ann";
  p->Name.Last = "O'Lee";
  p->JobTitle = "Buyer <Tools>";
  p->AddEmail("ann@acme.example");
  p->AddPhone()->SetText("555-123-4567");
  p->EditExtra().Biography = "Caf\xe9 owner & buyer";  // Windows-1252
  p->SourceURL = "https://pages.example/ann?x=1&y=\"2\"";
  const std::string got = BuildVispenInfo(p);
  const fs::path expected = VispenDataDir() / "rich_card.html";
  webtest::ExpectGoldenFile(expected, got);
}

TEST(VispenQueueMessages, TheHeaderAndItsParts) {
  struct Case {
    const char* name;
    std::function<void(TTovaContact*, TTovaContact*)> arrange;  // record, its company
    const char* info;
  };
  // The header is the name span, then ", title", else ", company" (the record's own company before
  // its parent's), or the web address as a link in parentheses. Quotes inside the address become
  // &quot;. A javascript: address is shown as escaped text with no link. Without a name there is
  // no header, even with a title. Source links go under a separate "Links: " list; a JavaScript:
  // scheme in any case stays unlinked, while HTTP in capitals is linked.
  const Case cases[] = {
      {"name only", [](TTovaContact*, TTovaContact*) {},
       "<div class=\"infoheader\"><span class=\"name\">Bo Day</span></div>"},
      {"title only", [](TTovaContact* r, TTovaContact*) { r->JobTitle = "CEO"; },
       "<div class=\"infoheader\"><span class=\"name\">Bo Day</span>, <span class=\"title\">CEO</span></div>"},
      {"company of the parent", [](TTovaContact*, TTovaContact* c) { c->CompanyName = "Acme"; },
       "<div class=\"infoheader\"><span class=\"name\">Bo Day</span>, <span class=\"company\">Acme</span></div>"},
      {"own company first",
       [](TTovaContact* r, TTovaContact* c) {
         c->CompanyName = "Acme";
         r->CompanyName = "Own";
       },
       "<div class=\"infoheader\"><span class=\"name\">Bo Day</span>, <span class=\"company\">Own</span></div>"},
      {"web address of the parent", [](TTovaContact*, TTovaContact* c) { c->SetURL("https://acme.example"); },
       "<div class=\"infoheader\"><span class=\"name\">Bo Day</span> (<a href=\"https://acme.example\" "
       "target=\"_blank\">https://acme.example</a>)</div>"},
      {"a quote in the address",
       [](TTovaContact* r, TTovaContact*) { r->SetURL("http://x.example/\"onmouseover=\"alert(1)"); },
       "<div class=\"infoheader\"><span class=\"name\">Bo Day</span> (<a "
       "href=\"http://x.example/&quot;onmouseover=&quot;alert(1)\" "
       "target=\"_blank\">http://x.example/&quot;onmouseover=&quot;alert(1)</a>)</div>"},
      {"a script address", [](TTovaContact* r, TTovaContact*) { r->SetURL("javascript:alert('x')"); },
       "<div class=\"infoheader\"><span class=\"name\">Bo Day</span> (javascript:alert(&apos;x&apos;))</div>"},
      {"phone", [](TTovaContact* r, TTovaContact*) { r->AddPhone()->SetText("555 <1>"); },
       "<div class=\"infoheader\"><span class=\"name\">Bo Day</span>, <span class=\"phone\">555 &lt;1&gt;</span></div>"},
      {"no name, no header", [](TTovaContact* r, TTovaContact*) {
         r->Name.First = "";
         r->Name.Last = "";
         r->JobTitle = "CEO";
       },
       ""},
      {"script source link", [](TTovaContact* r, TTovaContact*) {
         r->Name.First = "";
         r->Name.Last = "";
         r->SourceURL = "JavaScript:go()";
       },
       "<p class=\"linksheader\">Links: </p><div class=\"infolinks\"><ul><li>JavaScript:go()</li></ul></div>"},
      {"source link", [](TTovaContact* r, TTovaContact*) {
         r->Name.First = "";
         r->Name.Last = "";
         r->SourceURL = "HTTP://src.example";
       },
       "<p class=\"linksheader\">Links: </p><div class=\"infolinks\"><ul><li><a href=\"HTTP://src.example\" "
       "target=\"_blank\">HTTP://src.example</a></li></ul></div>"},
  };
  for (const Case& c : cases) {
    TTovaContactTree tree;
    // The parent is marked a company but given no name, so it adds nothing to a header unless a
    // case names it.
    TTovaContact* company = tree.NewContact(nullptr);
    company->IsCompany = true;
    TTovaContact* r = tree.NewContact(company);
    r->Name.First = "Bo";
    r->Name.Last = "Day";
    c.arrange(r, company);
    EXPECT_EQ(BuildVispenInfo(r), c.info) << c.name;
  }
}

// ---- The export ---------------------------------------------------------------------------------

// One export through the plug-in wrapper, as the exporter core runs it.
class VispenExportTest : public ::testing::Test {
protected:
  TVispenStandIn standIn;
  TTovaContactTree tree;
  std::unique_ptr<TVispenQueueExportConfiguration> config =
      TPersistentConfiguration::Create<TVispenQueueExportConfiguration>();
  std::unique_ptr<TExportPluginWrapper> wrapper;
  int continueChecks = 0;
  // A negative value never cancels. Otherwise the first cancelAfter checks continue and the next
  // one cancels.
  int cancelAfter = -1;               // checks answered true before the cancel
  std::vector<std::size_t> queuesAt;  // queue requests sent by each continue check

  void SetUp() override {
    // A fresh user name per test keeps one test's cached login from being reused by the next.
    standIn.User = FreshVispenUser();
    wrapper = std::make_unique<TExportPluginWrapper>(std::make_unique<TVispenQueueExportPlugin>());
  }

  TTovaContact* Add(TTovaContact* Parent, const std::string& Last, const std::string& Email, bool Company = false) {
    TTovaContact* r = tree.NewContact(Parent);
    r->IsCompany = Company;
    // Companies take the name in CompanyName, people in the last name. An empty Email leaves the
    // record without an address.
    if (Company) r->CompanyName = Last;
    else r->Name.Last = Last;
    if (!Email.empty()) r->AddEmail(Email);
    return r;
  }

  void People(int Count) {
    for (int i = 0; i < Count; ++i) Add(nullptr, "P" + std::to_string(i), "p" + std::to_string(i) + "@x.example");
  }

  // Runs the export; the message of what it raised, empty when nothing.
  std::string Run() {
    // The credentials are copied here, at run time, so a test can change standIn.User or
    // standIn.Password before calling Run.
    standIn.Start();
    config->U->Value = standIn.User;
    config->P->Password = standIn.Password;
    wrapper->TargetConfiguration = config.get();
    wrapper->SetContactTree(&tree);
    wrapper->OnContinue = [this](TObject*, bool& go) {
      queuesAt.push_back(standIn.Queues().size());
      // The post-increment compares the old count. With cancelAfter 14, counts 0 to 13 continue,
      // and the 15th check, at count 14, cancels.
      go = cancelAfter < 0 || continueChecks++ < cancelAfter;
    };
    // Cleanup runs after the export whether or not it raised, since RunBeginAndExport returns the
    // message instead of throwing.
    std::string message = webtest::RunBeginAndExport(*wrapper).Message;
    wrapper->Cleanup();
    return message;
  }

  std::vector<int> BatchSizes() const {
    std::vector<int> sizes;
    // The message count of each queue request, in the order the requests arrived.
    for (const TVispenForm& f : standIn.Queues()) sizes.push_back(f.Messages());
    return sizes;
  }
};

TEST_F(VispenExportTest, RecordsWithoutAnAddressMakeNoMessageAndDoNotMoveThePosition) {
  TTovaContact* company = Add(nullptr, "Acme", "", true);
  Add(company, "Lee", "lee@acme.example");
  Add(company, "NoMail", "");
  Add(nullptr, "Solo", "solo@x.example");
  Add(nullptr, "Info", "info@co.example", true);
  // Acme and NoMail have no address, so five records make three messages. The company "Info" gets
  // its bare address with no quoted name.
  EXPECT_EQ(Run(), "");
  ASSERT_EQ(BatchSizes(), std::vector<int>{3});
  const TVispenForm q = standIn.Queues()[0];
  EXPECT_EQ(q.Value("emails1"), "\"Lee\"<lee@acme.example>");
  EXPECT_EQ(q.Value("emails2"), "\"Solo\"<solo@x.example>");
  EXPECT_EQ(q.Value("emails3"), "info@co.example");
  EXPECT_EQ(q.CountOf("emails4"), 0);
  // The position counts only records that made a message (3), and the people and company counts
  // split those three as 2 and 1.
  EXPECT_EQ(wrapper->StatPosition, 3);
  EXPECT_EQ(wrapper->PeopleExported, 2);
  EXPECT_EQ(wrapper->CompaniesExported, 1);
}

TEST_F(VispenExportTest, TheQueueFormCarriesTheLoginAndEachMessagesValues) {
  config->Subject->Value = "Hi there";
  Add(nullptr, "Lee", "lee@acme.example")->Name.First = "  Ann ";
  EXPECT_EQ(Run(), "");
  ASSERT_EQ(standIn.Queues().size(), 1u);
  const TVispenForm q = standIn.Queues()[0];
  std::vector<std::string> names;
  for (const auto& f : q.Fields) names.push_back(f.first);
  // Login fields come first, then each message's numbered recipients, card and subject. Its empty
  // body, cc and bcc send no fields.
  EXPECT_EQ(names, (std::vector<std::string>{"a", "u", "p", "emails1", "info1", "subject1"}));
  EXPECT_EQ(q.Value("u"), standIn.User);
  EXPECT_EQ(q.Value("p"), "pw");
  EXPECT_EQ(q.Value("emails1"), "\"Ann Lee\"<lee@acme.example>");
  // The padded first name is trimmed in both the address and the card.
  EXPECT_EQ(q.Value("info1"), "<div class=\"infoheader\"><span class=\"name\">Ann Lee</span></div>");
  EXPECT_EQ(q.Value("subject1"), "Hi there");
}

TEST_F(VispenExportTest, EveryValueArrivesOnceDecodedToTheOriginalText) {
  // The text holds every form-encoding sign (&, =, +, space, a ready-made %20) and one byte above
  // ASCII. Every value must decode back to exactly these bytes.
  const std::string odd = "a&b=c+d e%20 caf\xe9";  // a Windows-1252 byte
  standIn.Password = odd;
  config->Subject->Value = odd;
  TTovaContact* r = Add(nullptr, "Lee", "lee+tag@x.example");
  r->EditExtra().Biography = odd;
  EXPECT_EQ(Run(), "");
  ASSERT_EQ(standIn.Logins().size(), 1u);
  EXPECT_EQ(standIn.Logins()[0].Value("p"), odd);
  ASSERT_EQ(standIn.Queues().size(), 1u);
  const TVispenForm q = standIn.Queues()[0];
  EXPECT_EQ(q.Value("p"), odd);
  EXPECT_EQ(q.Value("subject1"), odd);
  EXPECT_EQ(q.Value("emails1"), "\"Lee\"<lee+tag@x.example>");
  // In the card, only the ampersand becomes &amp;. The search stops before the high byte, so it
  // does not depend on how the card writes that byte.
  EXPECT_NE(q.Value("info1").find("a&amp;b=c+d e%20 caf"), std::string::npos) << q.Value("info1");
  // Encoded once: no escape of an escape.
  EXPECT_EQ(q.Raw.find("%2526"), std::string::npos) << q.Raw;
  EXPECT_EQ(q.Raw.find("%252B"), std::string::npos) << q.Raw;
  // Six fields: a, u, p, emails1, info1 and subject1. Nothing for this record is repeated.
  EXPECT_EQ(q.Fields.size(), 6u);
}

TEST(VispenExportRuns, TheLimitPerCallSetsTheBatchSize) {
  struct Case {
    std::optional<std::string> limit;
    int messages;
    std::vector<int> batches;
  };
  // A limit of 0, none, -4 or 50 gives batches of 30 for 35 messages. A limit of 30 gives 30 and
  // 1, a limit of 1 gives 1 and 1, and a limit of 10 gives 10, 10 and 5.
  const Case cases[] = {{"0", 35, {30, 5}},   {std::nullopt, 35, {30, 5}}, {"-4", 35, {30, 5}},
                        {"50", 35, {30, 5}},  {"30", 31, {30, 1}},         {"1", 2, {1, 1}},
                        {"10", 25, {10, 10, 5}}};
  for (const Case& c : cases) {
    TVispenStandIn s;
    s.User = FreshVispenUser();
    s.LimitPerCall = c.limit;
    s.Start();
    TTovaContactTree t;
    AddEmailOnlyPeople(t, c.messages);
    TExportPluginWrapper w(std::make_unique<TVispenQueueExportPlugin>());
    auto cfg = SignInAs(s);
    w.TargetConfiguration = cfg.get();
    w.SetContactTree(&t);
    std::vector<std::size_t> at;
    // `at` records how many queue requests had arrived at each continue check, one check per
    // record.
    w.OnContinue = [&](TObject*, bool& go) {
      at.push_back(s.Queues().size());
      go = true;
    };
    w.BeginExport();
    w.Export();
    w.Cleanup();
    std::vector<int> sizes;
    for (const TVispenForm& f : s.Queues()) sizes.push_back(f.Messages());
    EXPECT_EQ(sizes, c.batches) << c.limit.value_or("(absent)");
    // The last batch goes out after the loop.
    ASSERT_EQ(at.size(), static_cast<std::size_t>(c.messages));
    // For example, with a limit of 10 and 25 messages, only two batches had gone out by the 25th
    // check; the third is sent after the loop.
    EXPECT_EQ(at.back(), c.batches.size() - 1) << c.limit.value_or("(absent)");
    EXPECT_EQ(w.PeopleExported, c.messages);
    EXPECT_EQ(w.StatPosition, c.messages);
  }
}

TEST(VispenExportRuns, ARefusedSecondBatchEndsTheExportCountingOnlyTheFirst) {
  struct Case {
    const char* reply;
    const char* message;
  } cases[] = {{"status=error\r\nerror_message=Quota exceeded", "Quota exceeded"}, {"status=full", "full"}};
  for (const Case& c : cases) {
    TVispenStandIn s;
    s.User = FreshVispenUser();
    // Queue answer key 2 refuses the second batch. Both a service message and a bare status must
    // raise the user-facing EVispenQueueUser type.
    s.QueueAnswers[2].Body = c.reply;
    s.Start();
    TTovaContactTree t;
    AddEmailOnlyPeople(t, 25);
    TExportPluginWrapper w(std::make_unique<TVispenQueueExportPlugin>());
    auto cfg = SignInAs(s);
    w.TargetConfiguration = cfg.get();
    w.SetContactTree(&t);
    std::string message;
    try {
      w.BeginExport();
      w.Export();
    } catch (const Exception& e) {
      message = e.Message;
      EXPECT_NE(dynamic_cast<const EVispenQueueUser*>(&e), nullptr) << c.reply;
    }
    w.Cleanup();
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(s.Queues().size(), 2u);
    // Only the ten messages of the accepted first batch count; the refused batch counts none.
    EXPECT_EQ(w.PeopleExported, 10);
    // The 21st message's buffering sent the refused batch, before the position reached it.
    EXPECT_EQ(w.StatPosition, 20);
  }
}

// The login and queue forms as a standard form reader takes them: Python's parse_qs in UTF-8
// gives back the password, the recipients' names and the subject as they were typed, and
// Python's HTML parser reads back from each card the name, title, company and a long biography
// with accents, markup characters and quotes; empty fields make no part of a card.
TEST_F(VispenExportTest, TheFormsReadBackByPythonsParseQsAsTheTextSent) {
  // A password with form-encoding signs and non-ASCII bytes, and a subject with a non-ASCII byte
  // and an apostrophe.
  standIn.Password = "p&w d=1% \xE9t\xE9";
  config->Subject->Value = "Zo\xEB O'Brien-Smith";
  TTovaContact* company = Add(nullptr, awkward::kAccentedCompany, "", true);
  TTovaContact* zoe = Add(company, "O'Brien-Smith", "zoe@x.example");
  zoe->Name.First = "Zo\xEB";
  // Giving zoe her parent's name as her own company makes the card's company span come from the
  // record itself.
  zoe->CompanyName = company->CompanyName;
  zoe->JobTitle = "R&D <Lead> \"Chief\"";
  // 40 runs: the form then takes some 6 KB, below the 8 KB the test server's library allows.
  zoe->EditExtra().Biography = awkward::AccentedNote(40);
  Add(nullptr, "M\xFCller", "jm@x.example")->Name.First = "J\xFCrgen";
  EXPECT_EQ(Run(), "");
  ASSERT_EQ(standIn.Logins().size(), 1u);
  ASSERT_EQ(standIn.Queues().size(), 1u);
  ostest::TempDir dir;
  ostest::WriteFile(dir / "login", standIn.Logins()[0].Raw);
  ostest::WriteFile(dir / "queue", standIn.Queues()[0].Raw);
  // The raw form files are the script's two arguments. decode("ascii") fails unless every byte
  // above ASCII was percent-encoded. With strict_parsing, utf-8 and errors="strict", the escapes
  // must form valid UTF-8, so the non-ASCII bytes of these strings must be sent as UTF-8. The HTML
  // reader keeps a stack of open classes and adds each text to the innermost class, so the second
  // record's title, company and biography must be absent.
  awkward::ExpectReadBack(dir.path(), R"py(
note = accented_note(40)
import urllib.parse
def read(path):
    with open(path, "rb") as f:
        return urllib.parse.parse_qs(f.read().decode("ascii"), strict_parsing=True, encoding="utf-8", errors="strict")
login, queue = read(sys.argv[1]), read(sys.argv[2])
password = "p&w d=1% \u00e9t\u00e9"
got = (login["p"], queue["p"], queue["subject1"], queue["emails1"], queue["emails2"])
expected = ([password], [password], ["Zo\u00eb O'Brien-Smith"], ['"Zo\u00eb O\'Brien-Smith"<zoe@x.example>'],
            ['"J\u00fcrgen M\u00fcller"<jm@x.example>'])
if got != expected:
    sys.exit("got %a" % (got,))

import html.parser
class Card(html.parser.HTMLParser):
    """The text of each span or div of a card, by its class."""
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.open, self.texts = [], {}
    def handle_starttag(self, tag, attrs):
        self.open.append(dict(attrs).get("class"))
    def handle_endtag(self, tag):
        self.open.pop()
    def handle_data(self, data):
        if self.open and self.open[-1]:
            self.texts[self.open[-1]] = self.texts.get(self.open[-1], "") + data
def card(text):
    reader = Card()
    reader.feed(text)
    reader.close()
    return reader.texts
expect_record(1, card(queue["info1"][0]).get,
      {"name": "Zo\u00eb O'Brien-Smith", "title": 'R&D <Lead> "Chief"', "company": company, "biography": note,
       "bioheader": "Bio: "})
expect_record(2, card(queue["info2"][0]).get,
      {"name": "J\u00fcrgen M\u00fcller", "title": None, "company": None, "biography": None, "bioheader": None})
finish()
)py", {dir / "login", dir / "queue"}, "the forms are read back with urllib.parse");
}

TEST_F(VispenExportTest, ABatchSavedOnlyInPartEndsTheExportWithBothNumbers) {
  // The second batch's reply says only 7 of its 10 were saved. The export stops there, so the
  // third batch is never sent.
  standIn.SavedCounts[2] = 7;
  People(25);
  EXPECT_EQ(Run(), "The Vispen server saved 7 of the 10 messages sent.");
  EXPECT_EQ(BatchSizes(), (std::vector<int>{10, 10}));
  // A partly saved batch adds none of its messages; only the first batch's 10 count.
  EXPECT_EQ(wrapper->PeopleExported, 10);
}

TEST_F(VispenExportTest, AReplyWithoutAReadableCountLeavesItUnknownAndTheExportGoesOn) {
  // Each of the three batches is taken with a reply that gives no count it can be read by.
  standIn.QueueAnswers[1].Body = "status=ok";
  standIn.QueueAnswers[2].Body = "status=ok\r\nsaved_count=";
  standIn.QueueAnswers[3].Body = "status=ok\r\nsaved_count=many";
  People(25);
  testsupport::TRecordingLog log;
  // Log is set on the plugin itself, reached through the wrapper, and points at this local log,
  // which outlives Run.
  static_cast<TVispenQueueExportPlugin*>(wrapper->Plugin.get())->Log = &log;
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(BatchSizes(), (std::vector<int>{10, 10, 5}));
  EXPECT_EQ(wrapper->PeopleExported, 25);
  const auto line = [](int n) {
    return "The Vispen server took " + std::to_string(n) + " messages without saying how many it saved; they "
           "count as queued.";
  };
  // Each batch with an unreadable count is logged with its own size and still counted in full, so
  // all 25 are exported.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{line(10), line(10), line(5)}));
}

TEST_F(VispenExportTest, ACancelDropsTheBufferedMessagesUncounted) {
  People(25);
  // The 11th record sent the first batch of 10. Records 11 to 15 were still buffered at the cancel
  // and are dropped.
  cancelAfter = 14;  // the 15th check cancels
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(BatchSizes(), std::vector<int>{10});
  EXPECT_EQ(wrapper->PeopleExported, 10);
  // The position stops at the cancelling 15th record, while only the sent batch counts as
  // exported.
  EXPECT_EQ(wrapper->StatPosition, 15);
}

TEST_F(VispenExportTest, TheLoginOfTheExportFailsItBeforeAnyMessage) {
  People(2);
  // Run would copy standIn.Password over this wrong one, so the steps are done by hand here.
  config->P->Password = "wrong";
  standIn.Start();
  wrapper->TargetConfiguration = config.get();
  config->U->Value = standIn.User;
  wrapper->SetContactTree(&tree);
  // The login happens in BeginExport, so the error comes before any record is read and no queue
  // request is ever made.
  EXPECT_EQ(webtest::RaisedText([&] { wrapper->BeginExport(); }), "Invalid username or password");
  wrapper->Cleanup();
  EXPECT_TRUE(standIn.Queues().empty());
  EXPECT_EQ(wrapper->PeopleExported, 0);
  EXPECT_EQ(wrapper->CompaniesExported, 0);
}

// The answer to the third batch (of 10, 10 and 5 messages) is a refusal, a page, a cut reply,
// or never comes and the user presses Cancel: the message says which, and the count is the
// twenty messages the server saved. The run goes as the exporter core drives it, threaded.
TEST(VispenExportRuns, TheThirdBatchFailingCountsTheTwoSaved) {
  struct Case {
    const char* name;
    vispentest::TVispenAnswer answer;
    std::string message;  // the whole of it, or a part when cut
    bool cut = false;
  };
  // By default an answer is 200 with text/plain.
  const auto answer = [](std::string body, int status = 200, std::string type = "text/plain") {
    vispentest::TVispenAnswer a;
    a.Body = std::move(body);
    a.Status = status;
    a.ContentType = std::move(type);
    return a;
  };
  vispentest::TVispenAnswer head = answer("status=ok\r\nsaved_count=5");
  // A CutAfter of 0 ends the reply right after its head, and 10 ends it partway through the body.
  // Both must raise a message containing "transfer closed".
  head.CutAfter = 0;
  vispentest::TVispenAnswer half = answer("status=ok\r\nsaved_count=5");
  half.CutAfter = 10;
  vispentest::TVispenAnswer silent = answer("status=ok\r\nsaved_count=5");
  silent.Silent = true;
  const Case cases[] = {
      {"refused", answer("status=error\r\nerror_message=Quota exceeded"), "Quota exceeded"},
      {"an HTML page with 500",
       answer("<html><body><h1>Internal Server Error</h1></body></html>", 500, "text/html"),
       "HTTP/1.1 500 Internal Server Error"},
      {"an HTML page with 200",
       answer("<html><head><title>Sign in</title></head><body>Your session &amp; cookies ended</body></html>", 200,
              "text/html"),
       "Invalid response from Vispen server (HTTP status 200 (OK)): Sign in"},
      {"the head only", head, "transfer closed", true},
      {"half the answer", half, "transfer closed", true},
      {"never answered, Cancel pressed", silent, "Export canceled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TVispenStandIn s;
    s.User = FreshVispenUser();
    s.QueueAnswers[3] = c.answer;
    s.Start();
    TTovaContactTree t;
    AddEmailOnlyPeople(t, 25);
    auto cfg = SignInAs(s);
    // This run goes through RunExportAsWindow with an adapter list and is cleaned up with
    // RunCleanup, as the threaded core does, unlike the direct BeginExport and Export calls of the
    // other runs.
    TExporterPtr w(new TExportPluginWrapper(std::make_unique<TVispenQueueExportPlugin>()));
    w->TargetConfiguration = cfg.get();
    w->SetContactTree(&t);
    w->SetAdapterList(BuildAdapterContactList(t).Get());
    std::unique_ptr<testsupport::TCancelPress> cancel;
    // Only the silent case presses Cancel, once s.WaitUntilSilent returns. `s` is declared before
    // `cancel`, so `cancel` is destroyed first and never outlives the server it reads.
    if (c.answer.Silent) cancel = std::make_unique<testsupport::TCancelPress>([&s] { return s.WaitUntilSilent(); });
    // Without a press object, every check continues.
    w->OnContinue = [&](TObject*, bool& go) { go = !(cancel && cancel->Pressed()); };
    std::string message = webtest::RunExportAsWindow(*w).Message;
    // The end time is taken before RunCleanup, so the two-second bound covers only the export
    // giving up on the unanswered request.
    const auto ended = std::chrono::steady_clock::now();
    w->RunCleanup();
    if (c.cut) {
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
    } else {
      EXPECT_EQ(message, c.message);
    }
    if (cancel) {
      ASSERT_TRUE(cancel->Pressed());
      EXPECT_LT(ended - cancel->PressedAt(), std::chrono::seconds(2));
    }
    EXPECT_EQ(s.Queues().size(), 3u);
    // All three batches reached the server, but only the first two, with 20 messages, count.
    EXPECT_EQ(w->PeopleExported, 20);
  }
}

TEST(VispenExportRuns, TransportFailuresOfTheQueueEndTheExport) {
  struct Case {
    const char* name;
    vispentest::TVispenAnswer answer;
  };
  vispentest::TVispenAnswer stalled;
  stalled.Body = "status=ok\r\nsaved_count=1";
  // The answer stalls 4000 ms, yet the export must fail within 3 seconds.
  stalled.StallMs = 4000;
  vispentest::TVispenAnswer cut;
  cut.Body = "status=ok\r\nsaved_count=1";
  cut.CutAfter = 5;
  const Case cases[] = {{"stalled", stalled}, {"cut", cut}};
  // These timeouts hold for the whole loop. The loop has only non-fatal checks, so the reset to
  // (0, 0) after it always runs.
  http::SetDefaultTimeouts(5000, 1000);
  for (const Case& c : cases) {
    TVispenStandIn s;
    s.User = FreshVispenUser();
    s.Start();
    auto cfg = SignInAs(s);
    TExportPluginWrapper w(std::make_unique<TVispenQueueExportPlugin>());
    TTovaContactTree t;
    t.NewContact(nullptr)->AddEmail("p@x.example");
    w.TargetConfiguration = cfg.get();
    w.SetContactTree(&t);
    w.BeginExport();  // the login answers at once
    // The answer is swapped in after the login, so only the queue request meets the stall or the
    // cut.
    s.QueueAnswers[1] = c.answer;
    const auto began = std::chrono::steady_clock::now();
    std::string message;
    try {
      w.Export();
    } catch (const ETovaConnector& e) {
      message = e.Message;
      // A transport failure must surface as the connector error, not as any Vispen service error.
      EXPECT_EQ(dynamic_cast<const EVispenQueue*>(&e), nullptr) << c.name << ": " << message;
    }
    w.Cleanup();
    EXPECT_FALSE(message.empty()) << c.name;
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(3)) << c.name;
    // The single message was never confirmed, so nothing counts as exported.
    EXPECT_EQ(w.PeopleExported, 0) << c.name;
  }
  http::SetDefaultTimeouts(0, 0);
}

}  // namespace
