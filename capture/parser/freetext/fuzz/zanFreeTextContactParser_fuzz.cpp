// Feeds random texts to the free-text parser (names from the real name library), a document
// parse and a fragment parse with the scanner switches taken from the first two bytes: nothing
// outside the text is read (the sanitizers watch that), every token lies inside the text, every
// link points into its side list, and a fragment always gives exactly one contact.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "capture/parser/freetext/zanFreeTextContactParser.h"
#include "testing/fuzz/FuzzRequire.h"

namespace {

using fuzzsupport::Require;

void CheckTokens(const TzanFreeTextContactParser& p) {
  for (int i = 0; i < p.Tokens.Count(); ++i) {
    const TzanContactToken* t = p.Tokens.GetToken(i);
    Require(t && t->Start >= 1 && t->End <= p.TextLength + 1);
    if (t->Kind == ctkCityCluster) Require(t->Link >= 0 && t->Link < static_cast<int>(p.CityClusters.size()));
    if (t->Kind == ctkState) Require(t->Link >= 0 && t->Link <= static_cast<int>(p.Countries.size()));
    if (t->Kind == ctkCompanyMinor || t->Kind == ctkCompanyMajor)
      Require(t->Link >= 0 && t->Link <= static_cast<int>(p.Departments.size()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  TzanFreeTextContactParser p;
  p.CallProcessMessages = false;
  p.ReportEnabled = data[0] & 1;
  p.PickupLooseNames = data[0] & 2;
  p.ExtraValues = data[0] & 4;
  p.SetText(text);
  p.Parse();
  CheckTokens(p);
  p.ScannerSkips = static_cast<uint16_t>(((data[0] >> 3) | (data[1] << 5)) & 0x3FF);
  p.ParseFragment();
  CheckTokens(p);
  Require(p.Contacts().Count() == 1);
  return 0;
}
