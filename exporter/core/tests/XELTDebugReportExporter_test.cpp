/*
 * Checks the input report exporter. First it checks the text escaping that keeps each field on one
 * line. Then it checks whole runs over a small contact tree, which write a report file under
 * XDG_RUNTIME_DIR and open it through the desktop. The fixture registers the exporter for its
 * target id, builds the tree and drives each run in the order the export driver uses. The report
 * is compared with a golden file, and cancelling and a failed save are checked too.
 */
#include "exporter/core/XELTDebugReportExporter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "testing/support/FakeOpener.h"
#include "testing/support/os_test_helpers.h"

namespace {

// Falls back to a relative "data" folder when VELMORA_TEST_DATA is unset.
std::string TestData(const std::string& name) {
  const char* dir = std::getenv("VELMORA_TEST_DATA");
  return std::string(dir ? dir : "data") + "/" + name;
}

// CR, LF, tab and bytes from 127 up become their decimal value in brackets. A literal '[' gets a
// backslash and a backslash is doubled, so the bracket codes cannot be confused with the text.
// Tilde stays as it is.
TEST(ReportEscapeTest, EveryFieldStaysOnOneLine) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"plain text 1-2", "plain text 1-2"},
      {"a\r\nb", "a[13][10]b"},
      {"\tx", "[9]x"},
      {"[tag]", "\\[tag]"},
      {"c:\\dir", "c:\\\\dir"},
      {"caf\xE9~\x7F", "caf[233]~[127]"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeReportText(c.in), c.out) << c.in;
}

class InputReportTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterTovaContactFields();
    // Only the report target id yields the exporter class; any other id gets an empty class.
    SetExporterFactoryLookup({[](int32_t id) -> TExporterClass {
                                return id == XELTInputReportTargetID ? PluginClassOf<TXELTDebugReportExporter>()
                                                                     : TExporterClass{};
                              },
                              {}});
    // Two companies, with two people and none.
    TTovaContact* acme = tree.NewContact(nullptr);
    acme->IsCompany = true;
    acme->CompanyName = "Acme [Tools]";
    acme->SetURL("http://acme.example");
    acme->EditExtra().Notes = "line one\r\nline two\twith tab";
    acme->Position = 1;
    TkvrAddress* address = acme->AddAddress();
    address->Line1 = "1 Main St";
    address->City = "Springfield";
    address->State = "IL";
    address->PostalCode = "62701";
    address->Country = "USA";
    TkvrPhone* phone = acme->AddPhone();
    phone->SetText("555-123-4567 ext. 89");
    phone->PhoneType = 3;
    acme->CustomFields.SetValue("Region [A]", "North");
    TTovaContact* ann = tree.NewContact(acme);
    ann->SetFullName("Ann Smith");
    ann->JobTitle = "Buyer";
    ann->CompanyName = "Acme [Tools]";
    ann->AddEmail("ann@acme.example");
    ann->AddEmail("a.smith@acme.example");
    ann->ReferenceOnly = true;
    ann->MetaFields.SetValue("origin", "caf\xE9");
    TTovaContact* bob = tree.NewContact(acme);
    bob->SetFullName("Bob Jones");
    bob->EditExtra().User4 = "c:\\notes";
    // Beta gets a custom field and then loses it, so its list has been used and emptied rather
    // than never used.
    TTovaContact* beta = tree.NewContact(nullptr);
    beta->IsCompany = true;
    beta->CompanyName = "Beta Ltd";
    beta->CustomFields.SetValue("Empty", "");
    beta->CustomFields.Clear();
  }
  // Clears the lookup so later tests do not find this exporter.
  void TearDown() override { SetExporterFactoryLookup({}); }

  // A whole run as the driver makes it; the progress positions it saw.
  std::vector<int32_t> Run(TExporterPtr& exporter, bool threaded, bool cancel = false) {
    // The tree and adapter list are set before RunBeginExport, and the handlers are hooked after
    // it, so the positions collected come from the stage that follows.
    exporter = CreateExporterForTarget(nullptr, XELTInputReportTargetID);
    exporter->SetContactTree(&tree);
    exporter->SetAdapterList(BuildAdapterContactList(tree).Get());
    exporter->RunBeginExport();
    std::vector<int32_t> positions;
    exporter->OnProgress = [&](TObject*, int32_t position, int32_t) { positions.push_back(position); };
    // Answering false stops the run when cancel is set.
    exporter->OnContinue = [&](TObject*, bool& goOn) { goOn = !cancel; };
    exporter->PrepareThreading(threaded);
    exporter->StartExportStage();
    exporter->WaitForExportStage();
    exporter->RunAfterExport();
    exporter->RunCleanup();
    return positions;
  }

  TTovaContactTree tree;
  ostest::TempDir runtime;
  ostest::ScopedEnv runtimeDir{"XDG_RUNTIME_DIR", runtime.path()};
  TFakeOpener opener;
};

TEST_F(InputReportTest, ReportMatchesTheGoldenFile) {
  // Both runs write the same file, so the comparison below reads the threaded run's report. The
  // positions 1 to 4 match the four records: Acme, Ann, Bob and Beta.
  for (bool threaded : {false, true}) {
    TExporterPtr exporter;
    EXPECT_EQ(Run(exporter, threaded), (std::vector<int32_t>{1, 2, 3, 4})) << threaded;
    EXPECT_EQ(exporter->CompaniesExported, 2);
    EXPECT_EQ(exporter->PeopleExported, 2);
  }
  const std::string path = runtime / "velmora/XELT Test Results.txt";
  const std::string report = ostest::ReadFile(path);
  const std::string expected = TestData("InputReport.expected");
  // Setting VELMORA_REGENERATE rewrites the golden file from this report before comparing.
  if (std::getenv("VELMORA_REGENERATE")) ostest::WriteFile(expected, report);
  EXPECT_EQ(report, ostest::ReadFile(expected));
  // Opened through the desktop, twice, with the file's path as the one argument.
  EXPECT_EQ(opener.Opened(), path + "\n" + path + "\n");
  struct stat st;
  ASSERT_EQ(stat((runtime / "velmora").c_str(), &st), 0);
  // The private folder must be readable only by its owner.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Cancelling stops after Acme and its two people, so Beta is missing. The partial report is still
// written and opened.
TEST_F(InputReportTest, CancelStopsAfterTheCurrentTopLevelRecord) {
  TExporterPtr exporter;
  EXPECT_EQ(Run(exporter, true, true), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(exporter->CompaniesExported, 1);
  const std::string report = ostest::ReadFile(runtime / "velmora/XELT Test Results.txt");
  EXPECT_NE(report.find("Bob Jones"), std::string::npos);
  EXPECT_EQ(report.find("Beta Ltd"), std::string::npos);
  EXPECT_FALSE(opener.Opened().empty());
}

TEST_F(InputReportTest, AFailedSaveFailsTheExport) {
  // A file where the private folder belongs: the report cannot be written.
  ostest::WriteFile(runtime / "velmora", "not a folder");
  TExporterPtr exporter;
  // The write failure comes out of the run as EInOutError, and nothing is opened.
  EXPECT_THROW(Run(exporter, true), EInOutError);
  EXPECT_TRUE(opener.Opened().empty());
}

}  // namespace
