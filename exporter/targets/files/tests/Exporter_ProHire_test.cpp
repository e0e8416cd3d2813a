// Target 14 as golden files: every data/prohire/NAME.sketch ("@template TEXT" sets the stored
// template) is exported and the file must equal NAME.expected byte for byte
// (VELMORA_REGENERATE=1 rewrites them); NAME.rows.json holds the rows Python's csv module reads
// back. Then the template choice and the phone slots as tables.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "exporter/targets/files/Exporter_ProHire.h"
#include "exporter/targets/files/tests/FileTargetRun.h"
#include "platform/stream.h"

namespace {

namespace fs = std::filesystem;
using filetargets::DataDir;

// A scratch folder under the system temp directory, named by the process id so that test processes
// running side by side do not share it; it is created on construction and removed with all its
// contents on destruction.
struct TProHireScratch {
  fs::path Folder = fs::temp_directory_path() / ("velmora_prohire_" + std::to_string(::getpid()));
  TProHireScratch() { fs::create_directories(Folder); }
  ~TProHireScratch() { fs::remove_all(Folder); }
};

// Sets the output path and the stored template on a fresh configuration and runs the exporter
// through RunExport (BeginExport, the export stage, then Cleanup, which also runs on failure). It
// then returns the written file's bytes, and any export error reaches the caller.
std::string ExportWith(const std::string& Sketch, const fs::path& File, const std::string& Template) {
  auto config = TPersistentConfiguration::Create<TProHireCSVConfiguration>();
  config->Path->Value = File.string();
  config->Template->Value = Template;
  TProHireExporter exporter;
  filetargets::RunExport(exporter, config.get(), Sketch);
  return ostest::ReadFile(File.string());
}

// Takes the text after the first "@template " anywhere in the sketch, up to the next line break,
// or "Candidates" when there is none.
std::string TemplateOf(const std::string& Sketch) {
  const size_t at = Sketch.find("@template ");
  if (at == std::string::npos) return "Candidates";
  const size_t end = Sketch.find('\n', at);
  // The 10 is the length of "@template ". For "@template Clients\n" at offset 0, end is 17 and the
  // result is substr(10, 7), which is "Clients". Without a later line break, end is npos and
  // substr keeps the rest of the text.
  return Sketch.substr(at + 10, end - at - 10);
}

TEST(ProHireExport, GoldenFiles) {
  TProHireScratch scratch;
  const int cases = filetargets::ForEachGoldenCase("prohire", [&](const filetargets::TGoldenCase& c) {
    const std::string text = ExportWith(c.Sketch, scratch.Folder / (c.Name + ".csv"), TemplateOf(c.Sketch));
    filetargets::ExpectGoldenFile(text, c.Expected);
  });
  // Requiring at least three sketches makes an empty or misplaced data folder fail rather than
  // pass with no cases.
  EXPECT_GE(cases, 3);
}

TEST(ProHireExport, TemplateIsReadTrimmedAndInAnyCase) {
  struct TCase {
    const char* Stored;
    bool Clients;
  } cases[] = {{" contacts ", true}, {"CLIENTS", true}, {"Clients", true}, {"Offices", false},
               {"Candidates", false}, {"", false}, {"Clients/Contacts/Offices", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Stored);
    // The table shows that the stored value is trimmed and compared without regard to case, that
    // "contacts" counts as Clients, and that any other value, the empty one or the combined name
    // gives the Candidates layout.
    EXPECT_EQ(ProHireIsClientsTemplate(c.Stored), c.Clients);
  }
}

// The row's last three values in the Candidates layout (home, mobile, work) and, in the
// Clients layout, CompanyPhone, CompanyFax and DirectPhone.
TEST(ProHireExport, PhoneSlots) {
  struct TCase {
    const char* Name;
    const char* PersonPhones;
    const char* CompanyPhones;
    const char* Candidates;
    const char* Clients;
  } cases[] = {
      {"Default A then Work B", "0 | A;3 | B", "", ",,A", "A,,A"},
      {"Work B then Default A", "3 | B;0 | A", "", ",,A", "A,,A"},
      {"Default A then Default C", "0 | A;0 | C", "", ",,C", "C,,C"},
      {"home and cell: first wins; pager and voice mail dropped", "6 | H1;6 | H2;2 | C1;2 | C2;4 | P;5 | V",
       "", "H1,C1,", ",,"},
      {"company Work then Default; the person's fax first", "1 | F1", "3 | W;0 | D;1 | F2", ",,", "D,F1,"},
      {"company fax when the person has none", "3 | B", "1 | F2", ",,B", "B,F2,B"},
  };
  // Turns "0 | A;3 | B" into one "Phone: " line per ';'-separated entry, each under the given
  // indent. An empty list gives no lines, because the loop never runs.
  const auto phones = [](const std::string& list, const char* indent) {
    std::string out;
    size_t start = 0;
    while (start < list.size()) {
      size_t end = list.find(';', start);
      if (end == std::string::npos) end = list.size();
      out += std::string(indent) + "Phone: " + list.substr(start, end - start) + "\n";
      start = end + 1;
    }
    return out;
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TProHireScratch scratch;
    // The company's phones are indented two blanks and the person's four, so each Phone line nests
    // under its own contact in the sketch.
    const std::string sketch =
        "company Acme\n" + phones(c.CompanyPhones, "  ") + "  person Ann Smith\n" + phones(c.PersonPhones, "    ");
    // Both layouts are written to the same path, so the second export replaces the first file.
    for (const bool clients : {false, true}) {
      const std::string text = ExportWith(sketch, scratch.Folder / "out.csv", clients ? "Clients" : "Candidates");
      // This skips the header line up to its CRLF. It relies on a single data row that ends in
      // CRLF, which the resize below drops.
      std::string row = text.substr(text.find("\r\n") + 2);
      row.resize(row.size() - 2);
      const std::string expected = clients ? c.Clients : c.Candidates;
      if (clients) {
        // DirectPhone is followed by CompanyExt, AssistantName, BioNotes and Email, all empty.
        const std::string tail = expected + ",,,,";
        // Only the row's end is compared, so the columns before the phone slots do not matter
        // here.
        EXPECT_EQ(row.substr(row.size() - tail.size()), tail) << row;
      } else {
        EXPECT_EQ(row.substr(row.size() - expected.size()), expected) << row;
      }
    }
  }
}

TEST(ProHireExport, CountsPeopleAndKeepsTheRowsOfAFailedRunAtCleanup) {
  TProHireScratch scratch;
  const fs::path file = scratch.Folder / "out.csv";
  auto config = TPersistentConfiguration::Create<TProHireCSVConfiguration>();
  config->Path->Value = file.string();
  TProHireExporter exporter;
  int progress = 0;
  // The second progress report throws. The test then expects one person counted, and only Ann's
  // row in the file after Cleanup.
  exporter.OnProgress = [&](TObject*, int32_t, int32_t) {
    if (++progress == 2) throw EExporter("stopped");
  };
  EXPECT_THROW(filetargets::RunExport(exporter, config.get(),
                                      "company Acme\n  person Ann Smith\ncompany Beta\n  person Bob Jones\n"),
               EExporter);
  EXPECT_EQ(exporter.PeopleExported, 1);
  const std::string text = ostest::ReadFile(file.string());
  // With no template set, the default layout's header begins with "firstname,".
  EXPECT_EQ(text.substr(0, 10), "firstname,");
  // The empty second value sits between Ann's first and last name in this layout.
  EXPECT_NE(text.find("\r\nAnn,,Smith,"), std::string::npos);
  EXPECT_EQ(text.find("Bob"), std::string::npos);
}

TEST(ProHireExport, AssignCopiesTheTemplateAndDescription) {
  auto a = TPersistentConfiguration::Create<TProHireCSVConfiguration>();
  auto b = TPersistentConfiguration::Create<TProHireCSVConfiguration>();
  // These two lines check the defaults of a freshly created configuration.
  EXPECT_EQ(b->Template->Value, "Candidates");
  EXPECT_TRUE(b->AutoOpen->Value);
  a->Path->Value = "/x.csv";
  a->Template->Value = "Clients";
  a->CompanyDescription->Value = "Head office";
  a->AutoOpen->Value = false;
  // Assign must carry over all four fields checked below, including AutoOpen turned from its true
  // default to false.
  b->Assign(a.get());
  EXPECT_EQ(b->Path->Value, "/x.csv");
  EXPECT_EQ(b->Template->Value, "Clients");
  EXPECT_EQ(b->CompanyDescription->Value, "Head office");
  EXPECT_FALSE(b->AutoOpen->Value);
}

}  // namespace
