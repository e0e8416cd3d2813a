// The CAPS exporter against the stand-in data pump: the import run, records and fields of a
// fixture tree against a golden log, the phone numbering, the user field, a failure during the
// run and the thread the export runs on.
#include "exporter/targets/recruiting/Exporter_CAPS.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "exporter/targets/files/tests/FileTargetRun.h"
#include "exporter/targets/recruiting/Tova_CAPS.h"
#include "exporter/targets/recruiting/tests/CAPSFake.h"
#include "testing/support/os_test_helpers.h"

namespace caps_exporter_test {

using Lines = std::vector<std::string>;

// Each test gets a fresh pump registration and a configuration with search code FAIR26 and user
// bob. Export runs one sketch and returns only the calls the pump recorded during that run.
class CAPSExport : public ::testing::Test {
protected:
  void SetUp() override {
    pump.State->UserList = "ann,*bob";
    config = TPersistentConfiguration::Create<TCAPSConfiguration>();
    config->SearchCode->Text = "FAIR26";
    config->UserID->Value = "bob";
  }
  // Export drops whatever the pump holds after GetCAPSPreQuery, so the returned log starts at the
  // run. An exception from the run is kept in Error instead of propagating, so a test can still
  // read the calls made before the failure.
  Lines Export(const std::string& Sketch) {
    TCAPSExporter exporter;
    exporter.SourceName = "XELT";
    GetCAPSPreQuery();
    pump.Take();
    try {
      filetargets::RunExport(exporter, config.get(), Sketch);
    } catch (const std::exception& e) {
      Error = e.what();
    }
    return pump.Take();
  }
  // rfind with position 0 is a prefix test: only lines starting with "AddField(" are kept, in
  // recorded order.
  static Lines Fields(const Lines& Calls) {
    Lines fields;
    for (const std::string& line : Calls)
      if (line.rfind("AddField(", 0) == 0) fields.push_back(line);
    return fields;
  }
  capsfake::TDataPumpRegistration pump;
  std::unique_ptr<TCAPSConfiguration> config;
  std::string Error;
};

// Indentation nests Ann Lee under Acme, while Bo Ek stands alone. Each Phone line gives a type
// number, a bar and the number.
const char kTree[] =
    "company Acme\n"
    "  SIC: 3599\n"
    "  Website: www.acme.example\n"
    "  Address: 1 High St | Floor 2 | Leeds | WY | LS1 4AB | UK\n"
    "  Phone: 3 | 555 123 4567\n"
    "  person Ann Lee\n"
    "    NamePrefix: Dr.\n"
    "    MiddleName: B\n"
    "    Title: Buyer\n"
    "    Department: Purchasing\n"
    "    Position: 2\n"
    "    User1: u1\n"
    "    Email: a1@acme.example\n"
    "    Email: a2@acme.example\n"
    "    Email: a3@acme.example\n"
    "    Email: a4@acme.example\n"
    "    Email: a5@acme.example\n"
    "    Phone: 2 | 555 100 0001 x12\n"
    "    Phone: 6 | 555 100 0002\n"
    "person Bo Ek\n"
    "  Notes: Met at the fair\n";

// The whole call log, one newline-ended line per call, must equal the golden file exactly. Any
// change in call order or wording needs the file updated with it.
TEST_F(CAPSExport, AFixtureTreeMatchesItsGoldenCalls) {
  const Lines calls = Export(kTree);
  EXPECT_EQ(Error, "");
  std::string text;
  for (const std::string& line : calls) text += line + "\n";
  EXPECT_EQ(text, ostest::ReadFile(filetargets::DataDir() / "caps/fixture_tree.txt"));
}

// The first phone is empty but still takes slot 1. The second, of type 2, therefore lands in
// Phone2 as Mobile, and no field starting with Phone1 is sent.
TEST_F(CAPSExport, AnEmptyPhoneKeepsItsNumber) {
  const Lines calls = Export("person Ann Lee\n  Phone: 3 | \"\"\n  Phone: 2 | 555-0100\n");
  const Lines fields = Fields(calls);
  EXPECT_NE(std::find(fields.begin(), fields.end(), "AddField(Phone2, 555-0100)"), fields.end());
  EXPECT_NE(std::find(fields.begin(), fields.end(), "AddField(Phone2Type, Mobile)"), fields.end());
  for (const std::string& f : fields) EXPECT_EQ(f.rfind("AddField(Phone1", 0), std::string::npos) << f;
}

// The extension may follow a spaced "x", a bare "x", "x" with no space or "ext.", and in every
// case the number is cut to 555-0100. Phone1Ext is sent only when an extension was found.
TEST_F(CAPSExport, TheExtensionGoesApartFromTheNumber) {
  const struct {
    const char* Text;
    const char* Number;
    const char* Extension;
  } cases[] = {{"555-0100 x 12", "555-0100", "12"},
               {"555-0100 x12", "555-0100", "12"},
               {"555-0100x12", "555-0100", "12"},
               {"555-0100 ext. 9", "555-0100", "9"},
               {"555-0100", "555-0100", ""}};
  for (const auto& c : cases) {
    const Lines fields = Fields(Export(std::string("person Ann Lee\n  Phone: 3 | ") + c.Text + "\n"));
    EXPECT_NE(std::find(fields.begin(), fields.end(), std::string("AddField(Phone1, ") + c.Number + ")"),
              fields.end())
        << c.Text;
    const bool sent = std::find(fields.begin(), fields.end(), std::string("AddField(Phone1Ext, ") + c.Extension +
                                                                   ")") != fields.end();
    EXPECT_EQ(sent, *c.Extension != 0) << c.Text;
  }
}

// The test sets build number 997 and calls ForgetCAPSPreQuery before Export's own GetCAPSPreQuery.
// With that build, no field mentions Caps_Userid, and the search code from SetUp is the last field
// sent.
TEST_F(CAPSExport, Build997SendsNoUser) {
  pump.State->BuildNumber = 997;
  ForgetCAPSPreQuery();
  const Lines fields = Fields(Export("person Ann Lee\n"));
  for (const std::string& f : fields) EXPECT_EQ(f.find("Caps_Userid"), std::string::npos) << f;
  EXPECT_EQ(fields.back(), "AddField(Search Code, FAIR26)");
}

// FailSkip 2 lets the first two StartRecord calls through and refuses the third. Records 1 and 2
// end once each, record 3 starts but never ends, record 4 never starts, and the session for source
// XELT is still closed as the last call.
TEST_F(CAPSExport, AFailureAtTheThirdRecordEndsTheRun) {
  pump.State->FailOn = "StartRecord";
  pump.State->FailSkip = 2;
  const Lines calls = Export("person A One\nperson B Two\nperson C Three\nperson D Four\n");
  EXPECT_NE(Error.find("The data pump refused StartRecord"), std::string::npos) << Error;
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "EndRecord(1)"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "EndRecord(2)"), 1);
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], "StartRecord(3)");
  EXPECT_EQ(calls.back(), "SessionEnd(&XELT)");
}

// An empty sketch leaves the log empty: no session is opened or closed.
TEST_F(CAPSExport, NothingToExportOpensNoRun) {
  const Lines calls = Export("");
  EXPECT_EQ(Error, "");
  EXPECT_EQ(calls, Lines{});
}

TEST_F(CAPSExport, RunsOnTheCallingThread) {
  TCAPSExporter exporter;
  EXPECT_FALSE(exporter.CanRunThreaded());
}

// Without the fixture's pump registration, the run throws ETovaConnector with this message.
// ForgetCAPSPreQuery before and after keeps this test's pre-query state apart from the other
// tests.
TEST(CAPSExportWithoutDataPump, ReportsTheMissingCAPS) {
  ForgetCAPSPreQuery();
  auto config = TPersistentConfiguration::Create<TCAPSConfiguration>();
  TCAPSExporter exporter;
  try {
    filetargets::RunExport(exporter, config.get(), "person Ann Lee\n");
    FAIL() << "no error";
  } catch (const ETovaConnector& e) {
    EXPECT_EQ(e.Message, "The correct version of CAPS is not installed on your system");
  }
  ForgetCAPSPreQuery();
}

}  // namespace caps_exporter_test
