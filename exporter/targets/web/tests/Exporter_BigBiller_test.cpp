// The Big Biller exporter end to end: the documents of fixture trees (saved locally) against
// golden files, the stamp and numbering of the saved files, delivery to the stand-in over
// http and https, and what each failure leaves counted and delivered.
#include "exporter/targets/web/Exporter_BigBiller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AwkwardContacts.h"
#include "BigBillerStandIn.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/XELTTargetClock.h"
#include "exporter/core/tests/ContactSketch.h"
#include "testing/support/calendartime.h"
#include "exporter/targets/web/Tova_BigBiller.h"
#include "platform/http.h"
#include "testing/support/advsettings.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/stallgate.h"
#include "WebTestBed.h"

namespace bigbiller_export_test {

namespace fs = std::filesystem;
using bigbillertest::TBigBillerStandIn;
using bigbillertest::TImportAnswer;

// Golden files for this target sit in their own subfolder of the shared test data directory, one
// file per saved document.
fs::path GoldenPath(const std::string& name) { return webtest::TestDataDir() / "bigbiller" / name; }

// Compares the text with the named golden file through the shared test-bed helper, which owns the
// comparison and reports any difference.
void ExpectGolden(const std::string& name, const std::string& text) {
  webtest::ExpectGoldenFile(GoldenPath(name).string(), text);
}

using testsupport::LocalTime;

// Adds to the shared outcome (error text plus the company and people counts filled by
// CleanUpAndCount) the one fact this file checks that the shared outcome lacks.
struct Outcome : webtest::TExportOutcome {
  bool UploaderLeft = false;  // the connector still held an uploader after the run
};

// Each test gets a fresh temporary folder, its own advanced-settings keys, a configuration with a
// remembered login and a fixed clock. The URL override starts as a local folder, so documents are
// saved as files unless a test replaces the key with an address or erases it.
class BigBillerExport : public ::testing::Test {
protected:
  webtest::TNoProxy noProxy;
  ostest::TempDir temp;
  // Depends on temp being declared first: members initialise in declaration order, so temp.path()
  // exists when this runs.
  std::string folder = temp.path() + "/saved";
  testsupport::TAdvancedSettings keys;
  std::unique_ptr<TBigBillerExportConfiguration> config =
      TPersistentConfiguration::Create<TBigBillerExportConfiguration>();
  // The clock hands out this value, and the stamp in every saved file name is built from it to the
  // second. A test that moves it between runs gets a second stamp.
  std::chrono::system_clock::time_point now = LocalTime(2024, 3, 5, 14, 30, 9);
  // When left empty every check answers go on. Only a set function advances the count, so its
  // first call sees 1.
  std::function<bool(int)> keepGoing;  // asked with the number of the check, from 1
  // Null in most tests. When set, each continue check also asks whether Cancel has been pressed,
  // so the cancel comes from outside the exporter's own loop.
  const testsupport::TCancelPress* press = nullptr;  // Cancel, pressed from a thread of its own

  // Runs before every test, so the login, the clock and the local override hold for each test
  // until it changes them.
  void SetUp() override {
    config->U->Value = "ann.user";
    config->P->Password = "s3cret";
    config->P->Remember = true;
    // The lambda captures this and reads now on each call, so a change to now between two runs
    // takes effect without resetting the clock.
    SetTargetClock({[this] { return now; }, {}});
    // The LOCAL: prefix makes the exporter write each document into the folder instead of posting
    // it. Another test shows the lowercase prefix is accepted too.
    keys.Values["BigBiller.Overrides.URL"] = "LOCAL: " + folder;
  }
  // The clock, the default timeouts and the CA bundle are process-wide settings that some tests
  // change, so they are reset after every test, pass or fail.
  void TearDown() override {
    SetTargetClock({});
    http::SetDefaultTimeouts(0, 0);
    http::SetCaBundle("");
  }

  // Builds a contact tree from the sketch and lets adjust edit it. It then runs one export inline
  // on the calling thread and returns its error, counts and uploader state. The exporter is
  // destroyed on return, so each call is a separate export.
  Outcome Run(const std::string& sketch, const std::string& source = "Lumivox",
              const std::function<void(TTovaContactTree&)>& adjust = {}) {
    RegisterTovaContactFields();
    TTovaContactTree tree;
    contactsketch::Fill(sketch, tree);
    if (adjust) adjust(tree);
    // The raw pointer is kept to set members of the concrete exporter; owner frees it when Run
    // returns.
    auto* exporter = new TBigBillerExporter();
    TExporterPtr owner(exporter);
    exporter->TargetConfiguration = config.get();
    exporter->SourceName = source;
    exporter->SetAdapterList(BuildAdapterContactList(tree).Get());
    int checks = 0;
    // go turns false once keepGoing answers false or the press reports Cancel. For example,
    // keepGoing of check < 1 stops at the first check. Because of the short circuit, checks is
    // counted only while keepGoing is set.
    exporter->OnContinue = [&](TObject*, bool& go) { go = (!keepGoing || keepGoing(++checks)) && !(press && press->Pressed()); };
    Outcome o;
    o.Error = webtest::RunExportInline(*exporter).Message;
    // Read before CleanUpAndCount runs, so it shows whether the export itself released the
    // uploader.
    o.UploaderLeft = exporter->Connector() && exporter->Connector()->Uploader;
    webtest::CleanUpAndCount(*exporter, o);
    return o;
  }

  // The names of the saved files, sorted.
  std::vector<std::string> SavedFiles() const {
    std::vector<std::string> names;
    if (fs::is_directory(folder))
      for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// One company carrying most mapped fields plus a biography, with two people under it. Indentation
// in a sketch nests a person under the company above it.
const char* const kTwoPeopleCompany = R"(
company Acme Tools
  SIC: 3599
  Address: 1 Main St | Suite 4 | Springfield | IL | 62701 | USA
  Email: info@acme.example
  Phone: 0 | 555-1000
  Phone: 1 | 555-2000
  Website: www.acme.example
  Notes: Key account
  Biography: not written for a company
  person Ann Smith
    Title: Buyer
    Department: Purchasing
    Email: ann@acme.example
    Phone: 2 | 555-3000
  person Bob Jones
    NamePrefix: Mr
    Biography: Twenty years in tools
)";

// Two companies with one person each. The golden and numbering tests show this sketch gives two
// documents, numbered 1 and 2.
const char* const kTwoCompanies = R"(
company Acme Tools
  person Ann Smith
company Brick Works
  Notes: second
  person Cy Young
)";

// Three people and no company. The people-only test shows they go out together in one document.
const char* const kThreePeople = R"(
person Dee Ray
  Email: dee@example.com
person Eve Park
  Title: Engineer
person Fay Lin
)";

// Each case is exported to a freshly emptied local folder. Every saved file must carry the
// expected name and match the golden file named after the case and the file's number.
TEST_F(BigBillerExport, DocumentsMatchTheirGoldenFiles) {
  const struct {
    const char* name;
    const char* source;
    std::string sketch;
    std::function<void(TTovaContactTree&)> adjust;
  } cases[] = {
      {"company_two_people", "Lumivox", kTwoPeopleCompany, {}},
      {"name_parts", "Lumivox", R"(
person Gil Hart
  NamePrefix: Dr
person
  FirstName: Hal
  MiddleName: J
  LastName: Moss
  NameSuffix: Jr
person
  Title: Nameless
)", {}},
      {"empty_first_address", "Lumivox", R"(
person Ivy Cole
  Address: | | | | |
  Address: 9 Elm Rd | | Dover | DE | 19901 | USA
)", {}},
      {"individuals_only", "Lumivox", kThreePeople, {}},
      {"two_companies", "Lumivox", kTwoCompanies, {}},
      {"break_and_tab", "Lumivox", "company Jet Co\n  person Kim Lee\n",
       [](TTovaContactTree& tree) {
         // Roots and Children come from the sketch: the first root is the company and its first
         // child is the person.
         TTovaContact* company = tree.Roots.at(0);
         // A CR LF pair inside a note, to pin how a line break is written into the document.
         company->EditExtra().Notes = "first line\r\nsecond line";
         // A tab and two bytes above 0x7F, to pin how control and non-ASCII bytes appear in the
         // saved document.
         company->Children.at(0)->EditExtra().Notes = "col1\tcol2 Caf\xE9 \x80";
       }},
      {"no_biography_no_person_sic", "Lumivox", R"(
company Lake Inc
  Biography: the company's story
  SIC: 1700
  person Max Dunn
    SIC: 9999
    Biography: the person's story
)", {}},
      {"empty_source", "", "person Ned Fox\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptying the folder first means the sorted listing, and so the numbering from 1, holds only
    // this case's files.
    fs::remove_all(folder);
    const Outcome o = Run(c.sketch, c.source, c.adjust);
    ASSERT_EQ(o.Error, "");
    const std::vector<std::string> files = SavedFiles();
    ASSERT_FALSE(files.empty());
    for (size_t i = 0; i < files.size(); ++i) {
      // The name is the source name, the clock stamp, a dash, the file's number from 1 and .xml.
      // With an empty source the name starts with the stamp.
      const std::string expectedName = std::string(c.source) + "20240305143009-" + std::to_string(i + 1) + ".xml";
      EXPECT_EQ(files[i], expectedName);
      ExpectGolden(std::string(c.name) + "-" + std::to_string(i + 1) + ".xml", ostest::ReadFile(folder + "/" + files[i]));
    }
  }
}

// A second run a minute later numbers its files from 1 again under its own stamp. The first run's
// files stay, and the counts cover only the second run.
TEST_F(BigBillerExport, EachExportNumbersFromOneUnderItsOwnStamp) {
  EXPECT_EQ(Run(kTwoCompanies).Error, "");
  now = LocalTime(2024, 3, 5, 14, 31, 0);
  const Outcome second = Run(kTwoCompanies);
  EXPECT_EQ(second.Error, "");
  EXPECT_EQ(second.Companies, 2);
  EXPECT_EQ(second.People, 2);
  EXPECT_EQ(SavedFiles(), (std::vector<std::string>{"Lumivox20240305143009-1.xml", "Lumivox20240305143009-2.xml",
                                                     "Lumivox20240305143100-1.xml", "Lumivox20240305143100-2.xml"}));
}

// Each source name holds parent, absolute or backslash path parts. After a run exactly one regular
// file may exist anywhere under the temporary folder, and it must sit directly inside saved.
TEST_F(BigBillerExport, ASourceNameWithPathPartsStaysInsideTheFolder) {
  for (const char* source : {"../x", "../../x", "/tmp/x", "a\\..\\x"}) {
    // The whole temporary folder is rebuilt, so the file count cannot include a file left by an
    // earlier source name.
    fs::remove_all(temp.path());
    fs::create_directories(temp.path());
    EXPECT_EQ(Run("person Ann Smith\n", source).Error, "") << source;
    std::vector<std::string> everything;
    for (const auto& entry : fs::recursive_directory_iterator(temp.path()))
      if (entry.is_regular_file()) everything.push_back(fs::relative(entry.path(), temp.path()).string());
    ASSERT_EQ(everything.size(), 1u) << source;
    // An rfind at position 0 returns 0 only for a prefix, so this checks the file is under saved.
    EXPECT_EQ(everything[0].rfind("saved/", 0), 0u) << everything[0];
    // No further slash after the six characters of saved/ means the file is not in a subfolder.
    EXPECT_EQ(everything[0].find('/', 6), std::string::npos) << everything[0];
  }
}

TEST_F(BigBillerExport, TheSavedCopyMasksThePasswordAndThePostedOneCarriesIt) {
  ASSERT_EQ(Run("person Ann Smith\n").Error, "");
  const std::string saved = ostest::ReadFile(folder + "/" + SavedFiles().at(0));
  EXPECT_NE(saved.find("<PASS>******</PASS>"), std::string::npos);
  EXPECT_EQ(saved.find("s3cret"), std::string::npos);

  const testsupport::TestCertificates certs = testsupport::WriteTestCertificates(temp.path());
  http::SetCaBundle(certs.CaFile);
  TBigBillerStandIn bb;
  bb.StartTls(certs.CertFile, certs.KeyFile);
  // The built-in address over https, with the stand-in as the vendor's host.
  keys.Values.erase("BigBiller.Overrides.URL");
  keys.Values[BigBillerImportHostKey] = bb.HostAndPort();
  const Outcome o = Run("person Ann Smith\n");
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.People, 1);
  EXPECT_FALSE(o.UploaderLeft);
  const auto docs = bb.Documents();
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_EQ(docs[0].ContentType, "text/xml; charset=utf-8");
  EXPECT_NE(docs[0].Body.find("<PASS>s3cret</PASS>"), std::string::npos);
  EXPECT_NE(docs[0].Body.find("<USER>ann.user</USER>"), std::string::npos);
  // Apart from the password the two are the same document.
  std::string unmasked = saved;
  // Only one mask is expected, so replacing the first run of asterisks must rebuild the posted
  // body exactly.
  unmasked.replace(unmasked.find("******"), 6, "s3cret");
  EXPECT_EQ(docs[0].Body, unmasked);
  EXPECT_EQ(bb.StrayRequests(), 0);
}

TEST_F(BigBillerExport, PlainHttpWhenTheOverrideHasNoScheme) {
  TBigBillerStandIn bb;
  bb.Start();
  for (const std::string& address : {bb.HostAndPort() + BigBillerImportPath, "//" + bb.HostAndPort() + BigBillerImportPath,
                                     "http://" + bb.HostAndPort() + BigBillerImportPath}) {
    keys.Values["BigBiller.Overrides.URL"] = address;
    EXPECT_EQ(Run("person Ann Smith\n").Error, "") << address;
  }
  EXPECT_EQ(bb.Accepted().size(), 3u);
  EXPECT_FALSE(fs::exists(folder));
}

// Two companies with two people each, then one person without a company: three documents.
const char* const kThreeDocuments = R"(
company Acme Tools
  person Ann Smith
  person Bob Jones
company Brick Works
  person Cy Young
  person Dee Ray
person Eve Park
)";

TEST_F(BigBillerExport, FailuresEndTheExportWithNothingUndeliveredCounted) {
  // Connect and total timeouts in ms. The stalled row's 4'000 delay is longer than the 1'500
  // total, so it ends in a transport error after the first document counted.
  http::SetDefaultTimeouts(5'000, 1'500);
  const struct {
    const char* name;
    std::map<int, TImportAnswer> answers;
    const char* error;  // "": none; "*": the transport's error
    int companies, people, accepted;
  } rows[] = {
      {"ok with blanks", {{1, {" ok ", 200, 0, false}}, {2, {"Ok\r\n", 200, 0, false}}}, "", 2, 5, 3},
      {"second refused", {{2, {"Invalid user or password", 200, 0, false}}}, "Invalid user or password", 1, 2, 1},
      {"individuals refused", {{3, {" no ", 200, 0, false}}}, " no ", 2, 4, 2},
      // A page is no refusal of the service: its status and first line, not its markup.
      {"an HTML page for the second",
       {{2, {"\r\n<html><head><title>Proxy sign-in</title></head><body><p>Sign in first</p></body></html>", 200, 0,
             false}}},
       "Unexpected response from the server (HTTP status 200 (OK)): Proxy sign-in", 1, 2, 1},
      {"status 500", {{1, {"OK", 500, 0, false}}}, "*", 0, 0, 0},
      {"stalled", {{2, {"OK", 200, 4'000, false}}}, "*", 1, 2, 1},
      {"cut", {{1, {"OK", 200, 0, true}}}, "*", 0, 0, 0},
      // The login travels in every document: a wrong one is refused with the first.
      {"a refused login", {{1, {"Login failed: invalid user name or password", 200, 0, false}}},
       "Login failed: invalid user name or password", 0, 0, 0},
      {"an HTML page with 500 for the third",
       {{3, {"<html><head><title>Server Error</title></head><body>Runtime error</body></html>", 500, 0, false}}},
       "HTTP/1.1 500 Internal Server Error", 2, 4, 2},
      {"an HTML page with 200 for the third",
       {{3, {"<HTML><BODY><H1>Scheduled maintenance</H1>Back at 6</BODY></HTML>", 200, 0, false}}},
       "Unexpected response from the server (HTTP status 200 (OK)): Scheduled maintenance", 2, 4, 2},
      {"cut for the third", {{3, {"OK", 200, 0, true}}}, "*", 2, 4, 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TBigBillerStandIn bb;
    bb.Answers = row.answers;
    bb.Start();
    keys.Values["BigBiller.Overrides.URL"] = "http://" + bb.HostAndPort() + BigBillerImportPath;
    const Outcome o = Run(kThreeDocuments);
    // For "*" any non-empty error passes, as long as it does not carry the reply's OK text.
    if (std::string(row.error) == "*") {
      EXPECT_NE(o.Error, "");
      EXPECT_EQ(o.Error.find("OK"), std::string::npos) << o.Error;
    } else {
      EXPECT_EQ(o.Error, row.error);
    }
    EXPECT_EQ(o.Companies, row.companies);
    EXPECT_EQ(o.People, row.people);
    EXPECT_EQ(static_cast<int>(bb.Accepted().size()), row.accepted);
    // Nothing is sent after the failure.
    EXPECT_EQ(static_cast<int>(bb.Documents().size()), row.error[0] ? row.accepted + 1 : row.accepted);
    bb.Stop();
  }
}

// A plain file named blocker stands where a folder would be needed, so the saved folder cannot be
// made under it. The export fails with the local-path error and counts nothing.
TEST_F(BigBillerExport, AFolderThatCannotBeMadeFailsBeforeAnyDocument) {
  ostest::WriteFile(temp.path() + "/blocker", "x");
  keys.Values["BigBiller.Overrides.URL"] = "local:" + temp.path() + "/blocker/saved";
  const Outcome o = Run(kTwoCompanies);
  EXPECT_EQ(o.Error.rfind("Invalid local path supplied in BigBiller.ini\r(", 0), 0u) << ostest::Visible(o.Error);
  EXPECT_EQ(o.Companies, 0);
  EXPECT_EQ(o.People, 0);
}

// Three people without a company make one document, sent when the export ends.
TEST_F(BigBillerExport, PeopleOnlyGiveOneDocumentAtTheEnd) {
  const Outcome o = Run(kThreePeople);
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.People, 3);
  EXPECT_EQ(SavedFiles().size(), 1u);
}

// keepGoing stops at the first check, after the first company's document. That document is
// accepted, and the individuals' document is never sent.
TEST_F(BigBillerExport, ACancelDuringTheCompaniesSendsNoIndividuals) {
  TBigBillerStandIn bb;
  bb.Start();
  keys.Values["BigBiller.Overrides.URL"] = "http://" + bb.HostAndPort() + BigBillerImportPath;
  keepGoing = [](int check) { return check < 1; };
  const Outcome o = Run(kThreeDocuments);
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.Companies, 1);
  EXPECT_EQ(o.People, 2);
  ASSERT_EQ(bb.Accepted().size(), 1u);
  EXPECT_EQ(bb.Accepted()[0].find("INDIVIDUALS"), std::string::npos);
  // The end of the export still ran: the uploader is gone.
  EXPECT_FALSE(o.UploaderLeft);
}

TEST_F(BigBillerExport, NoContactsSendNothing) {
  TBigBillerStandIn bb;
  bb.Start();
  keys.Values["BigBiller.Overrides.URL"] = "http://" + bb.HostAndPort() + BigBillerImportPath;
  EXPECT_EQ(Run("").Error, "");
  EXPECT_TRUE(bb.Documents().empty());
}

// A document the service never answers (the second): Cancel, pressed once it is held, ends the
// run as cancelled within two seconds (the idle time-out is 120 s); the first company counts.
TEST_F(BigBillerExport, CancelDuringADocumentTheServiceNeverAnswersEndsTheRunAtOnce) {
  TBigBillerStandIn bb;
  bb.Answers[2].Held = true;
  bb.Start();
  keys.Values["BigBiller.Overrides.URL"] = "http://" + bb.HostAndPort() + BigBillerImportPath;
  testsupport::TCancelPress user(bb.Stall);
  press = &user;
  const Outcome o = Run(kThreeDocuments);
  // Checks that the error reports a cancel and that the run ended soon after the press.
  user.ExpectCancelledSoon(o.Error, std::chrono::steady_clock::now());
  // Two documents arrived, but only the first was accepted, so it alone is counted.
  EXPECT_EQ(bb.Documents().size(), 2u);
  EXPECT_EQ(bb.Accepted().size(), 1u);
  EXPECT_EQ(o.Companies, 1);
  EXPECT_EQ(o.People, 2);
}

// Contacts with accents, markup characters, quotes, a long note and empty fields, posted to
// the stand-in: Python's xml.etree reads each document from the bytes received (UTF-8, as its
// declaration and content type say); the header carries the source name and the password as
// typed, the records the values folded to ASCII (checked against Python's own decomposition
// of the letters, the euro and pound signs as "*").
TEST_F(BigBillerExport, AwkwardContactsReadBackByPythonsXmlParserFoldedAsTheTargetSends) {
  TBigBillerStandIn bb;
  bb.Start();
  keys.Values["BigBiller.Overrides.URL"] = "http://" + bb.HostAndPort() + BigBillerImportPath;
  config->P->Password = "p&w <\xE9t\xE9>";
  // AddNotes is the adjust step, run on the tree after the sketch fills it.
  const Outcome o = Run(awkward::kSketch, "Lumivox Caf\xE9", awkward::AddNotes);
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.Companies, 1);
  EXPECT_EQ(o.People, 3);
  const auto documents = bb.Documents();
  // The company document and then the individuals' document.
  ASSERT_EQ(documents.size(), 2u);
  std::vector<std::string> files;
  ostest::TempDir out;
  for (size_t i = 0; i < documents.size(); ++i) {
    EXPECT_EQ(documents[i].ContentType, "text/xml; charset=utf-8");
    // Each received body is written to its own file, unchanged, and the files' paths are passed to
    // the Python script in order.
    files.push_back(out / ("document" + std::to_string(i + 1)));
    ostest::WriteFile(files.back(), documents[i].Body);
  }
  // Runs the script on the written files. It checks that each body decodes strictly as UTF-8 and
  // parses with xml.etree, then compares each field with the folded or the unchanged value.
  awkward::ExpectReadBack(out.path(), R"py(
import sys, unicodedata, xml.etree.ElementTree as ET
def fold(text):
    return "".join("*" if c in "\u20ac\u00a3" else c for c in unicodedata.normalize("NFKD", text)
                   if ord(c) < 128 or c in "\u20ac\u00a3")
docs = []
for name in sys.argv[1:]:
    with open(name, "rb") as f:
        raw = f.read()
    raw.decode("utf-8", errors="strict")
    docs.append(ET.fromstring(raw))
for doc in docs:
    expect("source", leaf(doc, "HEADER/SOURCE"), "Lumivox Caf\u00e9")
    expect("password", leaf(doc, "HEADER/PARAMS/PASS"), "p&w <\u00e9t\u00e9>")
company = docs[0].find("RECORDS/COMPANY")
expect("company", [leaf(company, p) for p in ("NAME", "ADDRESS/LINE1", "ADDRESS/LINE2", "ADDRESS/CITY", "EMAIL",
                                             "PHONE/BASE", "PHONE/TYPE", "WEBSITE", "NOTES", "SIC_CODE")],
      [fold(TREE_COMPANY), fold(COMPANY_LINE1), None, fold(COMPANY_CITY), "info@zoe.example", "+49 30 1234", "Main",
       fold(COMPANY_SITE), fold(TREE_NOTE), "5812"])
zoe, ann = company.findall("PEOPLE/PERSON")
expect("zoe", [leaf(zoe, p) for p in ("NAME/FIRST", "NAME/LAST", "JOB_TITLE", "EMAIL", "WEBSITE", "NOTES", "BIOGRAPHY")],
      [fold(FIRST), LAST, TREE_TITLE, "zoe@zoe.example", fold(ZOE_SITE), fold(TREE_NOTE), fold(BIOGRAPHY)])
expect("biography as folded", fold(BIOGRAPHY), "Muller's cafe costs *5 > *4")
expect("empty fields", [e.tag for e in ann.iter()], ["PERSON", "NAME", "FIRST"])
lone = docs[1].find("RECORDS/INDIVIDUALS/PERSON")
expect("lone", [leaf(lone, p) for p in ("NAME/FIRST", "NAME/LAST", "WEBSITE")],
      [fold(LONE_FIRST), fold(LONE_LAST), fold(LONE_SITE)])
finish()
)py", files, "the documents are read back with xml.etree");
}

}  // namespace bigbiller_export_test
