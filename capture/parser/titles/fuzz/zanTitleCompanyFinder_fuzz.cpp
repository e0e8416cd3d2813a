// Feeds random texts to the job-title robot, the company finder and the title and company
// search around a name (the name marked at a place taken from the first bytes): nothing outside
// a text is read (the sanitizers watch that), and every title and company they report is a span
// of the text they were given.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "capture/parser/extractor/ixoParser.h"
#include "capture/parser/titles/zanCompanyFinder.h"
#include "capture/parser/titles/zanHtmlTextUtils.h"
#include "capture/parser/titles/zanTitleCompanyFinder.h"
#include "capture/parser/titles/zanTitleParser.h"
#include "testing/fuzz/FuzzRequire.h"

namespace {

using fuzzsupport::Require;

bool IsSpan(std::string_view Text, int Pos, int Len) {
  return Pos >= 1 && Len >= 0 && static_cast<size_t>(Pos - 1 + Len) <= Text.size();
}

void CheckRobot(std::string_view text) {
  TStringList titles;
  ExtractTitles(text, titles);
  for (int i = 0; i < titles.Count(); ++i) {
    const std::intptr_t pos = IntFromObject(titles.Objects(i));
    Require(IsSpan(text, static_cast<int>(pos), static_cast<int>(titles.Strings(i).size())));
    Require(text.substr(static_cast<size_t>(pos - 1), titles.Strings(i).size()) == titles.Strings(i));
  }
  int pos = 0, end = 0;
  if (MatchJobTitleAt(text, pos, end)) Require(IsSpan(text, pos, end - pos) && end > pos);
  IsWholeJobTitle(text);
  std::string company;
  if (FindCompanyName(text, company)) Require(text.find(company) != std::string_view::npos && !company.empty());
}

void CheckNearName(std::string_view text, size_t nameAt, size_t nameLen) {
  TTitleCompanyIn in;
  nameAt = std::min(nameAt, text.size());
  nameLen = std::min(nameLen, text.size() - nameAt);
  in.Context = std::string(text.substr(0, nameAt)) + std::string(HitOpenMarker) +
               std::string(text.substr(nameAt, nameLen)) + std::string(HitCloseMarker) +
               std::string(text.substr(nameAt + nameLen));
  in.FirstName = std::string(text.substr(nameAt, std::min<size_t>(nameLen, 6)));
  TTitleCompanyOut out;
  FindTitleAndCompanyNearName(in, out);
  if (out.TitleFound) Require(IsSpan(in.Context, out.TitlePosition, out.TitleLength) && !out.Title.empty());
  if (out.CompanyFound) {
    Require(IsSpan(in.Context, out.CompanyPosition, out.CompanyLength));
    Require(in.Context.compare(static_cast<size_t>(out.CompanyPosition - 1), static_cast<size_t>(out.CompanyLength),
                               out.Company) == 0);
  }
  // The same text without markers.
  in.Context = std::string(text);
  FindTitleAndCompanyNearName(in, out);
  if (text.find(HitOpenMarker) == std::string_view::npos) Require(!out.CompanyFound);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  CheckRobot(text);
  CheckNearName(text, text.empty() ? 0 : data[0] % (text.size() + 1), data[1] % 24);
  return 0;
}
