// Target 35 as golden files: every data/jigsaw/NAME.sketch is exported and the file must equal
// NAME.expected byte for byte (VELMORA_REGENERATE=1 rewrites them); NAME.rows.json holds the
// rows Python's csv module reads back. Then the required fields and the phone choices.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "exporter/targets/files/Exporter_Jigsaw.h"
#include "exporter/targets/files/tests/FileTargetRun.h"
#include "platform/stream.h"

namespace {

namespace fs = std::filesystem;
using filetargets::DataDir;
using filetargets::RunExport;

// The folder is named after the process id. It is created by the constructor and removed with
// everything in it by the destructor.
struct TJigsawScratch {
  fs::path Folder = fs::temp_directory_path() / ("velmora_jigsaw_" + std::to_string(::getpid()));
  TJigsawScratch() { fs::create_directories(Folder); }
  ~TJigsawScratch() { fs::remove_all(Folder); }
};

// The written file, or "<none>"; the error message, when the run failed, in Error.
std::string Export(const std::string& Sketch, const fs::path& File, std::string* Error = nullptr,
                   int32_t* People = nullptr) {
  auto config = TPersistentConfiguration::Create<TJigsawCSVConfiguration>();
  config->Path->Value = File.string();
  TJigsawCSVExporter exporter;
  try {
    // Failures are caught so a test can compare the message. Any other exception type still
    // propagates.
    RunExport(exporter, config.get(), Sketch);
  } catch (const Exception& e) {
    if (Error) *Error = e.Message;
  }
  // PeopleExported is read even after a failed run.
  if (People) *People = exporter.PeopleExported;
  return fs::exists(File) ? ostest::ReadFile(File.string()) : std::string("<none>");
}

TEST(JigsawCSVExport, GoldenFiles) {
  TJigsawScratch scratch;
  const int cases = filetargets::ForEachGoldenCase("jigsaw", [&](const filetargets::TGoldenCase& c) {
    std::string error;
    const std::string text = Export(c.Sketch, scratch.Folder / (c.Name + ".csv"), &error);
    EXPECT_EQ(error, "");
    filetargets::ExpectGoldenFile(text, c.Expected);
  });
  // At least two golden cases must be found, so an empty data folder cannot pass.
  EXPECT_GE(cases, 2);
}

// The title, email and address with postal code that the required checks ask for. The indentation
// nests them under a person.
const char* const Complete =
    "    Title: T\n    Email: a@b.example\n    Address: 1 Road | | Town | XX | 123 |\n";

TEST(JigsawCSVExport, StopsAtTheFirstBlankRequiredFieldAndWritesNoFile) {
  struct TCase {
    const char* Name;
    std::string Sketch;
    const char* Column;
  } cases[] = {
      {"company without people", "company Lonely Corp\n  Phone: 0 | 1\n", "First Name"},
      {"no company name anywhere", "person Ann Smith\n  Phone: 0 | 1\n" + std::string(Complete), "Company"},
      {"no phone", "company Acme\n  person Ann Smith\n" + std::string(Complete), "Business Phone"},
      {"no title, no address: the title first", "company Acme\n  person Ann Smith\n    Email: a@b\n    Phone: 0 | 1\n",
       "Job Title"},
      {"the second address is never used",
       "company Acme\n  person Ann Smith\n    Title: T\n    Email: a@b\n    Phone: 0 | 1\n"
       "    Address: 1 Road | | Town | XX | |\n    Address: 2 Road | | Town | XX | 123 |\n",
       "Business Postal Code"},
      {"a good row before the bad one is not written either",
       "company Acme\n  person Ann Smith\n    Phone: 0 | 1\n" + std::string(Complete) + "  person Bob\n", "Last Name"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TJigsawScratch scratch;
    std::string error;
    EXPECT_EQ(Export(c.Sketch, scratch.Folder / "out.csv", &error), "<none>");
    EXPECT_EQ(error, std::string("Could not export.  Required field \"") + c.Column + "\" is blank.");
  }
}

TEST(JigsawCSVExport, PhoneChoicesAndCountryFromTheState) {
  struct TCase {
    const char* Phones;
    const char* State;
    const char* Country;
    const char* Row;
  } cases[] = {
      {"Phone: 3 | A\n    Phone: 0 | B\n", "CA", "", "B,CA,USA"},
      {"Phone: 2 | A\n    Phone: 3 | B\n", "Ontario", "", "B,Ontario,Canada"},
      {"Phone: 2 | A\n    Phone: 1 | B\n", "ZZ", "", "A,ZZ,"},
      {"Phone: 2 | A\n", "CA", "Mars", "A,CA,Mars"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Phones);
    TJigsawScratch scratch;
    const std::string sketch = std::string("company Acme\n  person Ann Smith\n    Title: T\n    Email: e\n    ") +
                               c.Phones + "    Address: 1 Road | | Town | " + c.State + " | 123 | " + c.Country + "\n";
    std::string error;
    int32_t people = 0;
    const std::string text = Export(sketch, scratch.Folder / "out.csv", &error, &people);
    ASSERT_EQ(error, "");
    EXPECT_EQ(people, 1);
    // The header row is skipped by cutting at the first CR LF.
    const std::string row = text.substr(text.find("\r\n") + 2);
    // The phone is the sixth column; the state and country are the last two.
    const std::string rowText(c.Row);
    const std::string phone = rowText.substr(0, rowText.find(','));
    // For "B,CA,USA" the phone is "B" and the tail is ",CA,USA\r\n", which is compared with the
    // end of the row.
    const std::string tail = rowText.substr(rowText.find(',')) + "\r\n";
    EXPECT_EQ(row.substr(0, row.find(",1 Road")), "Ann,Smith,Acme,T,e," + phone);
    EXPECT_EQ(row.substr(row.size() - tail.size()), tail);
  }
}

TEST(JigsawCSVExport, AnUncreatableFileIsReportedFromTheExport) {
  TJigsawScratch scratch;
  std::string error;
  const fs::path missing = scratch.Folder / "no such folder" / "x.csv";
  // The parent folder does not exist, so creating the file fails, and the export reports it as an
  // Exception.
  Export(std::string("company Acme\n  person Ann Smith\n    Phone: 0 | 1\n") + Complete, missing, &error);
  EXPECT_EQ(error.rfind("Cannot create file \"" + missing.string() + "\". ", 0), 0u) << error;
}

}  // namespace
