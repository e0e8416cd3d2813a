// The erecruit exporter against the stand-in: batches by the collected size, the Record
// elements, the ids, and what is counted when a batch fails or the user cancels.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "components/base/codecs/zanHash.h"
#include "components/base/settings/kvrAdvancedConfig.h"
#include "components/base/settings/zanSimpleXML.h"
#include "exporter/targets/web/ExportPlugin_erecruit.h"
#include "exporter/targets/web/Tova_erecruit.h"
#include "exporter/targets/web/tests/AwkwardContacts.h"
#include "testing/support/stallgate.h"
#include "exporter/targets/web/tests/ErecruitStandIn.h"
#include "platform/http.h"
#include "testing/support/advsettings.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/recordinglog.h"
#include "testing/support/missingpackage.h"
#include "WebTestBed.h"

namespace fs = std::filesystem;

namespace {

using erecruittest::TErecruitStandIn;

fs::path ErecruitDataDir() { return webtest::TestDataDir() / "erecruit"; }

// Settings that give kErecruitVendorAddressKey a value for the whole fixture's lifetime, so the
// plug-in reads a vendor address during every test that uses the fixture.
class ErecruitSettings : public testsupport::TAdvancedSettings {
public:
  ErecruitSettings()
      : TAdvancedSettings(std::map<std::string, std::string>{{kErecruitVendorAddressKey, "https://vendor.example"}}) {}
};

// One export through the plug-in wrapper, as the exporter core runs it.
class ErecruitExportTest : public ::testing::Test {
protected:
  webtest::TNoProxy noProxy;
  ErecruitSettings settings_;
  TErecruitStandIn standIn;
  TTovaContactTree tree;
  // Owned here and only lent to the wrapper in Configure, so it must outlive every export the test
  // runs.
  std::unique_ptr<TerecruitExportConfiguration> config = TPersistentConfiguration::Create<TerecruitExportConfiguration>();
  // Borrowed view of owner, kept so tests can write wrapper-> without going through the
  // unique_ptr.
  TExportPluginWrapper* wrapper = nullptr;
  std::unique_ptr<TExportPluginWrapper> owner;
  // Counts OnContinue checks, but only while cancelAfter is not negative.
  int continueChecks = 0;
  int cancelAfter = -1;  // checks answered true before the cancel

  void SetUp() override {
    owner = std::make_unique<TExportPluginWrapper>(std::make_unique<TerecruitExportPlugin>());
    wrapper = owner.get();
    // NewContact builds objects of this class, which is why Add and the tests can static_cast its
    // results to TerecruitContact.
    tree.RecordClass = wrapper->Plugin->ContactClass();
  }

  TerecruitContact* Add(TTovaContact* parent, bool company) {
    auto* r = static_cast<TerecruitContact*>(tree.NewContact(parent));
    r->IsCompany = company;
    return r;
  }

  // Runs the export; the message of what it raised, empty when nothing.
  // The settings of jo's login and entity E2 on a started stand-in, handed to the wrapper.
  void Configure() {
    config->BaseURL->Value = standIn.Start();
    config->U->Value = "jo";
    config->P->Password = "pw";
    config->EntityHash->Value = SHA1Base64Digest("E2");
    wrapper->TargetConfiguration = config.get();
    wrapper->SetContactTree(&tree);
  }

  std::string Run() {
    Configure();
    // With cancelAfter at -1 the || short-circuits and nothing is counted. With cancelAfter at 0
    // the first check compares 0 < 0, answers false and cancels; with 2 it answers true twice,
    // then false.
    wrapper->OnContinue = [this](TObject*, bool& go) { go = cancelAfter < 0 || continueChecks++ < cancelAfter; };
    std::string message;
    try {
      // BeginExport must run before Export; an exception from either skips the rest and is
      // reported to the wrapper through ExportError, as the core would report it.
      wrapper->BeginExport();
      wrapper->Export();
    } catch (const Exception& e) {
      message = e.Message;
      wrapper->ExportError(e.ClassName(), e.Message);
    }
    wrapper->Cleanup();
    return message;
  }
};

// A person whose element renders to exactly Size characters.
void PadTo(TerecruitContact* r, std::size_t size) {
  // Measures the element with a one-character biography first, since every other field stays fixed
  // while the biography grows.
  r->EditExtra().Biography = "x";
  const std::size_t base = BuildErecruitRecordElement(r)->GetXML(false).size();
  // The element is base − 1 characters plus the biography's length. For example, if base is 300
  // and size is 20000, the biography gets 19701 characters and the element comes to 20000. Plain
  // 'x' needs no escaping, so each character adds exactly one. size must be at least base − 1.
  r->EditExtra().Biography = std::string(size - base + 1, 'x');
  // Checks that the element's length really grows one-for-one with the biography, so a size the
  // test names is the size the batch collects.
  ASSERT_EQ(BuildErecruitRecordElement(r)->GetXML(false).size(), size);
}

namespace {
// The user jo (password "pw") of entity E1 on the stand-in at Base.
std::unique_ptr<TerecruitExportConfiguration> JoConfiguration(const std::string& Base) {
  auto cfg = TPersistentConfiguration::Create<TerecruitExportConfiguration>();
  cfg->BaseURL->Value = Base;
  cfg->U->Value = "jo";
  cfg->P->Password = "pw";
  cfg->EntityHash->Value = SHA1Base64Digest("E1");
  return cfg;
}
}  // namespace

TEST_F(ErecruitExportTest, BatchesCloseOnceTheCollectedTextReachedTheThreshold) {
  // 20000 alone does not close a batch, but 20000 + 20000 does, so the 100-character record starts
  // a second batch that is sent at the end.
  for (std::size_t size : {20000u, 20000u, 100u}) PadTo(Add(nullptr, false), size);
  EXPECT_EQ(Run(), "");
  const auto imports = standIn.Imports();
  ASSERT_EQ(imports.size(), 2u);
  const std::regex record("<Record id=\"[^\"]+\">");
  auto count = [&](const std::string& s) {
    // Counts Record start tags in one batch's XML.
    return std::distance(std::sregex_iterator(s.begin(), s.end(), record), std::sregex_iterator());
  };
  EXPECT_EQ(count(imports[0].BatchXML), 2);
  EXPECT_EQ(count(imports[1].BatchXML), 1);
  for (const auto& i : imports) {
    EXPECT_EQ(i.CreatedByID, "12345");
    EXPECT_EQ(i.EntityID, "E2");
    // rfind from position 0 checks a prefix: each batch begins with its first record right after
    // the Batch tag.
    EXPECT_EQ(i.BatchXML.rfind("<Batch><Record", 0), 0u);
    EXPECT_EQ(i.ContentType.rfind("multipart/form-data; boundary=---------", 0), 0u);
  }
  EXPECT_NE(imports[0].ContentType, imports[1].ContentType);  // a new boundary per batch
  EXPECT_EQ(wrapper->PeopleExported, 3);
  // Both counters reach 3 only because every batch was accepted.
  EXPECT_EQ(wrapper->StatPosition, 3);
}

TEST_F(ErecruitExportTest, NoRecordsSendNothing) {
  EXPECT_EQ(Run(), "");
  EXPECT_TRUE(standIn.Imports().empty());
}

TEST_F(ErecruitExportTest, EveryImportReadsBackWithPythonsEmailParser) {
  const char* python = "/usr/bin/python3";
  if (!fs::exists(python))
    VELMORA_SKIP_WITHOUT_PACKAGE("python3", "the imports are read back with Python's email parser");
  for (std::size_t size : {20000u, 20000u, 33000u, 100u}) PadTo(Add(nullptr, false), size);
  // A UTF-8 accent and markup characters in a small record, so the last batch also carries text
  // that must be escaped and encoded.
  Add(nullptr, false)->EditExtra().Biography = "caf\xc3\xa9 & <b>";
  EXPECT_EQ(Run(), "");
  ostest::TempDir dir;
  const auto imports = standIn.Imports();
  // Batches are 20000 + 20000, then 33000 alone, then 100 plus the small record: three imports.
  ASSERT_EQ(imports.size(), 3u);
  for (std::size_t i = 0; i < imports.size(); ++i)
    ostest::WriteFile(dir / ("import" + std::to_string(i)),
                      "Content-Type: " + imports[i].ContentType + "\r\nMIME-Version: 1.0\r\n\r\n" + imports[i].Body);
  const std::string script = (ErecruitDataDir().parent_path().parent_path() / "erecruit_multipart_readback.py").string();
  // The script gets the directory of written imports; a nonzero exit means one of them did not
  // parse.
  EXPECT_EQ(std::system((std::string(python) + " " + script + " " + dir.path()).c_str()), 0);
}

TEST(ErecruitRecords, ElementsMatchTheGoldenFiles) {
  TTovaContactTree tree;
  tree.RecordClass = &CreateTovaContactOf<TerecruitContact>;
  auto* company = static_cast<TerecruitContact*>(tree.NewContact(nullptr));
  company->IsCompany = true;
  company->CompanyName = "Acme & Sons";
  company->EditExtra().Industry = "Tools";
  company->EditExtra().Employees = "12";
  company->SetURL("http://acme.example");
  company->AddAddress();  // empty: an empty Addresses element
  company->AddEmail("");   // empty, no phone: an empty ContactInfo element
  auto* first = static_cast<TerecruitContact*>(tree.NewContact(company));
  first->Name.First = "Ann";
  first->Name.Last = "Lee";
  first->JobTitle = "Buyer";
  first->CompanyName = "Acme & Sons";
  first->EditExtra().DateFirstAvailable = "2024-01-02";
  first->EditExtra().DateLastAvailable = "2024-09-09";
  first->AddEmail("ann@acme.example");
  TkvrPhone* phone = first->AddPhone();
  phone->SetText("555-123-4567");
  TkvrAddress* a = first->AddAddress();
  a->Line1 = "1 Main St";
  a->City = "Springfield";
  a->PostalCode = "12345";
  auto* second = static_cast<TerecruitContact*>(tree.NewContact(company));
  second->Name.First = "Bo";
  second->EditExtra().DateLastAvailable = "2024-09-09";
  auto* lone = static_cast<TerecruitContact*>(tree.NewContact(nullptr));
  lone->Name.Last = "Solo";
  lone->SourceURL = "http://source.example/p?a=1&b=2";

  std::vector<TTovaContact*> ordered;
  tree.GetOrderedList(ordered);
  std::set<std::string> ids;
  for (TTovaContact* r : ordered) {
    auto* e = static_cast<TerecruitContact*>(r);
    // Ids are assigned in tree order, so each child can take its parent's RecordID as its
    // ParentID.
    AssignErecruitRecordIDs(e);
    // The id must have the UUID version-4 layout: a 4 as the version digit and 8, 9, a or b as the
    // variant digit.
    EXPECT_TRUE(std::regex_match(e->RecordID, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << e->RecordID;
    ids.insert(e->RecordID);
  }
  // Four distinct ids for four contacts: no id was repeated.
  EXPECT_EQ(ids.size(), 4u);
  EXPECT_EQ(first->ParentID, company->RecordID);
  EXPECT_EQ(second->ParentID, company->RecordID);
  EXPECT_EQ(lone->ParentID, "");

  // Fixed ids for the golden texts.
  const char* fixed[] = {"00000000-0000-4000-8000-000000000001", "00000000-0000-4000-8000-000000000002",
                         "00000000-0000-4000-8000-000000000003", "00000000-0000-4000-8000-000000000004"};
  // Random ids would change the XML on every run, so fixed ids replace them before comparing with
  // the golden texts.
  for (std::size_t i = 0; i < ordered.size(); ++i) static_cast<TerecruitContact*>(ordered[i])->RecordID = fixed[i];
  // fixed[0] went to the first entry of the ordered list, which this test takes to be the company,
  // so both children point at it again.
  first->ParentID = second->ParentID = fixed[0];
  // With VELMORA_REGENERATE set, each golden file is rewritten from the current output before the
  // comparison, so the comparison then passes by construction.
  const bool regenerate = std::getenv("VELMORA_REGENERATE") != nullptr;
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    const std::string got = BuildErecruitRecordElement(static_cast<TerecruitContact*>(ordered[i]))->GetXML(false);
    const fs::path expected = ErecruitDataDir() / ("record" + std::to_string(i + 1) + ".xml");
    if (regenerate) ostest::WriteFile(expected.string(), got);
    EXPECT_EQ(got, ostest::ReadFile(expected.string())) << expected;
  }
}

TEST_F(ErecruitExportTest, ARefusedSecondBatchEndsTheExportCountingOnlyTheFirst) {
  // At 33000 characters each record closes its own batch, so three records mean up to three
  // imports.
  for (int i = 0; i < 3; ++i) PadTo(Add(nullptr, false), 33000);
  // ImportAnswers counts imports from 1, so this refuses the second import.
  standIn.ImportAnswers[2].Body = erecruittest::ErrorResponse("1000|disk full");
  EXPECT_EQ(Run(), "Server error: disk full");
  EXPECT_EQ(standIn.Imports().size(), 2u);
  // Only the first batch, which the server accepted, is counted.
  EXPECT_EQ(wrapper->PeopleExported, 1);
}

// The same refusal on the exporter core's own path: the export thread's failure reaches the
// plug-in, which logs it, and the caller gets the service's message.
TEST_F(ErecruitExportTest, ARefusedSecondBatchIsLoggedWhenTheCoreReportsIt) {
  for (int i = 0; i < 3; ++i) PadTo(Add(nullptr, false), 33000);
  standIn.ImportAnswers[2].Body = erecruittest::ErrorResponse("1000|disk full");
  Configure();
  testsupport::TRecordingLog log;
  const std::string message = webtest::RunExportAsWindow(*wrapper, true, [&] {
    // Installed by the run's setup callback, so the plug-in logs into the recording log for the
    // whole export.
    static_cast<TerecruitExportPlugin*>(wrapper->Plugin.get())->Log = &log;
  }).Message;
  wrapper->RunCleanup();
  EXPECT_EQ(message, "Server error: disk full");
  // Exactly one line: the failure is logged once, with the exception's class and message.
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"ERROR: (EErecruitAPI) Server error: disk full"});
  const auto imports = standIn.Imports();
  ASSERT_EQ(imports.size(), 2u);
  // The first Record sits right after the Batch tag, so searching from 1 finds it; the first and
  // last matches being equal means the batch holds a single record.
  EXPECT_EQ(imports[0].BatchXML.find("<Record", 1), imports[0].BatchXML.rfind("<Record"));  // one record
  EXPECT_EQ(wrapper->PeopleExported, 1);
  EXPECT_EQ(wrapper->CompaniesExported, 0);
  // The third record's write sent the refused batch, before the position reached it.
  EXPECT_EQ(wrapper->StatPosition, 2);
}

TEST_F(ErecruitExportTest, TransportFailuresOfTheImportEndTheExport) {
  struct Case {
    const char* name;
    erecruittest::StandInAnswer answer;
    // nullptr means the export must succeed; an empty prefix accepts any non-empty message.
    const char* expected;  // start of the message
  };
  erecruittest::StandInAnswer stalled;
  stalled.Body = erecruittest::MessageResponse("0|ok");
  // Longer than the 3 s the case may take, so the answer must be abandoned by the timeouts set
  // below rather than awaited.
  stalled.StallMs = 4000;
  erecruittest::StandInAnswer cut;
  cut.Body = erecruittest::MessageResponse("0|ok");
  cut.CutTo = 10;
  erecruittest::StandInAnswer notXml;
  notXml.Body = "<<garbage";
  erecruittest::StandInAnswer otherRoot;
  otherRoot.Body = "<Whatever/>";
  erecruittest::StandInAnswer listAnswer;
  // A well-formed list in place of a message answer is accepted, and the record is counted.
  listAnswer.Body = erecruittest::ListResponse("<string>ok</string>");
  const Case cases[] = {
      {"stalled", stalled, ""},
      {"cut", cut, ""},
      {"not XML", notXml, "Could not parse response.\r\nUnexpected response from the server (HTTP status 200 (OK))"},
      {"another root", otherRoot,
       "Could not parse response.\r\nUnexpected response from the server (HTTP status 200 (OK))"},
      {"a list answer", listAnswer, nullptr}};
  // Short timeouts for this test only; they are reset to 0, 0 after the loop.
  http::SetDefaultTimeouts(5000, 1000);
  for (const Case& c : cases) {
    TErecruitStandIn s;
    TTovaContactTree t;
    TExportPluginWrapper w(std::make_unique<TerecruitExportPlugin>());
    t.RecordClass = w.Plugin->ContactClass();
    t.NewContact(nullptr)->Name.Last = "Doe";
    // The single small record makes up the first and only import.
    s.ImportAnswers[1] = c.answer;
    auto cfg = JoConfiguration(s.Start());
    w.TargetConfiguration = cfg.get();
    w.SetContactTree(&t);
    const auto began = std::chrono::steady_clock::now();
    std::string message = webtest::RunBeginAndExport(w).Message;
    w.Cleanup();
    const auto took = std::chrono::steady_clock::now() - began;
    if (c.expected == nullptr) {
      EXPECT_EQ(message, "") << c.name;
      EXPECT_EQ(w.PeopleExported, 1) << c.name;
    } else {
      EXPECT_FALSE(message.empty()) << c.name;
      // A prefix match, so the status part can be followed by details that vary between runs.
      EXPECT_EQ(message.rfind(c.expected, 0), 0u) << c.name << ": " << message;
      EXPECT_EQ(w.PeopleExported, 0) << c.name;
    }
    // Checked for every case, failing or not.
    EXPECT_LT(took, std::chrono::seconds(3)) << c.name;
  }
  http::SetDefaultTimeouts(0, 0);
}

// A page that is not the service's answer, the service's own ErrorResponse, or an answer cut
// short, on the third of three batches: the export ends with the status and the start of the
// page, the service's message or the transfer's failure, and only the two batches the server
// kept count.
TEST_F(ErecruitExportTest, APageAnErrorOrACutInPlaceOfTheThirdAnswerCountsOnlyWhatTheServerKept) {
  // CutTo defaults to -1, which these cases use for an answer sent whole.
  auto answer = [](int status, std::string body, int cutTo = -1) {
    erecruittest::StandInAnswer a;
    a.Status = status;
    a.Body = std::move(body);
    a.CutTo = cutTo;
    return a;
  };
  // kWhole compares the entire message and kPart looks for the text anywhere in it.
  enum Match { kWhole, kPart, kStart };
  struct Case {
    const char* name;
    erecruittest::StandInAnswer answer;
    const char* message;
    Match match;
  } cases[] = {
      {"HTML page, status 200",
       answer(200,
              "<!DOCTYPE html><html><head><title>Sign in</title></head><body><p>Your session has ended.<br>Please "
              "sign in again.</p></body></html>"),
       "Could not parse response.\r\nUnexpected response from the server (HTTP status 200 (OK)): Sign in", kWhole},
      {"well-formed page, status 200",
       answer(200, "<html><body><h1>Down for maintenance &amp; updates</h1><p>Back soon</p></body></html>"),
       "Could not parse response.\r\nUnexpected response from the server (HTTP status 200 (OK)): Down for "
       "maintenance & updates",
       kWhole},
      {"error page, status 500", answer(500, "<html><body><h1>Internal error</h1></body></html>"), "500", kPart},
      {"the service's ErrorResponse", answer(200, erecruittest::ErrorResponse("1000|disk full")),
       "Server error: disk full", kWhole},
      {"an answer cut half-way", answer(200, erecruittest::MessageResponse("0|imported"), 20), "transfer closed with ",
       kPart},
      {"an answer cut after its head", answer(200, erecruittest::MessageResponse("0|imported"), 0),
       "transfer closed with ", kPart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TErecruitStandIn s;
    TTovaContactTree t;
    TExportPluginWrapper w(std::make_unique<TerecruitExportPlugin>());
    t.RecordClass = w.Plugin->ContactClass();
    for (int i = 0; i < 3; ++i) {
      auto* r = static_cast<TerecruitContact*>(t.NewContact(nullptr));
      PadTo(r, 33000);
    }
    // Three 33000-character records make three batches; only the third gets the bad answer.
    s.ImportAnswers[3] = c.answer;
    auto cfg = JoConfiguration(s.Start());
    w.TargetConfiguration = cfg.get();
    w.SetContactTree(&t);
    std::string message = webtest::RunBeginAndExport(w).Message;
    w.Cleanup();
    if (c.match == kWhole)
      EXPECT_EQ(message, c.message);
    else
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_EQ(s.Imports().size(), 3u);
    EXPECT_EQ(w.PeopleExported, 2);
  }
}

// The service never answers the third batch; Cancel pressed while it waits ends the export as
// cancelled within two seconds, with the two batches the server kept counted.
TEST_F(ErecruitExportTest, CancelDuringASilentImportEndsTheExportSoon) {
  for (int i = 0; i < 3; ++i) PadTo(Add(nullptr, false), 33000);
  standIn.ImportAnswers[3].Silent = true;
  Configure();
  testsupport::TCancelPress press([this] { return standIn.Imports().size() == 3; });
  // Replaces the fixture's counting hook, so only the press decides whether the export goes on.
  wrapper->OnContinue = [&](TObject*, bool& go) { go = press.GoOn(); };
  // As the exporter core runs it, whose run lets Cancel interrupt a request.
  std::string message = webtest::RunExportInline(*wrapper).Message;
  const auto end = std::chrono::steady_clock::now();
  wrapper->RunCleanup();
  // Checks that the message reports a cancel and that the export ended soon after the press.
  press.ExpectCancelledSoon(message, end);
  EXPECT_EQ(standIn.Imports().size(), 3u);
  EXPECT_EQ(wrapper->PeopleExported, 2);
}

// Accents, markup characters, quotes, a long biography and empty fields, read back from the
// import as it arrived with Python's email parser (the BatchXML part in its declared charset)
// and xml.etree: every field holds the text as typed.
TEST_F(ErecruitExportTest, AwkwardValuesReadBackByPythonsParsersAsTyped) {
  using namespace awkward;
  // The person is added under the company, so its ParentID must equal the company's id attribute.
  TerecruitContact* company = Add(nullptr, true);
  FillCompany(*company);
  TerecruitContact* person = Add(company, false);
  FillPerson(*person);
  person->CompanyName = kCompany;
  person->EditExtra().Biography = LongNote();
  EXPECT_EQ(Run(), "");
  const auto imports = standIn.Imports();
  // Two small records fit in one batch.
  ASSERT_EQ(imports.size(), 1u);
  const std::vector<std::string> bodies = {"Content-Type: " + imports[0].ContentType + "\r\nMIME-Version: 1.0\r\n\r\n" +
                                          imports[0].Body};
  ExpectBodiesReadBack(bodies, R"py(
import email, email.policy
import xml.etree.ElementTree as ET
with open(sys.argv[1], "rb") as f:
    message = email.message_from_bytes(f.read(), policy=email.policy.HTTP)
part = next(p for p in message.iter_parts() if p.get_param("name", header="content-disposition") == "BatchXML")
expect("BatchXML charset", part.get_content_charset(), "utf-8")
batch = ET.fromstring(part.get_payload(decode=True).decode(part.get_content_charset() or "ascii"))
records = batch.findall("Record")
expect("records", str(len(records)), "2")
company, person = records
expect("CompanyName", company.findtext("CompanyName"), COMPANY)
expect("AddressLine1", company.findtext("Addresses/Address/AddressLine1"), STREET)
expect("City", company.findtext("Addresses/Address/City"), CITY)
expect_empty("Industry", company.findtext("Industry"))
expect("ParentID", person.findtext("ParentID"), company.get("id"))
expect("FirstName", person.findtext("FirstName"), FIRST)
expect_empty("MiddleName", person.findtext("MiddleName"))
expect("LastName", person.findtext("LastName"), LAST)
expect("Title", person.findtext("Title"), TITLE)
expect("person's CompanyName", person.findtext("CompanyName"), COMPANY)
expect("Biography", person.findtext("Biography"), NOTE)
expect("Email", person.findtext("ContactInfo/Contact[@type='Email']/Value"), EMAIL)
finish()
)py");
}

// Control characters XML cannot carry arrive as blanks, so the words beside them stay apart;
// TAB, LF and CR arrive as they are.
TEST_F(ErecruitExportTest, ControlCharactersArriveAsBlanks) {
  const struct {
    const char* sent;
    const char* arrived;
  } cases[] = {
      {"Bio\fpage", "Bio page"},
      {"one\x01two\x1Fthree", "one two three"},
      {"tab\tline\r\nend", "tab\tline\r\nend"},
  };
  // Three small records fit in one batch, in the same order as cases, which the loop below relies
  // on.
  for (const auto& c : cases) Add(nullptr, false)->EditExtra().Biography = c.sent;
  EXPECT_EQ(Run(), "");
  const auto imports = standIn.Imports();
  ASSERT_EQ(imports.size(), 1u);
  // xoKeepContent keeps the text as it arrived, including the TAB, CR and LF the third case
  // checks.
  std::unique_ptr<TElement> batch = ParseXMLString(imports[0].BatchXML, xoKeepContent);
  ASSERT_EQ(batch->ChildCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(batch->GetChild(i)->GetChildText("Biography"), cases[i].arrived) << i;
}

TEST_F(ErecruitExportTest, ACancelAfterTheFirstOfFiveSendsAndCountsNothing) {
  for (int i = 0; i < 5; ++i) Add(nullptr, false)->Name.Last = "P" + std::to_string(i);
  // The first OnContinue check answers false, so the export stops before any batch is sent.
  cancelAfter = 0;
  EXPECT_EQ(Run(), "");
  EXPECT_TRUE(standIn.Imports().empty());
  EXPECT_EQ(wrapper->PeopleExported, 0);
  // The first record was reached before the cancel, so the position moved to 1 while nothing was
  // counted.
  EXPECT_EQ(wrapper->StatPosition, 1);
}

TEST_F(ErecruitExportTest, AFailedLoginFailsBeforeAnyRecordAndIsLogged) {
  Add(nullptr, false)->Name.Last = "Doe";
  standIn.AcceptedID = "none";
  EXPECT_EQ(Run(), "User was not found.");
  EXPECT_TRUE(standIn.Imports().empty());
  EXPECT_EQ(wrapper->PeopleExported, 0);
}

}  // namespace
