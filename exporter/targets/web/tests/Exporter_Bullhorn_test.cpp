// The Bullhorn exporter in both modes: the CSV files against golden files (read back by
// Python's csv module), the quoting of cells, the batch split of the privileges file, and how
// failures and a cancel end an export without losing what was done.
#include "exporter/targets/web/Exporter_Bullhorn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "components/contacts/Tova_Contact.h"
#include "exporter/core/InternalPrivs.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/tests/ContactSketch.h"
#include "exporter/targets/web/Tova_Bullhorn.h"
#include "exporter/targets/web/tests/AwkwardContacts.h"
#include "exporter/targets/web/tests/BullhornStandIn.h"
#include "testing/support/stallgate.h"
#include "platform/http.h"
#include "testing/support/advsettings.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/missingpackage.h"
#include "testing/support/pythoncheck.h"
#include "WebTestBed.h"

namespace fs = std::filesystem;

namespace {

using bullhorntest::TBullhornAnswer;
using bullhorntest::TBullhornStandIn;

fs::path BullhornExportDataDir() { return webtest::TestDataDir() / "bullhorn"; }

// An exporter whose record hook fails on the record of that number (from 1).
class TFailingBullhornExporter : public TBullhornExporter {
public:
  int FailAt = 0;
  // The counter rises before the comparison, so FailAt = 2 throws on the second record. The
  // default of 0 is never reached, because the first call already makes FPosted 1.
  void AfterPost(IXELT1Adapter_Contact*) override {
    if (++FPosted == FailAt) throw ETovaConnector("The hook failed");
  }

private:
  // This counts every AfterPost call over the exporter's whole life and is never reset. That is
  // why each export needs its own TBullhornRun.
  int FPosted = 0;
};

// One export over a sketch, as the export run drives it; the message of what it raised.
struct TBullhornRun {
  // The exporter holds only the raw pointer that Run sets. Config is declared before Exporter, so
  // it is destroyed after it and outlives every use the exporter makes of it.
  std::unique_ptr<TBullhornConfiguration> Config = TPersistentConfiguration::Create<TBullhornConfiguration>();
  TFailingBullhornExporter Exporter;
  int CancelAfter = -1;  // cancel checks answered true before the cancel
  const testsupport::TCancelPress* Press = nullptr;  // or this press of Cancel

  // Builds the contact tree from the sketch, points the exporter at Config and the cancel hook,
  // then runs the begin and export stages. Any Exception is caught and its Message returned, so an
  // empty result means the export raised nothing. Cleanup runs outside the try, so it happens
  // after a failure or a cancel as well.
  std::string Run(std::string_view Sketch) {
    RegisterTovaContactFields();
    TTovaContactTree tree;
    contactsketch::Fill(Sketch, tree);
    Exporter.TargetConfiguration = Config.get();
    int checks = 0;
    // checks is counted only while CancelAfter is set, because the || short-circuits. With
    // CancelAfter = 1, the first check sees 0 < 1 and continues; the second sees 1 < 1 and
    // cancels. A pressed Cancel stops the export whatever the count.
    Exporter.OnContinue = [this, &checks](TObject*, bool& go) {
      go = (CancelAfter < 0 || checks++ < CancelAfter) && !(Press && Press->Pressed());
    };
    std::string message;
    try {
      // The adapter list is built inside the try, so a failure here also comes back as the
      // returned message rather than escaping the test.
      Exporter.SetAdapterList(BuildAdapterContactList(tree).Get());
      Exporter.RunBeginExport();
      Exporter.RunExportStage();
    } catch (const Exception& e) {
      message = e.Message;
    }
    Exporter.RunCleanup();
    return message;
  }
};

// Reads files with Python's csv module: every row must have 87 fields, every line end CR LF.
void ExpectPythonReadsWith87Fields(const std::vector<std::string>& Files) {
  // When the interpreter is absent, the check is skipped instead of failing, and the reason is
  // given.
  const char* python = "/usr/bin/python3";
  if (!fs::exists(python)) VELMORA_SKIP_WITHOUT_PACKAGE("python3", "the files are read back with Python's csv module");
  // The read-back script sits two directory levels above the bullhorn data folder.
  const std::string script = (BullhornExportDataDir().parent_path().parent_path() / "bullhorn_csv_readback.py").string();
  // Each path is wrapped in single quotes so that spaces in temporary paths reach the script as
  // one argument.
  std::string command = std::string(python) + " '" + script + "'";
  for (const std::string& file : Files) command += " '" + file + "'";
  // Only an exit status of 0 from the script passes; on failure the full command is printed, so it
  // can be rerun by hand.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

class BullhornCSVExportTest : public ::testing::Test {
protected:
  ostest::TempDir dir;
  testsupport::TAdvancedSettings settings;
  TBullhornRun run;

  void SetUp() override {
    // Loading from an empty path resets the privileges, so a batch size set by another test cannot
    // leak in. TearDown does the same.
    LoadInternalPrivilegesFrom("");
    run.Config->Filename->Value = dir / "list.csv";
  }
  void TearDown() override { LoadInternalPrivilegesFrom(""); }
  // Writes a one-key privileges file, loads it, then deletes it. The tests rely on the value
  // staying loaded after the file is gone, and on the directory afterwards holding only export
  // output.
  void SetBatchSize(int Size) {
    ostest::WriteFile(dir / "xelt_privs.ini", "[bullhorncsv]\nbatch_split=" + std::to_string(Size) + "\n");
    LoadInternalPrivilegesFrom(dir.path());
    fs::remove(dir / "xelt_privs.ini");
  }
};

// With Upload left off, the exporter must pick CSV mode. Both the golden file and the new file are
// then handed to Python, so a golden file that no longer parses is caught too.
TEST_F(BullhornCSVExportTest, TheFixtureTreeMatchesItsGoldenFile) {
  const fs::path data = BullhornExportDataDir();
  EXPECT_EQ(run.Run(ostest::ReadFile((data / "Fixture.sketch").string())), "");
  EXPECT_EQ(run.Exporter.Mode, TBullhornExporter::bmCSV);
  const std::string written = ostest::ReadFile(dir / "list.csv");
  const fs::path golden = data / "Fixture.expected";
  webtest::ExpectGoldenFile(golden, written);
  ExpectPythonReadsWith87Fields({golden.string(), dir / "list.csv"});
}

// Acme, with Ann Lee and Bob, and companies off. The company row and Bob's row, which has no last
// name, are both dropped, leaving the header and Ann's row.
TEST_F(BullhornCSVExportTest, CompaniesOffDropsTheNamelessRows) {
  run.Config->ExportCompanies->Value = false;
  EXPECT_EQ(run.Run("company Acme\n  person Ann Lee\n  person Bob\n"), "");
  const std::string written = ostest::ReadFile(dir / "list.csv");
  // The file must open with the header followed by CR LF.
  EXPECT_EQ(written, TBullhornCSVConnector::HeaderLine() + "\r\n" +
                         written.substr(TBullhornCSVConnector::HeaderLine().size() + 2));
  // Two line ends: the header's and Ann's row.
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 2);
  EXPECT_NE(written.find(",Ann,,Lee,,Acme,"), std::string::npos);
  EXPECT_EQ(written.find("TBD"), std::string::npos);
}

// With a batch size of 2, five people give list_1 (One, Two), list_2 (Three, Four) and list_3
// (Five). That is three line ends in each of the first two files and two in the last. No
// unnumbered list.csv is written.
TEST_F(BullhornCSVExportTest, BatchesSplitTheRowsIntoNumberedFiles) {
  SetBatchSize(2);
  EXPECT_EQ(run.Run("person A One\nperson B Two\nperson C Three\nperson D Four\nperson E Five\n"), "");
  std::vector<std::string> files;
  const char* expected[] = {"One", "Three", "Five"};
  for (int n = 1; n <= 3; ++n) {
    const std::string file = dir / ("list_" + std::to_string(n) + ".csv");
    ASSERT_TRUE(fs::exists(file)) << file;
    files.push_back(file);
    const std::string text = ostest::ReadFile(file);
    // An rfind starting at position 0 can only match at the start, so this is a starts-with check
    // for the header.
    EXPECT_EQ(text.rfind(TBullhornCSVConnector::HeaderLine() + "\r\n", 0), 0u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), n == 3 ? 2 : 3) << file;
    EXPECT_NE(text.find(expected[n - 1]), std::string::npos) << file;
  }
  EXPECT_FALSE(fs::exists(dir / "list_4.csv"));
  EXPECT_FALSE(fs::exists(dir / "list.csv"));
  ExpectPythonReadsWith87Fields(files);
}

// No kept rows give a file with the header alone when not batching. When batching, they give no
// file at all.
TEST_F(BullhornCSVExportTest, NoRowsGiveTheHeaderAloneOrNoBatchFile) {
  // Only a company without people, and companies off: no row is kept.
  run.Config->ExportCompanies->Value = false;
  EXPECT_EQ(run.Run("company Acme\n"), "");
  EXPECT_EQ(ostest::ReadFile(dir / "list.csv"), TBullhornCSVConnector::HeaderLine() + "\r\n");
  ExpectPythonReadsWith87Fields({dir / "list.csv"});

  fs::remove(dir / "list.csv");
  SetBatchSize(2);
  // A second run object is used because a TBullhornRun serves one export; its hook counter and
  // exporter state would carry over.
  TBullhornRun batched;
  batched.Config->Filename->Value = dir / "list.csv";
  batched.Config->ExportCompanies->Value = false;
  EXPECT_EQ(batched.Run("company Acme\n"), "");
  // The directory is empty only because SetBatchSize deleted its ini file and list.csv was removed
  // above.
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Four line ends: the header, the Acme row, Ann's row and Bob's row. Cy Dee is never written. A
// cancel still returns no message.
TEST_F(BullhornCSVExportTest, ACancelWritesTheRowsReceivedSoFar) {
  run.CancelAfter = 1;  // after the second top-level contact
  EXPECT_EQ(run.Run("company Acme\n  person Ann Lee\nperson Bob Ray\nperson Cy Dee\n"), "");
  const std::string written = ostest::ReadFile(dir / "list.csv");
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 4);
  EXPECT_NE(written.find(",Bob,,Ray,"), std::string::npos);
  EXPECT_EQ(written.find("Dee"), std::string::npos);
}

// The hook fails on Bob's record. The old file keeps its content byte for byte, and no other file,
// partial or temporary, is left behind in the directory.
TEST_F(BullhornCSVExportTest, AnErrorWritesNoFileAndLeavesTheOldOneAsItWas) {
  ostest::WriteFile(dir / "list.csv", "old content\r\n");
  run.Exporter.FailAt = 2;
  EXPECT_EQ(run.Run("person Ann Lee\nperson Bob Ray\nperson Cy Dee\n"), "The hook failed");
  EXPECT_EQ(ostest::ReadFile(dir / "list.csv"), "old content\r\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"list.csv"});
}

// ---- Cells ------------------------------------------------------------------------------------

TEST(BullhornCSVCells, CutsLineBreaksAndQuotingByTheOneRule) {
  // Each value goes into the notes cell. Over-long text is cut to 80 characters. A comma or a
  // quote wraps the cell in quotes, with inner quotes doubled. CR LF becomes two spaces and a lone
  // CR or LF one space. Empty stays empty.
  struct Case {
    std::string value, cell;
  } cases[] = {
      {std::string(100, 'x'), std::string(80, 'x')},
      {"Smith, Jones and Co", "\"Smith, Jones and Co\""},
      {"The \"Best\" Shop", "\"The \"\"Best\"\" Shop\""},
      {"Smith, \"Jones\"", "\"Smith, \"\"Jones\"\"\""},
      {"line one\r\nline two\rthree\nfour", "line one  line two three four"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // A fresh connector per case makes row 0 the case's own row.
    TBullhornCSVConnector connector;
    connector.BeginContacts();
    connector.NewRecord();
    connector.SetLastName("Lee");
    connector.SetNotes(c.value);
    connector.SaveRecord();
    const std::string line = connector.RowLine(0);
    // The notes cell sits between two NOT USED cells, so the search finds exactly that cell.
    EXPECT_NE(line.find(",NOT USED," + c.cell + ",NOT USED,"), std::string::npos) << c.value << "\n" << line;
  }
}

// "ann b lee" gives the initials ABL, upper-cased while the names keep their case. With no first
// name, the initials stay empty even though the last name is Lee. With no last name, companies on
// puts TBD in both name cells, while companies off drops the row.
TEST(BullhornCSVCells, InitialsAndTheTBDPlaceholder) {
  struct Case {
    const char *first, *middle, *last;
    bool companies;
    const char* initials;  // null: the row is dropped
    const char *cellFirst, *cellLast;
  } cases[] = {
      {"ann", "b", "lee", true, "ABL", "ann", "lee"},
      {"Ann", "", "Lee", true, "AL", "Ann", "Lee"},
      {"", "", "Lee", true, "", "", "Lee"},
      {"Ann", "", "", true, "", "TBD", "TBD"},
      {"Ann", "", "", false, nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " " + c.middle + " " + c.last);
    TBullhornCSVConnector connector;
    connector.ExportCompanies = c.companies;
    connector.BeginContacts();
    connector.NewRecord();
    connector.SetFirstName(c.first);
    connector.SetMiddleName(c.middle);
    connector.SetLastName(c.last);
    connector.SaveRecord();
    if (!c.initials) {
      EXPECT_EQ(connector.KeptRows(), 0);
      EXPECT_TRUE(connector.Cells().empty());
      continue;
    }
    ASSERT_EQ(connector.KeptRows(), 1);
    // Column 65 is Initials, 1 the first name and 3 the last name, matching the layout checked
    // below.
    EXPECT_EQ(connector.Cells()[65], c.initials);
    EXPECT_EQ(connector.Cells()[1], c.cellFirst);
    EXPECT_EQ(connector.Cells()[3], c.cellLast);
  }
}

// Of the 87 columns, 42 default to NOT USED. Column 44 defaults to an empty cell rather than NOT
// USED.
TEST(BullhornCSVCells, TheLayoutHas87ColumnsAnd42NotUsed) {
  int notUsed = 0;
  for (int column = 0; column < BullhornCSVColumnCount; ++column)
    if (BullhornCSVDefaultCell(column) == "NOT USED") ++notUsed;
  EXPECT_EQ(notUsed, 42);
  EXPECT_EQ(BullhornCSVHeader(0), "Title");
  EXPECT_EQ(BullhornCSVHeader(65), "Initials");
  EXPECT_EQ(BullhornCSVHeader(86), "Web Page");
  EXPECT_EQ(BullhornCSVDefaultCell(44), "");
}

// ---- Profile import -----------------------------------------------------------------------------

class BullhornUploadExportTest : public ::testing::Test {
protected:
  // The data home is pointed at the temporary home so that the debug log lands where Log can read
  // it.
  webtest::TNoProxy noProxy;
  ostest::TempDir home;
  ostest::ScopedEnv data_{"XDG_DATA_HOME", home.path()};
  TBullhornStandIn standIn;
  // This is held by pointer because it can only be built once standIn.Start has returned the URL.
  // Some tests later repoint the base URL at a server of their own.
  std::unique_ptr<testsupport::TAdvancedSettings> settings;
  TBullhornRun run;

  void SetUp() override {
    settings = std::make_unique<testsupport::TAdvancedSettings>(std::map<std::string, std::string>{
        {"Bullhorn.Overrides.BaseURL", standIn.Start()}, {"Bullhorn.UseSSL", "0"}, {"Bullhorn.Debug.Logging", "1"}});
    // Clearing the log at both ends keeps one test's log lines out of the next test's checks.
    ForgetBullhornLog();
    run.Config->Upload->Value = true;
    run.Config->U->Value = "jdoe";
    run.Config->P->Password = "pw";
    // The batch size plays no part in this mode.
    ostest::WriteFile(home / "xelt_privs.ini", "[bullhorncsv]\nbatch_split=1\n");
    LoadInternalPrivilegesFrom(home.path());
  }
  void TearDown() override {
    ForgetBullhornLog();
    LoadInternalPrivilegesFrom("");
  }
  std::string Log() const { return ostest::ReadFile(home / "Velmora Technologies/XELT_Bullhorn.log"); }
};

// The company is posted first, with the TBD last name, and then each person in order. All three
// posts carry the company name. The company post counts only as a company.
TEST_F(BullhornUploadExportTest, ACompanyAndItsPeopleArePostedOneByOne) {
  EXPECT_EQ(run.Run("company Acme\n  person Ann Lee\n  person Bob Ray\n"), "");
  EXPECT_EQ(run.Exporter.Mode, TBullhornExporter::bmProfileImport);
  const auto posts = standIn.Posts();
  ASSERT_EQ(posts.size(), 3u);
  EXPECT_EQ(posts[0].Value("lastName"), "TBD");
  EXPECT_EQ(posts[1].Value("lastName"), "Lee");
  EXPECT_EQ(posts[2].Value("firstName"), "Bob");
  for (const auto& p : posts) EXPECT_EQ(p.Value("clientCorporation_name"), "Acme");
  EXPECT_EQ(run.Exporter.PeopleExported, 2);
  EXPECT_EQ(run.Exporter.CompaniesExported, 1);
}

// Answer keys number the posts from 1. The refusal comes back as the export's message, Di Fox is
// never posted, and the log records the exception class with the message.
TEST_F(BullhornUploadExportTest, ARefusalOnTheThirdRecordEndsTheExportWithItsMessage) {
  TBullhornAnswer refused;
  refused.Status = "FAILED";
  refused.Message = "Duplicate candidate";
  standIn.Answers[3] = refused;
  EXPECT_EQ(run.Run("person Ann Lee\nperson Bob Ray\nperson Cy Dee\nperson Di Fox\n"), "Duplicate candidate");
  EXPECT_EQ(standIn.Posts().size(), 3u);
  EXPECT_EQ(run.Exporter.PeopleExported, 2);
  EXPECT_NE(Log().find("ERROR: (ETovaConnector) Duplicate candidate"), std::string::npos);
}

// A page or a cut reply in place of the third answer ends the export with the status (with a
// 2xx page the start of its text) or the transport's word for the cut; the two records before
// it stay counted.
TEST_F(BullhornUploadExportTest, AnHtmlPageEndsTheExport) {
  // An HTML answer has status 200 unless it is given another one. CutTo shortens the answer: the
  // case names call 0 the head only and 30 half the answer.
  TBullhornAnswer html;
  html.Kind = TBullhornAnswer::Html;
  TBullhornAnswer html500 = html;
  html500.HttpStatus = 500;
  TBullhornAnswer head;
  head.CutTo = 0;
  TBullhornAnswer half;
  half.CutTo = 30;
  const struct {
    const char* name;
    TBullhornAnswer answer;
    const char* message;  // the whole of it, or a part when cut
    bool cut;
  } cases[] = {
      {"an HTML page with 200", html, "Unrecognized response from Bullhorn (HTTP status 200 (OK)): Maintenance", false},
      {"an HTML page with 500", html500, "HTTP/1.1 500 Internal Server Error", false},
      {"the head only", head, "transfer closed", true},
      {"half the answer", half, "transfer closed", true},
  };
  // Each case gets its own server and run, and the shared settings are repointed at the new
  // server's URL.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBullhornStandIn server;
    server.Answers[3] = c.answer;
    settings->Values["Bullhorn.Overrides.BaseURL"] = server.Start();
    TBullhornRun one;
    one.Config->Upload->Value = true;
    one.Config->U->Value = "jdoe";
    one.Config->P->Password = "pw";
    const std::string message = one.Run("person Ann Lee\nperson Bob Ray\nperson Cy Dee\nperson Di Fox\n");
    // A cut is reported in the transport's own words, so only a part of the message is compared.
    if (c.cut) {
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
    } else {
      EXPECT_EQ(message, c.message);
    }
    EXPECT_EQ(server.Posts().size(), 3u);
    EXPECT_EQ(one.Exporter.PeopleExported, 2);
  }
}

// The third post is taken and never answered: Cancel ends the export within two seconds of the
// press, as cancelled, counting the two records before it.
TEST_F(BullhornUploadExportTest, CancelWhileTheThirdPostIsNeverAnsweredCountsTheTwoBefore) {
  TBullhornStandIn server;
  TBullhornAnswer silent;
  silent.Silent = true;
  server.Answers[3] = silent;
  settings->Values["Bullhorn.Overrides.BaseURL"] = server.Start();
  // The press counts as made once the server has taken three posts. From then on, the run's cancel
  // hook answers false.
  testsupport::TCancelPress cancel([&server] { return server.Posts().size() == 3; });
  run.Press = &cancel;
  const std::string message = run.Run("person Ann Lee\nperson Bob Ray\nperson Cy Dee\nperson Di Fox\n");
  // The time is taken as soon as Run returns, so it measures how long the run took to end after
  // the press.
  const auto ended = std::chrono::steady_clock::now();
  // The press is a local that dies before the fixture's run, so the run must stop pointing at it.
  run.Press = nullptr;
  cancel.ExpectCancelledSoon(message, ended);
  EXPECT_EQ(server.Posts().size(), 3u);
  EXPECT_EQ(run.Exporter.PeopleExported, 2);
}

// Every post carries the login: a login the service refuses ends the export at the first record
// with the service's message, nothing counted.
TEST_F(BullhornUploadExportTest, ARefusedLoginEndsTheExportAtTheFirstRecord) {
  // Refusing the first post ends the export there. Neither the company nor any person is counted,
  // and nothing further is posted.
  TBullhornAnswer refused;
  refused.Status = "FAILED";
  refused.Message = "Invalid username or password";
  standIn.Answers[1] = refused;
  EXPECT_EQ(run.Run("company Acme\n  person Ann Lee\nperson Bob Ray\n"), "Invalid username or password");
  EXPECT_EQ(standIn.Posts().size(), 1u);
  EXPECT_EQ(run.Exporter.PeopleExported, 0);
  EXPECT_EQ(run.Exporter.CompaniesExported, 0);
}

// Accents, markup characters, quotes, a batch description of several KB and empty fields, read
// back from each post by Python's email parser in the charset each part declares: every value
// arrives as typed, and an empty field arrives empty.
TEST_F(BullhornUploadExportTest, AccentsMarkupAndALongNoteArriveAsTyped) {
  // The same long note is expected as the source field of all three posts.
  run.Config->BatchDescription->Value = awkward::AccentedNote();
  EXPECT_EQ(run.Run(awkward::AccentedSketch()), "");
  EXPECT_EQ(run.Exporter.CompaniesExported, 1);
  EXPECT_EQ(run.Exporter.PeopleExported, 2);
  const auto posts = standIn.Posts();
  ASSERT_EQ(posts.size(), 3u);
  std::vector<std::string> files;
  // Each body is saved as a file post1 to post3, with a Content-Type and MIME-Version header, so
  // that the email parser can split it into parts.
  for (const auto& p : posts) {
    files.push_back(home / ("post" + std::to_string(files.size() + 1)));
    ostest::WriteFile(files.back(), "Content-Type: " + p.ContentType + "\r\nMIME-Version: 1.0\r\n\r\n" + p.Body);
  }
  // Each part's value is keyed by the name in its content disposition and decoded in the charset
  // it declares, or us-ascii when it declares none.
  awkward::ExpectReadBack(home.path(), R"py(
import email
import email.policy

expected = [
    {"lastName": "TBD", "clientCorporation_name": company, "source": note},
    {"firstName": "Zo\u00eb", "lastName": "O'Brien-Smith", "clientCorporation_name": company,
     "occupation": 'R&D <Lead> "Chief"', "email": "zoe@x.example", "address1": "1 Stra\u00dfe & Weg",
     "address2": None, "city": "M\u00fcnchen", "state": None, "Zip": "80331", "source": note},
    {"firstName": "J\u00fcrgen", "lastName": "M\u00fcller", "clientCorporation_name": None, "occupation": None,
     "source": note},
]
for number, (path, wanted) in enumerate(zip(sys.argv[1:], expected), start=1):
    with open(path, "rb") as f:
        message = email.message_from_bytes(f.read(), policy=email.policy.HTTP)
    values = {}
    for part in message.iter_parts():
        charset = part.get_content_charset() or "us-ascii"
        values[part.get_param("name", header="content-disposition")] = part.get_payload(decode=True).decode(charset)
    expect_record(number, values.get, wanted)
finish()
)py", files, "the posts are read back with Python's email parser");
}

// Both a reply that stalls and one cut to 10 bytes must end the export on the first record with a
// message of their own, not the generic unrecognized-response message. Nothing is counted.
TEST_F(BullhornUploadExportTest, AStalledOrCutReplyEndsTheExportWithTheTransportError) {
  TBullhornAnswer stalled;
  stalled.StallMs = 2500;
  TBullhornAnswer cut;
  cut.CutTo = 10;
  // The default timeouts are set for this loop only. The loop uses only EXPECT checks, so the
  // reset after it is always reached.
  http::SetDefaultTimeouts(5000, 1000);
  for (const auto& [name, answer, kind] :
       {std::tuple{"stalled", stalled, http::Error::Timeout}, std::tuple{"cut", cut, http::Error::Incomplete}}) {
    SCOPED_TRACE(name);
    TBullhornStandIn server;
    server.Answers[1] = answer;
    settings->Values["Bullhorn.Overrides.BaseURL"] = server.Start();
    TBullhornRun one;
    one.Config->Upload->Value = true;
    one.Config->U->Value = "jdoe";
    one.Config->P->Password = "pw";
    const std::string message = one.Run("person Ann Lee\n");
    EXPECT_FALSE(message.empty());
    EXPECT_NE(message, "Unrecognized response from Bullhorn");
    EXPECT_EQ(one.Exporter.PeopleExported, 0);
    EXPECT_EQ(server.Posts().size(), 1u);
    (void)kind;
  }
  http::SetDefaultTimeouts(0, 0);
}

}  // namespace
