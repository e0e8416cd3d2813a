/*
 * Tests the normaliser report target. ReportRun fills a contact tree from a sketch and applies its
 * directives. It then drives TNormalizerTestExporter through begin, Prepare, an optional normalise
 * step, the @after edits, Export and Cleanup, and reads the CSV report back. Prepare keeps a copy
 * of each record as Before, so the edits made after it show up in the After, Changed and Delta
 * rows. SchemeHome points the XDG data folders at a temporary home, installs a .qvs scheme there
 * and selects it. On destruction it shuts the normaliser down and deletes the stored selection.
 */
#include "exporter/targets/files/Exporter_NormalizerTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "components/base/codecs/zanStreamUtils.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/Normalizer.h"
#include "exporter/core/tests/ContactSketch.h"
#include "testing/support/FakeOpener.h"
#include "exporter/targets/files/Tova_NormalizerTest.h"
#include "platform/registry.h"
#include "platform/stream.h"
#include "testing/support/os_test_helpers.h"

namespace fs = std::filesystem;

namespace {

fs::path NormalizerTestDataDir() {
  const char* d = std::getenv("VELMORA_TEST_DATA");
  // Without VELMORA_TEST_DATA, "data" is resolved against the working directory.
  return fs::path(d ? d : "data") / "normalizertest";
}

// One report over a sketched tree. Besides the sketch's own lines:
//   @config Property Value   a setting of the target (choices by their text, flags 1 or 0)
//   @custom N Name Value     a custom field of record N as delivered
//   @after N Key: value      what "normalisation" changes in record N: a sketch field, or
//                            "drop-custom Name", or "Phone: kind | text" for its first phone
// A NAME.qvs beside a sketch is the scheme the export's normaliser applies after Prepare.
class ReportRun {
public:
  ReportRun() {
    RegisterTovaContactFields();
    Config = TPersistentConfiguration::Create<TNormalizerTestConfiguration>();
    Config->Path->Value = Dir / "report.csv";
    // Off by default here, so a run opens nothing unless a test turns it on.
    Config->AutoOpen->Value = false;
    Exporter.TargetConfiguration = Config.get();
    // The tree is handed over before Fill adds any record. The copy test below finds its records
    // to be TNormalizerTestContact.
    Exporter.SetContactTree(&Tree);
  }

  void Fill(const std::string& Sketch) {
    for (const std::string& d : contactsketch::Fill(Sketch, Tree)) {
      std::istringstream in(d);
      std::string word;
      in >> word;
      std::string rest;
      std::getline(in, rest);
      rest = Trim(rest);
      if (word == "@config") Configure(rest);
      else if (word == "@custom" || word == "@after") Edits.push_back({word, rest});
      else throw std::runtime_error("unknown directive " + d);
    }
    // Record numbers are given only after every record exists: 1-based, in Tree.All order.
    for (size_t i = 0; i < Tree.All.size(); i++) Tree.All[i]->RecordNumber = std::to_string(i + 1);
    // @custom edits are what the source delivers, so they are applied now. @after edits wait for
    // Run, after Prepare.
    Apply("@custom");
  }

  void Configure(const std::string& Line) {
    const std::string name = Line.substr(0, Line.find(' '));
    const std::string value = Trim(Line.substr(name.size()));
    // Only the text "1" turns a flag on; any other value, "yes" included, turns it off.
    if (name == "ChangedItems") Config->ChangedItems->Value = value == "1";
    else if (name == "DeltaItems") Config->DeltaItems->Value = value == "1";
    else {
      // Any other name must be one of the five choice settings. Its value goes through
      // SetAsString, so the sketch gives the choice's text.
      TPersistentStringEnumProperty* p = name == "Orientation" ? Config->Orientation
                                         : name == "RecordsMode" ? Config->RecordsMode
                                         : name == "FieldsMode"  ? Config->FieldsMode
                                         : name == "BeforeItems" ? Config->BeforeItems
                                         : name == "AfterItems"  ? Config->AfterItems
                                                                 : nullptr;
      // An unknown setting stops the whole case instead of being ignored.
      if (!p) throw std::runtime_error("unknown setting " + name);
      p->SetAsString(value);
    }
  }

  void Apply(const std::string& Kind) {
    for (const auto& [word, rest] : Edits) {
      if (word != Kind) continue;
      std::istringstream in(rest);
      int n = 0;
      in >> n;
      std::string tail;
      std::getline(in, tail);
      tail = Trim(tail);
      // Directives count records from 1 and GetContact from 0, so "@after 2" edits the second
      // record.
      TTovaContact* c = Tree.GetContact(n - 1);
      if (word == "@custom") {
        const std::string name = tail.substr(0, tail.find(' '));
        c->CustomFields.SetValue(name, Trim(tail.substr(name.size())));
      } else if (tail.rfind("drop-custom ", 0) == 0) {
        c->CustomFields.Remove(Trim(tail.substr(12)));
      } else if (tail.rfind("Phone:", 0) == 0) {
        // The kind comes before the bar and the text after it. Only the first phone is changed, so
        // the record must already have one.
        const std::vector<std::string> p = contactsketch::SplitBar(tail.substr(6));
        c->GetPhone(0)->SetText(p[1]);
        c->GetPhone(0)->PhoneType = static_cast<uint8_t>(std::stoi(p[0]));
      } else {
        const size_t colon = tail.find(':');
        // Any other key must name a sketch field setter; at() throws for an unknown key.
        contactsketch::FieldSetters().at(Trim(tail.substr(0, colon)))(*c, contactsketch::Value(tail.substr(colon + 1)));
      }
    }
  }

  // The export run's order: begin, Prepare, normalise, Export, clean up.
  std::string Run(const std::function<void()>& Normalise = {}) {
    Exporter.BeginExport();
    Exporter.Prepare(&Tree);
    // The normaliser runs after Prepare, so the copy taken as Before holds the values from before
    // it.
    if (Normalise) Normalise();
    Apply("@after");
    Exporter.Export();
    Exporter.Cleanup();
    return ReadFileToString(Config->Path->Value);
  }

  ostest::TempDir Dir;
  TTovaContactTree Tree;
  std::unique_ptr<TNormalizerTestConfiguration> Config;
  TNormalizerTestExporter Exporter;
  std::vector<std::pair<std::string, std::string>> Edits;
};

// A home of its own for the scheme folder, and the stored selection removed afterwards.
class SchemeHome {
public:
  ~SchemeHome() {
    DoneXELTNormalizer();
    TRegistry reg;
    // Only the NormalizerScheme value is deleted, not the key. If the key can't be opened, nothing
    // is removed.
    if (reg.OpenKey(XELTNormalizerSettingsKey, false)) reg.DeleteValue("NormalizerScheme");
  }
  // Installs the scheme and selects it for the next export.
  void Select(const fs::path& Scheme) {
    // XDG_DATA_HOME points into Home, so the scheme is copied into the temporary folder.
    const fs::path common = Home / "data/Velmora Technologies/Common/Normalizer";
    fs::create_directories(common);
    fs::copy_file(Scheme, common / Scheme.filename(), fs::copy_options::overwrite_existing);
    DoneXELTNormalizer();
    WriteNormalizerSchemeSetting((common / Scheme.filename()).string());
  }

  ostest::TempDir Home;
  // Members are built in order, Home before the two ScopedEnv members that use its path. They are
  // destroyed in reverse, so the environment is restored before the folder goes.
  ostest::ScopedEnv Data{"XDG_DATA_HOME", Home / "data"};
  ostest::ScopedEnv Shared{"XDG_DATA_DIRS", Home / "shared"};
};

// Each data/normalizertest/NAME.sketch gives NAME.expected (VELMORA_REGENERATE=1 rewrites them);
// csv_readback.py --separated reads them back with Python's csv module.
TEST(NormalizerTestGolden, EachTreeGivesItsExpectedReport) {
  int seen = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(NormalizerTestDataDir())) {
    if (entry.path().extension() != ".sketch") continue;
    seen++;
    SCOPED_TRACE(entry.path().filename().string());
    ReportRun run;
    run.Fill(ReadFileToString(entry.path().string()));
    const fs::path scheme = fs::path(entry.path()).replace_extension(".qvs");
    SchemeHome home;
    std::function<void()> normalise;
    // A scheme is optional for each sketch. Without one, only the @after edits change the records.
    if (fs::exists(scheme)) {
      home.Select(scheme);
      normalise = [&run] { ApplyNormalizerToTree(run.Tree); };
    }
    const std::string text = run.Run(normalise);
    const fs::path expected = fs::path(entry.path()).replace_extension(".expected");
    // When regenerating, the report is written first, so the comparison that follows passes.
    if (std::getenv("VELMORA_REGENERATE")) ostest::WriteFile(expected.string(), text);
    EXPECT_EQ(text, ReadFileToString(expected.string()));
  }
  // A data folder holding fewer than four sketches fails here instead of passing with nothing
  // checked.
  EXPECT_GE(seen, 4);
}

TEST(NormalizerTest, DeltasMatchGreedilyInOrder) {
  struct Case {
    const char* before;
    const char* after;
    const char* delta;
  } cases[] = {
      {"Acme Inc.", "Acme Inc", "- [.]"},
      {"IBM Corp", "IBM Corporation", "+ [oration]"},
      {"ACME", "Acme", "- [CME] + [cme]"},
      {"5-12", "512", "- [-] + [12]"},
      {"old note", "", "- [old note]"},
      {"", "new", "+ [new]"},
      {"same", "same", ""},
  };
  // Equal texts give an empty delta, and an empty side gives a pure removal or addition. Where
  // both appear, the removal is listed first, as in "- [CME] + [cme]".
  for (const Case& c : cases) EXPECT_EQ(NormalizerTestDelta(c.before, c.after), c.delta) << c.before;
}

TEST(NormalizerTest, RowsShowEachStageAndTheDeliveredValues) {
  ReportRun run;
  run.Config->ChangedItems->Value = true;
  run.Config->DeltaItems->Value = true;
  // The @after lines change the company's name and clear the person's notes. The empty Notes value
  // is written as "".
  run.Fill("company Acme Inc.\n  person Ann Lee\n    Notes: note\n@after 1 CompanyName: Acme Inc\n@after 2 Notes: \"\"\n");
  const std::string text = run.Run();
  // FullName is worked out from the name parts, and the position is a value of every record.
  EXPECT_EQ(text,
            "ID,Stage,ParentID,RecordType,CompanyName,FullName,FirstName,LastName,Notes,PositionNumber\r\n"
            "1,Before,,Company,Acme Inc.,,,,,0\r\n"
            "1,After,,Company,Acme Inc,,,,,0\r\n"
            "1,Changed,,Company,1,,,,,\r\n"
            "1,Delta,,Company,- [.],,,,,\r\n"
            "2,Before,1,Person,,Ann Lee,Ann,Lee,note,0\r\n"
            "2,After,1,Person,,Ann Lee,Ann,Lee,,0\r\n"
            "2,Changed,1,Person,,,,,1,\r\n"
            "2,Delta,1,Person,,,,,- [note],");
  EXPECT_EQ(run.Exporter.CompaniesExported, 1);
  EXPECT_EQ(run.Exporter.PeopleExported, 1);
  // Eight data rows plus the header line make nine. The last row has no line break after it.
  EXPECT_EQ(run.Exporter.LinesWritten, 9);
}

TEST(NormalizerTest, ACopyTakenAgainReplacesTheOldOne) {
  ReportRun run;
  run.Fill("person Ann Lee\n");
  run.Exporter.Prepare(&run.Tree);
  auto* record = dynamic_cast<TNormalizerTestContact*>(run.Tree.GetContact(0));
  ASSERT_NE(record, nullptr);
  record->SetLastName("Leigh");
  // A second Prepare replaces Before with a fresh copy of the record as it is now, holding Leigh.
  // The copy has no Before of its own, so copies don't nest.
  run.Exporter.Prepare(&run.Tree);
  ASSERT_TRUE(record->Before);
  EXPECT_EQ(record->Before->GetLastName(), "Leigh");
  EXPECT_EQ(record->Before->Before.Get(), nullptr);
  record->CompareWithBefore();
  // Measured against that new copy, nothing has changed.
  EXPECT_FALSE(record->HasChanges);
}

TEST(NormalizerTest, ProgressStopAndTheOpener) {
  TFakeOpener opener;
  ReportRun run;
  run.Config->AutoOpen->Value = true;
  run.Fill("person Ann Lee\nperson Bob Ray\nperson Cy Xu\n");
  std::vector<int32_t> positions;
  run.Exporter.OnProgress = [&](TObject*, int32_t Position, int32_t Kind) {
    positions.push_back(Position);
    EXPECT_EQ(Kind, 5);
  };
  // The answer is no once two positions have been reported, so the walk stops before the third
  // record.
  run.Exporter.OnContinue = [&](TObject*, bool& Continue) { Continue = positions.size() < 2; };
  const std::string text = run.Run();
  EXPECT_EQ(positions, (std::vector<int32_t>{1, 2}));
  // The lines of the records handled so far stay; a stopped walk opens nothing.
  EXPECT_NE(text.find("2,After,,Person,Bob Ray,Bob,Ray"), std::string::npos) << text;
  EXPECT_EQ(text.find("Cy"), std::string::npos);
  // The rows for the records handled before the stop stay in the file, but the opener is not
  // called.
  EXPECT_EQ(opener.Opened(), "");

  ReportRun whole;
  whole.Config->AutoOpen->Value = true;
  whole.Fill("person Ann Lee\n");
  whole.Run();
  // A run that finishes with AutoOpen on opens the report path once.
  EXPECT_EQ(opener.Opened(), whole.Config->Path->Value + "\n");
}

TEST(NormalizerTest, AReportThatCannotBeWrittenRaises) {
  ReportRun run;
  run.Fill("person Ann Lee\n");
  run.Config->Path->Value = run.Dir / "missing/report.csv";
  EXPECT_THROW(run.Run(), EFCreateError);
  // Run raises EFCreateError for the missing parent folder and does not create that folder.
  EXPECT_FALSE(fs::exists(run.Dir / "missing"));
}

TEST(NormalizerTest, TheConfigurationKeepsItsChoicesAsTexts) {
  auto config = TPersistentConfiguration::Create<TNormalizerTestConfiguration>();
  EXPECT_FALSE(config->IsComplete(false));
  // A fresh configuration fails IsComplete(false) but passes IsComplete(true).
  EXPECT_TRUE(config->IsComplete(true));
  config->Path->Value = "/data/r.csv";
  // Surrounding spaces and letter case are ignored: "  columns " reads back as "Columns".
  config->Orientation->SetAsString("  columns ");
  config->FieldsMode->SetAsString("ChangedOnly");
  config->DeltaItems->Value = true;
  EXPECT_EQ(config->Orientation->GetAsString(), "Columns");
  auto copy = TPersistentConfiguration::Create<TNormalizerTestConfiguration>();
  copy->Assign(config.get());
  EXPECT_EQ(copy->Orientation->Value, seNormalizerTestColumns);
  EXPECT_EQ(copy->FieldsMode->Value, seNormalizerTestChangedOnly);
  // RecordsMode was never set, so it copies as null.
  EXPECT_EQ(copy->RecordsMode->Value, nullptr);
  EXPECT_TRUE(copy->DeltaItems->Value);
  EXPECT_FALSE(copy->ChangedItems->Value);
  EXPECT_EQ(copy->Path->Value, "/data/r.csv");
  // AutoOpen was never set on the source, so its default of true is what Assign carries across.
  EXPECT_TRUE(copy->AutoOpen->Value);
}

}  // namespace
