#include "capture/parser/freetext/zanFreeTextContactParser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "capture/heuristics/zanEmailNameScoring.h"
#include "capture/heuristics/zanPersonNamePlausibility.h"
#include "capture/lexicons/zanEmailAddress.h"
#include "capture/lexicons/zanEnglishSentence.h"
#include "capture/lexicons/zanFieldLabels.h"
#include "capture/lexicons/zanLabelAndCompassWords.h"
#include "capture/lexicons/zanLabelledNames.h"
#include "capture/lexicons/zanPersonNameWords.h"
#include "capture/lexicons/zanStreetAddressLines.h"
#include "capture/lexicons/zanWebDomains.h"
#include "capture/lexicons/zanZipCodeScan.h"
#include "capture/parser/extractor/ixoParser.h"
#include "capture/parser/extractor/zanCredentialPunctuation.h"
#include "capture/parser/table/zanStringTable.h"
#include "capture/records/kvrVenues.h"
#include "capture/records/zanPhoneFind.h"
#include "capture/records/zanStrAdv.h"
#include "components/base/kvrCharClass.h"
#include "components/base/kvrHashMaps.h"
#include "components/base/kvrStrUtils.h"

namespace {

bool IsBlank(unsigned char Ch) { return Ch == ' ' || Ch == '\t'; }
bool IsBreak(unsigned char Ch) { return Ch == '\r' || Ch == '\n'; }

// The repeated-label counter's node: a label and how often it began a line.
class TLNHashNode : public TStringHashNode {
public:
  int Count = 0;
};

struct TLabelHit {
  int LabelStart;
  int LabelEnd;
  int LineEnd;
  TLNHashNode* Counter;
};

void CopyContext(TzanContact& Dest, const TzanContact& Source) {
  Dest.ContextPre = Source.ContextPre;
  Dest.Context = Source.Context;
  Dest.ContextPost = Source.ContextPost;
}

std::string EscapeReportText(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (unsigned char ch : Text) {
    if (ch == '[') {
      out += "\\[";
    } else if (ch == '\\') {
      out += "\\\\";
    } else if (ch < 32 || ch > 126) {
      out += '[';
      out += std::to_string(ch);
      out += ']';
    } else {
      out += static_cast<char>(ch);
    }
  }
  return out;
}

}  // namespace

TzanFreeTextContactParser::TzanFreeTextContactParser() = default;

TzanFreeTextContactParser::~TzanFreeTextContactParser() { ResetParse(); }

void TzanFreeTextContactParser::SetText(std::string_view Text) { FText = Text; }

void TzanFreeTextContactParser::ResetParse() {
  Tokens.Clear();
  PhoneRecords.clear();
  CityClusters.clear();
  Countries.clear();
  Departments.clear();
}

std::string TzanFreeTextContactParser::Source(int Start, int End) const {
  return Copy(SourceText, Start, End - Start);
}

TzanContactToken* TzanFreeTextContactParser::AddToken(std::string_view Text, uint8_t Kind, int Start, int End,
                                                      int Link, int SubKind) {
  TzanContactToken* token = Tokens.Add(Text, Kind, Start, End, Link, SubKind);
  Step();
  return token;
}

// ---- Text preparation ----

std::string TzanFreeTextContactParser::PrepareText(std::string_view Text, int& LineCount) {
  std::vector<std::string> lines;
  std::string line;
  bool pending = false;  // a line has begun
  for (size_t i = 0; i < Text.size(); ++i) {
    char ch = Text[i];
    if (ch == '\t' || ch == '|') ch = '\r';
    if (ch == '\r' || ch == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      pending = false;
      // CR LF is one break; a TAB or '|' made into CR never pairs with an LF.
      if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
      continue;
    }
    line += ch;
    pending = true;
  }
  if (pending) lines.push_back(std::move(line));

  std::string out;
  out.reserve(Text.size());
  LineCount = 0;
  bool seenText = false;
  bool lastBlank = false;
  for (std::string& l : lines) {
    size_t p = 0;
    while (p < l.size() && IsBlank(static_cast<unsigned char>(l[p]))) ++p;
    if (p < l.size() && l[p] == '>') {
      ++p;
      while (p < l.size() && IsBlank(static_cast<unsigned char>(l[p]))) ++p;
      l.erase(0, p);
    }
    const bool blank = l.find_first_not_of(" \t") == std::string::npos;
    if (blank) {
      if (!seenText || lastBlank) continue;
      lastBlank = true;
      l.clear();
    } else {
      seenText = true;
      lastBlank = false;
    }
    if (LineCount > 0) out += '\r';
    out += l;
    ++LineCount;
  }
  return out;
}

void TzanFreeTextContactParser::PrepareCommon(bool SetUpExtractor) {
  if (SetUpExtractor) {
    TixoParser& extractor = *ixoParser();
    if (CallProcessMessages) extractor.CallProcessMessages = true;
    extractor.DisableCityChecking = true;
    extractor.Reset();
  }

  int lines = 0;
  std::string text = PrepareText(FText, lines);
  LineCount = lines;
  CompactDottedCredentials(text);
  WorkText = text;
  SourceText = std::move(text);
  FoldAccents(WorkText);
  LowerText = LowerCase(WorkText);
  TextLength = static_cast<int>(WorkText.size());
}

void TzanFreeTextContactParser::RunNamesPass() {
  TixoParser& extractor = *ixoParser();
  extractor.RecognizeNames(WorkText, LowerText);
  if (ReportEnabled) {
    const TixoContactList& found = extractor.Contacts();
    for (int i = 0; i < found.Count(); ++i)
      if (const TixoContact* c = found.Items(i)) RawNames.Add(c->Name()->GetAsString());
  }
}

void TzanFreeTextContactParser::Parse() {
  const uint32_t started = CurrentTickCount();
  DocumentFlags &= ~1u;
  Contacts().Clear();
  StatsLines.Clear();
  RawNames.Clear();

  PrepareCommon(true);
  TixoParser& extractor = *ixoParser();
  // The extractor reads the lower case of the unfolded text as its document.
  extractor.LowerDocument = LowerCase(SourceText);
  extractor.DocumentText = WorkText;
  extractor.LowerWorkText = LowerText;
  ListMode = false;
  CharFlags.assign(static_cast<size_t>(TextLength) + 1, 0);

  const uint32_t namesStarted = CurrentTickCount();
  RunNamesPass();
  NamesPassMs = CurrentTickCount() - namesStarted;

  ResetParse();
  Tokens.Reset(TextLength);
  BuildLineTable();
  AnalyseParagraphs();
  DetectListMode();
  RunScanners();
  GroupTokens();

  ParseTime = CurrentTickCount() - started;
  ReportLines.Clear();
  if (ReportEnabled) {
    ReportLines.SetCapacity(Tokens.Count() * 2);
    BuildReport();
  }
}

void TzanFreeTextContactParser::ParseFragment() {
  Contacts().Clear();
  const bool names = (ScannerSkips & ssNames) == 0;
  // Without names the extractor is left alone: no scanner of this parse reads its names.
  PrepareCommon(names);
  if (names) {
    TixoParser& extractor = *ixoParser();
    extractor.LowerDocument = LowerText;
    extractor.DocumentText = WorkText;
    extractor.LowerWorkText = LowerText;
    RunNamesPass();
  }
  RunFragmentScanners();
  GroupFragment();
}

// ---- Document analysis ----

void TzanFreeTextContactParser::BuildLineTable() {
  LineOfChar.assign(static_cast<size_t>(TextLength) + 1, 0);
  LineStarts.clear();
  int line = 0;
  bool atStart = true;
  for (int p = 1; p <= TextLength; ++p) {
    if (atStart) {
      LineStarts.push_back(p);
      atStart = false;
    }
    LineOfChar[static_cast<size_t>(p)] = line;
    if (WorkText[static_cast<size_t>(p - 1)] == '\r') {
      ++line;
      atStart = true;
    }
  }
  LineCount = line + (TextLength > 0 && WorkText.back() != '\r' ? 1 : 0);
}

void TzanFreeTextContactParser::AnalyseParagraphs() {
  if (LineCount < 5) return;
  auto lineIsBlank = [&](int n) {
    const int from = LineStarts[static_cast<size_t>(n)];
    const int to = n + 1 < static_cast<int>(LineStarts.size()) ? LineStarts[static_cast<size_t>(n + 1)]
                                                                : TextLength + 1;
    for (int p = from; p < to; ++p) {
      const unsigned char ch = static_cast<unsigned char>(WorkText[static_cast<size_t>(p - 1)]);
      if (ch != '\r' && ch != '\n' && ch != ' ') return false;
    }
    return true;
  };
  std::vector<int> blocks;
  int nonBlank = 0;
  int run = 0;
  for (int n = 0; n < static_cast<int>(LineStarts.size()); ++n) {
    if (lineIsBlank(n)) {
      if (run > 0) blocks.push_back(run);
      run = 0;
    } else {
      ++run;
      ++nonBlank;
    }
  }
  if (run > 0) blocks.push_back(run);
  if (blocks.size() < 5) return;
  const double count = static_cast<double>(blocks.size());
  const double mean = nonBlank / count;
  double squares = 0;
  for (int size : blocks) squares += (size - mean) * (size - mean);
  const double deviation = std::sqrt(squares / (count - 1));
  if (deviation / mean > 0.5) return;
  // nearbyint rounds halves to even in the default rounding mode.
  const int low = static_cast<int>(std::nearbyint(mean - deviation));
  const int high = static_cast<int>(std::nearbyint(mean + deviation));

  int runCount = 0;
  int pendingBlank = 0;
  int visible = 0;
  for (int p = 1; p <= TextLength; ++p) {
    const unsigned char ch = static_cast<unsigned char>(WorkText[static_cast<size_t>(p - 1)]);
    if (ch == '\r') {
      if (visible == 0) {
        pendingBlank = p;
      } else {
        if (pendingBlank > 0 && runCount >= low && runCount <= high)
          AddToken("", ctkSoftBreak, pendingBlank, pendingBlank + 1);
        if (pendingBlank > 0 && runCount >= low) runCount = 0;
        ++runCount;
        pendingBlank = 0;
      }
      visible = 0;
    } else if (ch != '\n' && ch != '\t' && ch != ' ') {
      ++visible;
    }
  }
}

void TzanFreeTextContactParser::DetectListMode() {
  const TStringList& positions = ixoParser()->OutputEx().NamePositions;
  const int names = positions.Count();
  if (names < 5) return;
  int starts = 0;
  int follows = 0;
  int lastBreak = 1;
  for (int i = 0; i < names; ++i) {
    int start = 0, end = 0;
    ParsePositionPair(positions.Strings(i), start, end);
    int p = start - 1;
    while (p >= 1 && IsBlank(CharAt(WorkText, p))) --p;
    const bool startsLine = p < 1 || IsBreak(CharAt(WorkText, p));
    if (startsLine) {
      ++starts;
      if (std::abs(p - lastBreak) < 2) ++follows;
    }
    int q = std::max(end, 1);
    while (q <= TextLength && !IsBreak(CharAt(WorkText, q))) ++q;
    if (q <= TextLength) {
      while (q < TextLength && IsBreak(CharAt(WorkText, q + 1))) ++q;
      lastBreak = q;
    }
  }
  if (starts * 100 / names <= 60 || follows * 100 / starts <= 80) return;
  ListMode = true;
  DocumentFlags |= 1u;
  for (int s = 2; s <= TextLength - 1; ++s)
    if (IsBreak(CharAt(WorkText, s - 1))) CharFlags[static_cast<size_t>(s - 1)] |= 1;
}

// ---- Scanner order ----

void TzanFreeTextContactParser::RunScanners() {
  if (ListMode) ScanListBreaks();
  ScanVenues();
  ScanEmails();
  ScanAustralianPhones();
  ScanUKPhones();
  ScanNorthAmericanPhones();
  ScanInternationalPhones();
  ScanUrls();
  ScanLabelledFields();
  ScanPostalCodes();
  ScanPersonNames();
  ScanLabelledNames();
  if (PickupLooseNames) ScanLooseNames();
  ScanNoise();
  ScanTitlesAfterNames();
  ScanRepeatedLabels();
  ScanCompaniesAfterNames(1);
  ScanOrganisations();
  ScanCompanyLinesBeforeAddresses();
  RelabelCompanies();
  ScanAddressBlocks();
  ScanCompaniesAfterNames(2);
  ScanDepartments();
  ScanZipAfterCity();
  ScanCityStateLines();
  CleanUpTokens();
  TokenStatistics();
}

void TzanFreeTextContactParser::RunFragmentScanners() {
  ResetParse();
  Tokens.Reset(TextLength);
  auto on = [&](uint16_t bit) { return (ScannerSkips & bit) == 0; };
  if (on(ssVenuesAndUrls)) ScanVenues();
  if (on(ssEmails)) ScanEmails();
  if (on(ssPhones)) ScanNorthAmericanPhones();
  if (on(ssAddresses)) ScanPostalCodes();
  if (on(ssVenuesAndUrls)) ScanUrls();
  if (on(ssLabelledFields)) ScanLabelledFields();
  if (on(ssNames)) {
    ScanPersonNames();
    ScanLabelledNames();
    if (PickupLooseNames) ScanLooseNames();
  }
  if (on(ssNoise)) ScanNoise();
  if (on(ssTitles)) ScanTitlesAnywhere();
  if (on(ssCompanies)) {
    ScanCompaniesAfterNames(1);
    ScanOrganisations();
    ScanCompanyLinesBeforeAddresses();
    RelabelCompanies();
  }
  if (on(ssAddresses)) ScanAddressBlocks();
  if (on(ssCompanies)) ScanCompaniesAfterNames(2);
  if (on(ssDepartments)) ScanDepartments();
  if (on(ssAddresses)) {
    ScanZipAfterCity();
    ScanCityStateLines();
  }
}

// Calls Scan(GapFirst, GapLast) on every run of uncovered positions in text order; Scan answers
// the position to go on from (at the latest the one after the gap).
template <typename GapScan>
void TzanFreeTextContactParser::ForEachGap(GapScan&& Scan) {
  int pos = 1;
  while (pos <= TextLength) {
    if (Covered(pos)) {
      pos = std::max(Tokens.SkipAt(pos), pos + 1);
      continue;
    }
    const int gapLast = Tokens.GapEnd(pos);
    pos = std::max(gapLast + 1, Scan(pos, gapLast));
  }
}

// The shared loop: Find(Position, GapLast) scans from Position inside the gap that ends at
// GapLast and answers where to go on, or 0 for a miss, which leaves the gap.
template <typename Finder>
void TzanFreeTextContactParser::ScanGaps(Finder&& Find) {
  ForEachGap([&](int p, int gapLast) {
    while (p < gapLast) {
      const int next = Find(p, gapLast);
      if (next <= 0) break;
      p = std::max(next, p + 1);
    }
    return p;
  });
}

void TzanFreeTextContactParser::ScanListBreaks() {
  int p = 1;
  while (p <= TextLength) {
    if ((CharFlags[static_cast<size_t>(p)] & 1) == 0) {
      ++p;
      continue;
    }
    int q = p;
    while (q + 1 <= TextLength && (CharFlags[static_cast<size_t>(q + 1)] & 1) != 0) ++q;
    AddToken("", ctkHardBreak, p, q + 1);
    p = q + 1;
  }
}

// ---- Contact channels ----

void TzanFreeTextContactParser::ScanVenues() {
  ScanGaps([&](int p, int gapLast) {
    int labelPos = 0, length = 0, valueStart = 0;
    VenueType kind = lvVenueNone;
    if (!FindVenueLabelValue(WorkText, LowerText, labelPos, length, valueStart, kind, p, gapLast)) return 0;
    const int end = labelPos + length;
    std::string value = Trim(Source(valueStart, end));
    StripSmsMailto(value, kind);
    AddToken(value, VenueTokenKind(kind), labelPos, end);
    return end;
  });
}

void TzanFreeTextContactParser::ScanEmails() {
  ScanGaps([&](int p, int gapLast) {
    int start = 0, end = 0;
    if (!FindEmailAddress(WorkText, start, end, p, gapLast)) return 0;
    // A local part that reaches back over text some token holds is no address of this gap.
    if (start < 1 || Tokens.HasTokenIn(start, end)) return end;
    const std::string address = Source(start, end);
    int tokenStart = start;
    if (start > p) {
      int before = start - 1;
      if (MatchFieldLabelBefore(LowerText, before, false) == flEmailAddress && before + 1 >= p)
        tokenStart = before + 1;
    }
    const uint8_t kind = ClassifyVenueEmail(address) == lvVenueSMS ? ctkVenueSMS : ctkEmail;
    AddToken(address, kind, tokenStart, end);
    return end;
  });
}

template <typename Finder>
void TzanFreeTextContactParser::ScanPhones(Finder&& Find) {
  ForEachGap([&](int p, int gapLast) {
    while (p <= gapLast) {
      int scan = p, start = 0, end = 0;
      TzanPhoneNumber phone;
      if (!Find(scan, gapLast, start, end, phone) || end <= start) break;
      while (end <= gapLast && IsBlank(CharAt(WorkText, end))) ++end;
      PhoneRecords.push_back(phone);
      AddToken(phone.Text, ctkPhone, start, end, static_cast<int>(PhoneRecords.size()) - 1);
      p = std::max(end, p + 1);
    }
    return p;
  });
}

void TzanFreeTextContactParser::ScanAustralianPhones() {
  ScanPhones([&](int& pos, int limit, int& start, int& end, TzanPhoneNumber& phone) {
    return FindAustralianPhone(LowerText, pos, limit, start, end, phone, true);
  });
}

void TzanFreeTextContactParser::ScanUKPhones() {
  ScanPhones([&](int& pos, int limit, int& start, int& end, TzanPhoneNumber& phone) {
    return FindUKPhone(LowerText, pos, limit, start, end, phone, true);
  });
}

void TzanFreeTextContactParser::ScanNorthAmericanPhones() {
  ScanPhones([&](int& pos, int limit, int& start, int& end, TzanPhoneNumber& phone) {
    return FindNorthAmericanPhone(LowerText, pos, limit, start, end, phone, false, true);
  });
}

void TzanFreeTextContactParser::ScanInternationalPhones() {
  ScanPhones([&](int& pos, int limit, int& start, int& end, TzanPhoneNumber& phone) {
    return FindInternationalPhone(LowerText, pos, limit, start, end, phone, true);
  });
}

void TzanFreeTextContactParser::ScanUrls() {
  ScanGaps([&](int p, int gapLast) {
    int start = 0, end = 0;
    if (!FindWebDomain(WorkText, start, end, p, gapLast)) return 0;
    if (start < p || end <= start) return std::max(end, p + 1);
    std::string url = Source(start, end);
    if (!SameText(Copy(url, 1, 8), "https://") && !SameText(Copy(url, 1, 7), "http://")) url = "http://" + url;
    VenueType typeWord = lvVenueNone;
    int after = end;
    uint8_t kind = ctkURL;
    if (MatchVenueTypeInParentheses(WorkText, LowerText, typeWord, after, gapLast) && typeWord == lvVenueBlog) {
      kind = ctkVenueBlog;
    } else {
      const VenueType classified = ClassifyVenueURL(url);
      if (classified == lvVenueSocial) kind = ctkVenueSocial;
      else if (classified == lvVenueBlog) kind = ctkVenueBlog;
    }
    AddToken(url, kind, start, end);
    return end;
  });
}

void TzanFreeTextContactParser::ScanLabelledFields() {
  ScanGaps([&](int p, int gapLast) {
    int labelStart = 0, labelEnd = 0, valueStart = 0, valueEnd = 0, code = 0;
    if (!FindLabelledField(LowerText, gapLast, p, labelStart, labelEnd, valueStart, valueEnd, code)) return 0;
    AddToken(Trim(Source(labelStart, labelEnd)), ctkLabel, labelStart, labelEnd);
    const std::string value = Trim(Source(valueStart, valueEnd));
    int next = valueEnd;
    switch (code) {
      case flStreetAddress: {
        AddToken(value, ctkAddress1, valueStart, valueEnd);
        int q = valueEnd;
        while (q <= TextLength && (IsBlank(CharAt(WorkText, q)) || IsBreak(CharAt(WorkText, q)))) ++q;
        if (q <= TextLength) {
          int lineEnd = q;
          while (lineEnd <= TextLength && !IsBreak(CharAt(WorkText, lineEnd))) ++lineEnd;
          std::string line = Trim(Source(q, lineEnd));
          if (!Tokens.HasTokenIn(q, lineEnd) && ParseStreetAddressLine(line, 0)) {
            AddToken(line, ctkAddress2, q, lineEnd);
            next = lineEnd;
          }
        }
        break;
      }
      case flOrganisationName: AddToken(value, ctkCompanyPotential, valueStart, valueEnd); break;
      case flCity: AddToken(value, ctkCity, valueStart, valueEnd); break;
      case flStateOrProvince: AddToken(value, ctkState, valueStart, valueEnd); break;
      case flPostalCode: AddToken(value, ctkZip, valueStart, valueEnd); break;
      case flWebAddress: {
        std::string host = value;
        if (!host.empty() && host.back() == '/') host.pop_back();
        const size_t dot = host.find('.');
        if (dot != std::string::npos) {
          const std::string_view top = std::string_view(host).substr(dot + 1);
          if ((top.size() == 2 || top.size() == 3) &&
              std::all_of(top.begin(), top.end(), [](char c) { return IsLetter(static_cast<unsigned char>(c)); }))
            AddToken("http://" + host, ctkURL, valueStart, valueEnd);
        }
        break;
      }
      case flDepartment: AddToken(value, ctkDepartment, valueStart, valueEnd); break;
      case flCityAndState: {
        int cityStart = 0, stateEnd = 0;
        TCityCluster cluster;
        if (ParseCityStateZipLine(WorkText, cityStart, stateEnd, cluster, valueStart, valueEnd - 1)) {
          // The city as written, accents and all.
          if (Copy(WorkText, cityStart, static_cast<int>(cluster.City.size())) == cluster.City)
            cluster.City = Copy(SourceText, cityStart, static_cast<int>(cluster.City.size()));
          cluster.PostalCode.clear();
          cluster.Country.clear();
          CityClusters.push_back(cluster);
          AddToken(value, ctkCityCluster, valueStart, valueEnd, static_cast<int>(CityClusters.size()) - 1);
        }
        break;
      }
      case flJobTitle: AddToken(value, ctkTitle, valueStart, valueEnd); break;
      default: break;
    }
    return next;
  });
}

// ---- Person names ----

bool TzanFreeTextContactParser::KnownFirstName(const std::string& Word) const {
  int16_t a = 0, b = 0;
  uint8_t c = 0, d = 0;
  return ixoParser()->LookupName(Word, a, b, c, d) && c > 9;
}

bool TzanFreeTextContactParser::KnownLastName(const std::string& Word) const {
  int16_t a = 0, b = 0;
  uint8_t c = 0, d = 0;
  return ixoParser()->LookupName(Word, a, b, c, d) && d > 9;
}

void TzanFreeTextContactParser::RefineNameWithDatabase(TixoParserName& Name, int& Start, int& End) {
  const bool initialForm = Name.Pre.empty() && Name.Middle.empty() && Name.First.size() == 1 && Name.Last.size() > 2;
  if (initialForm) {
    // "John J Smith" read as "J Smith": the given name before the initial joins the name.
    int p = Start - 1;
    while (p >= 1 && IsBlank(CharAt(WorkText, p))) --p;
    const int wordEnd = p;
    while (p >= 1 && IsLetter(CharAt(WorkText, p))) --p;
    const int wordLength = wordEnd - p;
    if (wordLength >= 2 && wordLength <= 10 && KnownFirstName(Copy(LowerText, p + 1, wordLength))) {
      Name.Middle = Name.First;
      Name.First = Copy(SourceText, p + 1, wordLength);
      Start = p + 1;
      return;
    }
    // "J Smith Jones" read as "J Smith" with a given name for a last name: the surname after it.
    if (!KnownFirstName(LowerCase(Name.Last))) return;
    int q = End;
    while (q <= TextLength && IsBlank(CharAt(WorkText, q))) ++q;
    if (!IsLetter(CharAt(WorkText, q))) return;
    int r = q;
    while (r <= TextLength && IsLetter(CharAt(WorkText, r))) ++r;
    const int length = r - q;
    if (length < 2 || length > 16) return;
    for (int t = r; t < r + 3 && t <= TextLength; ++t) {
      const unsigned char ch = CharAt(WorkText, t);
      if (IsLetter(ch)) return;
      if (!IsBlank(ch)) break;
    }
    if (!KnownLastName(Copy(LowerText, q, length))) return;
    Name.Middle = Name.Last;
    Name.Last = Copy(SourceText, q, length);
    End = r;
    return;
  }
  // "Smith, John A." : the initial after a last-name-first name is its middle name.
  if (Name.First.empty() || Name.Last.empty() || !Name.Middle.empty() || !Name.GetSuffix().empty()) return;
  if (!HasCommaAfterFirstWord(WorkText, Start, End)) return;
  int q = End;
  while (q <= TextLength && IsBlank(CharAt(WorkText, q))) ++q;
  const unsigned char next = CharAt(WorkText, q + 1);
  if (IsUpperLetter(CharAt(WorkText, q)) && (next == '.' || IsBlank(next) || IsBreak(next))) {
    Name.Middle = Copy(SourceText, q, 1);
    End = q + 2;
  }
}

void TzanFreeTextContactParser::FindSuffixAfter(TixoParserName& Name, int Start, int& End) {
  int w = End - 1;
  while (w >= Start) {
    const unsigned char ch = CharAt(WorkText, w);
    if (IsBlank(ch) || ch == ',') break;
    --w;
  }
  ++w;
  if (w > Start && w < End && Copy(WorkText, w, End - w) != Name.Last) {
    int m = w;
    if (MatchCredentialAt(LowerText, m) > 0 && m <= End) {
      Name.SetSuffix(Source(w, End));
      return;
    }
  }
  int q = End;
  auto skipBlanks = [&] {
    while (q <= TextLength && !Covered(q) && IsBlank(CharAt(WorkText, q))) ++q;
  };
  skipBlanks();
  if (q <= TextLength && !Covered(q) && CharAt(WorkText, q) == ',') ++q;
  skipBlanks();
  if (q > TextLength || Covered(q)) return;
  int m = q;
  if (MatchCredentialAt(LowerText, m) <= 0 || m <= q) return;
  const unsigned char after = CharAt(WorkText, m);
  if (IsLetterOrDigit(after) || (after == '.' && IsLetterOrDigit(CharAt(WorkText, m + 1)))) return;
  if (Tokens.HasTokenIn(q, m)) return;
  Name.SetSuffix(Source(q, m));
  End = m;
}

void TzanFreeTextContactParser::FindHonorificBefore(TixoParserName& Name, int& Start) {
  int p = Start - 1;
  while (p > 1 && !Covered(p) && IsBlank(CharAt(WorkText, p))) --p;
  if (p < 1 || Covered(p)) return;
  const int last = p;
  if (CharAt(WorkText, p) == '.') --p;
  if (p < 1) return;
  int q = p;
  if (MatchHonorificBefore(LowerText, q) <= 0) return;
  const int first = q + 1;
  if (first > p || Covered(first)) return;
  Name.Pre = Source(first, last + 1);
  Start = first;
}

const std::string* TzanFreeTextContactParser::LinkedDepartment(const TzanContactToken& Token) const {
  return Token.Link > 0 && Token.Link <= static_cast<int>(Departments.size())
             ? &Departments[static_cast<size_t>(Token.Link - 1)]
             : nullptr;
}

TixoParserName* TzanFreeTextContactParser::LinkedName(const TzanContactToken& Token) const {
  TixoContact* entry = ixoParser()->Contacts().Items(Token.Link);
  return entry ? entry->Name() : nullptr;
}

void TzanFreeTextContactParser::ScanPersonNames() {
  TixoParser& extractor = *ixoParser();
  const TStringList& positions = extractor.OutputEx().NamePositions;
  const int count = std::min(extractor.Contacts().Count(), positions.Count());
  for (int i = 0; i < count; ++i) {
    TixoContact* entry = extractor.Contacts().Items(i);
    if (!entry) continue;
    TixoParserName& name = *entry->Name();
    int start = 0, end = 0;
    ParsePositionPair(positions.Strings(i), start, end);
    if (CharAt(WorkText, start) == '\n') {
      ++start;
      ++end;
    }
    // Positions that do not lie in this text (another document's names) give no token.
    if (start < 1 || end <= start || end > TextLength + 1) continue;
    RefineNameWithDatabase(name, start, end);
    if (Tokens.HasTokenIn(start, end)) continue;
    if (!IsPlausiblePersonName(name, WorkText, LowerText, start, end - start, ListMode)) continue;
    const std::string particle = UpperCase(name.Middle);
    if (particle == "LA" || particle == "DE" || particle == "VAN") {
      name.Last = name.Middle + " " + name.Last;
      name.Middle.clear();
    }
    if (name.GetSuffix().empty()) FindSuffixAfter(name, start, end);
    if (name.Pre.empty()) FindHonorificBefore(name, start);

    uint8_t kind = ctkName;
    if (start > 1 && !Covered(start - 1)) {
      const int gapFirst = Tokens.GapStart(start - 1);
      int p = start - 1;
      while (p >= gapFirst && IsBlank(CharAt(WorkText, p))) --p;
      while (p >= gapFirst && IsBreak(CharAt(WorkText, p))) --p;
      while (p >= gapFirst && IsBlank(CharAt(WorkText, p))) --p;
      int labelEnd = p;
      if (p > gapFirst && MatchContactLabelBackward(WorkText, labelEnd) == 1 && labelEnd + 1 >= gapFirst) {
        AddToken("", ctkMetaCue, labelEnd + 1, start, 0, MetaCueContact);
        kind = ctkNameMinor;
      }
    }
    AddToken("", kind, start, end, i);
  }
}

void TzanFreeTextContactParser::AddFoundName(const TixoParserName& Name, int Start, int End) {
  TixoContact* entry = ixoParser()->Contacts().AddNew();
  entry->Name()->Assign(&Name);
  entry->NameStart = Start;
  entry->NameEnd = End - 1;
  AddToken("", ctkName, Start, End, ixoParser()->Contacts().Count() - 1);
}

void TzanFreeTextContactParser::ScanLabelledNames() {
  ScanGaps([&](int p, int gapLast) {
    TixoParserName name;
    int start = 0, end = 0;
    if (!FindLabelledName(WorkText, gapLast, p, name, start, end) || end <= start) {
      Step();
      return 0;
    }
    if (!Tokens.HasTokenIn(start, end) &&
        IsPlausiblePersonName(name, WorkText, LowerText, start, end - start, ListMode))
      AddFoundName(name, start, end);
    return end;
  });
}

void TzanFreeTextContactParser::ScanLooseNames() {
  ScanGaps([&](int p, int gapLast) {
    TixoParserName name;
    int start = 0, end = 0;
    if (!FindLooseName(WorkText, gapLast, p, name, start, end) || end <= start) return 0;
    if (!Tokens.HasTokenIn(start, end) &&
        IsPlausiblePersonName(name, WorkText, LowerText, start, end - start, ListMode))
      AddFoundName(name, start, end);
    return end;
  });
}

// ---- Noise ----

void TzanFreeTextContactParser::ScanNoise() {
  ScanGaps([&](int p, int gapLast) {
    int start = 0, end = 0;
    if (!FindEnglishSentence(WorkText, start, end, p, gapLast) || end <= start) return 0;
    if (!Tokens.HasTokenIn(start, end)) AddToken("", ctkEnglish, start, end);
    return end;
  });
}

void TzanFreeTextContactParser::ScanRepeatedLabels() {
  TStringHashTable counts(147);
  std::vector<TLabelHit> hits;
  hits.reserve(static_cast<size_t>(std::max(LineCount, 0)) * 2);
  ScanGaps([&](int p, int gapLast) {
    int runStart = 0, colon = 0, lineEnd = 0;
    if (!FindNameWordRun(WorkText, gapLast, p, runStart, colon, lineEnd) || lineEnd <= runStart) return 0;
    const std::string label = Source(runStart, colon);
    auto* node = static_cast<TLNHashNode*>(counts.FindNode(label));
    if (!node) {
      auto fresh = std::make_unique<TLNHashNode>();
      node = fresh.get();
      counts.AddNode(label, std::move(fresh));
    }
    ++node->Count;
    if (hits.size() == hits.capacity())
      hits.reserve(std::max<size_t>(1024, hits.size() * 2 + static_cast<size_t>(std::max(LineCount, 0)) * 2));
    hits.push_back({runStart, colon, lineEnd, node});
    return lineEnd;
  });
  for (const TLabelHit& hit : hits) {
    if (hit.Counter->Count < 7) continue;
    // A noise line right after another joins its token.
    if (hit.LabelStart >= 3 && !Covered(hit.LabelStart - 1) && CharAt(WorkText, hit.LabelStart - 1) == '\r' &&
        Tokens.KindAt(hit.LabelStart - 2) == ctkNoise) {
      Tokens.Extend(Tokens.TokenAt(hit.LabelStart - 2), hit.LineEnd);
      continue;
    }
    AddToken("", ctkNoise, hit.LabelStart, hit.LineEnd);
  }
}

// ---- Grouping ----

void TzanFreeTextContactParser::FillContact(TzanContact& C, const TzanContactToken& Token, const std::string& Text) {
  switch (Token.Kind) {
    case ctkAddress1:
      if (C.Address1.empty() && C.Zip.empty()) C.Address1 = Text;
      break;
    case ctkAddress2:
      if (C.Address2.empty() && C.Zip.empty()) C.Address2 = Text;
      break;
    case ctkCity:
      if (C.City.empty()) C.City = Text;
      break;
    case ctkState:
      if (C.State.empty()) C.State = Text;
      if (Token.Link > 0 && Token.Link <= static_cast<int>(Countries.size()))
        C.Country = Countries[static_cast<size_t>(Token.Link - 1)];
      break;
    case ctkZip:
      if (C.Zip.empty()) C.Zip = Text;
      break;
    case ctkCityCluster:
      if (C.City.empty() && Token.Link >= 0 && Token.Link < static_cast<int>(CityClusters.size())) {
        const TCityCluster& cluster = CityClusters[static_cast<size_t>(Token.Link)];
        C.City = cluster.City;
        C.State = cluster.State;
        C.Zip = cluster.PostalCode;
        C.Country = cluster.Country;
      }
      break;
    case ctkCountry: C.Country = Text; break;
    case ctkEmail:
      if (C.Email.empty() || CompareEmailsForName(Text, C.Email, C.Name) == -1) C.Email = Text;
      break;
    case ctkURL:
      if (C.Website.empty()) C.Website = Text;
      break;
    case ctkPhone:
      if (Token.Link >= 0 && Token.Link < static_cast<int>(PhoneRecords.size()))
        C.AddPhoneNumber(PhoneRecords[static_cast<size_t>(Token.Link)]);
      break;
    case ctkTitle:
      if (C.JobTitle.empty()) C.JobTitle = Text;
      break;
    case ctkDepartment:
      if (C.Department.empty()) C.Department = Text;
      break;
    case ctkCompanyMinor:
      if (C.Company.empty()) C.Company = Text;
      if (const std::string* department = LinkedDepartment(Token)) C.Department = *department;
      break;
    case ctkCompanyPotential:
      if (C.Company.empty() && !C.Name.Last.empty() && C.City.empty()) C.Company = Text;
      break;
    case ctkVenueSocial: C.VenueList.AddVenue(Text, lvVenueSocial); break;
    case ctkVenueSMS: C.VenueList.AddVenue(Text, lvVenueSMS); break;
    case ctkVenueBlog: C.VenueList.AddVenue(Text, lvVenueBlog); break;
    case ctkVenueIM: C.VenueList.AddVenue(Text, lvVenueIM); break;
    case ctkVenueVoIP: C.VenueList.AddVenue(Text, lvVenueVOIP); break;
    default: break;
  }
}

void TzanFreeTextContactParser::GroupTokens() {
  if (ListMode) GroupList();
  else GroupDocument();
  if (Contacts().Count() == 0 && !PeopleOnly) FallbackContact();
  PostProcessContacts();
}

void TzanFreeTextContactParser::GroupDocument() {
  auto current = std::make_unique<TzanContact>();
  bool opened = false;
  int start = 1;
  auto openWithName = [&](const TzanContactToken& token) {
    if (!current) current = std::make_unique<TzanContact>();
    start = token.Start;
    opened = true;
    if (const TixoParserName* name = LinkedName(token)) current->Name.Assign(name);
  };
  int pos = 1;
  while (TzanContactToken* token = Tokens.NextToken(pos)) {
    const std::string text = Tokens.GetTokenText(Tokens.IndexAt(pos) - 1);
    uint8_t kind = token->Kind;
    if (kind == ctkCompanyMajor && PeopleOnly) kind = ctkCompanyMinor;
    switch (kind) {
      case ctkName:
        if (opened && current) FinishContact(std::move(current), start, token->Start);
        openWithName(*token);
        break;
      case ctkNameMinor:
        if (opened && current && !current->Name.IsEmpty()) FinishContact(std::move(current), start, token->Start);
        openWithName(*token);
        break;
      case ctkCompanyMajor:
        if (opened && current) FinishContact(std::move(current), start, token->Start);
        if (!current) current = std::make_unique<TzanContact>();
        start = token->Start;
        opened = true;
        current->Company = text;
        if (const std::string* department = LinkedDepartment(*token)) current->Department = *department;
        break;
      case ctkSoftBreak:
        if (current && opened) FinishContact(std::move(current), start, token->Start);
        current.reset();
        start = token->Start;
        break;
      default:
        if (current) {
          TzanContactToken filled = *token;
          filled.Kind = kind;
          FillContact(*current, filled, text);
        }
        break;
    }
    Step();
    pos = std::max(token->End, pos + 1);
  }
  if (current && opened) FinishContact(std::move(current), start, TextLength + 1);
}

void TzanFreeTextContactParser::GroupList() {
  auto current = std::make_unique<TzanContact>();
  int start = 1;
  int pos = 1;
  while (pos <= TextLength) {
    if ((CharFlags[static_cast<size_t>(pos)] & 1) != 0) {
      if (current && current->GetFilledFields() != 0) FinishContact(std::move(current), start, pos);
      current = std::make_unique<TzanContact>();
      start = pos;
    }
    TzanContactToken* token = Tokens.TokenAt(pos);
    if (!token) {
      ++pos;
      continue;
    }
    const std::string text = Tokens.GetTokenText(Tokens.IndexAt(pos) - 1);
    uint8_t kind = token->Kind;
    if (kind == ctkCompanyMajor && PeopleOnly) kind = ctkCompanyMinor;
    if (kind == ctkName) {
      if (const TixoParserName* name = LinkedName(*token)) current->Name.Assign(name);
    } else if (kind == ctkCompanyMajor) {
      current->Company = text;
      if (const std::string* department = LinkedDepartment(*token)) current->Department = *department;
    } else {
      TzanContactToken filled = *token;
      filled.Kind = kind;
      FillContact(*current, filled, text);
    }
    Step();
    pos = std::max(token->End, pos + 1);
  }
  if (current && current->GetFilledFields() != 0) FinishContact(std::move(current), start, TextLength + 1);
}

void TzanFreeTextContactParser::GroupFragment() {
  TzanContact& c = *Contacts().AddNew();
  int pos = 1;
  while (TzanContactToken* token = Tokens.NextToken(pos)) {
    const std::string text = Tokens.GetTokenText(Tokens.IndexAt(pos) - 1);
    switch (token->Kind) {
      case ctkName:
        if (const TixoParserName* name = LinkedName(*token)) c.Name.Assign(name);
        break;
      case ctkCompanyMajor:
        c.Company = text;
        if (const std::string* department = LinkedDepartment(*token)) c.Department = *department;
        break;
      case ctkAddress1:
        if (c.Address1.empty()) c.Address1 = text;
        break;
      case ctkAddress2:
        if (c.Address2.empty()) c.Address2 = text;
        break;
      case ctkCompanyPotential:
        if (!c.Name.Last.empty() && c.City.empty()) c.Company = text;
        break;
      default: FillContact(c, *token, text); break;
    }
    Step();
    pos = std::max(token->End, pos + 1);
  }
}

void TzanFreeTextContactParser::FinishContact(std::unique_ptr<TzanContact> Contact, int Start, int End) {
  if (!Contact) return;
  if (ExtraValues) ExtractExtraValues(*Contact, WorkText, End, Start);
  const int from = std::max(1, Start - ContextWindow);
  Contact->Context = Source(Start, End);
  Contact->ContextPre = Source(from, Start);
  Contact->ContextPost = Copy(SourceText, End, ContextWindow);
  if (!Contact->Zip.empty() && Contact->State.empty() && (Contact->Country == "USA" || Contact->Country.empty()))
    Contact->State = StateFromZipCode(Contact->Zip);
  Contacts().Add(std::move(Contact));
}

void TzanFreeTextContactParser::FallbackContact() {
  auto c = std::make_unique<TzanContact>();
  int counted = 0;
  int lastEnd = 1;
  int pos = 1;
  while (TzanContactToken* token = Tokens.NextToken(pos)) {
    const std::string text = Tokens.GetTokenText(Tokens.IndexAt(pos) - 1);
    auto setEmpty = [&](std::string& field) {
      if (field.empty()) field = text;
    };
    switch (token->Kind) {
      case ctkAddress1: setEmpty(c->Address1); break;
      case ctkAddress2: setEmpty(c->Address2); break;
      case ctkCity: setEmpty(c->City); break;
      case ctkZip: setEmpty(c->Zip); break;
      case ctkEmail: setEmpty(c->Email); break;
      case ctkURL: setEmpty(c->Website); break;
      case ctkTitle: setEmpty(c->JobTitle); break;
      case ctkDepartment: setEmpty(c->Department); break;
      case ctkCompanyMinor: setEmpty(c->Company); break;
      case ctkState: setEmpty(c->State); break;
      case ctkPhone:
        if (token->Link >= 0 && token->Link < static_cast<int>(PhoneRecords.size()))
          c->AddPhoneNumber(PhoneRecords[static_cast<size_t>(token->Link)]);
        break;
      default: break;
    }
    if (IsDataTokenKind(token->Kind)) ++counted;
    lastEnd = std::max(lastEnd, token->End);
    pos = std::max(token->End, pos + 1);
  }
  if (counted == 0) return;
  c->Context = Source(1, lastEnd);
  Contacts().Add(std::move(c));
}

void TzanFreeTextContactParser::PostProcessContacts() {
  if (!ListMode) MergeAdjacentContacts();
  for (int i = 0; i < Contacts().Count(); ++i) {
    TzanContact* c = Contacts().Items(i);
    if (!c) continue;
    if (IsNotAvailableText(c->Company)) c->Company.clear();
    if (IsNotAvailableText(c->Department)) c->Department.clear();
  }
}

bool TzanFreeTextContactParser::IsNotAvailableText(std::string_view Text) {
  const std::string t = LowerCase(Trim(Text));
  if (t.size() < 3) return false;
  if (t.size() > 12 && (t.starts_with("no ") || t.starts_with("not ")) && t.ends_with(" available")) return true;
  return t == "n/a";
}

bool TzanFreeTextContactParser::SameCompany(std::string_view A, std::string_view B) {
  auto normal = [](std::string_view s) {
    std::string out;
    bool gap = false;
    for (char ch : UpperCase(s)) {
      if (ch == '.' || ch == ',') continue;
      if (ch == ' ' || ch == '\t') {
        gap = !out.empty();
        continue;
      }
      if (gap) out += ' ';
      gap = false;
      out += ch;
    }
    return out;
  };
  return normal(A) == normal(B);
}

void TzanFreeTextContactParser::MergeAdjacentContacts() {
  TzanContactList& list = Contacts();
  if (list.Count() >= 2) {
    // A company line followed by its person.
    TzanContact* p = list.Items(0);
    int i = 1;
    while (i < list.Count()) {
      TzanContact* q = list.Items(i);
      if (p && q) {
        const uint16_t pf = p->GetFilledFields();
        const uint16_t qf = q->GetFilledFields();
        if ((pf & ffCompany) && !(pf & ffLastName) && (qf & ffLastName) && !(qf & ffCompany) &&
            !(p->HasAddress() && q->HasAddress()) && (pf & qf) == 0) {
          p->MergeFrom(*q);
          if (p->Context.size() < q->Context.size()) CopyContext(*p, *q);
          list.Delete(i);
          continue;
        }
      }
      p = q;
      ++i;
    }
  }
  if (list.Count() >= 2) {
    // The same person twice, and pieces of one company.
    TzanContact* p = list.Items(0);
    int i = 1;
    while (i < list.Count()) {
      TzanContact* q = list.Items(i);
      if (!p || !q) {
        p = q;
        ++i;
        continue;
      }
      const ContactCompareResult r = q->Compare(*p);
      if (r == lvContactsEqual || r == lvContactIsSuperset) {
        if (q->Context.size() < p->Context.size()) CopyContext(*q, *p);
        list.Delete(i - 1);
        p = q;
        continue;
      }
      if (r == lvContactIsSubset) {
        if (q->Context.size() > p->Context.size()) CopyContext(*p, *q);
        list.Delete(i);
        continue;
      }
      const uint16_t pf = p->GetFilledFields();
      const uint16_t qf = q->GetFilledFields();
      if (!(pf & ffLastName) && !(qf & ffLastName) && (pf & ffCompany) && SameCompany(p->Company, q->Company) &&
          ((pf & qf) & ~ffCompany) == 0) {
        p->MergeFrom(*q);
        if (q->Context.size() > p->Context.size()) CopyContext(*p, *q);
        list.Delete(i);
        continue;
      }
      p = q;
      ++i;
    }
  }
}

// ---- Debug report ----

void TzanFreeTextContactParser::BuildReport() {
  std::string pending;
  int pos = 1;
  while (pos <= TextLength) {
    TzanContactToken* token = Tokens.TokenAt(pos);
    if (!token) {
      if (pending.empty()) pending = "---NONE---";
      pending += SourceText[static_cast<size_t>(pos - 1)];
      ++pos;
      continue;
    }
    if (!pending.empty()) {
      ReportLines.Add(pending);
      pending.clear();
    }
    const int end = std::max(token->End, pos + 1);
    ReportLines.Add("---" + TokenName(*token) + "---" + EscapeReportText(Source(pos, end)));
    pos = end;
  }
  if (!pending.empty()) ReportLines.Add(pending);

  if (ExtraValues) {
    ReportLines.Add("");
    ReportLines.Add("Extra values");
    ReportLines.Add("------------");
    for (int n = 0; n < Contacts().Count(); ++n) {
      const TzanContact* c = Contacts().Items(n);
      if (!c) continue;
      ReportLines.Add(std::to_string(n) + ": " + c->Name.GetAsString() + " / " + c->Company);
      ReportLines.Add("\tCount:" + std::to_string(c->DynamicFields.Count()));
      for (int f = 0; f < c->DynamicFields.Count(); ++f)
        ReportLines.Add("\t" + c->DynamicFields.GetNameByIndex(f) + " = " + c->DynamicFields.GetValueByIndex(f));
    }
  }
  ReportLines.Add("");
  ReportLines.Add("Original document:");
  ReportLines.Add("------------------");
  size_t at = 0;
  while (at <= WorkText.size()) {
    const size_t stop = std::min(WorkText.find('\r', at), WorkText.size());
    ReportLines.Add(WorkText.substr(at, stop - at));
    at = stop + 1;
  }
  ReportLines.Add("");
  for (int i = 0; i < StatsLines.Count(); ++i) ReportLines.Add(StatsLines.Strings(i));
  ReportLines.Add("");
  ReportLines.Add("Raw names");
  ReportLines.Add("---------");
  for (int i = 0; i < RawNames.Count(); ++i) ReportLines.Add(RawNames.Strings(i));
}
