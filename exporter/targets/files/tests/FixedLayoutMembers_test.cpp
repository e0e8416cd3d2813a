// Targets 21 Salesforce Personal, 11 RezKeeper, 33 Outlook Express, 22 Lotus Organizer and 61
// Akken. Golden files first: every data/fixedlayout/NAME.sketch ("@target ID" picks the
// target, "@rows N" gives the number of data rows, "@source TEXT" the client's source name) is
// exported and must equal NAME.expected byte for byte (VELMORA_REGENERATE=1 rewrites them);
// Python's csv module reads each back with the layout's column count on every row, and
// NAME.rows.json holds the rows it reads. Then each layout's rules as tables, and the moments
// and failures of the file's save.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/base/settings/zanPersistent.h"
#include "testing/support/FakeOpener.h"
#include "exporter/targets/files/Exporter_Akken.h"
#include "exporter/targets/files/Exporter_Organizer.h"
#include "exporter/targets/files/Exporter_OutlookExpress.h"
#include "exporter/targets/files/Exporter_RezKeeper.h"
#include "exporter/targets/files/Exporter_SalesForcePersonal.h"
#include "exporter/targets/files/tests/FileTargetRun.h"
#include "platform/stream.h"

namespace {

namespace fs = std::filesystem;
using filetargets::DataDir;

struct TScratch {
  fs::path Folder = fs::temp_directory_path() / ("velmora_fixedlayout_" + std::to_string(::getpid()));
  TScratch() { fs::create_directories(Folder); }
  ~TScratch() {
    std::error_code ec;
    fs::permissions(Folder, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(Folder, ec);
  }
};

int32_t ColumnCount(int32_t Target) {
  switch (Target) {
    case SalesForcePersonalTargetID: return 24;
    case RezKeeperTargetID: return 27;
    case OutlookExpressTargetID: return 24;
    case OrganizerTargetID: return 137;
    case AkkenTargetID: return 55;
    default: return 0;
  }
}

std::unique_ptr<TExporterBase> NewExporter(int32_t Target) {
  switch (Target) {
    case SalesForcePersonalTargetID: return std::make_unique<TSalesForcePersonalExporter>();
    case RezKeeperTargetID: return std::make_unique<TRezKeeperExporter>();
    case OutlookExpressTargetID: return std::make_unique<TOutlookExpressCSVExporter>();
    case OrganizerTargetID: return std::make_unique<TOrganizerCSVExporter>();
    case AkkenTargetID: return std::make_unique<TAkkenCSVExporter>();
    default: return nullptr;
  }
}

// The target's settings for File; the folder is opened only where a test asks for it.
std::unique_ptr<TConnectorConfiguration> NewConfiguration(int32_t Target, const fs::path& File, bool AutoOpen) {
  if (Target == AkkenTargetID) {
    auto config = TPersistentConfiguration::Create<TAkkenExportConfiguration>();
    config->CSVPath->Value = File.string();
    config->CSVAutoOpenFolder->Value = AutoOpen;
    return config;
  }
  std::unique_ptr<TSimpleTargetFileConfiguration> config;
  switch (Target) {
    case SalesForcePersonalTargetID:
      config = TPersistentConfiguration::Create<TSalesForcePersonalCSVConfiguration>();
      break;
    case RezKeeperTargetID: config = TPersistentConfiguration::Create<TRezKeeperCSVConfiguration>(); break;
    case OutlookExpressTargetID: config = TPersistentConfiguration::Create<TOutlookExpressCSVConfiguration>(); break;
    case OrganizerTargetID: config = TPersistentConfiguration::Create<TOrganizerCSVConfiguration>(); break;
    default: return nullptr;
  }
  config->Path->Value = File.string();
  config->AutoOpen->Value = AutoOpen;
  return config;
}

struct TRunResult {
  std::string Text = "<none>";  // the file, or "<none>"
  std::string Error;            // the message of a failed run
  int32_t People = 0;
  int32_t Companies = 0;
  std::vector<int32_t> Progress;
};

struct TRunOptions {
  std::string Source;
  bool AutoOpen = false;
  std::function<void(TExporterBase&)> Setup;
  std::function<void(TTovaContactTree&)> Adjust;
};

TRunResult ExportTo(int32_t Target, const std::string& Sketch, const fs::path& File, const TRunOptions& Options = {}) {
  std::unique_ptr<TExporterBase> exporter = NewExporter(Target);
  std::unique_ptr<TConnectorConfiguration> config = NewConfiguration(Target, File, Options.AutoOpen);
  TRunResult result;
  exporter->SourceName = Options.Source;
  exporter->OnProgress = [&](TObject*, int32_t Position, int32_t) { result.Progress.push_back(Position); };
  if (Options.Setup) Options.Setup(*exporter);
  try {
    filetargets::RunExport(*exporter, config.get(), Sketch, Options.Adjust);
  } catch (const Exception& e) {
    result.Error = e.Message;
  }
  result.People = exporter->PeopleExported;
  result.Companies = exporter->CompaniesExported;
  if (fs::exists(File)) result.Text = ostest::ReadFile(File.string());
  return result;
}

// The value after "@Name " in the sketch, or Default.
std::string Directive(const std::string& Sketch, const std::string& Name, const std::string& Default) {
  const std::string mark = "\n@" + Name;
  size_t at = ("\n" + Sketch).find(mark);
  if (at == std::string::npos) return Default;
  at += mark.size() - 1;  // in Sketch, on the character after the name
  const size_t end = Sketch.find('\n', at);
  std::string value = Sketch.substr(at, end == std::string::npos ? std::string::npos : end - at);
  return value.empty() ? value : value.substr(1);
}

// The rows of a file whose values hold no line breaks, each split into its values by the
// quoting rule: a quoted value ends at a lone double quote, "" inside it is one.
std::vector<std::vector<std::string>> ReadRows(const std::string& Text) {
  std::vector<std::vector<std::string>> rows;
  size_t start = 0;
  while (start < Text.size()) {
    const size_t end = Text.find("\r\n", start);
    const std::string line = Text.substr(start, end - start);
    start = end == std::string::npos ? Text.size() : end + 2;
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (quoted) {
        if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
          fields.back() += '"';
          ++i;
        } else if (c == '"') {
          quoted = false;
        } else {
          fields.back() += c;
        }
      } else if (c == '"') {
        quoted = true;
      } else if (c == ',') {
        fields.emplace_back();
      } else {
        fields.back() += c;
      }
    }
    rows.push_back(std::move(fields));
  }
  return rows;
}

// Column Number (from 1) of data row Row (from 1) of the file.
std::string Cell(const std::vector<std::vector<std::string>>& Rows, size_t Row, size_t Number) {
  if (Row >= Rows.size() || Number < 1 || Number > Rows[Row].size()) return "<no such cell>";
  return Rows[Row][Number - 1];
}

// The position of a header name (the first when it stands twice), from 1.
size_t Col(const std::vector<std::vector<std::string>>& Rows, const std::string& Name) {
  for (size_t i = 0; !Rows.empty() && i < Rows[0].size(); ++i)
    if (Rows[0][i] == Name) return i + 1;
  ADD_FAILURE() << "no column " << Name;
  return 0;
}

TEST(FixedLayoutMembers, GoldenFiles) {
  TScratch scratch;
  const fs::path dir = DataDir() / "fixedlayout";
  const bool regenerate = std::getenv("VELMORA_REGENERATE") != nullptr;
  std::vector<int32_t> targets;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".sketch") continue;
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    const std::string sketch = ostest::ReadFile(entry.path().string());
    const int32_t target = std::stoi(Directive(sketch, "target", "0"));
    ASSERT_NE(NewExporter(target), nullptr);
    targets.push_back(target);
    const fs::path file = scratch.Folder / (name + ".csv");
    TRunOptions options;
    options.Source = Directive(sketch, "source", "");
    const TRunResult run = ExportTo(target, sketch, file, options);
    EXPECT_EQ(run.Error, "");
    const fs::path expected = dir / (name + ".expected");
    if (regenerate) ostest::WriteFile(expected.string(), run.Text);
    EXPECT_EQ(ostest::Visible(run.Text), ostest::Visible(ostest::ReadFile(expected.string())));

    // Python's csv reads the header and every data row with the layout's number of columns.
    const filetargets::TPythonResult python = filetargets::RunPython("read_csv.py", {file.string()}, "csv");
    if (!python.Available) continue;
    EXPECT_EQ(python.ExitCode, 0) << python.Output;
    const std::string columns = std::to_string(ColumnCount(target)) + ":";
    int lines = 0;
    size_t start = 0;
    while (start < python.Output.size()) {
      const size_t end = python.Output.find('\n', start);
      const std::string line = python.Output.substr(start, end - start);
      start = end == std::string::npos ? python.Output.size() : end + 1;
      ++lines;
      EXPECT_EQ(line.substr(0, columns.size()), columns) << line;
    }
    EXPECT_EQ(lines, 1 + std::stoi(Directive(sketch, "rows", "-1")));
  }
  std::sort(targets.begin(), targets.end());
  EXPECT_EQ(targets, (std::vector<int32_t>{11, 21, 22, 33, 61}));
}

// A run without contacts writes the header alone, its line ended by CR LF, with the layout's
// number of columns, for every member alike.
TEST(FixedLayoutMembers, AnEmptyRunWritesTheHeaderOnly) {
  for (int32_t target : {21, 11, 33, 22, 61}) {
    SCOPED_TRACE(target);
    TScratch scratch;
    const TRunResult run = ExportTo(target, "", scratch.Folder / "out.csv");
    EXPECT_EQ(run.Error, "");
    ASSERT_GE(run.Text.size(), 2u);
    EXPECT_EQ(run.Text.substr(run.Text.size() - 2), "\r\n");
    EXPECT_EQ(run.Text.find("\r\n"), run.Text.size() - 2);
    const auto rows = ReadRows(run.Text);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(static_cast<int32_t>(rows[0].size()), ColumnCount(target));
  }
}

// Values are quoted when they hold the separator, a double quote, a CR or an LF, their double
// quotes doubled; anything else is written as it stands, blanks included.
TEST(FixedLayoutMembers, QuotingOfValues) {
  struct TCase {
    const char* Title;
    const char* Written;
  } cases[] = {
      {"Smith, Jones and Co", "\"Smith, Jones and Co\""},
      {"5\" floppy", "\"5\"\" floppy\""},
      {"say \"hi\", then go", "\"say \"\"hi\"\", then go\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"one\nline feed", "\"one\nline feed\""},
      {" padded ", " padded "},
  };
  for (int32_t target : {21, 11, 33, 22, 61}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::to_string(target) + " " + c.Title);
      TScratch scratch;
      TRunOptions options;
      const std::string title = c.Title;
      options.Adjust = [&](TTovaContactTree& Tree) { Tree.GetContact(0)->JobTitle = title; };
      const TRunResult run = ExportTo(target, "person Ann Smith\n", scratch.Folder / "out.csv", options);
      const std::string written = std::string(",") + c.Written + ",";
      EXPECT_NE(run.Text.find(written), std::string::npos) << ostest::Visible(run.Text);
    }
  }
}

// Which contacts get a row, the people and company counts, and the progress position, which
// every contact visited advances, reference-only ones too.
TEST(FixedLayoutMembers, RowsCountsAndProgress) {
  const std::string sketch =
      "company Acme\n  person Ann Smith\n  person Bob Jones\n    ReferenceOnly: yes\n"
      "company Ghost\n  ReferenceOnly: yes\n  person Cy Young\nperson Di Lane\n";
  struct TCase {
    int32_t Target;
    size_t Rows;  // data rows
    int32_t People, Companies;
  } cases[] = {
      {21, 4, 3, 1}, {11, 4, 3, 1}, {22, 4, 3, 1},
      {33, 3, 3, 0},  // people only
      {61, 4, 4, 0},  // every row counts as a person
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Target);
    TScratch scratch;
    const TRunResult run = ExportTo(c.Target, sketch, scratch.Folder / "out.csv");
    EXPECT_EQ(run.Error, "");
    EXPECT_EQ(ReadRows(run.Text).size(), 1 + c.Rows);
    EXPECT_EQ(run.People, c.People);
    EXPECT_EQ(run.Companies, c.Companies);
    EXPECT_EQ(run.Progress, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  }
}

std::string Phones(const std::string& List, const char* Indent = "  ") {
  std::string out;
  size_t start = 0;
  while (start < List.size()) {
    size_t end = List.find(';', start);
    if (end == std::string::npos) end = List.size();
    out += std::string(Indent) + "Phone: " + List.substr(start, end - start) + "\n";
    start = end + 1;
  }
  return out;
}

// The values of the named columns of a lone person's row, joined by "/".
std::string PersonColumns(int32_t Target, const std::string& Fields, const std::vector<std::string>& Columns,
                          const std::string& Company = "") {
  TScratch scratch;
  const std::string sketch =
      Company.empty() ? "person Ann Smith\n" + Fields : "company Acme\n" + Company + "  person Ann Smith\n" + Fields;
  const TRunResult run = ExportTo(Target, sketch, scratch.Folder / "out.csv");
  EXPECT_EQ(run.Error, "");
  const auto rows = ReadRows(run.Text);
  const size_t row = rows.size() - 1;
  std::string out;
  for (size_t i = 0; i < Columns.size(); ++i) out += (i ? "/" : "") + Cell(rows, row, Col(rows, Columns[i]));
  return out;
}

TEST(SalesForcePersonalExport, PhoneColumns) {
  const std::vector<std::string> columns = {
      "Business Phone", "Business Phone Ext.", "Business Fax", "Business Fax Ext.", "Mobile Phone",
      "Mobile Phone Ext.", "Home Phone", "Home Phone Ext.", "Other Phone", "Other Phone Ext."};
  struct TCase {
    const char* Name;
    const char* Phones;
    const char* Expected;
  } cases[] = {
      {"Work A (ext 12), Default B, Default C: C dropped", "3 | 555-0001 ext. 12;0 | 555-0002;0 | 555-0003",
       "555-0001/12///////555-0002/"},
      {"two faxes: the second's number, never an extension", "1 | 555-0001 ext. 5;1 | 555-0002 ext. 6",
       "//555-0002///////"},
      {"cell and home: the last wins", "2 | 555-0001;2 | 555-0002 ext. 3;6 | 555-0003 ext. 4;6 | 555-0004",
       "////555-0002/3/555-0004///"},
      {"pager and voice mail: the other pair when it is free", "4 | 555-0001 ext. 1;5 | 555-0002",
       "////////555-0001/1"},
      {"voice mail first keeps the other pair from a later Default", "5 | 555-0001;0 | 555-0002;0 | 555-0003",
       "555-0002////////555-0001/"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(PersonColumns(21, Phones(c.Phones), columns), c.Expected);
  }
}

TEST(RezKeeperExport, CityLineAndPhoneSlots) {
  const std::vector<std::string> columns = {"Mailing City/State/Zip", "Physical City/State/Zip", "Phone Number",
                                            "Other Phone", "Fax Number"};
  struct TCase {
    const char* Name;
    std::string Fields;
    const char* Expected;
  } cases[] = {
      {"an address without city, state and zip", "  Address: 1 Road | | | | |\n", ",  /,  ///"},
      {"a full address", "  Address: 1 Road | | Dover | DE | 19901 |\n", "Dover, DE 19901/Dover, DE 19901///"},
      {"no address: no city line", "", "////"},
      {"Work A, Work B, Fax F1, Cell C, Fax F2: the scan stops at C",
       Phones("3 | 555-0001;3 | 555-0002;1 | 555-0011;2 | 555-0003;1 | 555-0012"), "//555-0001/555-0002/555-0011"},
      {"without a fax the scan goes on past a phone with no slot",
       Phones("3 | 555-0001;3 | 555-0002;2 | 555-0003;1 | 555-0011;1 | 555-0012"), "//555-0001/555-0002/555-0012"},
      {"a phone keeps its extension in its text", Phones("0 | 555-0001 ext. 7"), "//555-0001 ext. 7//"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(PersonColumns(11, c.Fields, columns), c.Expected);
  }
  // The comma makes the combined text quoted; the blanks stay.
  TScratch scratch;
  const TRunResult run = ExportTo(11, "person Ann Smith\n  Address: 1 Road | | | | |\n", scratch.Folder / "out.csv");
  EXPECT_NE(run.Text.find("\",  \""), std::string::npos) << ostest::Visible(run.Text);
}

TEST(OutlookExpressExport, PhoneSlots) {
  const std::vector<std::string> columns = {"Business Phone", "Business Fax", "Home Phone", "Home Fax", "Mobile Phone",
                                            "Pager"};
  struct TCase {
    const char* Name;
    const char* Person;
    const char* Company;  // "-": the person has no company
    const char* Expected;
  } cases[] = {
      {"Default A, B, C: home B, business A, C dropped", "0 | A1;0 | B1;0 | C1", "-", "A1//B1///"},
      {"Home, then Default: the first moves to business", "6 | H1;0 | D1", "-", "H1//D1///"},
      {"a company phone wins over the person's work phone", "3 | W1", "0 | K1", "K1/////"},
      {"the company's first Default or Work, its first fax", "", "4 | P0;3 | K1;0 | K2;1 | F1;1 | F2", "K1/F1////"},
      {"the person's fax is the home fax, never the business fax", "1 | F1;1 | F2", "0 | K1", "K1///F1//"},
      {"cell and pager: the first wins; voice mail dropped", "2 | M1;2 | M2;4 | P1;4 | P2;5 | V1", "-",
       "////M1/P1"},
      {"a second home number cannot move when business is taken", "6 | H1;6 | H2", "0 | K1", "K1//H1///"},
      {"work fills business before a second home can move there", "0 | D1;3 | W1;0 | D2", "-", "W1//D1///"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string company = std::string(c.Company) == "-" ? "" : Phones(c.Company);
    EXPECT_EQ(PersonColumns(33, Phones(c.Person), columns, company), c.Expected);
  }
}

TEST(OrganizerExport, ColumnTableAndPhonePairs) {
  ASSERT_EQ(OrganizerColumnCount(), 137);
  EXPECT_EQ(OrganizerColumnName(1), "Confidential");
  EXPECT_EQ(OrganizerColumnName(19), "Notes");
  EXPECT_EQ(OrganizerColumnName(33), "Notes");
  EXPECT_EQ(OrganizerColumnName(137), "Online Name");
  EXPECT_EQ(OrganizerColumnName(0), "");
  EXPECT_EQ(OrganizerColumnName(138), "");

  struct TCase {
    const char* Name;
    const char* Phones;
    // Columns 13 Work 1 Tel, 14 Work 1 Ext, 15 Work 1 Fax, 85 Work 1 Fax Ext, 27 Home 1 Tel,
    // 76 Home 1 Ext, 94/95 Mobile, 96/97 Pager, 102/103 Other.
    const char* Expected;
  } cases[] = {
      {"Default A (ext 7), Work B, Voice Mail V", "0 | 555-0001 ext. 7;3 | 555-0002;5 | 555-0003",
       "555-0001/7/////////555-0002/"},
      {"voice mail takes other while it is free", "5 | 555-0003;3 | 555-0001;0 | 555-0002",
       "555-0001//////////555-0003/"},
      {"fax, cell, pager and home: the last wins",
       "1 | 555-0011;1 | 555-0012 ext. 2;2 | 555-0021;2 | 555-0022;4 | 555-0031;4 | 555-0032 ext. 3;6 | 555-0041;6 | "
       "555-0042 ext. 4",
       "//555-0012/2/555-0042/4/555-0022//555-0032/3//"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScratch scratch;
    const std::string sketch = "person Ann Smith\n  Notes: n\n" + Phones(c.Phones);
    const TRunResult run = ExportTo(22, sketch, scratch.Folder / "out.csv");
    const auto rows = ReadRows(run.Text);
    std::string got;
    for (size_t n : {13, 14, 15, 85, 27, 76, 94, 95, 96, 97, 102, 103}) {
      if (n != 13) got += "/";
      got += Cell(rows, 1, n);
    }
    EXPECT_EQ(got, c.Expected);
    EXPECT_EQ(Cell(rows, 1, 19), "n");
    EXPECT_EQ(Cell(rows, 1, 33), "");
  }
}

TEST(AkkenExport, SourceTagAndColumns) {
  struct TCase {
    const char* Source;
    const char* Tag;
  } tags[] = {{"", "Imported from Velmora"}, {"Lumivox", "Imported from Lumivox"}, {" ", "Imported from  "}};
  for (const TCase& c : tags) {
    SCOPED_TRACE(c.Source);
    EXPECT_EQ(AkkenSourceTag(c.Source), c.Tag);
    TScratch scratch;
    TRunOptions options;
    options.Source = c.Source;
    const TRunResult run = ExportTo(61, "company Acme\n  person Ann Smith\n", scratch.Folder / "out.csv", options);
    const auto rows = ReadRows(run.Text);
    ASSERT_EQ(rows.size(), 3u);
    for (size_t row : {1, 2}) {
      EXPECT_EQ(Cell(rows, row, 19), c.Tag);
      EXPECT_EQ(Cell(rows, row, 51), "");  // the second "Search Tags"
    }
  }
  EXPECT_EQ(AkkenColumnCount(), 55);
  EXPECT_EQ(AkkenColumnName(26), "Zip code ");
  EXPECT_EQ(AkkenColumnName(27), "Country");
  EXPECT_EQ(AkkenColumnName(40), "Country");

  // Work, Home, Mobile, Fax, Other; the pager goes nowhere.
  const std::vector<std::string> columns = {"Work Phone", "Home Phone", "Mobile", "Fax", "Other"};
  struct TPhoneCase {
    const char* Name;
    const char* Phones;
    const char* Expected;
  } phones[] = {
      {"Default A, Work B, Voice Mail V", "0 | 555-0001;3 | 555-0002;5 | 555-0003", "555-0001////555-0002"},
      {"the last home, cell and fax; no pager column", "6 | 555-0001;6 | 555-0002;2 | 555-0003;2 | 555-0004;1 | "
       "555-0005;1 | 555-0006;4 | 555-0007", "/555-0002/555-0004/555-0006/"},
      {"the extension stays in the text", "3 | 555-0001 ext. 9", "555-0001 ext. 9////"},
  };
  for (const TPhoneCase& c : phones) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(PersonColumns(61, Phones(c.Phones), columns), c.Expected);
  }
}

// The members that save at clean-up leave the header and the rows produced before a failure;
// Akken saves at the end of its export body and leaves nothing.
TEST(FixedLayoutMembers, AFailedRunKeepsTheRowsSoFarOnlyWhenSavedAtCleanup) {
  const std::string sketch = "person Ann Smith\nperson Bob Jones\nperson Cy Young\n";
  for (int32_t target : {21, 11, 33, 22, 61}) {
    SCOPED_TRACE(target);
    TScratch scratch;
    TRunOptions options;
    options.Setup = [](TExporterBase& Exporter) {
      Exporter.OnProgress = [](TObject*, int32_t Position, int32_t) {
        if (Position == 2) throw EExporter("stopped");
      };
    };
    const TRunResult run = ExportTo(target, sketch, scratch.Folder / "out.csv", options);
    EXPECT_EQ(run.Error, "stopped");
    if (target == AkkenTargetID) {
      EXPECT_EQ(run.Text, "<none>");
      continue;
    }
    const auto rows = ReadRows(run.Text);
    ASSERT_EQ(rows.size(), 3u) << ostest::Visible(run.Text);
    EXPECT_NE(run.Text.find("Ann"), std::string::npos);
    EXPECT_NE(run.Text.find("Bob"), std::string::npos);
    EXPECT_EQ(run.Text.find("Cy"), std::string::npos);
  }
}

// A path that cannot be written is the creation error: from the clean-up for the members that
// save there, from the export body for Akken. An empty path fails the same way. An existing
// file stays as it was.
TEST(FixedLayoutMembers, APathThatCannotBeWrittenFailsTheRun) {
  for (int32_t target : {21, 11, 33, 22, 61}) {
    SCOPED_TRACE(target);
    TScratch scratch;
    for (const fs::path& file : {scratch.Folder / "gone" / "out.csv", fs::path()}) {
      const TRunResult run = ExportTo(target, "person Ann Smith\n", file);
      EXPECT_NE(run.Error.find("Cannot create file"), std::string::npos) << run.Error;
    }
  }
}

// Akken tests its file before the export: one that exists and cannot be written stops the run
// before any row, and the file keeps its content. A writable existing file is replaced.
TEST(AkkenExport, ARefusedFileStopsTheRunBeforeAnyRow) {
  TScratch scratch;
  const fs::path file = scratch.Folder / "akken.csv";
  ostest::WriteFile(file.string(), "old");
  ::chmod(file.c_str(), 0444);
  const TRunResult refused = ExportTo(61, "person Ann Smith\n", file);
  EXPECT_NE(refused.Error.find("Cannot open file"), std::string::npos) << refused.Error;
  EXPECT_TRUE(refused.Progress.empty());
  EXPECT_EQ(refused.People, 0);
  EXPECT_EQ(refused.Text, "old");
  ::chmod(file.c_str(), 0644);
  const TRunResult written = ExportTo(61, "person Ann Smith\n", file);
  EXPECT_EQ(written.Error, "");
  EXPECT_EQ(written.Text.substr(0, 7), "Prefix,");
}

// Akken opens the file's folder itself after saving, when asked; the other members leave it to
// the export run's after-export step. A failed save opens nothing.
TEST(AkkenExport, OpensTheFolderOfASavedFileOnlyWhenAsked) {
  TScratch scratch;
  TFakeOpener opener;
  TRunOptions options;
  options.AutoOpen = true;
  ExportTo(61, "person Ann Smith\n", scratch.Folder / "gone" / "out.csv", options);
  EXPECT_EQ(opener.Opened(), "");
  ExportTo(61, "person Ann Smith\n", scratch.Folder / "out.csv");
  EXPECT_EQ(opener.Opened(), "");
  ExportTo(61, "person Ann Smith\n", scratch.Folder / "out.csv", options);
  EXPECT_EQ(opener.Opened(), scratch.Folder.string() + "\n");
}

TEST(AkkenExport, ConfigurationIsNeverCompleteAndAssignsOnlyItsOwnKind) {
  auto a = TPersistentConfiguration::Create<TAkkenExportConfiguration>();
  auto b = TPersistentConfiguration::Create<TAkkenExportConfiguration>();
  EXPECT_TRUE(b->CSVAutoOpenFolder->Value);
  EXPECT_EQ(b->CSVPath->Value, "");
  EXPECT_FALSE(a->IsComplete(false));
  EXPECT_FALSE(a->IsComplete(true));
  a->CSVPath->Value = "/data/a.csv";
  a->CSVAutoOpenFolder->Value = false;
  b->Assign(a.get());
  EXPECT_EQ(b->CSVPath->Value, "/data/a.csv");
  EXPECT_FALSE(b->CSVAutoOpenFolder->Value);
  auto other = TPersistentConfiguration::Create<TOrganizerCSVConfiguration>();
  EXPECT_THROW(b->Assign(other.get()), Exception);
  EXPECT_FALSE(other->IsComplete(false));
  EXPECT_TRUE(other->IsComplete(true));
}

}  // namespace
