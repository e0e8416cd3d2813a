// The CSV writers and the fixed-layout CSV exporter base.

#include "exporter/core/zanCSV.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "components/contacts/Tova_Contact.h"
#include "exporter/core/Exporter_CSVBase.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/tests/ContactSketch.h"
#include "platform/stream.h"
#include "testing/support/os_test_helpers.h"

namespace fs = std::filesystem;

namespace {

// A script of writer calls: "f:TEXT" WriteField, "s:N" SkipFields, "e" EndRow.
using TScript = std::vector<std::string>;

// Runs the steps in order. A step starting "f:" passes the text after the prefix, and "s:" passes
// its number through std::stoi. Every other step, not only "e", ends the row.
void Play(const TScript& Script, const std::function<void(std::string_view)>& Field,
          const std::function<void(int)>& Skip, const std::function<void()>& End) {
  for (const std::string& step : Script) {
    // rfind with a start position of 0 can only match at the front, so this is a starts-with test.
    if (step.rfind("f:", 0) == 0)
      Field(std::string_view(step).substr(2));
    else if (step.rfind("s:", 0) == 0)
      Skip(std::stoi(step.substr(2)));
    else
      End();
  }
}

struct TWriterCase {
  bool QuoteAll;
  const char* Separator;
  TScript Script;
  std::vector<std::string> Rows;
};

TEST(CSVWriter, QuotingAndRows) {
  // Each case gives the rows both writers must produce. A row with no text is dropped: {"f:", "e"}
  // writes one empty field, the row text stays empty and no row is kept. {"s:2", "e"} keeps ",".
  // Counts of 0 or below skip nothing, and a second "e" in a row adds nothing.
  const TWriterCase cases[] = {
      {false, ",", {"f:Smith, John", "f:plain", "e"}, {"\"Smith, John\",plain"}},
      // A double quote or a line break makes the value quoted too, so CSV readers get it whole.
      {false, ",", {"f:5\" floppy", "f:a\r\nb", "f:c\nd", "e"}, {"\"5\"\" floppy\",\"a\r\nb\",\"c\nd\""}},
      {false, ",", {"f: lead", "e"}, {" lead"}},
      {true, ",", {"f:a\"b", "f:", "s:1", "e"}, {"\"a\"\"b\",\"\","}},
      {false, ";", {"f:a,b", "f:c;d", "e"}, {"a,b;\"c;d\""}},
      {false, ",", {"f:", "e"}, {}},
      {false, ",", {"s:2", "e"}, {","}},
      {false, ",", {"s:3", "f:v", "e"}, {",,,v"}},
      {false, ",", {"s:0", "s:-2", "e"}, {}},
      {false, ",", {"f:a", "e", "e", "f:b", "e"}, {"a", "b"}},
      {false, ", ", {"f:a, b", "f:a,b", "e"}, {"\"a, b\", a,b"}},
      // Space and TAB separated text is not CSV: only the separator itself is quoted.
      {false, " ", {"f:a b", "f:\"q\"", "e"}, {"\"a b\" \"q\""}},
      {false, "\t", {"f:\"q\"", "f:x\ty", "e"}, {"\"q\"\t\"x\ty\""}},
      {false, "", {"f:a,\"b\"", "f:c", "e"}, {"a,\"b\"c"}},
  };
  for (const TWriterCase& c : cases) {
    SCOPED_TRACE(ostest::Visible(c.Separator) + " " + ostest::Visible(c.Script.front()));
    TCSVWriter writer(c.QuoteAll, c.Separator);
    Play(
        c.Script, [&](std::string_view v) { writer.WriteField(v); }, [&](int n) { writer.SkipFields(n); },
        [&] { writer.EndRow(); });
    EXPECT_EQ(writer.Rows(), c.Rows);

    // The line writer writes the same text for one row.
    TCSVLineWriter line(c.QuoteAll, c.Separator);
    std::vector<std::string> lines;
    Play(
        c.Script, [&](std::string_view v) { line.WriteField(v); }, [&](int n) { line.SkipFields(n); },
        [&] {
          // The line writer keeps no rows, so this callback copies the line out itself and drops
          // an empty one, the same rule TCSVWriter keeps.
          if (line.GetLength() > 0) lines.push_back(line.GetString());
          // Clear also resets the line writer's field flag; without it the next row would start
          // with a separator.
          line.Clear();
        });
    EXPECT_EQ(lines, c.Rows);
  }
}

class CSVFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps separate test processes apart. Each test starts from an empty folder,
    // and some count its entries afterwards.
    Dir = fs::temp_directory_path() / ("velmora_csv_" + std::to_string(::getpid()));
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }
  fs::path Dir;
};

TEST_F(CSVFiles, SavedRowsEndWithCRLF) {
  const std::string file = (Dir / "out.csv").string();
  // The old content is longer than the new rows, so a leftover tail would show if the file were
  // written over in place rather than replaced.
  ostest::WriteFile(file, "old content that is longer\r\n");
  TCSVFileWriter writer(file, false, ",");
  writer.WriteField("a");
  writer.WriteField("b");
  writer.EndRow();
  // A byte above 0x7F goes out unchanged, and this row is left open for SaveToFile to close.
  writer.WriteField("c\xE9");
  writer.SaveToFile();  // ends the pending row
  EXPECT_EQ(ostest::ReadFile(file), "a,b\r\nc\xE9\r\n");
}

TEST_F(CSVFiles, AFailedSaveReportsTheCreationErrorAndKeepsTheOldFile) {
  // The parent folder does not exist, so the save fails with the system's error text in the
  // message.
  const std::string missing = (Dir / "missing" / "out.csv").string();
  TCSVFileWriter writer(missing, false, ",");
  writer.WriteField("a");
  try {
    writer.SaveToFile();
    FAIL() << "no error";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message, "Cannot create file \"" + missing + "\". No such file or directory");
  }
  TCSVWriter nameless(false, ",");
  nameless.WriteField("a");
  nameless.EndRow();
  // The base SaveToFile has no exemption for an empty name: CheckTextFileName raises before
  // anything is written.
  EXPECT_THROW(nameless.SaveToFile(""), EFCreateError);
  // The destination is a folder: the rows cannot replace it, and it stays as it was.
  const fs::path busy = Dir / "busy.csv";
  fs::create_directories(busy / "kept");
  TCSVFileWriter second(busy.string(), false, ",");
  second.WriteField("a");
  EXPECT_THROW(second.SaveToFile(), EFCreateError);
  EXPECT_TRUE(fs::exists(busy / "kept"));
  // Only busy.csv is in the folder afterwards; the failed saves left nothing else behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

TEST_F(CSVFiles, FreeingNeverWritesAndAnEmptyNameSavesNothing) {
  const std::string file = (Dir / "unsaved.csv").string();
  {
    TCSVFileWriter writer(file, false, ",");
    writer.WriteField("a");
  }
  // Destroying a writer that still has an open row writes nothing.
  EXPECT_FALSE(fs::exists(file));
  TCSVFileWriter nameless("", false, ",");
  nameless.WriteField("a");
  // This overload skips the save when the stored name is empty, unlike the base overload used
  // above.
  EXPECT_NO_THROW(nameless.SaveToFile());
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 0);
}

// ---- the fixed-layout base ----

class TRecordingCSVExporter : public TSpecialCSVExporterBase {
 public:
  void WriteHeader() override { Log.push_back("header"); }
  void WriteContact(IXELT1Adapter_Contact* Contact) override {
    // A contact of type 1 is logged by its company name, any other by its full name.
    Log.push_back("row " + (Contact->Get_ContactType() == 1 ? Contact->Get_CompanyName() : Contact->Get_FullName()));
  }
  std::vector<std::string> Log;
};

TEST(SpecialCSVExporterBase, SkipsReferenceOnlyContactsButCountsThem) {
  TTovaContactTree tree;
  // Acme is marked reference-only, and the expected log has no row for it.
  contactsketch::Fill("company Acme\n ReferenceOnly: yes\n person Ann Smith\n person Bob Jones\nperson Cy Young\n",
                      tree);
  TInterfaceRef<IXELT1Adapter_ContactList> list = BuildAdapterContactList(tree);
  // The raw pointer lets the handlers reach the log, while hold owns the exporter and frees it at
  // the end of the test.
  auto* exporter = new TRecordingCSVExporter();
  TExporterPtr hold(exporter);
  exporter->OnStage = [exporter](TObject*, uint8_t stage, bool cancel) {
    exporter->Log.push_back("stage " + std::to_string(stage) + (cancel ? " cancel" : ""));
  };
  exporter->OnProgress = [exporter](TObject*, int32_t position, int32_t kind) {
    exporter->Log.push_back("progress " + std::to_string(position) + " " + std::to_string(kind));
  };
  bool asked = false;
  exporter->OnContinue = [&asked](TObject*, bool&) { asked = true; };
  exporter->SetAdapterList(list.Get());
  exporter->PrepareThreading(false);
  exporter->StartExportStage();
  // There are four progress events with positions 1 to 4 against three rows, so the skipped
  // company is counted too. There is a single stage event, without cancel.
  const std::vector<std::string> expected = {"stage 1",       "header",       "progress 1 5",
                                             "row Ann Smith", "progress 2 5", "row Bob Jones",
                                             "progress 3 5",  "row Cy Young", "progress 4 5"};
  EXPECT_EQ(exporter->Log, expected);
  // OnContinue is never called in this export.
  EXPECT_FALSE(asked);
}

}  // namespace
