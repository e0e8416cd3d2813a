// Target 37 against the Sendouts stand-in: batches, the document, the debug copies and the
// failures. Contact trees are written in the sketch format of exporter/core/tests.

#include "exporter/targets/web/Exporter_SendoutsPro.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AwkwardContacts.h"
#include "testing/support/stallgate.h"
#include "SendoutsStandIn.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/XELTTargetClock.h"
#include "exporter/core/XELTTargetHooks.h"
#include "exporter/core/tests/ContactSketch.h"
#include "exporter/targets/web/Tova_SendoutsPro.h"
#include "platform/http.h"
#include "testing/support/advsettings.h"
#include "testing/support/missingpackage.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/pythoncheck.h"
#include "WebTestBed.h"

namespace sendouts_export_test {

namespace fs = std::filesystem;
using sendoutstest::Batch;
using sendoutstest::TSendoutsStandIn;

// Inputs and golden files are both taken from under sendouts in the test data.
std::string DataFile(const std::string& name) { return webtest::TestDataFile("sendouts/" + name); }

void ExpectGolden(const std::string& name, const std::string& text) {
  webtest::ExpectGoldenFile(DataFile(name), text, webtest::TGoldenCompare::Visible);
}

// Builds top-level people First1 Last1 up to FirstN LastN, numbered from 1, so with 50 the last
// record is First50 Last50.
std::string Candidates(int n) {
  std::string sketch;
  for (int i = 1; i <= n; ++i) sketch += "person First" + std::to_string(i) + " Last" + std::to_string(i) + "\n";
  return sketch;
}

// Builds top-level companies Co1 up to CoN, none of them with people.
std::string Companies(int n) {
  std::string sketch;
  for (int i = 1; i <= n; ++i) sketch += "company Co" + std::to_string(i) + "\n";
  return sketch;
}

// One company followed by its people, each named "Hm" with a number and the company name, indented
// so they sit under it; "Big" with 2 gives Hm1 Big and Hm2 Big.
std::string CompanyWithPeople(const std::string& name, int people) {
  std::string sketch = "company " + name + "\n";
  for (int i = 1; i <= people; ++i) sketch += "  person Hm" + std::to_string(i) + " " + name + "\n";
  return sketch;
}

// Each batch as "Kind:Name" per record, a company's hiring managers in brackets.
std::vector<std::vector<std::string>> Summary(const std::vector<Batch>& batches) {
  std::vector<std::vector<std::string>> out;
  for (const Batch& b : batches) {
    std::vector<std::string> records;
    for (const auto& r : b.Records) {
      std::string text = r.Kind + ":" + r.Name;
      if (!r.HiringManagers.empty()) {
        text += "[";
        // The comma goes only before the second and later names.
        for (size_t i = 0; i < r.HiringManagers.size(); ++i) text += (i ? "," : "") + r.HiringManagers[i];
        text += "]";
      }
      records.push_back(text);
    }
    out.push_back(records);
  }
  return out;
}

// What one Run leaves: the exporter's two counts, its error text (empty on success) and every
// progress position in the order reported.
struct TRun {
  int32_t Companies = 0;
  int32_t People = 0;
  std::string Error;
  std::vector<int32_t> Positions;
};

// Members are built in declaration order before SetUp, so TZ and LC_ALL already hold UTC and C
// there. keys holds the advanced settings the exporter reads, and s is the default service; tests
// that need a clean service start their own and point the URL key at it.
class SendoutsExport : public ::testing::Test {
protected:
  webtest::TNoProxy noProxy;
  ostest::ScopedEnv tz_{"TZ", "UTC"};
  ostest::ScopedEnv lc_{"LC_ALL", "C"};
  testsupport::TAdvancedSettings keys;
  TSendoutsStandIn s;
  std::unique_ptr<TSendoutsProExportConfiguration> config;
  std::vector<std::string> notices;
  // Passed to the exporter as SourceName. The header's Source carries it, and an empty batch
  // description falls back on it.
  std::string source = "Lumivox";
  // 2024-03-05 14:07:09 UTC.
  std::chrono::system_clock::time_point now = std::chrono::system_clock::from_time_t(1709647629);
  // The continue query answers no from this record on (0: never).
  int stopAt = 0;
  // Cancel pressed: from then on every continue query answers no.
  std::atomic<bool> cancelPressed{false};
  // Or this press of Cancel.
  const testsupport::TCancelPress* press = nullptr;
  // The export body on a stage thread of its own, as the exporter core runs it; else here.
  bool threaded = true;

  // tzset makes the C library read the TZ value set by tz_.
  void SetUp() override {
    tzset();
    // Starts the default service and stores its address and namespace under the keys the exporter
    // looks them up by.
    s.Start();
    keys.Values[SendoutsServiceURLKey] = s.BaseUrl();
    keys.Values[SendoutsServiceNamespaceKey] = sendoutstest::kNamespace;
    config = TPersistentConfiguration::Create<TSendoutsProExportConfiguration>();
    config->ClientID->Value = s.ClientID;
    config->U->Value = s.UserName;
    config->P->Password = s.Password;
    config->P->Remember = true;
    config->RecordType->Value = "HM";
    config->BatchDescription->Value = "Spring batch";
    // Information messages, such as the debugging note, are collected instead of shown.
    SetShowInformationHook([this](const std::string& m) { notices.push_back(m); });
    // Every reading of the target clock gives now; the default description and the debug file
    // names are built from it.
    SetTargetClock({[this] { return now; }, {}});
  }
  void TearDown() override {
    // Each hook and the HTTP time-outs are put back so that nothing a test set reaches another
    // test.
    SetShowInformationHook(nullptr);
    SetTargetClock({});
    http::SetDefaultTimeouts(0, 0);
    tzset();
  }

  TRun Run(const std::string& sketch, std::vector<std::string>* nodes = nullptr) {
    TRun r;
    TTovaContactTree tree;
    contactsketch::Fill(sketch, tree);
    TInterfaceRef<IXELT1Adapter_ContactList> list = BuildAdapterContactList(tree);
    auto* exporter = new TSendoutsProExporter();
    TExporterPtr hold(exporter);
    exporter->TargetConfiguration = config.get();
    exporter->SourceName = source;
    // asked counts the continue queries of this run only, and it matters only when stopAt is set.
    int asked = 0;
    exporter->OnContinue = [&](TObject*, bool& goOn) {
      // With stopAt 26, queries 1 to 25 answer yes and the 26th no. Once cancelPressed or press
      // turns true, every query answers no.
      goOn = (stopAt == 0 || ++asked < stopAt) && !cancelPressed && !(press && press->Pressed());
    };
    exporter->OnProgress = [&](TObject*, int32_t position, int32_t) { r.Positions.push_back(position); };
    exporter->SetAdapterList(list.Get());
    // Only when the caller asks for them, the callback lists the exporter's nodes as "company A/2"
    // (name and child count) or "person Al of A". The returned message is the run's error, empty
    // on success.
    r.Error = webtest::RunExportAsWindow(*exporter, threaded, [&] {
      if (nodes)
        for (const auto& n : exporter->Nodes)
          nodes->push_back((n->IsCompany ? "company " + n->Contact->Get_CompanyName() + "/" +
                                               std::to_string(n->ChildCount)
                                         : "person " + n->Contact->Get_FirstName()) +
                           (n->Parent ? " of " + n->Parent->Contact->Get_CompanyName() : ""));
    }).Message;
    // Both counts are read before RunCleanup.
    r.Companies = exporter->CompaniesExported;
    r.People = exporter->PeopleExported;
    exporter->RunCleanup();
    return r;
  }
};

TEST_F(SendoutsExport, FiftyCandidatesGoInBatchesOf24And24And2WithOneHeader) {
  // The record type is given padded and in lower case; the Record_Type param shows it trimmed and
  // upper-cased to CN.
  config->RecordType->Value = " cn ";
  const TRun r = Run(Candidates(50));
  EXPECT_EQ(r.Error, "");
  EXPECT_EQ(r.People, 50);
  EXPECT_EQ(r.Companies, 0);
  // There is one progress report per candidate, and the last is at position 50.
  EXPECT_EQ(r.Positions.size(), 50u);
  EXPECT_EQ(r.Positions.back(), 50);
  const std::vector<Batch> batches = s.Batches();
  // 50 records at 24 a batch gives 24, 24 and the 2 left over.
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[0].Records.size(), 24u);
  EXPECT_EQ(batches[1].Records.size(), 24u);
  EXPECT_EQ(batches[2].Records.size(), 2u);
  EXPECT_EQ(batches[2].Records[1].Name, "First50 Last50");
  // Every batch repeats the same params and header, so each import can be read on its own.
  for (const Batch& b : batches) {
    EXPECT_EQ(b.Params, batches[0].Params);
    EXPECT_EQ(b.Header.at("File_Type"), "XELT2Sendouts");
    EXPECT_EQ(b.Header.at("File_Version"), "2.0");
    EXPECT_EQ(b.Header.at("Source"), "Lumivox");
    for (const auto& record : b.Records) EXPECT_EQ(record.Kind, "Candidate");
  }
  // In CN mode only the CN template and duplicate keys follow the batch description, and no HM key
  // is sent.
  EXPECT_EQ(batches[0].ParamOrder,
            (std::vector<std::string>{"Client_ID", "User", "PasswordHash", "Record_Type", "Batch_Description",
                                      "CNTemplateName", "CNDupChecking", "CNDupAction"}));
  EXPECT_EQ(batches[0].Params.at("Record_Type"), "CN");
  EXPECT_EQ(batches[0].Params.at("PasswordHash"), TSendoutsStandIn::Hash(s.ClientID, s.UserName, s.Password));
  // One credential check comes first, then one ImportXml per batch.
  EXPECT_EQ(s.Operations(), (std::vector<std::string>{"CheckCredentialsHash", "ImportXml", "ImportXml", "ImportXml"}));
}

// A hiring manager takes a place among the 24 of a batch just as a company does.
TEST_F(SendoutsExport, HiringManagerBatchesKeepACompanyWithItsPeople) {
  auto names = [](const char* prefix, int n) {
    std::vector<std::string> v;
    for (int i = 1; i <= n; ++i) v.push_back(std::string(prefix) + std::to_string(i));
    return v;
  };
  auto plus = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<std::string> co21 = names("Company:Co", 21), co22 = names("Company:Co", 22),
                                 co23 = names("Company:Co", 23);
  const struct {
    const char* name;
    std::string sketch;
    std::vector<std::vector<std::string>> batches;
    int companies, people;
  } cases[] = {
      {"21 records and a company of five",
       Companies(21) + CompanyWithPeople("Big", 5),
       {plus(co21, {"Company:Big[Hm1 Big,Hm2 Big]"}), {"Company:Big[Hm3 Big,Hm4 Big,Hm5 Big]"}},
       22,
       5},
      {"22 records send the batch before the company",
       Companies(22) + CompanyWithPeople("Big", 2),
       {co22, {"Company:Big[Hm1 Big,Hm2 Big]"}},
       23,
       2},
      {"23 records too", Companies(23) + CompanyWithPeople("Big", 1), {co23, {"Company:Big[Hm1 Big]"}}, 24, 1},
      {"a company without people joins the full batch",
       Companies(22) + "company Solo\n" + Companies(1),
       {plus(co22, {"Company:Solo", "Company:Co1"})},
       24,
       0},
      {"people without a company give nothing", "person Ann Smith\nperson Bob Jones\n", {}, 0, 0},
  };
  // Each case uses a fresh service, so its batches are counted alone. In the first case 21
  // companies, Big, Hm1 and Hm2 fill 24 places, and Big is sent again in the next batch with Hm3
  // to Hm5 but counted once, giving 22 companies. With 22 or 23 companies before it, Big goes
  // together with its people into the next batch.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSendoutsStandIn fresh;
    fresh.Start();
    keys.Values[SendoutsServiceURLKey] = fresh.BaseUrl();
    const TRun r = Run(c.sketch);
    EXPECT_EQ(r.Error, "");
    // 22 companies, Solo and Co1 make 24 in one batch, a company without people taking a single
    // place. In HM mode, people outside any company send nothing and count nothing.
    EXPECT_EQ(Summary(fresh.Batches()), c.batches);
    EXPECT_EQ(r.Companies, c.companies);
    EXPECT_EQ(r.People, c.people);
  }
}

// In CN mode companies are not candidates, so no ImportXml is made, though the credential check
// still is.
TEST_F(SendoutsExport, CompaniesGiveNothingInCandidateMode) {
  config->RecordType->Value = "CN";
  const TRun r = Run(Companies(3));
  EXPECT_EQ(r.Error, "");
  EXPECT_TRUE(s.Batches().empty());
  EXPECT_EQ(s.Operations(), (std::vector<std::string>{"CheckCredentialsHash"}));
  EXPECT_EQ(r.Companies + r.People, 0);
}

// Companies come first in their sketch order, each followed by its people; people outside any
// company come last, in the order they were given.
TEST_F(SendoutsExport, TheNodeListPutsEachCompanysPeopleAfterItAndLoosePeopleLast) {
  std::vector<std::string> nodes;
  Run("person Pat\ncompany A\n  person Al\n  person Ann\nperson Sam\ncompany B\n", &nodes);
  EXPECT_EQ(nodes, (std::vector<std::string>{"company A/2", "person Al of A", "person Ann of A", "company B/0",
                                             "person Pat", "person Sam"}));
}

TEST_F(SendoutsExport, ParamsOfDuplicateHandlingAndTheDefaultDescription) {
  TStringEnum* merge = nullptr;
  // The first case's action is the enum looked up by the name Merge.
  GetStringEnum(merge, "Merge");
  const struct {
    const char* mode;
    std::vector<TStringEnum*> checking;
    TStringEnum* action;
    const char* checkingText;
    const char* actionText;
  } cases[] = {
      {"HM", {}, merge, "LastName", "Append"},
      {"HM", {seSendoutsEmail, seSendoutsFirstName}, seSendoutsNew, "FirstName,Email", "New"},
      {"CN", {seSendoutsLastName, seSendoutsEmail, seSendoutsFirstName}, seSendoutsSkip, "FirstName,LastName,Email",
       "Skip"},
      {"CN", {}, nullptr, "LastName", "Append"},
  };
  // Each case uses a fresh service and one record of the mode's kind, then reads the params of the
  // single batch. An empty checking set gives "LastName", and a Merge or nullptr action gives
  // "Append". The second case includes Email before FirstName yet reads "FirstName,Email", so the
  // order in the text is fixed and not that of Include.
  for (const auto& c : cases) {
    TSendoutsStandIn fresh;
    fresh.Start();
    keys.Values[SendoutsServiceURLKey] = fresh.BaseUrl();
    const bool cn = std::string(c.mode) == "CN";
    config->RecordType->Value = c.mode;
    TPersistentStringEnumSetProperty* set = cn ? config->CNDupChecking : config->HMDupChecking;
    // config is shared by all cases, so the set is cleared first or it would keep the previous
    // case's items.
    set->Clear();
    for (TStringEnum* m : c.checking) set->Include(m);
    (cn ? config->CNDupAction : config->HMDupAction)->Value = c.action;
    // A nullptr company action still gives "Append" in HM mode, as the check below shows.
    config->CODupAction->Value = nullptr;
    // Both templates are set, so the test shows that only the current mode's template is sent.
    config->HMTemplateName->Value = "HM template";
    config->CNTemplateName->Value = "CN template";
    Run(cn ? Candidates(1) : Companies(1));
    ASSERT_EQ(fresh.Batches().size(), 1u) << c.checkingText;
    const auto params = fresh.Batches()[0].Params;
    EXPECT_EQ(params.at(cn ? "CNDupChecking" : "HMDupChecking"), c.checkingText);
    EXPECT_EQ(params.at(cn ? "CNDupAction" : "HMDupAction"), c.actionText);
    EXPECT_EQ(params.at(cn ? "CNTemplateName" : "HMTemplateName"), cn ? "CN template" : "HM template");
    if (!cn) {
      EXPECT_EQ(params.at("CODupAction"), "Append");
    }
    // The other mode's duplicate-checking key is not sent at all.
    EXPECT_EQ(params.count(cn ? "HMDupChecking" : "CNDupChecking"), 0u);
  }

  // Descriptions are trimmed. One that is empty or only blanks falls back on the source, " Export
  // " and the text of now, and with no source the name Velmora is used.
  const struct {
    const char* description;
    const char* source;
    std::string expected;
  } descriptions[] = {
      {"  Spring batch \t", "Lumivox", "Spring batch"},
      {"", "Lumivox", "Lumivox Export 03/05/24 14:07:09"},
      {" ", "", "Velmora Export 03/05/24 14:07:09"},
  };
  config->RecordType->Value = "HM";
  for (const auto& d : descriptions) {
    TSendoutsStandIn fresh;
    fresh.Start();
    keys.Values[SendoutsServiceURLKey] = fresh.BaseUrl();
    config->BatchDescription->Value = d.description;
    source = d.source;
    Run(Companies(1));
    ASSERT_EQ(fresh.Batches().size(), 1u);
    EXPECT_EQ(fresh.Batches()[0].Params.at("Batch_Description"), d.expected);
    // The header's Source stays exactly as given, even when it is empty.
    EXPECT_EQ(fresh.Batches()[0].Header.at("Source"), d.source);
  }
}

// SendoutsDateTimeText writes month, day and year with two digits each, then the 24-hour time. The
// C, C.UTF-8 and POSIX locales give the same text, and so does a locale that does not exist.
TEST_F(SendoutsExport, TheDateAndTimeFollowTheUsersLocale) {
  for (const char* locale : {"C", "C.UTF-8", "POSIX"}) {
    ostest::ScopedEnv lc("LC_ALL", locale);
    EXPECT_EQ(SendoutsDateTimeText(now), "03/05/24 14:07:09") << locale;
  }
  ostest::ScopedEnv lc("LC_ALL", "no_SUCH.locale");
  EXPECT_EQ(SendoutsDateTimeText(now), "03/05/24 14:07:09");
}

TEST_F(SendoutsExport, PhonesAreTypedAndAlwaysCarryBaseAndType) {
  // Kinds 0 to 6 each have a name of their own, and kind 7 falls back on Main.
  for (int kind = 0; kind <= 7; ++kind)
    EXPECT_EQ(SendoutsPhoneType(kind),
              (std::vector<std::string>{"Main", "Fax", "Cell", "Work", "Pager", "Voice Mail", "Home", "Main"})[kind]);
  config->RecordType->Value = "CN";
  // An empty phone still gives a Phone element, with an empty Base.
  Run("person Ann Smith\n  Phone: 0 | 555-0100\n  Phone: 3 | \"\"\n");
  ASSERT_EQ(s.Batches().size(), 1u);
  const std::string document = s.Batches()[0].Document;
  // Elements in the document are separated by CRLF.
  EXPECT_NE(document.find("<Phone>\r\n<Base>555-0100</Base>\r\n<Type>Main</Type>\r\n</Phone>"), std::string::npos)
      << document;
  EXPECT_NE(document.find("<Phone>\r\n<Base></Base>\r\n<Type>Work</Type>\r\n</Phone>"), std::string::npos)
      << document;
}

// The documents of one tree in both modes, as the service received them.
TEST_F(SendoutsExport, TheDocumentsOfAFixtureTreeMatchTheGoldenFiles) {
  // Both modes run the same tree, each against a fresh service, with template names holding & and
  // < so that the golden files show how such characters are written.
  const std::string sketch = ostest::ReadFile(DataFile("tree.sketch"));
  config->HMTemplateName->Value = "Managers & Co";
  config->CNTemplateName->Value = "Candidates <new>";
  config->HMDupChecking->Include(seSendoutsEmail);
  config->HMDupAction->Value = seSendoutsSkip;
  config->CODupAction->Value = seSendoutsNew;
  config->CNDupChecking->Include(seSendoutsFirstName);
  config->CNDupChecking->Include(seSendoutsLastName);
  config->CNDupAction->Value = seSendoutsNew;
  for (const char* mode : {"HM", "CN"}) {
    TSendoutsStandIn fresh;
    fresh.Start();
    keys.Values[SendoutsServiceURLKey] = fresh.BaseUrl();
    config->RecordType->Value = mode;
    const TRun r = Run(sketch);
    EXPECT_EQ(r.Error, "");
    ASSERT_EQ(fresh.Batches().size(), 1u) << mode;
    ExpectGolden(std::string(mode == std::string("HM") ? "hm" : "cn") + ".expected", fresh.Batches()[0].Document);
  }
}

TEST_F(SendoutsExport, WithUploadOffEachBatchIsSavedWithoutTheHashAndNothingIsSent) {
  ostest::TempDir dir;
  // The nested folder does not exist before the run, and directory_iterator below throws on a
  // missing folder, so the exporter has to create it.
  const std::string folder = dir.path() + "/debug/copies";
  keys.Values["Sendouts.Debug.LocalSaveXMLPath"] = folder;
  // With upload off the login is still checked, but no ImportXml is sent.
  keys.Values["Sendouts.Debug.DisableUpload"] = "1";
  config->RecordType->Value = "CN";
  const TRun r = Run(Candidates(30));
  EXPECT_EQ(r.Error, "");
  EXPECT_EQ(r.People, 30);
  EXPECT_EQ(s.Operations(), (std::vector<std::string>{"CheckCredentialsHash"}));
  // The single notice names the folder with a trailing slash and says that upload is off.
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "NOTE:\r\nDebugging is enabled in XELT advanced config.\r\n\r\nGenerated XML will be saved "
                        "locally in:\r\n" + folder + "/\r\n\r\nUploading to server is disabled.");
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  // 30 candidates give two files, of 24 and 6. The names carry the date of now without zero
  // padding and end with the batch number, counted from 1.
  EXPECT_EQ(files, (std::vector<std::string>{"KV2Sendouts_2024-3-5_1479_1.xml", "KV2Sendouts_2024-3-5_1479_2.xml"}));
  const std::string hash = TSendoutsStandIn::Hash(s.ClientID, s.UserName, s.Password);
  for (const std::string& f : files) {
    const std::string text = ostest::ReadFile(folder + "/" + f);
    EXPECT_EQ(text.find(hash), std::string::npos) << f;
    // In the saved copy the hash is replaced by 28 asterisks.
    EXPECT_NE(text.find("<PasswordHash>" + std::string(28, '*') + "</PasswordHash>\r\n"), std::string::npos) << f;
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" ?>\r\n<Content>\r\n", 0), 0u) << f;
  }
  // The last candidate lands in the second file.
  EXPECT_NE(ostest::ReadFile(folder + "/" + files[1]).find("First30"), std::string::npos);
}

TEST_F(SendoutsExport, ARefusedSecondBatchEndsTheExportAfterItWasSaved) {
  ostest::TempDir dir;
  keys.Values["Sendouts.Debug.LocalSaveXMLPath"] = dir.path();
  s.RefuseBatch[2] = "Daily import limit reached";
  config->RecordType->Value = "CN";
  const TRun r = Run(Candidates(60));
  // The service's refusal text follows "Error exporting to Sendouts:" and a bare \r.
  EXPECT_EQ(r.Error, "Error exporting to Sendouts:\rDaily import limit reached");
  // Only the first batch is counted, although progress reached 48, one report for every record of
  // both batches.
  EXPECT_EQ(r.People, 24);
  EXPECT_EQ(r.Positions.size(), 48u);
  EXPECT_EQ(s.Batches().size(), 2u);
  ASSERT_EQ(notices.size(), 1u);
  // This notice says a copy is saved and has no line about upload.
  EXPECT_EQ(notices[0], "NOTE:\r\nDebugging is enabled in XELT advanced config.\r\n\r\nCopy of generated XML will be "
                        "saved locally in:\r\n" + dir.path() + "/");
  // The refused second batch was still saved. No third file exists, because the export ended at
  // the refusal.
  EXPECT_TRUE(fs::exists(dir.path() + "/KV2Sendouts_2024-3-5_1479_2.xml"));
  EXPECT_FALSE(fs::exists(dir.path() + "/KV2Sendouts_2024-3-5_1479_3.xml"));
}

TEST_F(SendoutsExport, TransportFailuresEndTheExportWithTheClientsError) {
  // Short HTTP time-outs apply to this test only; TearDown sets them back to 0, 0.
  http::SetDefaultTimeouts(2000, 1500);
  const struct {
    const char* name;
    std::function<void(TSendoutsStandIn&)> setup;
    const char* error;  // "" any non-empty text
  } cases[] = {
      {"fault", [](TSendoutsStandIn& f) { f.FaultOn["ImportXml"] = "Server was unable to process request."; },
       "Server was unable to process request."},
      {"stall", [](TSendoutsStandIn& f) { f.StallImport = true; }, ""},
      {"cut", [](TSendoutsStandIn& f) { f.CutImportAfter = 20; }, ""},
  };
  config->RecordType->Value = "CN";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSendoutsStandIn fresh;
    c.setup(fresh);
    fresh.Start();
    keys.Values[SendoutsServiceURLKey] = fresh.BaseUrl();
    const TRun r = Run(Candidates(3));
    // An empty expected text accepts any error, as long as there is one.
    if (*c.error) {
      EXPECT_EQ(r.Error, c.error);
    } else {
      EXPECT_NE(r.Error, "");
    }
    // The only batch failed, so nothing is counted.
    EXPECT_EQ(r.People, 0);
  }
}

// An import the server never answers: the advanced setting's idle time-out ends it with a
// time-out (a few seconds late: libcurl averages the speed over its last seconds, and the
// upload of the batch moved), and Cancel pressed half a second into the run ends it within two
// seconds as cancelled, with nothing counted.
TEST_F(SendoutsExport, AStalledImportEndsAtTheIdleTimeOutOrSoonAfterCancel) {
  config->RecordType->Value = "CN";
  const struct {
    const char* label;
    bool cancel, threaded;
  } cases[] = {{"idle time-out", false, true}, {"cancel", true, true}, {"cancel on the caller's thread", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const bool cancel = c.cancel;
    threaded = c.threaded;
    TSendoutsStandIn stalled;
    stalled.StallImport = true;
    stalled.Start();
    keys.Values[SendoutsServiceURLKey] = stalled.BaseUrl();
    if (cancel) keys.Values.erase("Web.Request.IdleTimeoutSeconds");  // 120 s: only Cancel ends it soon
    else keys.Values["Web.Request.IdleTimeoutSeconds"] = "1";
    // The flag is a fixture member, so it is reset for each case.
    cancelPressed = false;
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::chrono::steady_clock::time_point pressedAt;
    // The user thread waits up to 500 ms. If the run ended first, or the case has no cancel, it
    // returns without pressing; otherwise it notes the time and presses Cancel.
    std::thread user([&] {
      std::unique_lock<std::mutex> guard(lock);
      if (!cancel || ended.wait_for(guard, std::chrono::milliseconds(500), [&] { return done; })) return;
      pressedAt = std::chrono::steady_clock::now();
      cancelPressed = true;
    });
    const auto began = std::chrono::steady_clock::now();
    const TRun r = Run(Candidates(3));
    const auto end = std::chrono::steady_clock::now();
    {
      // done is set under the lock and the thread is woken, so join does not wait out the whole
      // 500 ms when the run ends early.
      std::lock_guard<std::mutex> guard(lock);
      done = true;
    }
    ended.notify_all();
    user.join();
    EXPECT_EQ(stalled.Batches().size(), 1u);  // the import arrived and was never answered
    EXPECT_EQ(r.People, 0);
    if (cancel) {
      // The ASSERT comes first because pressedAt is set only by a press; a failure prints Error.
      ASSERT_TRUE(cancelPressed) << r.Error;
      EXPECT_EQ(r.Error, "Export canceled");
      EXPECT_LT(end - pressedAt, std::chrono::seconds(2));
    } else {
      EXPECT_NE(r.Error.find("Nothing came from the server for 1 seconds: the request timed out"), std::string::npos)
          << r.Error;
      EXPECT_LT(end - began, std::chrono::seconds(10));
    }
  }
  keys.Values.erase("Web.Request.IdleTimeoutSeconds");
}

// A page, a Fault or a cut answer in place of the answer to the third batch (of 24, 24 and 12
// candidates): the export ends with the status (with a 2xx page the start of its text), the
// faultstring or the transport's word for the cut; the count is what was kept.
TEST_F(SendoutsExport, APageInPlaceOfTheThirdAnswerCountsWhatTheServiceKept) {
  const struct {
    const char* name;
    int status;
    const char* page;
    const char* error;
    const char* fault = nullptr;
    // A cut of -1 means no cut, and 0 sends only the head of the answer.
    long cut = -1;
  } cases[] = {
      {"an HTML page with 200", 200, "<html><head><title>Site offline</title></head><body>Back at 6</body></html>",
       "Unexpected response from the server (HTTP status 200 (OK)): Site offline"},
      {"an HTML page with 500", 500, "<HTML><BODY><H1>Runtime Error</H1></BODY></HTML>",
       "HTTP status 500 (Internal Server Error)"},
      {"a Fault", 0, "", "Server was unable to process request. ---> Timeout expired",
       "Server was unable to process request. ---> Timeout expired"},
      {"the head only", 0, "", "", nullptr, 0},
      {"half the answer", 0, "", "", nullptr, 120},
  };
  config->RecordType->Value = "CN";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSendoutsStandIn fresh;
    // Each failure is set on batch 3 only. Batches 1 and 2, of 24 each, are answered normally, so
    // 48 people are counted.
    if (c.status) fresh.PageOn[3] = {c.status, c.page};
    if (c.fault) fresh.FaultOnBatch[3] = c.fault;
    if (c.cut >= 0) fresh.CutBatchAfter[3] = c.cut;
    fresh.Start();
    keys.Values[SendoutsServiceURLKey] = fresh.BaseUrl();
    const TRun r = Run(Candidates(60));
    if (c.cut >= 0) {
      // A cut answer ends with the transport's text, which contains "transfer closed".
      EXPECT_NE(r.Error.find("transfer closed"), std::string::npos) << r.Error;
    } else {
      EXPECT_EQ(r.Error, c.error);
    }
    const auto batches = fresh.Batches();
    ASSERT_EQ(batches.size(), 3u);
    // The service took the third batch but did not accept it.
    EXPECT_FALSE(batches[2].Accepted);
    EXPECT_EQ(r.People, 48);
  }
}

// The third batch is taken and never answered: Cancel ends the export within two seconds of
// the press, as cancelled, counting the two batches the service kept.
TEST_F(SendoutsExport, CancelWhileTheThirdBatchIsNeverAnsweredCountsTheTwoKept) {
  config->RecordType->Value = "CN";
  TSendoutsStandIn silent;
  // Batch 3 is taken and never answered, while batches 1 and 2 are.
  silent.SilentOnBatch = 3;
  silent.Start();
  keys.Values[SendoutsServiceURLKey] = silent.BaseUrl();
  // Cancel is pressed once the service holds three batches, that is, while the exporter waits for
  // the third answer.
  testsupport::TCancelPress cancel([&silent] { return silent.Batches().size() == 3; });
  // OnContinue reads press on every query. It is cleared right after the run, before the
  // TCancelPress on the stack goes away.
  press = &cancel;
  const TRun r = Run(Candidates(60));
  const auto ended = std::chrono::steady_clock::now();
  press = nullptr;
  cancel.ExpectCancelledSoon(r.Error, ended);
  int kept = 0;
  // Only accepted batches count: 24 + 24 = 48.
  for (const Batch& b : silent.Batches()) kept += b.Accepted ? static_cast<int>(b.Records.size()) : 0;
  EXPECT_EQ(kept, 48);
  EXPECT_EQ(r.People, kept);
}

// Accents, markup characters, quotes, a biography of several KB and empty fields, read back by
// Python's xml.etree from the envelope the service received and from the document inside it:
// every value arrives as typed, and an empty field is left out.
TEST_F(SendoutsExport, AccentsMarkupAndALongNoteArriveAsTyped) {
  config->RecordType->Value = "CN";
  const TRun r = Run(awkward::AccentedSketch("Biography"));
  EXPECT_EQ(r.Error, "");
  EXPECT_EQ(r.People, 2);
  std::vector<std::string> files;
  ostest::TempDir dir;
  for (const sendoutstest::Call& c : s.Calls()) {
    if (c.Operation != "ImportXml") continue;
    // Every ImportXml envelope is written to the same import.xml, and the size check below makes
    // sure there is just one.
    files.push_back(dir / "import.xml");
    ostest::WriteFile(files.back(), c.Envelope);
  }
  ASSERT_EQ(files.size(), 1u);
  // The script takes the sXML element's text as the inner document and compares each Candidate's
  // fields with the expected values. None stands for an absent and for an empty element alike.
  awkward::ExpectReadBack(dir.path(), R"py(
import xml.etree.ElementTree as ET

# Paths under each Candidate; None: the element is absent (or empty).
expected = [
    {"FirstName": "Zo\u00eb", "LastName": "O'Brien-Smith", "JobTitle": 'R&D <Lead> "Chief"', "Department": None,
     "Biography": note, "Email/EmailAddress": "zoe@x.example", "Address/Line1": "1 Stra\u00dfe & Weg",
     "Address/Line2": None, "Address/City": "M\u00fcnchen", "Address/State": None, "Address/Zip": "80331",
     "Address/Country": "Deutschland", "CNCompany/Name": company},
    {"FirstName": "J\u00fcrgen", "LastName": "M\u00fcller", "JobTitle": None, "Biography": None, "CNCompany": None},
]

def local(tag):
    return tag.rsplit("}", 1)[-1]

with open(sys.argv[1], "rb") as f:
    envelope = ET.fromstring(f.read())
document = next(e for e in envelope.iter() if local(e.tag) == "sXML").text
candidates = ET.fromstring(document).findall("Records/Candidate")
if len(candidates) != len(expected):
    failures.append("%d candidates" % len(candidates))
for number, (candidate, wanted) in enumerate(zip(candidates, expected), start=1):
    def read(path):
        found = candidate.find(path)
        return None if found is None else found.text or ""
    expect_record(number, read, wanted)
finish()
)py", files, "the import is read back with xml.etree");
}

TEST_F(SendoutsExport, AFalseLoginEndsTheExportBeforeAnyRecord) {
  // A wrong password fails the login check, so no progress is reported and no ImportXml is sent.
  config->P->Password = "wrong";
  const TRun r = Run(Candidates(3));
  EXPECT_EQ(r.Error, SendoutsLoginError);
  EXPECT_TRUE(r.Positions.empty());
  EXPECT_EQ(r.People, 0);
  EXPECT_TRUE(s.Batches().empty());
  EXPECT_EQ(s.Operations(), (std::vector<std::string>{"CheckCredentialsHash"}));
}

TEST_F(SendoutsExport, ACancelDropsTheUnsentBatch) {
  // With stopAt 26 there are 26 progress reports, but only the full batch of 24 goes out. The two
  // records gathered for the second batch are dropped, and Error stays empty.
  config->RecordType->Value = "CN";
  stopAt = 26;
  const TRun r = Run(Candidates(30));
  EXPECT_EQ(r.Error, "");
  EXPECT_EQ(s.Batches().size(), 1u);
  EXPECT_EQ(r.People, 24);
  EXPECT_EQ(r.Positions.size(), 26u);
}

}  // namespace sendouts_export_test
