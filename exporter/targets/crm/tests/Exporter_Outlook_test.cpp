// The Outlook export into the fake object model: every case of tests/data/outlook is a contact
// sketch (NAME.sketch) and the outcome with the dump of the saved items (NAME.json).
// VELMORA_REGENERATE=1 writes the outcomes anew.
//
// Beside the sketch's own keys a record takes "Extended: Name = value" lines (its extended
// fields), and these directives:
//   @path TEXT        the configured folder path text (without it "Personal Folders/Contacts")
//   @top-level-add    the fake makes new top-level folders rather than refusing them
//   @stop-at N        the N-th continue query answers false
//   @exports N        the same export runs N times
#include "exporter/targets/crm/Exporter_Outlook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "OutlookFake.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/tests/ContactSketch.h"
#include "exporter/targets/crm/tests/CrmRecruitingExportRun.h"
#include "platform/automation/comobj.h"
#include "platform/codepage.h"
#include "tovaconn/OutlookConstants.h"

namespace outlook_export_test {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct TExtended {
  size_t Record;
  std::string Name, Value;
};

struct TCase {
  std::string Sketch;  // the contact sketch alone
  std::vector<TExtended> Extended;
  std::string Path = "Personal Folders/Contacts";
  bool TopLevelAdd = false;
  int StopAt = 0;
  int Exports = 1;
};

// Splits the extended-field lines and the directives off the sketch.
TCase ReadCase(const std::string& Text) {
  TCase c;
  std::istringstream in(Text);
  std::string line;
  size_t records = 0;
  while (std::getline(in, line)) {
    const std::string text = Trim(line);
    const std::string word = text.substr(0, text.find(' '));
    if (word == "company" || word == "person") ++records;
    if (text.rfind("Extended:", 0) == 0) {
      const std::string rest = text.substr(9);
      const size_t eq = rest.find('=');
      // The value keeps its blanks after one space behind "=".
      std::string value = eq == std::string::npos ? "" : rest.substr(eq + 1);
      if (!value.empty() && value[0] == ' ') value.erase(0, 1);
      c.Extended.push_back({records - 1, Trim(rest.substr(0, eq)), value});
      continue;
    }
    if (word == "@top-level-add") c.TopLevelAdd = true;
    else if (word == "@path") c.Path = Trim(text.substr(5));
    else if (word == "@stop-at") c.StopAt = std::stoi(text.substr(8));
    else if (word == "@exports") c.Exports = std::stoi(text.substr(8));
    else c.Sketch += line + "\n";
  }
  return c;
}

std::string RunCase(const TCase& Case) {
  outlookfake::TFakeOutlook outlook;
  outlook.AddPersonalFolders();
  outlook.State().TopLevelAdd = Case.TopLevelAdd;
  RegisterTovaContactFields();
  TTovaContactTree tree;
  contactsketch::Fill(Case.Sketch, tree);
  for (const TExtended& e : Case.Extended) tree.All.at(e.Record)->ExtendedFields.SetValue(e.Name, e.Value);
  auto config = TPersistentConfiguration::Create<TOutlookExportConfiguration>();
  config->Path->Value = Case.Path;
  std::string outcome;
  for (int run = 1; run <= Case.Exports; ++run) {
    TExporterPtr exporter(new TOutlookExporter());
    int checks = 0;
    exporter->OnContinue = [&](TObject*, bool& go) { go = ++checks != Case.StopAt; };
    std::vector<std::string> events;
    exporter->OnStage = [&](TObject*, uint8_t stage, bool cancel) {
      events.push_back("stage " + std::to_string(stage) + (cancel ? " cancel" : ""));
    };
    exporter->OnProgress = [&](TObject*, int32_t position, int32_t kind) {
      events.push_back("progress " + std::to_string(position) + " kind " + std::to_string(kind));
    };
    // On the stage thread, as the program runs it; the events come back to this thread.
    crmrecruitingrun::TExportOutcome o;
    crmrecruitingrun::RunTreeExport(*exporter, config.get(), tree, o, {.Threaded = true});
    outcome += "run " + std::to_string(run) + ": companies " + std::to_string(o.Companies) + ", people " +
               std::to_string(o.People) + ", continue queries " + std::to_string(checks) +
               (o.Error.empty() ? "" : ", error " + o.Error) + "\n";
    for (const std::string& e : events) outcome += "  " + e + "\n";
  }
  // The configured folder, as the export left it.
  TOutlookFolderPath path;
  path.SetPathText(Case.Path);
  std::vector<std::string> names;
  for (int i = 0; i < path.Count(); ++i) names.push_back(path.Strings(i));
  if (names.empty()) names.push_back(OutlookDefaultFolderName);
  const outlookfake::TFakeFolder* folder = outlook.Find(names);
  outcome += "target folder: " +
             (folder ? folder->DisplayPath() + ", item type " + std::to_string(folder->DefaultItemType) : "missing") +
             "\n";
  return outcome + outlook.SavedItemsJson();
}

TEST(OutlookExport, EveryCaseMatchesItsGoldenOutcome) {
  const fs::path folder = fs::path(std::getenv("VELMORA_TEST_DATA")) / "outlook";
  std::vector<fs::path> sketches;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".sketch") sketches.push_back(entry.path());
  std::sort(sketches.begin(), sketches.end());
  ASSERT_GE(sketches.size(), 10u);
  for (const fs::path& sketch : sketches) {
    SCOPED_TRACE(sketch.filename().string());
    // Sketches and outcomes are UTF-8; the records hold Windows-1252.
    const std::string got = codepage::Cp1252ToUtf8(RunCase(ReadCase(codepage::Utf8ToCp1252(ReadText(sketch)))));
    fs::path golden = sketch;
    golden.replace_extension(".json");
    if (std::getenv("VELMORA_REGENERATE")) {
      std::ofstream(golden, std::ios::binary) << got;
      continue;
    }
    EXPECT_EQ(got, ReadText(golden));
  }
}

TEST(OutlookExport, JoinAddressLinesTable) {
  struct Case {
    const char *line1, *line2, *street;
  } cases[] = {{"1 Main St", "", "1 Main St"},
               {"1 Main St", "Suite 5", "1 Main St Suite 5"},
               {"", "Suite 5", "Suite 5"},
               {"", "", ""}};
  for (const Case& c : cases) EXPECT_EQ(JoinAddressLines(c.line1, c.line2), c.street) << c.line1 << "|" << c.line2;
}

TEST(OutlookExport, BirthdayPartsTable) {
  struct Case {
    int month, day, year;
    const char* date;  // empty: no birthday
  } cases[] = {{3, 0, 0, "1900-03-01"}, {0, 5, 1990, ""},         {12, 25, 2005, "2005-12-25"},
               {2, 30, 0, ""},          {2, 29, 2000, "2000-02-29"}, {13, 1, 2000, ""}};
  for (const Case& c : cases) {
    double date = 0;
    const bool set = OutlookBirthdayDate(c.month, c.day, c.year, date);
    std::string got;
    if (set) {
      const TOleDateParts d = DecodeOleDate(date);
      char text[16];
      std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.Year, d.Month, d.Day);
      got = text;
    }
    EXPECT_EQ(got, c.date) << c.month << "/" << c.day << "/" << c.year;
  }
}

TEST(OutlookExport, WithoutOutlookTheExportFailsBeforeWriting) {
  UnregisterOleClass(OutlookApplicationProgID);
  RegisterTovaContactFields();
  TTovaContactTree tree;
  contactsketch::Fill("company Acme\n", tree);
  auto config = TPersistentConfiguration::Create<TOutlookExportConfiguration>();
  TExporterPtr exporter(new TOutlookExporter());
  exporter->TargetConfiguration = config.get();
  exporter->SetAdapterList(BuildAdapterContactList(tree).Get());
  std::string error;
  bool staged = false;
  exporter->OnStage = [&](TObject*, uint8_t, bool) { staged = true; };
  try {
    exporter->RunBeginExport();
    exporter->RunExportStage();
  } catch (const ETovaConnector& e) {
    error = e.Message;
  }
  exporter->RunCleanup();
  EXPECT_EQ(error, "There was a problem connecting to Microsoft Outlook.\r\n (EOleSysError: Invalid class string.)");
  EXPECT_FALSE(staged);
  EXPECT_EQ(exporter->CompaniesExported, 0);
}

}  // namespace outlook_export_test
