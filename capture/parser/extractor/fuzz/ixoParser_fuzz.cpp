// Feeds random documents to the field extractor (names from the real name library) with its switches taken from the first byte,
// and random texts and spans to the tag strippers and context builders: nothing outside a text
// is read (the sanitizers watch that), no stripper or rewrite makes a text longer, and every
// position the passes report lies inside the text they scanned.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "capture/parser/extractor/ixoFieldScanners.h"
#include "capture/parser/extractor/ixoParser.h"
#include "capture/parser/extractor/ixoZipCodeDataSet.h"
#include "components/records/zanContact.h"
#include "capture/parser/extractor/zanCredentialPunctuation.h"
#include "capture/parser/titles/zanHtmlTextUtils.h"
#include "components/base/text/kvrStrUtils.h"
#include "testing/fuzz/FuzzRequire.h"

namespace {

using fuzzsupport::Require;

void CheckUtilities(std::string_view text, int from, int to) {
  Require(StripHtmlTags(text).size() <= text.size());
  Require(StripTagsForContext(text).size() <= text.size());
  std::string decoded;
  DecodeNumericCharRefs(text, decoded);
  Require(decoded.size() <= text.size());
  std::string compacted(text);
  CompactDottedCredentials(compacted);
  Require(compacted.size() <= text.size());
  Require(CollapseCredentialPunctuation(text, LowerCase(text)).size() <= text.size());
  const std::string context = BuildHitContext(text, from, to, 120);
  Require(context.find(HitOpenMarker) != std::string::npos);
  BuildTrailingContext(text, 0, from, 100);
  std::string state, zip;
  if (FindStateZipPair(text, state, zip)) Require(state.size() == 2 && zip.size() == 5);
  IsProperCaseName(text);
  StartsWithPlausibleYear(text);
}

// Two ZIP codes, so that the address pass sees found and missing records.
class TFuzzZipTable : public TixoZipCodeDataSet {
public:
  bool Locate(std::string_view, std::string_view Value) override {
    // Only 62704 (record 0) and 78701 (record 1) are found; any other value is a miss that leaves
    // FCurrent at -1, so a FieldText call after it fails the Require.
    FCurrent = Value == "62704" ? 0 : Value == "78701" ? 1 : -1;
    return FCurrent >= 0;
  }
  std::string FieldText(std::string_view FieldName) const override {
    Require(FCurrent >= 0);
    // Any field name other than CITY is answered with the state code.
    if (FieldName == "CITY") return FCurrent == 0 ? "Springfield" : "Austin";
    return FCurrent == 0 ? "IL" : "TX";
  }

private:
  int FCurrent = -1;
};

// Bits of Flags turn switches: 1 tags, 2 quick e-mails, 4 the Ex2 output, 8 and 16 Australian and
// UK phones, 32 duplicates, 64 a resume; 128 hands the text in through InputText. Example: 0x45
// parses a tagged resume with Ex2 output.
void CheckParse(std::string_view text, uint8_t flags) {
  TixoParser p;
  TFuzzZipTable zips;
  p.DataSetZipcodes = &zips;
  p.ParserSettings().ParseLocations = true;
  p.ParserSettings().ParseDates = true;
  p.DocumentHasTags = flags & 1;
  p.QuickEmailsParsing = flags & 2;
  p.OutputType = flags & 4 ? ixootEx2 : ixootEx;
  p.PhoneSettings().LocationAU = flags & 8;
  p.PhoneSettings().LocationUK = flags & 16;
  p.AllowDuplicates = flags & 32;
  p.DocumentType = flags & 64 ? ixodtResume : ixodtUnknown;
  if (flags & 128) p.InputText = std::string(text);
  else p.Document().SetText(std::string(text));
  p.Parse();
  // Masking may only overwrite characters, never insert or drop them.
  Require(p.MaskedText.size() == p.DocumentText.size());
  const int decoded = static_cast<int>(p.DecodedText.size());
  const TixoResultEmailList& emails = p.OutputEx2().EmailResults;
  for (int i = 0; i < emails.GetCount(); ++i) {
    const TixoResultEmail* e = emails.GetEmail(i);
    // Spans are 1-based and inclusive: Start S and Length L cover S..S+L-1, which must lie in
    // DecodedText; phones are checked against LowerWorkText.
    Require(e->Start >= 1 && e->Start + e->Length - 1 <= decoded);
  }
  const int lower = static_cast<int>(p.LowerWorkText.size());
  const TixoResultPhoneList& phones = p.OutputEx2().PhoneResults;
  for (int i = 0; i < phones.GetCount(); ++i) {
    const TixoResultPhone* ph = phones.GetPhone(i);
    Require(ph->Start >= 1 && ph->Length >= 1 && ph->Start + ph->Length - 1 <= lower);
  }
  // A name's span ends at most one past the text (a name that ends it).
  const int scanned = static_cast<int>(p.MaskedText.size());
  const TixoResultNameList& names = p.OutputEx2().NameResults;
  for (int i = 0; i < names.GetCount(); ++i) {
    const TixoResultName* nm = names.GetName(i);
    Require(nm->Start >= 1 && nm->Length >= 2 && nm->Start + nm->Length - 1 <= scanned + 1 && !nm->Text.empty());
  }
  for (int i = 0; i < p.OutputEx().NamePositions.Count(); ++i) {
    int a = 0, b = 0;
    ParsePositionPair(p.OutputEx().NamePositions.Strings(i), a, b);
    // Each pair is a start before its end, and the end may reach one past MaskedText like a name
    // span.
    Require(a >= 1 && a < b && b <= scanned + 1);
  }
  // The contact count must equal the names of the Ex list plus those of the Ex2 list.
  Require(p.Contacts().Count() == p.OutputEx().Names.Count() + names.GetCount());
  // Every kept address scored above 5, lowest first; the best is the output.
  const TStringList& addresses = p.OutputEx().Addresses();
  for (int i = 0; i < addresses.Count(); ++i) {
    const TixoParserAddress* a = p.OutputEx().GetAddress(i);
    Require(a->Score > 5 && !a->Address1.empty() && !a->City.empty());
    if (i > 0) Require(p.OutputEx().GetAddress(i - 1)->Score <= a->Score);
  }
  if (addresses.Count() > 0) Require(p.Output().Address.Score == p.OutputEx().GetAddress(addresses.Count() - 1)->Score);
  // A location contact must have street, city, state and ZIP all filled.
  constexpr uint16_t kLocation = ffAddress1 | ffCity | ffState | ffZip;
  for (int i = 0; i < p.LocationContacts().Count(); ++i)
    Require((p.LocationContacts().Items(i)->GetFilledFields() & kLocation) == kLocation);
  Require(p.Output().Relo >= -1 && p.Output().Relo <= 1 && p.Output().Travel >= -1 && p.Output().Travel <= 1);
  for (int i = 0; i < p.OutputEx().Emails.Count(); ++i)
    Require(p.OutputEx().Emails.Strings(i).find('@') != std::string::npos);
  const TStringList& urls = p.OutputEx().Urls;
  for (int i = 0; i < urls.Count(); ++i) {
    // Each URL's object holds its 1-based start, where DocumentText must read the URL itself.
    const std::intptr_t start = IntFromObject(urls.Objects(i));
    Require(start >= 1 && p.DocumentText.compare(static_cast<size_t>(start - 1), urls.Strings(i).size(),
                                                 urls.Strings(i)) == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Byte 0 holds the parse flags, bytes 1 and 2 pick the context span, the rest is the text.
  if (size < 3) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
  const int n = static_cast<int>(text.size());
  // Example: n = 10, data[1] = 23, data[2] = 9 give From = 4 and To = 4 + 9 % 7 = 6; an empty text
  // uses 1 and 1.
  const int from = n ? 1 + data[1] % n : 1;
  const int to = n ? from + data[2] % (n - from + 1) : 1;
  CheckUtilities(text, from, to);
  CheckParse(text, data[0]);
  return 0;
}
