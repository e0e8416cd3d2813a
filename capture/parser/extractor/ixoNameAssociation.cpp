#include "capture/parser/extractor/ixoNameAssociation.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "capture/parser/extractor/ixoFieldScanners.h"
#include "capture/parser/titles/zanHtmlTextUtils.h"
#include "capture/parser/titles/zanTitleCompanyFinder.h"
#include "components/records/kvrNameOps.h"
#include "components/base/text/kvrStrUtils.h"

namespace {


int NameCount(const TixoParser& P) {
  return P.OutputType == ixootEx2 ? P.OutputEx2().NameResults.GetCount() : P.OutputEx().Names.Count();
}

std::string NameText(const TixoParser& P, int K) {
  if (P.OutputType == ixootEx2) {
    const TixoResultName* r = P.OutputEx2().NameResults.GetName(K);
    return r ? r->Text : std::string();
  }
  return P.OutputEx().Names.Strings(K);
}

struct TSpan {
  int Start = 0;
  int Length = 0;
};

// The value of the first line of each name in a name=value list, indexed in one walk: asking
// the list for "name" + k at every k would search it once per name, which makes a long text
// cost the square of its names.
class TFirstValueByName {
public:
  explicit TFirstValueByName(const TStringList& List) : FList(List) {
    for (int i = 0; i < List.Count(); ++i) {
      const std::string& line = List.Strings(i);
      const size_t eq = line.find('=');
      if (eq != std::string::npos) FFirst.try_emplace(Key(std::string_view(line).substr(0, eq)), i);
    }
  }
  // As the list's Values: empty when no line has the name.
  std::string Values(std::string_view Name) const {
    const auto it = FFirst.find(Key(Name));
    return it == FFirst.end() ? std::string() : FList.ValueFromIndex(it->second);
  }

private:
  // The list's own comparison ignores the case of ASCII letters unless it is case-sensitive.
  std::string Key(std::string_view Name) const {
    return FList.CaseSensitive() ? std::string(Name) : LowerCase(Name);
  }
  const TStringList& FList;
  std::unordered_map<std::string, int> FFirst;
};

}  // namespace

void GetNameSpan(const TixoParser& Parser, TixoParserOutputType Type, int K, int& Start, int& Len) {
  Start = 0;
  Len = 0;
  if (Type == ixootEx2) {
    const TixoResultNameList& results = Parser.OutputEx2().NameResults;
    const TixoResultName* r = K >= 0 && K < results.GetCount() ? results.GetName(K) : nullptr;
    if (!r) return;
    Start = r->Start;
    Len = r->Length - 1;
    return;
  }
  const TStringList& positions = Parser.OutputEx().NamePositions;
  if (K < 0 || K >= positions.Count()) return;
  const std::string& entry = positions.Strings(K);
  const size_t colon = entry.find(':');
  Start = StrToIntDef(entry.substr(0, colon), 0);
  const int end = colon == std::string::npos ? 0 : StrToIntDef(entry.substr(colon + 1, 100), 0);
  Len = end - Start;
}

void AssociateNameDetails(TixoParser& Parser, std::string_view Text) {
  const TixoParserParserSettings& settings = Parser.ParserSettings();
  if (!settings.ParseNameTitles && !settings.ParseNameEmails && !settings.ParseNamePhones) return;
  TixoParserOutputEx& x = Parser.OutputEx();
  const TixoParserOutputType type = Parser.OutputType;
  const int n = NameCount(Parser);
  const TFirstValueByName contexts(x.Context);
  TSpan previous, current, next;
  if (n > 0) GetNameSpan(Parser, type, 0, current.Start, current.Length);
  for (int k = 0; k < n; ++k) {
    if (k < n - 1) GetNameSpan(Parser, type, k + 1, next.Start, next.Length);

    // 1. The context piece C and the text after the name R.
    std::string c, r;
    if (type == ixootEx2) {
      const int s = current.Start, m = current.Length;
      c = BuildDefaultHitContext(Text, s, s + m);
      r = BuildDefaultTrailingContext(Text, s, s + m);
    } else {
      c = contexts.Values("name" + std::to_string(k));
      const int close = Pos("</b>", c);
      r = close > 0 ? c.substr(static_cast<size_t>(close - 1)) : std::string();
    }
    // 2. Not into the previous name.
    if (k > 0) {
      const int d = std::max(0, current.Start - previous.Start - previous.Length);
      const int p = Pos("<b>", c);
      if (d < p) c = c.substr(static_cast<size_t>(p - 1 - d));
    }
    // 3. Not before a semicolon ahead of the name ("Sales; Marketing; Jane Roe").
    for (;;) {
      const int semicolon = Pos(";", c);
      const int open = Pos("<b>", c);
      if (semicolon == 0 || open == 0 || semicolon > open) break;
      c = c.substr(static_cast<size_t>(semicolon));
    }
    // 4. Not into the next name, nor past a semicolon after it.
    if (k < n - 1) {
      const int d = std::max(0, next.Start - current.Start - current.Length);
      const int q = Pos("</b>", c) + 3;
      if (d < Length(c) - q) c.resize(static_cast<size_t>(q + d));
      const int semicolon = Pos(";", c);
      if (semicolon > q) c.resize(static_cast<size_t>(semicolon - 1));
    }

    // 5. Title and company.
    if (settings.ParseNameTitles) {
      std::string title;
      if (!c.empty()) {
        std::string pre, first, middle, last, post, ancestor;
        SplitPersonName(NameText(Parser, k), pre, first, middle, last, post, ancestor);
        TTitleCompanyIn in;
        in.Context = c;
        in.FirstName = first;
        in.LastName = last;
        TTitleCompanyOut out;
        FindTitleAndCompanyNearName(in, out);
        title = out.Title;
        std::string classify;
        if (out.TitleKind & tkPublicOffice) classify += "p";
        if (out.TitleKind & tkMilitaryRank) classify += "m";
        x.TitleShort.Add(out.TitleShort);
        x.TitlePositions.Add(std::to_string(out.TitlePosition) + ":" +
                             std::to_string(out.TitlePosition + out.TitleLength));
        x.TitleClassify.Add(classify);
        x.Companies.Add(out.Company);
        x.CompanyPositions.Add(std::to_string(out.CompanyPosition) + ":" +
                               std::to_string(out.CompanyPosition + out.CompanyLength));
      } else {
        for (TStringList* list : {&x.TitleShort, &x.TitlePositions, &x.TitleClassify, &x.Companies,
                                  &x.CompanyPositions})
          list->Add("");
      }
      x.NameTitles.Add(title);
    }

    // 6. The nearest e-mail address after the name.
    if (settings.ParseNameEmails) {
      int start = 0, pos = 1;
      std::string address;
      FindNextEmail(Parser, r, start, pos, address);
      x.NameEmails.Add(address);
    }

    previous = current;
    current = next;
  }
}
