// The ACT! 2004 target against a fake of ACT!'s automation objects over in-memory tables: the
// contacts written by field number, the group found or created, e-mail rows, phones, the open
// errors and the record jump.
#include "exporter/targets/crm/Tova_ACT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "ACTFakes.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/tests/ContactSketch.h"
#include "exporter/targets/crm/tests/CrmRecruitingExportRun.h"
#include "exporter/targets/crm/tests/CrmTestChecks.h"
#include "exporter/targets/crm/Exporter_ACT.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/servedrun.h"
#include "testing/support/stallgate.h"

namespace act_test {

// Runs a whole export of the sketch through a new TACTExporter with this configuration and returns
// only the error text, so "" means the run finished. The rows it wrote are read back from the
// fixture's fake tables afterwards.
std::string RunACTExport(const std::string& Sketch, TACTExportConfiguration& Config) {
  TExporterPtr exporter(new TACTExporter());
  crmrecruitingrun::TExportOutcome o;
  crmrecruitingrun::RunSketchExport(*exporter, &Config, Sketch, o);
  return o.Error;
}

// Renders a record as "field=value" pairs joined by single spaces, in the order the record yields
// them: a record holding 1 "Contact1" and 26 "Ann Smith" gives "1=Contact1 26=Ann Smith". Empty
// values still appear, as in "68=".
std::string Fields(const actfake::TRecord& Record) {
  std::string text;
  for (const auto& [field, value] : Record) text += (text.empty() ? "" : " ") + std::to_string(field) + "=" + value;
  return text;
}

// Every test gets a configuration with a path and the target group "Leads", plus its own
// TFakeACTOLE. Both are members, so every export within one test writes into the same fake tables.
class ACT2004 : public ::testing::Test {
protected:
  void SetUp() override {
    Config = TPersistentConfiguration::Create<TACTExportConfiguration>();
    Config->Path->Text = "/data/act/contacts.dbf";
    Config->TargetGroup->Value = "Leads";
  }
  std::unique_ptr<TACTExportConfiguration> Config;
  actfake::TFakeACTOLE ACT;
};

TEST_F(ACT2004, ContactsByFieldNumberInTheTargetGroup) {
  ACT.Groups.Rows = {{{1, "G1"}, {25, "Other"}}, {{1, "G2"}, {25, "Leads"}}};
  ACT.Groups.Current = 0;
  // The company has three addresses, but only the first two appear in its row. The blank Email
  // line yields no e-mail row, and of the two written e-mail rows only the first carries 27=1.
  ASSERT_EQ(RunACTExport("company Acme\n"
                         "  Address: 1 Main St | Suite 2 | Boston | MA | 02110 | USA\n"
                         "  Address: 9 Side St | | Salem | | | \n"
                         "  Address: 3 Third St | | Lynn | MA | | \n"
                         "  Phone: 0 | 555-1212\n"
                         "  person Ann Smith\n"
                         "    Title: CEO\n"
                         "    User2: gold\n"
                         "    Email: \n"
                         "    Email: ann@acme.example\n"
                         "    Email: a.smith@acme.example\n"
                         "    Phone: 3 | +44 20 7946 0000\n"
                         "    Phone: 6 | 555-3333 x 7\n",
                         *Config),
            "");
  // The company and the person each get their own contact row, and the person's row repeats the
  // company name.
  ASSERT_EQ(ACT.Contacts.Rows.size(), 2u);
  EXPECT_EQ(Fields(ACT.Contacts.Rows[0]),
            "1=Contact1 25=Acme 27=1 Main St 28=Suite 2 30=Boston 31=MA 32=02110 33=USA 35=+1 555-1212 65=9 Side St "
            "66= 67=Salem 68= 69= 70=");
  EXPECT_EQ(Fields(ACT.Contacts.Rows[1]), "1=Contact2 25=Acme 26=Ann Smith 35=+44 20 7946 0000 37=+1 555-3333 46=CEO 51=gold");
  EXPECT_EQ(ACT.Groups.Rows.size(), 2u);  // found, not created
  // Both rows join the group that was found, in the order they were written.
  EXPECT_EQ(ACT.GroupMembers["G2"], (std::vector<std::string>{"Contact1", "Contact2"}));
  ASSERT_EQ(ACT.Emails.Rows.size(), 2u);
  // Each e-mail row carries the person's contact id, Contact2, so it links back to that row.
  EXPECT_EQ(Fields(ACT.Emails.Rows[0]), "1=Email1 25=ann@acme.example 27=1 28=Contact2");
  EXPECT_EQ(Fields(ACT.Emails.Rows[1]), "1=Email2 25=a.smith@acme.example 28=Contact2");
}

// When no group is configured, the first run creates one named "Untitled" and the second run finds
// it by that name instead of creating another.
TEST_F(ACT2004, AnEmptyTargetGroupIsUntitledAndCreatedOnce) {
  Config->TargetGroup->Value = "";
  ASSERT_EQ(RunACTExport("person Ann Smith\n", *Config), "");
  ASSERT_EQ(ACT.Groups.Rows.size(), 1u);
  EXPECT_EQ(ACT.Groups.Rows[0][25], "Untitled");
  ACT.Groups.Current = 0;
  ASSERT_EQ(RunACTExport("person Bob Jones\n", *Config), "");
  EXPECT_EQ(ACT.Groups.Rows.size(), 1u);
  // The members of the created group come from both runs, so contact ids keep counting across the
  // runs in the same fake.
  EXPECT_EQ(ACT.GroupMembers["Group1"], (std::vector<std::string>{"Contact1", "Contact2"}));
}

// BeginExport opens the database on a worker, as the export run starts it, while the main
// thread answers another thread's calls; once the open goes on, the contact goes into the group.
TEST_F(ACT2004, TheDatabaseOpensOnAWorkerWhileTheMainThreadServes) {
  // The gate stalls the fake's open inside the begin stage. The served-run helper gets three
  // callables: the work, a check that one holder has reached the gate, and the release.
  testsupport::TStallGate slowOpen;
  ACT.OnOpen = [&slowOpen] { slowOpen.Hold(); };
  ACT.Groups.Rows = {{{1, "G2"}, {25, "Leads"}}};
  ACT.Groups.Current = 0;
  RegisterTovaContactFields();
  TTovaContactTree tree;
  contactsketch::Fill("person Ann Smith\n", tree);
  TExporterPtr exporter(new TACTExporter());
  exporter->TargetConfiguration = Config.get();
  exporter->SetAdapterList(BuildAdapterContactList(tree).Get());
  // The test depends on the exporter reporting that its begin stage can run threaded.
  ASSERT_TRUE(exporter->CanBeginThreaded());
  const testsupport::TServedRun run = testsupport::RunWhileTheMainThreadServes(
      [&] { exporter->RunBeginExport(); }, [&] { return slowOpen.WaitHeld(1, std::chrono::milliseconds(0)); },
      [&] { slowOpen.Open(); });
  // Fails the test unless the main thread answered calls while the worker was held at the gate.
  testsupport::ExpectServedWhileWaiting(run);
  ASSERT_EQ(run.Error, "");
  // Once the begin stage is over, the export stage and cleanup run on the test thread in the usual
  // order.
  exporter->RunExportStage();
  exporter->RunCleanup();
  ASSERT_EQ(ACT.Contacts.Rows.size(), 1u);
  EXPECT_EQ(Fields(ACT.Contacts.Rows[0]), "1=Contact1 26=Ann Smith");
  EXPECT_EQ(ACT.GroupMembers["G2"], (std::vector<std::string>{"Contact1"}));
}

// Each case clears the contact rows and exports one person with the given phones. A second phone
// of the same kind is dropped (case 2), and the extensions in case 3 appear nowhere.
TEST_F(ACT2004, PhoneSlots) {
  const struct {
    std::string Phones;
    std::string Fields;
  } cases[] = {
      {"  Phone: 0 | 555-1111 x 1\n  Phone: 3 | 555-2222 x 2\n  Phone: 5 | 555-3333\n",
       "1=Contact1 26=Ann Smith 35=+1 555-1111 71=+1 555-2222 80=1 82=2"},
      {"  Phone: 1 | 555-1111 x 3\n  Phone: 1 | 555-2222\n", "1=Contact1 26=Ann Smith 36=+1 555-1111 81=3"},
      {"  Phone: 2 | 555-1111 x 4\n  Phone: 4 | 555-2222 x 5\n",
       "1=Contact1 26=Ann Smith 38=+1 555-1111 39=+1 555-2222"},
      {"  Phone: 0 | 1(800)555-1212\n", "1=Contact1 26=Ann Smith 35=+1 (800)555-1212"},
      {"  Phone: 0 | +49 30 1234\n", "1=Contact1 26=Ann Smith 35=+49 30 1234"},
  };
  for (const auto& c : cases) {
    ACT.Contacts.Rows.clear();
    ASSERT_EQ(RunACTExport("person Ann Smith\n" + c.Phones, *Config), "") << c.Phones;
    ASSERT_EQ(ACT.Contacts.Rows.size(), 1u);
    EXPECT_EQ(Fields(ACT.Contacts.Rows[0]), c.Fields) << c.Phones;
  }
  // The formatter puts "+1 " before a number that lacks a "+" prefix, leaves "+1 555" and the
  // single digit "5" unchanged, and turns "(617) 555-1212" into "+1 617-555-1212".
  EXPECT_EQ(FormatACTOLEPhone("555-1212"), "+1 555-1212");
  EXPECT_EQ(FormatACTOLEPhone("+1 555"), "+1 555");
  EXPECT_EQ(FormatACTOLEPhone("5"), "5");
  EXPECT_EQ(FormatACTOLEPhone("(617) 555-1212"), "+1 617-555-1212");
}

// Each row sets the fake's open result, its validate result, the multi-user flag and whether a
// group table is given. The validate error appears only in a multi-user row.
TEST_F(ACT2004, OpenErrors) {
  const struct {
    int Open;
    int Validate;
    bool MultiUser;
    bool Group;
    std::string Error;
  } cases[] = {
      {-50, 0, false, true, "Can't open ACT database: filename invalid or not found"},
      {-108, 0, false, true, "Can't open ACT database: database access is denied"},
      {-12345, 0, false, true, "Can't open ACT database: "},
      {0, -76, true, true, "Can't open ACT database: invalid permission"},
      {0, 0, false, false, "Can't open groups"},
      {0, 0, true, true, ""},
  };
  // The fake and the configuration are reused across rows, so every row sets all four fake
  // settings.
  for (const auto& c : cases) {
    ACT.OpenError = c.Open;
    ACT.ValidateError = c.Validate;
    ACT.MultiUser = c.MultiUser;
    ACT.GiveGroup = c.Group;
    EXPECT_EQ(RunACTExport("person Ann Smith\n", *Config), c.Error) << c.Open << " " << c.Validate;
  }
  // Codes the function does not know give "", which is why the -12345 row ends right after the
  // colon.
  EXPECT_EQ(ACTErrorText(0), "success");
  EXPECT_EQ(ACTErrorText(-2000), "obsolete call");
  EXPECT_EQ(ACTErrorText(-1), "a general error occurred");
  EXPECT_EQ(ACTErrorText(99), "");
}

// No fake is constructed here, so the connect step fails before any database work.
TEST(ACT2004Outside, WithoutACTTheExportCannotConnect) {
  auto config = TPersistentConfiguration::Create<TACTExportConfiguration>();
  const std::string error = RunACTExport("person Ann Smith\n", *config);
  EXPECT_EQ(error, "Can't connect to ACT");
}

// IsComplete(true) checks only that values are remembered, while IsComplete(false) also needs the
// file on disk. Assign copies the group, the path and its remember flag.
TEST_F(ACT2004, Settings) {
  EXPECT_FALSE(Config->IsComplete(true));  // the path is not remembered
  Config->Path->Remember = true;
  EXPECT_TRUE(Config->IsComplete(true));
  Config->U->Value = "ann";
  EXPECT_FALSE(Config->IsComplete(true));  // a user without a remembered password
  Config->P->Remember = true;
  EXPECT_TRUE(Config->IsComplete(true));
  EXPECT_FALSE(Config->IsComplete(false));  // the file is missing
  ostest::TempDir dir;
  ostest::WriteFile(dir / "act.dbf", "x");
  Config->Path->Text = dir / "act.dbf";
  EXPECT_TRUE(Config->IsComplete(false));
  auto copy = TPersistentConfiguration::Create<TACTExportConfiguration>();
  copy->Assign(Config.get());
  EXPECT_EQ(copy->TargetGroup->Value, "Leads");
  EXPECT_EQ(copy->Path->Text, dir / "act.dbf");
  EXPECT_TRUE(copy->Path->Remember);
}

// ---- the record jump -----------------------------------------------------------------------------

TEST_F(ACT2004, JumpsFindByEmailElseByName) {
  // Contacts C1 and C2 exist, and only C2 has an e-mail row.
  ACT.Contacts.Rows = {{{1, "C1"}, {26, "Ann Smith"}}, {{1, "C2"}, {26, "Bob Jones"}}};
  ACT.Emails.Rows = {{{1, "E1"}, {25, "bob@example.com"}, {28, "C2"}}};
  TACTSkelby jump;
  jump.SetConfiguration(Config.get());
  TStringList none;
  // A jump with no parameters makes no call to the fake at all.
  jump.PerformJump(none);
  EXPECT_TRUE(ACT.Calls.empty());

  TStringList byEmail;
  byEmail.Add("EMAIL=bob@example.com");
  byEmail.Add("NAME=Ann Smith");
  // A known e-mail wins over the name, so C2 is shown. In the next jump the unknown e-mail falls
  // back to the name and shows C1, and "Nobody" matches nothing, so Shown holds only two ids.
  jump.PerformJump(byEmail);
  TStringList unknownEmail;
  unknownEmail.Add("EMAIL=nobody@example.com");
  unknownEmail.Add("NAME=Ann Smith");
  jump.PerformJump(unknownEmail);
  TStringList nothing;
  nothing.Add("NAME=Nobody");
  jump.PerformJump(nothing);
  EXPECT_EQ(ACT.Shown, (std::vector<std::string>{"C2", "C1"}));
  // A single-user file needs no login.
  EXPECT_EQ(std::count_if(ACT.Calls.begin(), ACT.Calls.end(),
                          [](const std::string& c) { return c.rfind("VALIDATEUSER", 0) == 0; }),
            0);
  // The jump creates the "MyContacts" view through the fake.
  EXPECT_NE(std::find(ACT.Calls.begin(), ACT.Calls.end(), "Views.CREATE(1, 'MyContacts')"), ACT.Calls.end());

  // A multi-user file whose validation fails makes the next jump raise ETovaConnector with the
  // same text the export reports.
  ACT.MultiUser = true;
  ACT.ValidateError = -76;
  EXPECT_EQ(crmtest::Raised([&] { jump.PerformJump(nothing); }),
            "ETovaConnector: Can't open ACT database: invalid permission");
  // The jump accepts only the ACT 2004 configuration type and throws Exception for the ACT8 one.
  auto wrong = TPersistentConfiguration::Create<TACT8ExportConfiguration>();
  EXPECT_THROW(jump.SetConfiguration(wrong.get()), Exception);
}

// No fake is registered, so creating the automation object fails, and the platform's "Invalid
// class string." is carried into the message.
TEST(ACT2004Outside, AJumpWithoutACT) {
  TACTSkelby jump;
  TStringList params;
  params.Add("NAME=Ann Smith");
  EXPECT_EQ(crmtest::Raised([&] { jump.PerformJump(params); }),
            "ETovaConnector: Unable to connect to ACT: Invalid class string.");
}

}  // namespace act_test
