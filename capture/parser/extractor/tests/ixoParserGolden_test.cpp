// The field extractor's findings for a few whole documents, pinned in golden files: every
// extractor/tests/data/NAME.txt (plain text) or NAME.html (tags stripped) is parsed with the
// default passes and the dates pass (names from the real name library), and the dump of its outputs is compared with NAME.expected.
// A new case is a new file; VELMORA_REGENERATE=1 writes the .expected files on purpose.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "capture/parser/extractor/ixoParser.h"
#include "capture/parser/engine/tests/ParserGoldenFiles.h"
#include "capture/parser/extractor/tests/ScratchNameLibrary.h"
#include "testing/support/os_test_helpers.h"

namespace {

namespace fs = std::filesystem;

using ostest::Visible;

void DumpList(std::ostringstream& Out, const char* Name, const TStringList& List, bool WithObjects) {
  Out << "[" << Name << "]\n";
  for (int i = 0; i < List.Count(); ++i) {
    Out << Visible(List.Strings(i));
    if (WithObjects) Out << " #" << IntFromObject(List.Objects(i));
    Out << "\n";
  }
}

std::string Dump(const TixoParser& P) {
  const TixoParserOutput& o = P.Output();
  std::ostringstream out;
  const std::pair<const char*, const std::string*> fields[] = {
      {"Title", &o.Title},           {"Email", &o.Email},         {"Email2", &o.Email2},
      {"PhoneHome", &o.PhoneHome},   {"PhoneWork", &o.PhoneWork}, {"PhoneWorkExt", &o.PhoneWorkExt},
      {"PhoneCell", &o.PhoneCell},   {"PhonePager", &o.PhonePager}, {"PhoneMail", &o.PhoneMail},
      {"PhoneFax", &o.PhoneFax},     {"PhoneOther", &o.PhoneOther}, {"Url", &o.Url},
      {"Url2", &o.Url2},             {"Citizenship", &o.Citizenship}};
  for (const auto& [name, value] : fields) out << name << ": " << Visible(*value) << "\n";
  out << "Name: " << Visible(o.Name.GetAsString()) << "\n";
  out << "Date: " << static_cast<long long>(o.Date) << "\n";
  out << "Relo: " << o.Relo << ", Travel: " << o.Travel << ", SponsorshipRequired: " << o.SponsorshipRequired
      << "\n";
  const TixoParserOutputEx& x = P.OutputEx();
  DumpList(out, "Titles", x.Titles, false);
  DumpList(out, "Emails", x.Emails, false);
  DumpList(out, "Names", x.Names, true);
  DumpList(out, "Urls", x.Urls, true);
  DumpList(out, "Phones", x.Phones, true);
  DumpList(out, "Dates", x.Dates, true);
  DumpList(out, "PartialDates", x.PartialDates, false);
  DumpList(out, "Context", x.Context, false);
  DumpList(out, "Context2", x.Context2, false);
  out << "[MaskedText]\n" << Visible(P.MaskedText) << "\n";
  return out.str();
}

TEST(FieldExtractorGolden, Documents) {
  const TScratchNameLibrary names;
  int count = 0;
  for (const auto& entry : fs::directory_iterator("extractor/tests/data")) {
    const fs::path& input = entry.path();
    if (input.extension() != ".txt" && input.extension() != ".html") continue;
    ++count;
    TixoParser p;
    p.ParserSettings().ParseDates = true;
    p.DocumentHasTags = input.extension() == ".html";
    p.Document().SetText(ostest::ReadFile(input.string()));
    p.Parse();
    ASSERT_NO_FATAL_FAILURE(parsertest::ExpectGolden(input, Dump(p)));
  }
  EXPECT_GE(count, 3);
}

}  // namespace
