/*
 * Turns free text into contact records. PrepareCommon normalises the text into CR-separated lines
 * and keeps three copies that share positions: SourceText as written, WorkText with accents
 * folded, and LowerText. The shared extractor finds person names first. Then scanners in a fixed
 * order lay tokens over positions that are still uncovered, so a scanner that runs earlier wins
 * where two would overlap. Tokens point through their Link into side tables (PhoneRecords,
 * CityClusters, Countries, Departments) that are cleared together with the tokens. Grouping then
 * walks the tokens into contacts, merges neighbouring pieces, and can write a text report of the
 * whole parse.
 */
#include "capture/parser/freetext/zanFreeTextContactParser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "capture/heuristics/zanEmailNameScoring.h"
#include "capture/heuristics/zanPersonNamePlausibility.h"
#include "components/lexicons/zanEmailAddress.h"
#include "components/lexicons/zanEnglishSentence.h"
#include "components/lexicons/zanFieldLabels.h"
#include "components/lexicons/zanLabelAndCompassWords.h"
#include "components/lexicons/zanLabelledNames.h"
#include "components/lexicons/zanPersonNameWords.h"
#include "components/lexicons/zanStreetAddressLines.h"
#include "components/lexicons/zanWebDomains.h"
#include "components/lexicons/zanZipCodeScan.h"
#include "capture/heuristics/zanOrganisationNameScan.h"
#include "components/lexicons/zanCityBeforePostalCode.h"
#include "components/lexicons/zanDepartmentWords.h"
#include "components/lexicons/zanPostalCodes.h"
#include "components/lexicons/zanPrefixedPlaceNames.h"
#include "components/lexicons/zanStreetTypes.h"
#include "components/lexicons/zanUKRegions.h"
#include "capture/parser/titles/zanCompanyFinder.h"
#include "capture/parser/titles/zanTitleParser.h"
#include "components/base/text/zanContactStateScan.h"
#include "capture/parser/extractor/ixoParser.h"
#include "capture/parser/extractor/zanCredentialPunctuation.h"
#include "capture/parser/table/zanStringTable.h"
#include "components/records/kvrVenues.h"
#include "components/records/zanPhoneFind.h"
#include "components/records/zanStrAdv.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/containers/kvrHashMaps.h"
#include "components/base/text/kvrStrUtils.h"

namespace {

// Only space and tab count as blanks here; CR and LF are breaks (IsBreak), and other control
// characters are neither.
bool IsBlank(unsigned char Ch) { return Ch == ' ' || Ch == '\t'; }
bool IsBreak(unsigned char Ch) { return Ch == '\r' || Ch == '\n'; }

// The repeated-label counter's node: a label and how often it began a line.
class TLNHashNode : public TStringHashNode {
public:
  // Raised once for each line that the label begins; ScanRepeatedLabels turns the label's lines
  // into noise only once it reaches 7.
  int Count = 0;
};

// One label line found in the first pass, kept so that the noise decision can wait until every
// count is known. Counter points at a node owned by the local hash table, so a hit must not
// outlive that table.
struct TLabelHit {
  int LabelStart;
  int LabelEnd;
  int LineEnd;
  TLNHashNode* Counter;
};

// Copies only the three context strings and no contact fields. Merging uses it so that the contact
// that survives keeps the longer context.
void CopyContext(TzanContact& Dest, const TzanContact& Source) {
  Dest.ContextPre = Source.ContextPre;
  Dest.Context = Source.Context;
  Dest.ContextPost = Source.ContextPost;
}

// Makes report text printable on one line. '[' and '\' get a backslash so that a bracket always
// starts a byte code, and each byte below 32 or above 126 becomes its decimal value in brackets.
// For example, a CR becomes "[13]", a tab "[9]", and a literal "[x" becomes "\[x".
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

// ResetParse empties the tokens and their side tables together, so no Link survives into a table
// it was not made for.
TzanFreeTextContactParser::~TzanFreeTextContactParser() { ResetParse(); }

// Only stores the text. Nothing is prepared until Parse or ParseFragment runs.
void TzanFreeTextContactParser::SetText(std::string_view Text) { FText = Text; }

// Tokens and the tables their Link values index are always cleared as a set. A Link left over from
// an earlier parse would read a wrong entry, or one that no longer exists.
void TzanFreeTextContactParser::ResetParse() {
  Tokens.Clear();
  PhoneRecords.clear();
  CityClusters.clear();
  Countries.clear();
  Departments.clear();
}

// Half-open span [Start, End) over the unfolded text, with 1-based positions. Source(3, 6) gives
// the third to fifth characters, and Start == End gives an empty string.
std::string TzanFreeTextContactParser::Source(int Start, int End) const {
  return Copy(SourceText, Start, End - Start);
}

TzanContactToken* TzanFreeTextContactParser::AddToken(std::string_view Text, uint8_t Kind, int Start, int End,
                                                      int Link, int SubKind) {
  // Every token made by the scanners goes through here, and each one is followed by a Step call.
  TzanContactToken* token = Tokens.Add(Text, Kind, Start, End, Link, SubKind);
  Step();
  return token;
}

// ---- Text preparation ----

std::string TzanFreeTextContactParser::PrepareText(std::string_view Text, int& LineCount) {
  // First pass: splits the input into raw lines. A TAB or '|' is turned into a break, so table
  // columns end up on separate lines.
  std::vector<std::string> lines;
  std::string line;
  bool pending = false;  // a line has begun
  for (size_t i = 0; i < Text.size(); ++i) {
    char ch = Text[i];
    if (ch == '\t' || ch == '|') ch = '\r';
    if (ch == '\r' || ch == '\n') {
      // A break always closes the current line, even an empty one, so consecutive breaks give
      // empty lines that the second pass collapses.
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
  // A last line without a break is kept. Text that ends in a break adds no extra empty line here.
  if (pending) lines.push_back(std::move(line));

  std::string out;
  out.reserve(Text.size());
  LineCount = 0;
  bool seenText = false;
  bool lastBlank = false;
  // Second pass: strips one leading '>' quote marker and the blanks around it. Only one level
  // goes, so "> > x" becomes "> x".
  for (std::string& l : lines) {
    size_t p = 0;
    while (p < l.size() && IsBlank(static_cast<unsigned char>(l[p]))) ++p;
    if (p < l.size() && l[p] == '>') {
      ++p;
      while (p < l.size() && IsBlank(static_cast<unsigned char>(l[p]))) ++p;
      l.erase(0, p);
    }
    // Blank lines before the first text are dropped, and a run of blank lines becomes one empty
    // line. For example, "\n\nA\n\n\nB\n\n" comes out as "A\r\rB\r" with LineCount 4, since one
    // trailing empty line remains.
    const bool blank = l.find_first_not_of(" \t") == std::string::npos;
    if (blank) {
      if (!seenText || lastBlank) continue;
      lastBlank = true;
      l.clear();
    } else {
      seenText = true;
      lastBlank = false;
    }
    // Lines are joined by a single CR, so the prepared text has no LF, no TAB and no '|' left as
    // breaks.
    if (LineCount > 0) out += '\r';
    out += l;
    ++LineCount;
  }
  return out;
}

// SetUpExtractor is false only when a fragment parse runs without names, which leaves the shared
// extractor's state as it was.
void TzanFreeTextContactParser::PrepareCommon(bool SetUpExtractor) {
  if (SetUpExtractor) {
    TixoParser& extractor = *ixoParser();
    if (CallProcessMessages) extractor.CallProcessMessages = true;
    extractor.DisableCityChecking = true;
    extractor.Reset();
  }

  int lines = 0;
  std::string text = PrepareText(FText, lines);
  // The count from PrepareText. In a full Parse, BuildLineTable later replaces it with a count
  // taken from WorkText.
  LineCount = lines;
  // Dotted credentials are compacted before the copies are made, so every later copy has the same
  // positions.
  CompactDottedCredentials(text);
  WorkText = text;
  SourceText = std::move(text);
  // Only WorkText is folded. Scanners search WorkText and LowerText, but Source reads the token
  // text back from SourceText at the same positions, so contacts keep their accents.
  FoldAccents(WorkText);
  LowerText = LowerCase(WorkText);
  // The upper bound of every 1-based position that tokens, CharFlags and LineOfChar use.
  TextLength = static_cast<int>(WorkText.size());
}

void TzanFreeTextContactParser::RunNamesPass() {
  TixoParser& extractor = *ixoParser();
  // The extractor's contact list and its NamePositions list are read later by index
  // (ScanPersonNames, DetectListMode), entry i of one going with entry i of the other.
  extractor.RecognizeNames(WorkText, LowerText);
  // With the report on, the names are also kept as found, before any refinement, for the report's
  // "Raw names" section.
  if (ReportEnabled) {
    const TixoContactList& found = extractor.Contacts();
    for (int i = 0; i < found.Count(); ++i)
      if (const TixoContact* c = found.Items(i)) RawNames.Add(c->Name()->GetAsString());
  }
}

void TzanFreeTextContactParser::Parse() {
  const uint32_t started = CurrentTickCount();
  // Bit 0 means list mode. It is cleared here and set again only by DetectListMode.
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
  // One entry per 1-based position plus index 0, so positions index directly. Bit 0 marks a break
  // between list entries.
  CharFlags.assign(static_cast<size_t>(TextLength) + 1, 0);

  const uint32_t namesStarted = CurrentTickCount();
  RunNamesPass();
  NamesPassMs = CurrentTickCount() - namesStarted;

  // Token state is reset only after the names pass. The extractor's results stay and are read
  // through the token Links.
  ResetParse();
  Tokens.Reset(TextLength);
  // The order matters. AnalyseParagraphs needs LineStarts, the scanners need ListMode
  // (ScanListBreaks and the plausibility checks read it), and grouping needs every token.
  BuildLineTable();
  AnalyseParagraphs();
  DetectListMode();
  RunScanners();
  GroupTokens();

  // ParseTime covers the whole parse up to grouping, not the report built below.
  ParseTime = CurrentTickCount() - started;
  ReportLines.Clear();
  if (ReportEnabled) {
    ReportLines.SetCapacity(Tokens.Count() * 2);
    BuildReport();
  }
}

void TzanFreeTextContactParser::ParseFragment() {
  Contacts().Clear();
  // A fragment runs the names pass only when the skip mask leaves the names scanners on. There is
  // no line table, paragraph analysis or list detection, and GroupFragment always makes exactly
  // one contact.
  const bool names = (ScannerSkips & ssNames) == 0;
  // Without names the extractor is left alone: no scanner of this parse reads its names.
  PrepareCommon(names);
  if (names) {
    TixoParser& extractor = *ixoParser();
    // Unlike Parse, the extractor's document here is the folded lower case text, not the lower
    // case of SourceText.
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
  // LineOfChar[p] is the 0-based line of position p, and a CR belongs to the line it ends.
  // LineStarts holds the 1-based first position of each line.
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
  // A last line without a CR still counts. For "ab\rc", LineStarts is {1, 4} and LineCount 2. For
  // "ab\r", LineStarts is {1} and LineCount 1.
  LineCount = line + (TextLength > 0 && WorkText.back() != '\r' ? 1 : 0);
}

// Finds documents made of blocks of similar size separated by blank lines, and marks a blank line
// between such blocks with a soft break token. GroupDocument later ends a contact at each soft
// break.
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
  // blocks holds the number of non-blank lines in each run between blank lines. Lines of only CR,
  // LF or spaces count as blank.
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
  // With fewer than five blocks, the sizes say too little to judge.
  if (blocks.size() < 5) return;
  const double count = static_cast<double>(blocks.size());
  const double mean = nonBlank / count;
  double squares = 0;
  for (int size : blocks) squares += (size - mean) * (size - mean);
  // Sample standard deviation (divided by count - 1). Blocks of 3, 3, 4, 3 and 3 lines give a mean
  // of 3.2 and a deviation of about 0.447.
  const double deviation = std::sqrt(squares / (count - 1));
  // If the deviation is more than half the mean, the block sizes are too uneven and no breaks are
  // added.
  if (deviation / mean > 0.5) return;
  // nearbyint rounds halves to even in the default rounding mode.
  const int low = static_cast<int>(std::nearbyint(mean - deviation));
  // The accepted block sizes are [low, high]. In the example above, low = nearbyint(2.753) = 3 and
  // high = nearbyint(3.647) = 4.
  const int high = static_cast<int>(std::nearbyint(mean + deviation));

  // runCount counts non-blank lines since the last reset. pendingBlank is the CR of the latest
  // blank line, and visible counts printable characters on the current line.
  int runCount = 0;
  int pendingBlank = 0;
  int visible = 0;
  for (int p = 1; p <= TextLength; ++p) {
    const unsigned char ch = static_cast<unsigned char>(WorkText[static_cast<size_t>(p - 1)]);
    if (ch == '\r') {
      if (visible == 0) {
        pendingBlank = p;
      } else {
        // At the first text line after a blank line, a break goes on that blank line's CR if the
        // block before it had an accepted size.
        if (pendingBlank > 0 && runCount >= low && runCount <= high)
          AddToken("", ctkSoftBreak, pendingBlank, pendingBlank + 1);
        // A block shorter than low is not reset, so it joins the next block's count. With low 3, a
        // block of 2 lines followed by one of 3 lines counts as 5 lines, which is too many for
        // high 4.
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

// Decides whether the text is a list with one entry per line. It uses the positions of the names
// the extractor found and needs at least five of them.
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
    // Walks back over blanks from the name. The name starts a line when it sits at the text start
    // or right after a break.
    int p = start - 1;
    while (p >= 1 && IsBlank(CharAt(WorkText, p))) --p;
    const bool startsLine = p < 1 || IsBreak(CharAt(WorkText, p));
    if (startsLine) {
      ++starts;
      // lastBreak is the last break in the run that ended the previous name's line. A name within
      // one position of it begins the line right after. The start value 1 lets a name at the very
      // start count.
      if (std::abs(p - lastBreak) < 2) ++follows;
    }
    int q = std::max(end, 1);
    while (q <= TextLength && !IsBreak(CharAt(WorkText, q))) ++q;
    if (q <= TextLength) {
      while (q < TextLength && IsBreak(CharAt(WorkText, q + 1))) ++q;
      lastBreak = q;
    }
  }
  // Over 60% of names must start a line, and over 80% of those must follow directly. With 10
  // names, 7 at line starts (70%) and 6 of them following (85%) make a list. When no name starts a
  // line, the first test already returns, so nothing is divided by zero.
  if (starts * 100 / names <= 60 || follows * 100 / starts <= 80) return;
  ListMode = true;
  DocumentFlags |= 1u;
  // Flags each break from position 1 to TextLength - 2 as an entry boundary, for ScanListBreaks
  // and GroupList.
  for (int s = 2; s <= TextLength - 1; ++s)
    if (IsBreak(CharAt(WorkText, s - 1))) CharFlags[static_cast<size_t>(s - 1)] |= 1;
}

// ---- Scanner order ----

void TzanFreeTextContactParser::RunScanners() {
  // The order sets precedence. Most scanners only search uncovered gaps, so emails are taken
  // before URLs can claim their domains, and the phone formats are tried in this order. Names come
  // before noise and titles, which read the names' positions. The company scans run around the
  // address scans, and the two last steps read the finished token layout.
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
  ExtendTokensOverSeparators();
  InterpolateCompanies();
}

// The fragment set of scanners: each group runs unless its bit is set in ScannerSkips. Only the
// North American phone format is tried, and titles are searched anywhere, since no names might
// exist.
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
    // Jumps to the end of the covering token. The max with pos + 1 guarantees progress even if
    // SkipAt answers pos or less.
    if (Covered(pos)) {
      pos = std::max(Tokens.SkipAt(pos), pos + 1);
      continue;
    }
    // The gap runs from pos to gapLast inclusive. Tokens that Scan adds inside it do not shrink
    // this gapLast for the current call.
    const int gapLast = Tokens.GapEnd(pos);
    // The walk always moves past the gap. Scan can only push it further, never stop it inside the
    // gap.
    pos = std::max(gapLast + 1, Scan(pos, gapLast));
  }
}

// The shared loop: Find(Position, GapLast) scans from Position inside the gap that ends at
// GapLast and answers where to go on, or 0 for a miss, which leaves the gap.
template <typename Finder>
void TzanFreeTextContactParser::ScanGaps(Finder&& Find) {
  ForEachGap([&](int p, int gapLast) {
    // The loop stops before gapLast, so a match is never tried starting at the gap's last
    // position.
    while (p < gapLast) {
      const int next = Find(p, gapLast);
      if (next <= 0) break;
      p = std::max(next, p + 1);
    }
    return p;
  });
}

// Merges each run of flagged break positions into one hard break token. Flags at 5 and 6 give one
// token over [5, 7).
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
    // The token covers the label and its value. The value is trimmed and loses an SMS or mailto
    // prefix according to the venue kind found.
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
    // An email label directly before the address is taken into the token when the label starts
    // inside the current gap, so that it is not read later as free text.
    if (start > p) {
      int before = start - 1;
      if (MatchFieldLabelBefore(LowerText, before, false) == flEmailAddress && before + 1 >= p)
        tokenStart = before + 1;
    }
    // An address that classifies as an SMS venue becomes an SMS venue token rather than an email.
    const uint8_t kind = ClassifyVenueEmail(address) == lvVenueSMS ? ctkVenueSMS : ctkEmail;
    AddToken(address, kind, tokenStart, end);
    return end;
  });
}

template <typename Finder>
void TzanFreeTextContactParser::ScanPhones(Finder&& Find) {
  ForEachGap([&](int p, int gapLast) {
    // Unlike ScanGaps, this loop also tries the gap's last position, and it stops at the first
    // miss or empty match.
    while (p <= gapLast) {
      int scan = p, start = 0, end = 0;
      TzanPhoneNumber phone;
      if (!Find(scan, gapLast, start, end, phone) || end <= start) break;
      while (end <= gapLast && IsBlank(CharAt(WorkText, end))) ++end;
      PhoneRecords.push_back(phone);
      // Link is the 0-based index of the number's record in PhoneRecords, which FillContact and
      // FallbackContact read back.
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
    // A domain that starts before the gap, or an empty match, gives no token, but the scan goes on
    // after it.
    if (start < p || end <= start) return std::max(end, p + 1);
    std::string url = Source(start, end);
    if (!SameText(Copy(url, 1, 8), "https://") && !SameText(Copy(url, 1, 7), "http://")) url = "http://" + url;
    VenueType typeWord = lvVenueNone;
    int after = end;
    uint8_t kind = ctkURL;
    // A "(blog)"-style venue word right after the URL decides the kind first. Otherwise the URL's
    // own classification can make it social or blog, and anything else stays a plain URL.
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
    // The label always gets its own token. The value gets one of a kind chosen by the label's
    // code, and codes not listed get no value token.
    AddToken(Trim(Source(labelStart, labelEnd)), ctkLabel, labelStart, labelEnd);
    const std::string value = Trim(Source(valueStart, valueEnd));
    int next = valueEnd;
    switch (code) {
      // After a street line, the next non-empty line (blank lines are skipped) becomes Address2
      // when it holds no token and parses as a street line. The scan then goes on after it.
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
        // The line's end is passed inclusive (valueEnd - 1). Postal code and country are cleared
        // so that the labelled value supplies only city and state.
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
      // Label codes not handled above leave only the label token.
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
  // The name counts as a known first name when LookupName succeeds and its third output is above
  // 9. KnownLastName uses the fourth output the same way.
  return ixoParser()->LookupName(Word, a, b, c, d) && c > 9;
}

bool TzanFreeTextContactParser::KnownLastName(const std::string& Word) const {
  int16_t a = 0, b = 0;
  uint8_t c = 0, d = 0;
  return ixoParser()->LookupName(Word, a, b, c, d) && d > 9;
}

void TzanFreeTextContactParser::RefineNameWithDatabase(TixoParserName& Name, int& Start, int& End) {
  // Applies only to a single-letter first name with no prefix or middle name and a last name
  // longer than 2 characters, such as "J Smith".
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
    // Reads the next word, 2 to 16 letters long. If another letter follows within two blanks, the
    // word is part of a longer run and the name is left as it is.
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
    // With a known surname after it, "J Smith Jones" becomes First "J", Middle "Smith", Last
    // "Jones", and End moves past "Jones".
    if (!KnownLastName(Copy(LowerText, q, length))) return;
    Name.Middle = Name.Last;
    Name.Last = Copy(SourceText, q, length);
    End = r;
    return;
  }
  // "Smith, John A." : the initial after a last-name-first name is its middle name.
  if (Name.First.empty() || Name.Last.empty() || !Name.Middle.empty() || !Name.GetSuffix().empty()) return;
  // Only for the "Last, First" form, with nothing yet in Middle or the suffix.
  if (!HasCommaAfterFirstWord(WorkText, Start, End)) return;
  int q = End;
  while (q <= TextLength && IsBlank(CharAt(WorkText, q))) ++q;
  const unsigned char next = CharAt(WorkText, q + 1);
  // The capital letter must be followed by '.', a blank or a break. End moves two positions, past
  // the letter and the character after it.
  if (IsUpperLetter(CharAt(WorkText, q)) && (next == '.' || IsBlank(next) || IsBreak(next))) {
    Name.Middle = Copy(SourceText, q, 1);
    End = q + 2;
  }
}

void TzanFreeTextContactParser::FindSuffixAfter(TixoParserName& Name, int Start, int& End) {
  // First looks inside the span: the last word after a blank or comma, when it differs from Last,
  // may be a credential that the extractor kept in the name. It becomes the suffix and the span is
  // unchanged.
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
  // Otherwise looks after the span: blanks, one comma and blanks, without entering covered text.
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
  // A credential that runs into a letter or digit, or into a dot followed by one, is taken for the
  // start of a longer word and ignored.
  if (IsLetterOrDigit(after) || (after == '.' && IsLetterOrDigit(CharAt(WorkText, m + 1)))) return;
  if (Tokens.HasTokenIn(q, m)) return;
  // The suffix keeps the text as written, and End moves past it so the name token covers it.
  Name.SetSuffix(Source(q, m));
  End = m;
}

void TzanFreeTextContactParser::FindHonorificBefore(TixoParserName& Name, int& Start) {
  // Walks back over uncovered blanks to the word before the name. A final dot after the honorific
  // is stepped over but is kept in Pre.
  int p = Start - 1;
  while (p > 1 && !Covered(p) && IsBlank(CharAt(WorkText, p))) --p;
  if (p < 1 || Covered(p)) return;
  const int last = p;
  if (CharAt(WorkText, p) == '.') --p;
  if (p < 1) return;
  int q = p;
  // MatchHonorificBefore moves q to just before the matched word. The honorific text runs from
  // there through the dot, and Start moves back to cover it.
  if (MatchHonorificBefore(LowerText, q) <= 0) return;
  const int first = q + 1;
  if (first > p || Covered(first)) return;
  Name.Pre = Source(first, last + 1);
  Start = first;
}

const std::string* TzanFreeTextContactParser::LinkedDepartment(const TzanContactToken& Token) const {
  // Department Links are 1-based, so 0 means none. Countries also use 1-based Links, while phone
  // and city cluster Links are 0-based indexes.
  return Token.Link > 0 && Token.Link <= static_cast<int>(Departments.size())
             ? &Departments[static_cast<size_t>(Token.Link - 1)]
             : nullptr;
}

TixoParserName* TzanFreeTextContactParser::LinkedName(const TzanContactToken& Token) const {
  // The name Link indexes the extractor's contact list; both ScanPersonNames and AddFoundName set
  // it that way.
  TixoContact* entry = ixoParser()->Contacts().Items(Token.Link);
  return entry ? entry->Name() : nullptr;
}

void TzanFreeTextContactParser::ScanPersonNames() {
  TixoParser& extractor = *ixoParser();
  const TStringList& positions = extractor.OutputEx().NamePositions;
  // Entry i of the contacts goes with entry i of the positions, so only the shorter list's length
  // is safe to walk.
  const int count = std::min(extractor.Contacts().Count(), positions.Count());
  for (int i = 0; i < count; ++i) {
    TixoContact* entry = extractor.Contacts().Items(i);
    if (!entry) continue;
    TixoParserName& name = *entry->Name();
    int start = 0, end = 0;
    ParsePositionPair(positions.Strings(i), start, end);
    // A position that lands on an LF is moved one place on, with the name's end.
    if (CharAt(WorkText, start) == '\n') {
      ++start;
      ++end;
    }
    // Positions that do not lie in this text (another document's names) give no token.
    if (start < 1 || end <= start || end > TextLength + 1) continue;
    // Refinement can widen the span, so the coverage check comes after it and sees the final span.
    RefineNameWithDatabase(name, start, end);
    if (Tokens.HasTokenIn(start, end)) continue;
    if (!IsPlausiblePersonName(name, WorkText, LowerText, start, end - start, ListMode)) continue;
    const std::string particle = UpperCase(name.Middle);
    // A middle name of "la", "de" or "van", in any case, is a surname particle. "Jan van Dijk"
    // with Middle "van" becomes Last "van Dijk".
    if (particle == "LA" || particle == "DE" || particle == "VAN") {
      name.Last = name.Middle + " " + name.Last;
      name.Middle.clear();
    }
    // A suffix or honorific is looked for only when the extractor gave none. Each can widen the
    // span before the token is made.
    if (name.GetSuffix().empty()) FindSuffixAfter(name, start, end);
    if (name.Pre.empty()) FindHonorificBefore(name, start);

    uint8_t kind = ctkName;
    // Looks for a contact label before the name in the same gap, past blanks, at most one break
    // and more blanks. If one is found, a contact meta cue token covers the label up to the name,
    // and the name becomes a minor name.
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
    // The Link is the extractor index i, which GroupDocument resolves through LinkedName.
    AddToken("", kind, start, end, i);
  }
}

void TzanFreeTextContactParser::AddFoundName(const TixoParserName& Name, int Start, int End) {
  // The name joins the extractor's own contact list, so its Link indexes the same list as the
  // names from ScanPersonNames. NameEnd is inclusive.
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
    // A miss calls Step and gives up the rest of the gap. A hit that fails the checks is still
    // skipped past.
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
  // English prose becomes a token only where no token lies inside it. The scan moves past the
  // sentence either way.
  ScanGaps([&](int p, int gapLast) {
    int start = 0, end = 0;
    if (!FindEnglishSentence(WorkText, start, end, p, gapLast) || end <= start) return 0;
    if (!Tokens.HasTokenIn(start, end)) AddToken("", ctkEnglish, start, end);
    return end;
  });
}

// Counts the label (from the start of its line up to its colon) that begins each line. A label
// that begins seven or more lines marks each of those lines as noise, from the label to the line's
// end.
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
      // The hash table owns the node. The hits only keep raw pointers to it.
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
  // Second pass, once every label's total is known.
  for (const TLabelHit& hit : hits) {
    if (hit.Counter->Count < 7) continue;
    // A noise line right after another joins its token.
    if (hit.LabelStart >= 3 && !Covered(hit.LabelStart - 1) && CharAt(WorkText, hit.LabelStart - 1) == '\r' &&
        Tokens.KindAt(hit.LabelStart - 2) == ctkNoise) {
      Tokens.Extend(Tokens.IndexAt(hit.LabelStart - 2), hit.LineEnd);
      continue;
    }
    AddToken("", ctkNoise, hit.LabelStart, hit.LineEnd);
  }
}

// ---- Walks over tokens and gaps ----

std::vector<TzanFreeTextContactParser::TElement> TzanFreeTextContactParser::Elements() const {
  // Splits positions 1..TextLength into maximal runs with one token index. Index 0 is a gap with
  // kind ctkNone and a null token. The result is a snapshot: tokens added after the call do not
  // show in it.
  std::vector<TElement> out;
  int p = 1;
  while (p <= TextLength) {
    const int32_t n = Tokens.IndexAt(p);
    int q = p;
    while (q + 1 <= TextLength && Tokens.IndexAt(q + 1) == n) ++q;
    TzanContactToken* token = n != 0 ? Tokens.TokenAt(p) : nullptr;
    out.push_back({token ? token->Kind : static_cast<uint8_t>(ctkNone), p, q + 1, token});
    p = q + 1;
  }
  return out;
}

// Returns the token that ends just before Position when at most MaxGap uncovered positions lie
// between them. With MaxGap 6, a seventh uncovered position gives null.
TzanContactToken* TzanFreeTextContactParser::TokenBefore(int Position, int MaxGap) const {
  int p = Position - 1;
  int gap = 0;
  while (p >= 1 && !Covered(p)) {
    if (++gap > MaxGap) return nullptr;
    --p;
  }
  return p >= 1 ? Tokens.TokenAt(p) : nullptr;
}

// ---- Postal addresses ----

namespace {

bool IsDigitAt(std::string_view T, int P) {
  const unsigned char ch = CharAt(T, P);
  return ch >= '0' && ch <= '9';
}

// Back to the first position of the line that holds P, not below Limit.
int LineStartOf(std::string_view T, int P, int Limit) {
  while (P > Limit && !IsBreak(CharAt(T, P - 1))) --P;
  return P;
}

// Forward to the line break after P (or past Limit).
int LineEndOf(std::string_view T, int P, int Limit) {
  while (P <= Limit && !IsBreak(CharAt(T, P))) ++P;
  return P;
}

// Back over blanks, at most one line break, blanks, at most one of ",-.~" and blanks.
bool SkipBackOverSeparators(std::string_view T, int& P, int Limit) {
  auto blanks = [&] {
    while (P >= Limit && IsBlank(CharAt(T, P))) --P;
  };
  blanks();
  if (P >= Limit && CharAt(T, P) == '\n') {
    --P;
    if (P >= Limit && CharAt(T, P) == '\r') --P;
  } else if (P >= Limit && CharAt(T, P) == '\r') {
    --P;
  }
  blanks();
  if (P >= Limit) {
    const unsigned char ch = CharAt(T, P);
    if (ch == ',' || ch == '-' || ch == '.' || ch == '~') --P;
  }
  blanks();
  return P >= Limit;
}

// The forward twin: blanks, one of ",-.~", blanks, at most one line break, blanks.
void SkipForwardOverSeparators(std::string_view T, int& P, int Limit) {
  auto blanks = [&] {
    while (P <= Limit && IsBlank(CharAt(T, P))) ++P;
  };
  blanks();
  if (P <= Limit) {
    const unsigned char ch = CharAt(T, P);
    if (ch == ',' || ch == '-' || ch == '.' || ch == '~') ++P;
  }
  blanks();
  if (P <= Limit && CharAt(T, P) == '\r') {
    ++P;
    if (P <= Limit && CharAt(T, P) == '\n') ++P;
  } else if (P <= Limit && CharAt(T, P) == '\n') {
    ++P;
  }
  blanks();
}

// Back from P over one stretch of an address line; P becomes the stretch's first position.
bool BackwardAddressRun(std::string_view T, int& P, int Limit) {
  int q = P;
  int alnum = 0;
  unsigned char nearest = 0;  // the letter or digit nearest to the right of q
  while (q >= Limit && q >= 1) {
    const unsigned char ch = CharAt(T, q);
    if (IsBreak(ch) || ch == '|' || ch == '~') break;
    if ((ch == ',' || ch == '.') && alnum > 6 && (IsUpperLetter(nearest) || (nearest >= '0' && nearest <= '9')))
      break;
    if (ch == '-' && (q == Limit || q == P || (CharAt(T, q - 1) == ' ' && CharAt(T, q + 1) == ' '))) break;
    if (IsLetterOrDigit(ch)) {
      ++alnum;
      nearest = ch;
    }
    --q;
  }
  // A run shorter than two positions is no address text, and P is left unchanged.
  if (P - q < 2) return false;
  P = q + 1;
  return true;
}

// No digits and more than two letters: "Rye" passes, while "Apt 4" and "" fail.
bool IsCityText(std::string_view Text) {
  int letters = 0;
  for (unsigned char ch : Text) {
    if (ch >= '0' && ch <= '9') return false;
    if (IsLetter(ch)) ++letters;
  }
  return letters > 2;
}

bool ParseStreetLine(std::string& Text) { return ParseStreetAddressLine(Text, 0); }

bool StartsOrdinal(std::string_view T, int S) {
  const std::string two = Copy(T, S, 2);
  // Checks two lower-case letters at S, so "1ST" does not count.
  return two == "st" || two == "nd" || two == "rd" || two == "th";
}

}  // namespace

void TzanFreeTextContactParser::AddCityCluster(const TCityCluster& Cluster, int Start, int End) {
  CityClusters.push_back(Cluster);
  // The cluster Link is the 0-based index into CityClusters.
  AddToken("", ctkCityCluster, Start, End, static_cast<int>(CityClusters.size()) - 1);
}

void TzanFreeTextContactParser::AddStreetToken(uint8_t Kind, const std::string& Text, int Start, int End) {
  while (Start < End && (IsBlank(CharAt(WorkText, Start)) || IsBreak(CharAt(WorkText, Start)))) ++Start;
  while (End > Start && (IsBlank(CharAt(WorkText, End - 1)) || IsBreak(CharAt(WorkText, End - 1)))) --End;
  if (End <= Start) return;
  AddToken(Text, Kind, Start, End);
}

void TzanFreeTextContactParser::ScanPostalCodes() {
  // First pass: codes with a state. from is the gap start for backward searches, moved past each
  // address found, so a second address in the same gap never reaches back into the first.
  ForEachGap([&](int a, int b) {
    int p = a;
    int from = a;  // the gap's start for the next address: after the one found last
    while (p < b) {
      int resume = p, streetLast = 0;
      const bool found = FindZipWithState(p, from, b, resume, streetLast);
      if (found && streetLast >= from) StreetLinesBeforeCity(from, streetLast, streetLast);
      if (found) from = std::max(from, resume);
      if (resume <= p) break;
      p = resume;
    }
    // Both passes return b + 1, so each gap is searched once per pass.
    return b + 1;
  });
  // Second pass: the gaps that are left are searched for international postcode formats.
  ForEachGap([&](int a, int b) {
    int p = a;
    while (p < b) {
      const int next = FindInternationalPostcode(p, b);
      if (next <= p) break;
      p = next;
    }
    return b + 1;
  });
}

bool TzanFreeTextContactParser::FindZipWithState(int& P, int A, int B, int& Resume, int& StreetLast) {
  const std::string_view T = WorkText;
  for (;;) {
    int zs = 0, ze = 0;
    // A miss sets Resume to the gap end, so the caller's loop stops.
    if (P >= B || !FindStateAndZip(T, zs, ze, P, B) || ze <= zs) {
      Resume = B;
      return false;
    }
    const std::string zip = FormatCanadianPostalCode(Source(zs, ze));
    Resume = ze;
    int q = zs - 1;
    while (q >= A && IsBlank(CharAt(T, q))) --q;
    int after = ze;
    while (after <= B && IsBlank(CharAt(T, after))) ++after;
    // A code counts when it ends its line or has text before it on its line. One at a line start
    // followed by more text, like "90210 visitors", is skipped, and the search goes on after it.
    const bool endsLine = after > B || IsBreak(CharAt(T, after));
    const bool textBefore = q > A && !IsBreak(CharAt(T, q));
    if (!endsLine && !textBefore) {
      P = ze;
      continue;
    }
    // Nothing before the code inside the gap. Resume is already after the code.
    if (q < A) return false;

    // Back from the code over the state (if any) to the last character of the city.
    enum { wsFirst, wsAfterBreak, wsAfterSeparator, wsAfterState } situation = wsFirst;
    bool dash = false, stateFound = false, stopped = false, commaPassed = false;
    std::string state, country;
    int stateStart = 0, stateEnd = 0;
    while (q > A) {
      const unsigned char ch = CharAt(T, q);
      if (situation == wsAfterState) {
        if ((IsBlank(ch) || IsBreak(ch)) && !commaPassed) {
          --q;
        } else if (ch == ',' && !commaPassed) {
          commaPassed = true;
          --q;
        } else if (IsBlank(ch) && commaPassed) {
          --q;
        } else {
          stopped = true;
          break;
        }
        continue;
      }
      if (situation == wsFirst) {
        if (ch == ',') {
          situation = wsAfterSeparator;
          --q;
          continue;
        }
        if (ch == '-' || ch == ')') {
          situation = wsAfterSeparator;
          dash = true;
          --q;
          continue;
        }
        if (IsBreak(ch)) {
          situation = wsAfterBreak;
          --q;
          continue;
        }
      } else if (situation == wsAfterBreak) {
        if (IsBreak(ch)) {
          --q;
          continue;
        }
        if (ch == ',') {
          situation = wsAfterSeparator;
          --q;
          continue;
        }
      }
      int m = q;
      std::string code, word;
      // The state span is trimmed of blanks and a trailing comma. q continues from before the
      // state.
      if (ScanStateAndCountryBackward(T, m, A - 1, code, word)) {
        int e = q;
        while (e > m && IsBlank(CharAt(T, e))) --e;
        if (e > m && CharAt(T, e) == ',') --e;
        while (e > m && IsBlank(CharAt(T, e))) --e;
        stateFound = true;
        state = code;
        country = word;
        stateStart = m + 1;
        stateEnd = e + 1;
        q = m - 1;
        situation = wsAfterState;
        continue;
      }
      if (IsBlank(ch)) {
        --q;
        continue;
      }
      stopped = true;
      break;
    }
    if (!stopped) return false;
    // A code after '-' or ')' counts only with a state next to it.
    if (dash && !stateFound) return false;

    if (!stateFound) {
      int m = ze;
      std::string code, word;
      // No state before the code: a state after it ("Boston 02134 MA") is tried, and Resume moves
      // past it.
      if (ScanStateAndCountry(T, m, B, code, word)) {
        int s = ze;
        while (s < m && (IsBlank(CharAt(T, s)) || CharAt(T, s) == ',')) ++s;
        stateFound = true;
        state = code;
        country = word;
        stateStart = s;
        stateEnd = m;
        Resume = m;
      }
    }
    // A country after the code and state ("..., 02134, USA"), whichever side the state stood.
    int countryStart = 0, countryEnd = 0;
    std::string countryText;
    {
      int m = Resume;
      if (ScanCountryNameAfterComma(T, m, B, countryText)) {
        int s = Resume;
        while (s < m && (IsBlank(CharAt(T, s)) || CharAt(T, s) == ',')) ++s;
        countryStart = s;
        countryEnd = m;
      }
    }

    // The walk can stop on a comma between the city and what follows it. The city ends before that
    // comma.
    if (CharAt(T, q) == ',') --q;
    while (q > A && IsBlank(CharAt(T, q))) --q;
    if (q <= A) return false;

    int s = 0, e = 0;
    bool sameLine = false;
    FindCityBefore(q, A, s, e, sameLine);
    while (s < e && IsBlank(CharAt(T, s))) ++s;
    std::string city = Trim(Source(s, e));
    // Without a state, the city must start with a capital; otherwise this code is skipped.
    if (!stateFound && !IsUpperLetter(CharAt(city, 1))) city.clear();
    if (!IsCityText(city)) {
      P = std::max(Resume, P + 1);
      continue;
    }

    AddToken(city, ctkCity, s, e);
    if (stateFound) {
      if (countryEnd > 0) country = countryText;
      Countries.push_back(country);
      // The country found after the code overrides the one from the state lookup. The state's Link
      // is the new 1-based size of Countries.
      AddToken(state, ctkState, stateStart, stateEnd, static_cast<int>(Countries.size()));
    }
    AddToken(zip, ctkZip, zs, ze);
    if (countryEnd > 0) {
      AddToken(countryText, ctkCountry, countryStart, countryEnd);
      Resume = countryEnd;
    }

    // The street text ends before the city.
    int c = s - 1;
    if (sameLine) {
      while (c >= A) {
        const unsigned char ch = CharAt(T, c);
        if (ch != ' ' && ch != '*' && ch != ',' && ch != '-' && ch != '~') break;
        --c;
      }
    } else {
      while (c >= A && (IsBreak(CharAt(T, c)) || CharAt(T, c) == ' ')) --c;
    }
    StreetLast = c;
    P = Resume;
    return true;
  }
}

void TzanFreeTextContactParser::FindCityBefore(int Q, int A, int& S, int& E, bool& SameLine) const {
  const std::string_view T = WorkText;
  // E is exclusive. A known prefixed place name is taken whole. Otherwise the city runs back over
  // letters, spaces, apostrophes and hyphens as far as A.
  E = Q + 1;
  int m = Q;
  if (MatchPrefixedPlaceNameBackward(LowerText, m) > 0 && m + 1 >= A) {
    S = m + 1;
  } else {
    S = Q;
    while (S > A) {
      const unsigned char ch = CharAt(T, S - 1);
      if (!IsLetter(ch) && ch != ' ' && ch != '\'' && ch != '-') break;
      --S;
    }
  }
  SameLine = S > A && !IsBreak(CharAt(T, S - 1));
  bool narrowed = false;
  // For "3rd floor Boston", the walk stops after '3' with S on 'r'. Skipping 8 characters leaves S
  // on the blank before "Boston", which the caller trims.
  if (SameLine && S + 8 < E && IsDigitAt(T, S - 1) && StartsOrdinal(T, S) && Copy(T, S + 2, 6) == " floor") {
    S += 8;
    narrowed = true;
  }
  if (!narrowed && SameLine) {
    // Another ordinal after a digit ("5th Avenue Boston") is skipped, and the rest is narrowed to
    // its city words.
    if (IsDigitAt(T, S - 1) && S + 2 < E && StartsOrdinal(T, S) && CharAt(T, S + 2) == ' ') {
      S += 2;
      NarrowCity(S, E);
    } else {
      // Only digits back to the line start, as in "12 Main Street Springfield", mean the span also
      // holds a street. NarrowCity then keeps "Springfield" when "Street" matches as a street
      // type.
      int p = S - 1;
      while (p >= A && IsDigitAt(T, p)) --p;
      if (p < A || IsBreak(CharAt(T, p))) NarrowCity(S, E);
    }
  }
  // "New", "San" or "Ft." before the last word belongs to the city; a number ends it.
  int v = E - 1;
  while (v >= S && IsBlank(CharAt(T, v))) --v;
  while (v >= S && IsLetter(CharAt(T, v))) --v;
  // Needs a blank before the last word and room for a three-letter word before it. A digit right
  // before that blank instead makes the last word alone the city.
  if (S + 3 >= v || !IsBlank(CharAt(T, v))) return;
  const std::string before = Copy(T, v - 3, 3);
  if (IsBlank(CharAt(T, v - 4)) && (before == "New" || before == "San" || before == "Ft.")) {
    S = v - 4;
    SameLine = true;
  } else if (IsDigitAt(T, v - 1)) {
    S = v;
    SameLine = true;
  }
}

void TzanFreeTextContactParser::NarrowCity(int& S, int E) const {
  const std::string_view T = WorkText;
  // Spans under 3 characters, or with fewer than two words of 2 or more letters or digits, stay
  // whole.
  if (E - S < 3) return;
  int words = 0;
  for (int p = S; p < E;) {
    int q = p;
    while (q < E && IsLetterOrDigit(CharAt(T, q))) ++q;
    if (q - p >= 2) ++words;
    p = std::max(q, p + 1);
  }
  if (words < 2) return;
  int v = E - 1;
  while (v >= S && IsBlank(CharAt(T, v))) --v;
  int m = v;
  // A prefixed place name at the end keeps its prefix, together with a known city name just before
  // it when one matches there.
  if (MatchPrefixedPlaceNameBackward(LowerText, m) > 0 && m + 1 >= S) {
    int n = m;
    while (n >= S && IsBlank(CharAt(T, n))) --n;
    int k = n;
    if (n >= S && MatchCityNameBackward(T, k) == 1 && k + 1 >= S) S = k + 1;
    else S = m + 1;
    return;
  }
  int w = CharAt(T, v) == ',' ? v - 1 : v;
  int k = w;
  // A multi-word city name that matches as such (code 2) is kept whole.
  if (MatchCityNameBackward(T, k) == 2 && k + 1 >= S) {
    S = k + 1;
    return;
  }
  // The last word, or the last two unless the word before them is a street type.
  auto wordStart = [&](int last) {
    while (last >= S && IsLetterOrDigit(CharAt(T, last - 1)) && last - 1 >= S) --last;
    return last;
  };
  const int lastStart = wordStart(w);
  int p = lastStart - 1;
  while (p >= S && !IsLetterOrDigit(CharAt(T, p))) --p;
  if (p < S) {
    S = lastStart;
    return;
  }
  const int secondStart = wordStart(p);
  int r = secondStart - 1;
  while (r >= S && !IsLetterOrDigit(CharAt(T, r))) --r;
  const bool threeWords = r >= S;
  // With exactly two words, both stay and S does not move.
  if (!threeWords) return;  // two words: both are the city
  int st = p;
  // When the second-to-last word is itself wholly a street type, only the last word is the city;
  // otherwise the last two words are.
  S = MatchStreetTypeBackward(LowerText, st) == 1 && st + 1 == secondStart ? lastStart : secondStart;
}

// Finds where a street's text begins when other text stands before it on the line. From the end it
// skips a compass word and a street type, then counts words backwards. The first all-digit word
// must be the 2nd or 3rd word, and at least 3 words must exist; then that number starts the
// street. For "Acme Ltd 12 High St", the result is the start of "12".
int TzanFreeTextContactParser::SplitStreetStart(int S, int E) const {
  const std::string_view T = WorkText;
  int v = E - 1;
  while (v >= S && IsBlank(CharAt(T, v))) --v;
  int m = v;
  if (MatchCompassWordBackward(LowerText, m) > 0 && m + 1 > S) {
    v = m;
    while (v >= S && IsBlank(CharAt(T, v))) --v;
  }
  m = v;
  MatchStreetTypeBackward(LowerText, m);
  v = m;
  auto inWord = [&](int q) {
    const unsigned char ch = CharAt(T, q);
    return IsLetterOrDigit(ch) || (ch == '\'' && IsLetter(CharAt(T, q + 1)));
  };
  int count = 0;
  int numberStart = 0;
  bool decided = false;
  int q = v;
  while (q >= S) {
    while (q >= S && !inWord(q)) --q;
    if (q < S) break;
    bool digits = true;
    while (q >= S && inWord(q)) {
      if (!IsDigitAt(T, q)) digits = false;
      --q;
    }
    ++count;
    if (digits && !decided) {
      decided = true;
      if (count == 2 || count == 3) numberStart = q + 1;
      else return S;
    }
  }
  return numberStart > 0 && count >= 3 ? numberStart : S;
}

void TzanFreeTextContactParser::StreetLinesBeforeCity(int A, int L, int C) {
  const std::string_view T = WorkText;
  // e is the start of the line holding L, and C is the street's last character. From C backwards,
  // after the first non-blank, h becomes the last comma and h2 the comma before it.
  const int e = LineStartOf(T, L, A);
  int h = 0, h2 = 0;
  bool seen = false;
  for (int q = C; q >= e; --q) {
    const unsigned char ch = CharAt(T, q);
    if (!seen) {
      if (!IsBlank(ch)) seen = true;
      continue;
    }
    if (ch == ',') {
      if (h == 0) {
        h = q;
      } else {
        h2 = q;
        break;
      }
    }
  }
  if (h > 0) {
    int p1s = h2 > 0 ? h2 + 1 : e;
    p1s = SplitStreetStart(p1s, h);
    std::string part1 = Trim(Source(p1s, h));
    std::string part2 = Trim(Source(h + 1, C + 1));
    // "Suite 4, 12 Main St": when the text after the comma is a street line, it becomes Address2
    // with the part before as Address1, or it becomes Address1 alone when the part before does not
    // parse.
    if (ParseStreetLine(part2)) {
      if (ParseStreetLine(part1)) {
        AddStreetToken(ctkAddress1, part1, p1s, h);
        AddStreetToken(ctkAddress2, part2, h + 1, C + 1);
      } else {
        AddStreetToken(ctkAddress1, part2, h + 1, C + 1);
      }
      return;
    }
  }
  const int cs = h > 0 ? h + 1 : e;
  std::string candidate = Trim(Source(cs, C + 1));
  int prevEnd = e - 1;
  while (prevEnd >= A && IsBreak(CharAt(T, prevEnd))) --prevEnd;
  // Otherwise, a street line on the line before makes the two lines Address1 and Address2. prevEnd
  // < e - 1 requires a break between them.
  if (e > A && prevEnd >= A && prevEnd < e - 1) {
    const int prevStart = LineStartOf(T, prevEnd, A);
    std::string previous = Trim(Source(prevStart, prevEnd + 1));
    if (ParseStreetLine(previous)) {
      ParseStreetLine(candidate);
      AddStreetToken(ctkAddress1, previous, prevStart, prevEnd + 1);
      AddStreetToken(ctkAddress2, candidate, cs, C + 1);
      return;
    }
  }
  if (ParseStreetLine(candidate)) AddStreetToken(ctkAddress1, candidate, cs, C + 1);
}

int TzanFreeTextContactParser::FindInternationalPostcode(int A, int B) {
  const std::string_view T = WorkText;
  int ps = 0, pe = 0, format = 0;
  // No postcode leaves the gap: returning B + 1 ends the caller's loop.
  if (!FindPostalCode(T, ps, pe, format, A, B) || pe <= ps) return B + 1;
  auto streetBefore = [&](int from) {
    int q = from;
    while (q >= A) {
      const unsigned char ch = CharAt(T, q);
      if (ch != '\t' && ch != '\n' && ch != '\r' && ch != ' ' && ch != ',') break;
      --q;
    }
    if (q >= A) StreetLinesBeforeCity(A, q, q);
  };
  switch (format) {
    // The code's last five characters are its digits, and the part before them becomes the state
    // "FIN". A capitalised word after the code (or two words, joined by a single space) is the
    // city. The cluster spans from the code to the city's end.
    case pcfFinnish: {
      Countries.push_back("Finland");
      const int link = static_cast<int>(Countries.size());
      const std::string digits = Source(pe - 5, pe);
      AddToken("FIN", ctkState, ps, pe - 5, link);
      AddToken("FIN-" + digits, ctkZip, pe - 5, pe);
      int q = pe;
      while (q <= B && IsBlank(CharAt(T, q))) ++q;
      if (q <= B && IsUpperLetter(CharAt(T, q))) {
        int r = q;
        while (r <= B && IsLetter(CharAt(T, r))) ++r;
        if (CharAt(T, r) == ' ' && r + 2 <= B && IsUpperLetter(CharAt(T, r + 1)) && IsLetter(CharAt(T, r + 2))) {
          r += 1;
          while (r <= B && IsLetter(CharAt(T, r))) ++r;
        }
        AddCityCluster({Source(q, r), "FIN", "FIN-" + digits, "Finland"}, ps, r);
        streetBefore(ps - 1);
        return r;
      }
      streetBefore(ps - 1);
      return pe;
    }
    case pcfBritish: {
      int streetLast = 0;
      // The city and county before the postcode come from UKCityBeforePostcode. The street run
      // before them is split into one or two lines.
      const int z = UKCityBeforePostcode(A, B, ps, pe, streetLast);
      if (streetLast >= A) {
        int r = streetLast;
        if (!BackwardAddressRun(T, r, A)) r = streetLast;
        UKStreetLines(A, r, streetLast);
      }
      return std::max(z, pe);
    }
    case pcfGerman:
    case pcfSwiss: {
      int cs = 0, ce = 0, rs = 0, re = 0;
      // The city and region found before the code become separate city, state and zip tokens, and
      // the text before the city is tried as street lines.
      if (FindCityBeforePostalCode(T, ps - 1, A, cs, ce, rs, re) && cs >= A && cs < ce && rs < re) {
        AddToken(Trim(Source(ps, pe)), ctkZip, ps, pe);
        AddToken(Trim(Source(rs, re)), ctkState, rs, re);
        AddToken(Trim(Source(cs, ce)), ctkCity, cs, ce);
        streetBefore(cs - 1);
      }
      return pe;
    }
    default:
      // A bare number from the postcode list: no token, the scan goes on after it.
      return pe;
  }
}

// Returns the end of the UK cluster: the postcode's end, or the end of a country name after it.
// The county and country before the code narrow where the city can be.
int TzanFreeTextContactParser::UKCityBeforePostcode(int A, int B, int CodeStart, int CodeEnd, int& StreetLast) {
  const std::string_view T = WorkText;
  StreetLast = 0;
  const std::string postcode = Source(CodeStart, CodeEnd);
  int k = CodeStart;
  int z = CodeEnd;
  int q = CodeStart - 1;
  // Nothing but separators before the code within the gap: no cluster.
  if (!SkipBackOverSeparators(T, q, A)) return z;
  bool found = false;
  {
    int p = CodeEnd;
    SkipForwardOverSeparators(T, p, B);
    int m = p;
    // A country name after the code extends the cluster to cover it.
    if (p <= B && MatchUKRegionName(T, m) == ukrCountry && m - 1 <= B) {
      z = m;
      found = true;
    }
  }
  std::string county;
  int countyStart = 0;
  if (!found) {
    int m = q;
    const int code = MatchUKRegionNameBackward(T, m);
    // A country just before the code moves the cluster's start to it. A county there is kept as
    // the county. Either way the city search goes on before it.
    if (code == ukrCountry || code == ukrCounty) {
      if (m + 1 < A) return z;
      if (code == ukrCountry) {
        k = m + 1;
      } else {
        county = Source(m + 1, q + 1);
        countyStart = m + 1;
      }
      q = m;
      if (!SkipBackOverSeparators(T, q, A)) return z;
    }
  }
  // A county may also stand before a country, or before the code when no country was found.
  if (county.empty()) {
    int m = q;
    if (MatchUKRegionNameBackward(T, m) == ukrCounty && m + 1 >= A) {
      county = Source(m + 1, q + 1);
      countyStart = m + 1;
      k = m + 1;
      q = m;
      if (!SkipBackOverSeparators(T, q, A)) return z;
    }
  }
  int s = 0, e = 0;
  bool sameLine = false;
  if (q >= A) FindCityBefore(q, A, s, e, sameLine);
  while (s < e && IsBlank(CharAt(T, s))) ++s;
  const std::string city = q >= A ? Trim(Source(s, e)) : std::string();
  // A city makes the cluster from the city to z. With no city, the county takes the city field,
  // starting at the county or the country, whichever starts earlier.
  if (IsCityText(city)) {
    AddCityCluster({city, county, postcode, "United Kingdom"}, s, z);
    int c = s - 1;
    if (SkipBackOverSeparators(T, c, A)) StreetLast = c;
  } else if (!county.empty()) {
    if (countyStart > 0 && k > countyStart) k = countyStart;
    AddCityCluster({county, "", postcode, "United Kingdom"}, k, z);
    int c = k - 1;
    if (SkipBackOverSeparators(T, c, A)) StreetLast = c;
  }
  return z;
}

void TzanFreeTextContactParser::UKStreetLines(int A, int RunStart, int RunLast) {
  // candidate is the street run itself. The segment before it, past separators, is tried first as
  // an Address1 line.
  std::string candidate = Trim(Source(RunStart, RunLast + 1));
  int q = RunStart - 1;
  if (q >= A && SkipBackOverSeparators(WorkText, q, A)) {
    const int segmentLast = q;
    int r = q;
    if (BackwardAddressRun(WorkText, r, A)) {
      std::string segment = Trim(Source(r, segmentLast + 1));
      if (IsStreetAddressLine(segment)) {
        IsStreetAddressLine(candidate);
        AddStreetToken(ctkAddress1, segment, r, segmentLast + 1);
        AddStreetToken(ctkAddress2, candidate, RunStart, RunLast + 1);
        return;
      }
    }
  }
  if (IsStreetAddressLine(candidate)) AddStreetToken(ctkAddress1, candidate, RunStart, RunLast + 1);
}

// State machine over a snapshot of the elements. After a name or major company, the first gap is
// remembered and tried by AddressBlockInGap when the next element arrives. An address or phone
// token there first means that contact already has its address. A gap that is the last element is
// never tried.
void TzanFreeTextContactParser::ScanAddressBlocks() {
  enum { bsSearching, bsAfterName, bsAfterCompany, bsNameGap, bsCompanyGap } state = bsSearching;
  const std::vector<TElement> elements = Elements();
  int gapFirst = 0, gapLast = 0;
  // Relies on the kinds from ctkAddress1 to ctkZip being numbered together.
  auto isAddressOrPhone = [](uint8_t k) { return (k >= ctkAddress1 && k <= ctkZip) || k == ctkPhone; };
  for (const TElement& el : elements) {
    switch (state) {
      case bsSearching:
        if (el.Kind == ctkName) state = bsAfterName;
        else if (el.Kind == ctkCompanyMajor) state = bsAfterCompany;
        break;
      case bsAfterName:
        if (el.Kind == ctkNone) {
          gapFirst = el.Start;
          gapLast = el.End - 1;
          state = bsNameGap;
        } else if (el.Kind == ctkCompanyMajor) {
          state = bsAfterCompany;
        } else if (isAddressOrPhone(el.Kind)) {
          state = bsSearching;
        }
        break;
      case bsAfterCompany:
        if (el.Kind == ctkNone) {
          gapFirst = el.Start;
          gapLast = el.End - 1;
          state = bsCompanyGap;
        } else if (el.Kind == ctkName) {
          state = bsAfterName;
        } else if (isAddressOrPhone(el.Kind) || el.Kind == ctkCompanyMinor) {
          state = bsSearching;
        }
        break;
      case bsNameGap:
        if (AddressBlockInGap(gapFirst, gapLast)) state = bsSearching;
        else state = el.Kind == ctkCompanyMajor ? bsAfterCompany : bsAfterName;
        break;
      case bsCompanyGap:
        if (AddressBlockInGap(gapFirst, gapLast)) state = bsSearching;
        else state = el.Kind == ctkName ? bsAfterName : bsAfterCompany;
        break;
    }
  }
}

bool TzanFreeTextContactParser::AddressBlockInGap(int GapFirst, int GapLast) {
  const std::string_view T = WorkText;
  // Segments end at ',', ';' or a line break.
  auto isSegmentEnd = [&](int q) {
    const unsigned char ch = CharAt(T, q);
    return ch == ',' || ch == ';' || IsBreak(ch);
  };
  auto segmentEnd = [&](int from) {
    int q = from;
    while (q <= GapLast && !isSegmentEnd(q)) ++q;
    return q;
  };
  int p = GapFirst;
  while (p <= GapLast && (IsBlank(CharAt(T, p)) || IsBreak(CharAt(T, p)))) ++p;
  if (p > GapLast) return false;
  int a1s = p;
  int a1e = segmentEnd(p);
  std::string address1 = Trim(Source(a1s, a1e));
  // The first segment must parse as a street line. Failing that, the whole first line is tried,
  // and without a street line there is no block.
  if (!ParseStreetLine(address1)) {
    a1e = LineEndOf(T, p, GapLast);
    address1 = Trim(Source(a1s, a1e));
    if (!ParseStreetLine(address1)) return false;
  }
  std::string address2, city;
  int a2s = 0, a2e = 0, cs = 0, ce = 0;
  int q = a1e;
  for (;;) {
    while (q <= GapLast && (IsBlank(CharAt(T, q)) || IsBreak(CharAt(T, q)) || CharAt(T, q) == ',' ||
                            CharAt(T, q) == ';'))
      ++q;
    if (q > GapLast) break;
    const int se = segmentEnd(q);
    std::string segment = Trim(Source(q, se));
    // After the street, one more street segment may come as Address2. Then a segment of 4 or more
    // characters starting with a capital is the city, and the search ends.
    if (address2.empty() && ParseStreetLine(segment)) {
      address2 = segment;
      a2s = q;
      a2e = se;
      q = se;
      continue;
    }
    if (segment.size() >= 4 && IsUpperLetter(CharAt(segment, 1))) {
      city = segment;
      cs = q;
      ce = se;
    }
    break;
  }
  if (address2.empty() && city.empty()) {
    // "100 Main Street, Springfield": the city after the street line's last comma.
    const std::string raw = Source(a1s, a1e);
    const size_t comma = raw.rfind(',');
    // The comma must come after at least 8 characters, and at least 5 characters must follow it.
    // "100 Main Street, Springfield" becomes Address1 "100 Main Street" and city "Springfield".
    if (comma != std::string::npos && comma + 1 > 8) {
      size_t c = comma + 1;
      while (c < raw.size() && IsBlank(static_cast<unsigned char>(raw[c]))) ++c;
      if (c < raw.size() && IsUpperLetter(static_cast<unsigned char>(raw[c])) && c + 4 < raw.size()) {
        cs = a1s + static_cast<int>(c);
        ce = a1e;
        city = Trim(Source(cs, ce));
        a1e = a1s + static_cast<int>(comma);
        address1 = Trim(Source(a1s, a1e));
        ParseStreetLine(address1);
      }
    }
  }
  AddStreetToken(ctkAddress1, address1, a1s, a1e);
  if (!address2.empty()) AddStreetToken(ctkAddress2, address2, a2s, a2e);
  if (!city.empty()) {
    int last = ce;
    while (last > cs && IsBlank(CharAt(T, last - 1))) --last;
    const int length = last - cs;
    // A city segment longer than 7 characters ending in a blank and two capitals splits off the
    // state: "Portland OR" gives city "Portland" and state "OR".
    if (length > 7 && IsUpperLetter(CharAt(T, last - 1)) && IsUpperLetter(CharAt(T, last - 2)) &&
        IsBlank(CharAt(T, last - 3))) {
      int cityEnd = last - 3;
      while (cityEnd > cs && IsBlank(CharAt(T, cityEnd - 1))) --cityEnd;
      AddToken(Trim(Source(cs, cityEnd)), ctkCity, cs, cityEnd);
      AddToken(Source(last - 2, last), ctkState, last - 2, last);
    } else {
      AddToken(Trim(Source(cs, ce)), ctkCity, cs, ce);
      int m = ce;
      std::string code, country;
      // Otherwise a state may follow the city inside the gap. Its Link is the new 1-based size of
      // Countries.
      if (ScanStateAndCountry(T, m, GapLast, code, country)) {
        int s = ce;
        while (s < m && (IsBlank(CharAt(T, s)) || CharAt(T, s) == ',')) ++s;
        Countries.push_back(country);
        AddToken(code, ctkState, s, m, static_cast<int>(Countries.size()));
      }
    }
  }
  // True whenever a street line was found, which ends the caller's search for this contact.
  return true;
}

void TzanFreeTextContactParser::ScanZipAfterCity() {
  const std::vector<TElement> elements = Elements();
  for (size_t i = 1; i < elements.size(); ++i) {
    const TElement& gap = elements[i];
    if (gap.Kind != ctkNone || elements[i - 1].Kind != ctkCity) continue;
    // Only the first 25 positions of the gap after a city are searched. Only the code becomes a
    // token, formatted as a Canadian code where that applies.
    const int limit = std::min(gap.End - 1, gap.Start + 24);
    int zs = 0, ze = 0;
    if (FindStateAndZip(WorkText, zs, ze, gap.Start, limit) && zs >= gap.Start && ze - 1 <= limit && ze > zs)
      AddToken(FormatCanadianPostalCode(Source(zs, ze)), ctkZip, zs, ze);
  }
}

void TzanFreeTextContactParser::ScanCityStateLines() {
  ScanGaps([&](int p, int gapLast) {
    int cityStart = 0, stateEnd = 0;
    TCityCluster cluster;
    if (!ParseCityStateZipLine(WorkText, cityStart, stateEnd, cluster, p, gapLast) || stateEnd <= cityStart ||
        cityStart < p)
      return 0;
    // When the city appears as written in WorkText, the unfolded spelling is taken from
    // SourceText. The postal code is cleared, so the cluster gives the city, state and country it
    // found.
    if (Copy(WorkText, cityStart, static_cast<int>(cluster.City.size())) == cluster.City)
      cluster.City = Copy(SourceText, cityStart, static_cast<int>(cluster.City.size()));
    cluster.PostalCode.clear();
    AddCityCluster(cluster, cityStart, stateEnd);
    return stateEnd;
  });
}

// ---- Titles, companies and departments ----

void TzanFreeTextContactParser::ScanTitlesAfterNames() {
  const std::vector<TElement> elements = Elements();
  // A title is searched in the gap after a name, after a phone or email within 6 positions of a
  // name, or after a second such channel behind the first.
  auto isChannel = [](const TzanContactToken* t) { return t && (t->Kind == ctkPhone || t->Kind == ctkEmail); };
  for (size_t i = 0; i + 1 < elements.size(); ++i) {
    const TElement& el = elements[i];
    if (!el.Token) continue;
    bool wanted = el.Kind == ctkName;
    if (!wanted && isChannel(el.Token)) {
      const TzanContactToken* before = TokenBefore(el.Start, 6);
      if (before && before->Kind == ctkName) {
        wanted = true;
      } else if (isChannel(before)) {
        const TzanContactToken* first = TokenBefore(before->Start, 6);
        wanted = first && first->Kind == ctkName;
      }
    }
    const TElement& gap = elements[i + 1];
    if (!wanted || gap.Kind != ctkNone) continue;
    // The gap's own copy, so that no title phrase reaches into the next token.
    const std::string text = Source(gap.Start, gap.End);
    // The lower case copy is padded with 100 blanks beyond the gap's own text.
    const std::string lower = LowerCase(text) + std::string(100, ' ');
    int pos = 0, end = 0;
    if (!MatchJobTitleInRange(text, lower, 1, static_cast<int>(text.size()), pos, end) || end <= pos) continue;
    // "100 Executive Drive": a house number and a street, no title.
    if (pos > 2 && IsBlank(CharAt(text, pos - 1)) && CharAt(text, pos - 2) >= '0' && CharAt(text, pos - 2) <= '9') {
      int q = end;
      while (q <= static_cast<int>(text.size()) && IsBlank(CharAt(text, q))) ++q;
      const std::string next = LowerCase(Copy(text, q, 16));
      int m = 1;
      if (!next.empty() && MatchStreetType(next, m) == 1) continue;
    }
    // "The Director General Building".
    if (pos > 4 && IsBlank(CharAt(text, pos - 1)) && Copy(text, pos - 4, 3) == "The") {
      int q = end;
      while (q <= static_cast<int>(text.size()) && IsBlank(CharAt(text, q))) ++q;
      if (IsUpperLetter(CharAt(text, q))) continue;
    }
    // Title positions are 1-based within the gap's copy. With the gap at 40 and the title at 3 to
    // 12, the token covers [42, 51).
    const int start = gap.Start + pos - 1;
    const int stop = gap.Start + end - 1;
    AddToken(Source(start, stop), ctkTitle, start, stop);
  }
}

void TzanFreeTextContactParser::ScanTitlesAnywhere() {
  ScanGaps([&](int p, int gapLast) {
    // Searches from p to the gap end. The title's positions are turned back into text positions as
    // in ScanTitlesAfterNames.
    const std::string text = Source(p, gapLast + 1);
    int pos = 0, end = 0;
    if (!MatchJobTitleAt(text, pos, end) || end <= pos) return 0;
    const int start = p + pos - 1;
    const int stop = p + end - 1;
    AddToken(Source(start, stop), ctkTitle, start, stop);
    return stop;
  });
}

// Looks for company lines between a name and the address after it. The forms are: name, gap, end;
// name, gap, title; name, title, gap, end; and name, gap, title, gap, end. In the last form the
// gap after the title is tried first. Pass 2 also ends at a city or phone.
void TzanFreeTextContactParser::ScanCompaniesAfterNames(int Pass) {
  enum { csSearching, csAfterName, csNameGap, csNameTitle, csNameGapTitle, csNameTitleGap, csNameGapTitleGap };
  int state = csSearching;
  int g1 = 0, e1 = 0, g2 = 0;
  auto terminator = [&](uint8_t k) {
    return k == ctkAddress1 || (Pass == 2 && (k == ctkCity || k == ctkPhone));
  };
  auto afterOther = [&](uint8_t k) { return k == ctkName ? csAfterName : csSearching; };
  for (const TElement& el : Elements()) {
    const uint8_t k = el.Kind;
    switch (state) {
      case csSearching:
        if (k == ctkName) state = csAfterName;
        break;
      case csAfterName:
        if (k == ctkNone) {
          g1 = el.Start;
          state = csNameGap;
        } else if (k == ctkTitle) {
          state = csNameTitle;
        } else if (k != ctkName) {
          state = csSearching;
        }
        break;
      case csNameGap:
        if (k == ctkTitle) {
          // e1 is the last position before the title, inclusive.
          e1 = el.Start - 1;
          state = csNameGapTitle;
        } else if (terminator(k)) {
          CompanyInLines(g1, el.Start - 1);
          state = csSearching;
        } else {
          state = afterOther(k);
        }
        break;
      case csNameTitle:
        if (k == ctkNone) {
          g1 = el.Start;
          state = csNameTitleGap;
        } else {
          state = afterOther(k);
        }
        break;
      case csNameGapTitle:
        if (k == ctkNone) {
          g2 = el.Start;
          state = csNameGapTitleGap;
        } else {
          CompanyInLines(g1, e1);
          state = afterOther(k);
        }
        break;
      case csNameTitleGap:
        if (terminator(k)) {
          CompanyInLines(g1, el.Start - 1);
          state = csSearching;
        } else {
          state = afterOther(k);
        }
        break;
      case csNameGapTitleGap:
        if (terminator(k)) {
          // The gap after the title wins. The gap before it is tried only when that one yields
          // nothing.
          if (!CompanyInLines(g2, el.Start - 1)) CompanyInLines(g1, e1);
          state = csSearching;
        } else {
          CompanyInLines(g1, e1);
          state = afterOther(k);
        }
        break;
    }
  }
}

bool TzanFreeTextContactParser::CompanyInLines(int G, int E) {
  const std::string_view T = WorkText;
  struct TLine {
    int Start = 0, End = 0;  // trimmed span
    std::string Text;
    bool Empty = true;
  };
  auto readLine = [&](int from, int& next) {
    TLine line;
    int s = from;
    int e = s;
    while (e <= E && !IsBreak(CharAt(T, e))) ++e;
    next = e;
    while (next <= E && IsBreak(CharAt(T, next))) ++next;
    while (s < e && (IsBlank(CharAt(T, s)) || CharAt(T, s) == ' ')) ++s;
    int t = e;
    while (t > s && IsBlank(CharAt(T, t - 1))) --t;
    line.Start = s;
    line.End = t;
    line.Text = Source(s, t);
    int firstLetter = 0;
    for (int p = s; p < t; ++p)
      if (IsLetter(CharAt(T, p))) {
        firstLetter = p;
        break;
      }
    // A line counts as empty with no letter at all, or when its first letter is its last
    // character.
    line.Empty = firstLetter == 0 || firstLetter == t - 1;
    return line;
  };
  int p = G;
  while (p <= E && (IsBreak(CharAt(T, p)) || IsBlank(CharAt(T, p)))) ++p;
  if (p > E) return false;
  int next = 0;
  const TLine line1 = readLine(p, next);
  TLine line2;
  if (next <= E) {
    int after = 0;
    line2 = readLine(next, after);
  }
  if (line1.Empty && line2.Empty) return false;
  auto hasDepartment = [&](const TLine& l) {
    int s = 0, e = 0;
    return !l.Empty && FindDepartmentPhrase(T, s, e, l.Start, l.End - 1);
  };
  auto company = [&](const TLine& l, std::string& name) { return !l.Empty && FindCompanyName(l.Text, name); };
  std::string name1, name2;
  if (hasDepartment(line1)) {
    Departments.push_back(line1.Text);
    const int link = static_cast<int>(Departments.size());
    if (company(line2, name2)) AddToken(name2, ctkCompanyMinor, line1.Start, line2.End, link);
    else AddToken("", ctkCompanyMinor, line1.Start, line1.End, link);
    return true;
  }
  if (company(line1, name1)) {
    if (company(line2, name2)) {
      // Two company lines in a row: the second is kept as the department text of the first.
      Departments.push_back(line2.Text);
      AddToken(name1, ctkCompanyMinor, line1.Start, line2.End, static_cast<int>(Departments.size()));
    } else {
      AddToken(name1, ctkCompanyMinor, line1.Start, line1.End);
    }
    return true;
  }
  if (hasDepartment(line2)) {
    Departments.push_back(line2.Text);
    AddToken("", ctkCompanyMinor, line2.Start, line2.End, static_cast<int>(Departments.size()));
    return true;
  }
  if (company(line2, name2)) {
    AddToken(name2, ctkCompanyMinor, line2.Start, line2.End);
    return true;
  }
  return false;
}

void TzanFreeTextContactParser::ScanOrganisations() {
  ScanGaps([&](int p, int gapLast) {
    int start = 0, end = 0;
    if (!FindOrganisationName(WorkText, LowerText, start, end, p, gapLast) || end <= start || start < p) return 0;
    // A name ends with its line: the finder's run may reach into the line after it.
    for (int b = start; b < end; ++b)
      if (IsBreak(CharAt(WorkText, b))) {
        end = b;
        break;
      }
    while (end > start && IsBlank(CharAt(WorkText, end - 1))) --end;
    if (end <= start) return start + 1;
    // "MA 02134 Boston Partners": a name right after a ZIP code on its line is the address's.
    int q = start - 1;
    while (q >= 1 && !Covered(q) && !IsBreak(CharAt(WorkText, q))) --q;
    if (!(q >= 1 && Covered(q) && Tokens.KindAt(q) == ctkZip) && !Tokens.HasTokenIn(start, end))
      AddToken(Source(start, end), ctkCompanyPotential, start, end);
    return end;
  });
}

// Decides whether the line from Start to End reads as a company line. If fewer than two words
// start lowercase or with a digit, any word makes it one. If two or more do, at least three words
// are needed, and Start moves to the first capitalised word: "for more info Acme Corp" starts at
// "Acme".
bool TzanFreeTextContactParser::IsCompanyLine(int& Start, int End) const {
  const std::string_view T = WorkText;
  std::vector<int> words;
  for (int p = Start; p < End;) {
    if (!IsLetterOrDigit(CharAt(T, p))) {
      ++p;
      continue;
    }
    words.push_back(p);
    while (p < End && (IsLetterOrDigit(CharAt(T, p)) || (CharAt(T, p) == '\'' && IsLetter(CharAt(T, p + 1))))) ++p;
  }
  int lowerLead = 0;
  int other = -1;
  for (size_t i = 0; i < words.size(); ++i) {
    const unsigned char ch = CharAt(T, words[i]);
    if (IsLowerLetter(ch) || IsDigitAt(T, words[i])) {
      ++lowerLead;
    } else {
      other = static_cast<int>(i);
      break;
    }
  }
  if (lowerLead < 2) return !words.empty();
  if (words.size() < 3 || other < 0) return false;
  Start = words[static_cast<size_t>(other)];
  return true;
}

// Finds company lines right before an address that has no name or potential company before it. The
// address is an Address1 token, or a city that comes after a ZIP. noted and zipPassed cover only
// the tokens since the previous stop.
void TzanFreeTextContactParser::ScanCompanyLinesBeforeAddresses() {
  const std::string_view T = WorkText;
  int pos = 1;
  for (;;) {
    bool noted = false;
    bool zipPassed = false;
    TzanContactToken* stop = nullptr;
    while (TzanContactToken* t = Tokens.NextToken(pos)) {
      if (t->Kind == ctkName || t->Kind == ctkCompanyPotential) noted = true;
      if (t->Kind == ctkZip) {
        noted = false;
        zipPassed = true;
      }
      if (t->Kind == ctkAddress1 || (t->Kind == ctkCity && zipPassed)) {
        stop = t;
        break;
      }
      pos = std::max(t->End, pos + 1);
    }
    if (!stop) return;
    pos = std::max(stop->End, pos + 1);
    // Needs an uncovered position right before the stop token; the text before it is a gap.
    if (noted || stop->Start <= 1 || Covered(stop->Start - 1)) continue;
    const int gs = Tokens.GapStart(stop->Start - 1);
    const int ge = stop->Start - 1;
    bool broken = false;
    for (int p = gs; p <= ge; ++p)
      if (IsBreak(CharAt(T, p))) broken = true;
    // A line of the gap: the one that ends before From's line.
    auto lineBefore = [&](int From, int& s, int& e) {
      int p = LineStartOf(T, From, gs) - 1;
      if (p < gs) return false;
      while (p >= gs && IsBreak(CharAt(T, p))) --p;
      if (p < gs) return false;
      e = p + 1;
      s = LineStartOf(T, p, gs);
      return true;
    };
    int l1s = 0, l1e = 0;
    if (!broken) {
      l1s = gs;
      l1e = stop->Start;
    } else if (!lineBefore(stop->Start, l1s, l1e)) {
      continue;
    }
    if (Trim(Source(l1s, l1e)).size() < 4) {
      int s = 0, e = 0;
      if (!lineBefore(l1s, s, e)) continue;
      l1s = s;
      l1e = e;
    }
    auto trimSpan = [&](int& s, int& e) {
      while (s < e && IsBlank(CharAt(T, s))) ++s;
      while (e > s && IsBlank(CharAt(T, e - 1))) --e;
    };
    trimSpan(l1s, l1e);
    if (l1e <= l1s) continue;
    bool made = false;
    int l0s = 0, l0e = 0;
    if (lineBefore(l1s, l0s, l0e)) {
      trimSpan(l0s, l0e);
      const std::string line0 = Source(l0s, l0e);
      int tp = 0, te = 0;
      if (l0e > l0s && !MatchJobTitleAt(line0, tp, te)) {
        int ds = 0, de = 0;
        if (FindDepartmentPhrase(T, ds, de, l1s, l1e - 1)) {
          Departments.push_back(Source(l1s, l1e));
          AddToken(line0, ctkCompanyMajor, l0s, l1e, static_cast<int>(Departments.size()));
          made = true;
        } else if (FindDepartmentPhrase(T, ds, de, l0s, l0e - 1)) {
          Departments.push_back(line0);
          AddToken(Source(l1s, l1e), ctkCompanyMajor, l0s, l1e, static_cast<int>(Departments.size()));
          made = true;
        }
      }
    }
    if (!made) {
      int s = l1s;
      if (IsCompanyLine(s, l1e)) AddToken(Trim(Source(s, l1e)), ctkCompanyMajor, s, l1e);
    }
  }
}

// Three passes over the tokens in text order change kinds in place. A potential company between a
// title and another company (starting under 30 positions after it) that holds a department phrase
// becomes a department. A potential company with no name since the previous potential company
// becomes major. A potential company followed within 9 positions by a name or a contact cue
// becomes major.
void TzanFreeTextContactParser::RelabelCompanies() {
  auto isCompany = [](uint8_t k) { return k == ctkCompanyMajor || k == ctkCompanyMinor || k == ctkCompanyPotential; };
  std::vector<TzanContactToken*> order;
  int pos = 1;
  while (TzanContactToken* t = Tokens.NextToken(pos)) {
    order.push_back(t);
    pos = std::max(t->End, pos + 1);
  }
  for (size_t i = 1; i + 1 < order.size(); ++i) {
    TzanContactToken* t = order[i];
    if (t->Kind != ctkCompanyPotential || order[i - 1]->Kind != ctkTitle) continue;
    if (!isCompany(order[i + 1]->Kind) || order[i + 1]->Start - t->End >= 30) continue;
    int s = 0, e = 0;
    if (FindDepartmentPhrase(WorkText, s, e, t->Start, t->End - 1)) t->Kind = ctkDepartment;
  }
  // nameSeen is reset after every potential company. For "Acme Inc", "John Smith", "Beta LLC",
  // only "Acme Inc" becomes major.
  bool nameSeen = false;
  for (TzanContactToken* t : order) {
    if (t->Kind == ctkName) nameSeen = true;
    if (t->Kind != ctkCompanyPotential) continue;
    if (!nameSeen) t->Kind = ctkCompanyMajor;
    nameSeen = false;
  }
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    TzanContactToken* t = order[i];
    const TzanContactToken* next = order[i + 1];
    if (t->Kind != ctkCompanyPotential || next->Start - t->End > 9) continue;
    if (next->Kind == ctkName || (next->Kind == ctkMetaCue && next->SubKind == MetaCueContact))
      t->Kind = ctkCompanyMajor;
  }
}

void TzanFreeTextContactParser::ScanDepartments() {
  ScanGaps([&](int p, int gapLast) {
    int start = 0, end = 0;
    if (!FindDepartmentPhrase(WorkText, start, end, p, gapLast) || end <= start || start < p) return 0;
    AddToken(Trim(Source(start, end)), ctkDepartment, start, end);
    return end;
  });
}

// A gap right after a token is absorbed into that token when it holds only blanks, breaks, ',' and
// ';' from its second position on. This makes the two tokens neighbours for later counting. The
// elements are a snapshot taken once.
void TzanFreeTextContactParser::ExtendTokensOverSeparators() {
  for (const TElement& el : Elements()) {
    if (el.Kind != ctkNone || el.Start <= 1) continue;
    const int32_t before = Tokens.IndexAt(el.Start - 1);
    if (before == 0) continue;
    bool separators = true;
    for (int p = el.Start + 1; p < el.End; ++p) {
      const unsigned char ch = CharAt(WorkText, p);
      if (!IsBlank(ch) && !IsBreak(ch) && ch != ',' && ch != ';') {
        separators = false;
        break;
      }
    }
    if (separators) Tokens.Extend(before, el.End);
  }
}

// For each element of Kind, counts the kinds of the elements just before and just after it, in 32
// buckets with ctkNone in bucket 0. Before and After must each hold 32 ints.
void TzanFreeTextContactParser::CountKindNeighbours(uint8_t Kind, int& Count, int* Before, int* After) {
  Count = 0;
  std::fill(Before, Before + 32, 0);
  std::fill(After, After + 32, 0);
  const std::vector<TElement> elements = Elements();
  for (size_t i = 0; i < elements.size(); ++i) {
    if (elements[i].Kind != Kind) continue;
    ++Count;
    if (i > 0) ++Before[elements[i - 1].Kind & 31];
    if (i + 1 < elements.size()) ++After[elements[i + 1].Kind & 31];
  }
  if (ReportEnabled) WriteKindStats(Kind, Count, Before, After);
}

void TzanFreeTextContactParser::WriteKindStats(uint8_t Kind, int Count, const int* Before, const int* After) {
  // Kind 0 is printed as "NONE".
  auto name = [](int k) { return k == 0 ? std::string("NONE") : TokenKindName(static_cast<uint8_t>(k), 0); };
  StatsLines.Add("Stats for " + name(Kind));
  StatsLines.Add("----------------------------------------");
  StatsLines.Add("Count: " + std::to_string(Count));
  StatsLines.Add("");
  StatsLines.Add("Before:");
  for (int k = 0; k < 32; ++k)
    if (Before[k] > 0) StatsLines.Add("    " + name(k) + ": " + std::to_string(Before[k]));
  StatsLines.Add("");
  StatsLines.Add("After:");
  for (int k = 0; k < 32; ++k)
    if (After[k] > 0) StatsLines.Add("    " + name(k) + ": " + std::to_string(After[k]));
  StatsLines.Add("");
}

void TzanFreeTextContactParser::InterpolateCompanies() {
  int before[32], after[32];
  int count = 0;
  // The gap right before each token of a kind, for InterpolateCompanyBefore.
  auto interpolateBefore = [&](uint8_t Kind) {
    for (const TElement& el : Elements()) {
      if (el.Kind != Kind || !el.Token || el.Start <= 1 || Covered(el.Start - 1)) continue;
      InterpolateCompanyBefore(Tokens.GapStart(el.Start - 1), el.Start - 1, *el.Token);
    }
  };

  // When names are mostly followed at once by a major company or a gap, the gaps before names may
  // hold companies too. With 10 names, 5 followed by a company (50%) and 4 by a gap (40%) pass the
  // thresholds for under 20 names, 45 and 85.
  CountKindNeighbours(ctkName, count, before, after);
  if (count >= 7) {
    const int a = after[ctkCompanyMajor] * 100 / count;
    const int b = after[ctkNone] * 100 / count;
    const int e = count < 20 ? 45 : count < 40 ? 55 : 65;
    const int d = count < 20 ? 85 : count < 40 ? 90 : 95;
    if (a >= e && a + b > d) {
      interpolateBefore(ctkName);
      StatsLines.Add("After Interpolation:");
      CountKindNeighbours(ctkName, count, before, after);
    }
  }

  // For major and potential companies in turn: x is the kind most often just before them. It must
  // be an address, email, URL, phone or break, and precede more than 85% of them.
  for (const uint8_t head : {static_cast<uint8_t>(ctkCompanyMajor), static_cast<uint8_t>(ctkCompanyPotential)}) {
    CountKindNeighbours(head, count, before, after);
    if (count < 7) continue;
    int x = 0;
    for (int k = 1; k < 32; ++k)
      if (before[k] > before[x]) x = k;
    const bool usual = x == ctkAddress1 || x == ctkEmail || x == ctkURL || x == ctkPhone || x == ctkHardBreak ||
                       x == ctkSoftBreak;
    if (!usual || before[x] * 100 / count <= 85) continue;
    int m = 0, beforeX[32], afterX[32];
    CountKindNeighbours(static_cast<uint8_t>(x), m, beforeX, afterX);
    // x must occur at least 20 times, with the company kind after more than 30% of them and
    // company or gap after more than 90%. Then the gap before each x is tried.
    if (m < 20) continue;
    const int a = afterX[head] * 100 / m;
    const int b = afterX[ctkNone] * 100 / m;
    if (a > 30 && a + b > 90) {
      interpolateBefore(static_cast<uint8_t>(x));
      StatsLines.Add("After Interpolation:");
      CountKindNeighbours(head, count, before, after);
    }
  }
}

// G to P is the gap before Next. Token numbers from IndexAt are 1-based: GetToken and SetTokenText
// take number - 1, while Extend takes the number itself.
void TzanFreeTextContactParser::InterpolateCompanyBefore(int G, int P, TzanContactToken& Next) {
  const std::string_view T = WorkText;
  const int32_t previousNumber = G > 1 ? Tokens.IndexAt(G - 1) : 0;
  TzanContactToken* previous = previousNumber > 0 ? Tokens.GetToken(previousNumber - 1) : nullptr;
  // After a major company, the company's line goes on into the gap. The trailing breaks, blanks
  // and commas and a final '.' or ".)" are passed. If no break remains and the text ends in a
  // letter or digit, the company's text runs to that end and its span reaches Next.
  if (previous && previous->Kind == ctkCompanyMajor) {
    // The company's line goes on into the gap: it takes the rest of that line.
    int q = P;
    while (q >= G && (CharAt(T, q) == '\n' || CharAt(T, q) == '\r' || CharAt(T, q) == ' ' || CharAt(T, q) == ','))
      --q;
    int last = q;
    if (q >= G && CharAt(T, q) == '.') --q;
    else if (q > G && CharAt(T, q) == ')' && CharAt(T, q - 1) == '.') q -= 2;
    bool broken = false;
    for (int p = G; p <= q; ++p)
      if (IsBreak(CharAt(T, p))) broken = true;
    if (q >= G && IsLetterOrDigit(CharAt(T, q)) && !broken) {
      Tokens.SetTokenText(previousNumber - 1, Source(previous->Start, last + 1));
      Tokens.Extend(previousNumber, Next.Start);
    }
    return;
  }
  int p0 = P;
  while (p0 >= G && (CharAt(T, p0) == '\n' || CharAt(T, p0) == '\r' || CharAt(T, p0) == ' ' || CharAt(T, p0) == ','))
    --p0;
  // Otherwise walks back from the gap's end over the words of its last line. A word is letters,
  // possibly led by a digit that is followed by a capital.
  if (p0 - G <= 2) return;
  int s = p0;
  int words = 0;
  int lowerRun = 0;
  int q = p0;
  while (q >= G) {
    const unsigned char ch = CharAt(T, q);
    if (IsBreak(ch)) break;
    if (!IsLetter(ch) && !(IsDigitAt(T, q) && IsUpperLetter(CharAt(T, q + 1)))) {
      --q;
      continue;
    }
    const int wordEnd = q;
    while (q >= G && (IsLetter(CharAt(T, q)) || (IsDigitAt(T, q) && IsUpperLetter(CharAt(T, q + 1))))) --q;
    const int wordStart = q + 1;
    bool upper = false, lower = false;
    for (int r = wordStart; r <= wordEnd; ++r) {
      if (IsUpperLetter(CharAt(T, r))) upper = true;
      if (IsLowerLetter(CharAt(T, r))) lower = true;
    }
    const unsigned char first = CharAt(T, wordStart);
    // A word that runs on before G (into covered text) ends the walk. It can count only as the
    // first word.
    const bool cutAtBound = wordStart == G && G > 1 && IsLetterOrDigit(CharAt(T, G - 1));
    if (cutAtBound) {
      // The walk ended inside a word at the start of its line.
      if (words == 0) {
        ++words;
        if (IsUpperLetter(first) || (IsDigitAt(T, wordStart) && IsUpperLetter(CharAt(T, wordStart + 1))))
          s = wordStart;
      }
      break;
    }
    ++words;
    // A capitalised, digit-led or mixed-case word moves the start to it. Three lowercase words in
    // a row give up.
    if (IsUpperLetter(first) || (IsDigitAt(T, wordStart) && upper) || (upper && lower)) {
      s = wordStart;
      lowerRun = 0;
    } else if (!upper) {
      if (++lowerRun >= 3) return;
    }
  }
  if (words < 1 || words > 6) return;
  // One to six words, covering more than 3 characters, or exactly 3 when the first two are
  // capitals. "IBM" qualifies and "Ann" does not. The token reaches up to Next.
  if (p0 - s > 2 || (p0 - s == 2 && IsUpperLetter(CharAt(T, s)) && IsUpperLetter(CharAt(T, s + 1))))
    AddToken(Source(s, p0 + 1), ctkCompanyMajor, s, Next.Start);
}

// ---- Grouping ----

void TzanFreeTextContactParser::FillContact(TzanContact& C, const TzanContactToken& Token, const std::string& Text) {
  // Most fields keep their first value. Address lines are taken only before a ZIP has been set, a
  // country always overwrites, and all phones are added.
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
      // The state's Link is 1-based into Countries and also sets the country.
      if (Token.Link > 0 && Token.Link <= static_cast<int>(Countries.size()))
        C.Country = Countries[static_cast<size_t>(Token.Link - 1)];
      break;
    case ctkZip:
      if (C.Zip.empty()) C.Zip = Text;
      break;
    case ctkCityCluster:
      // A cluster fills city, state, ZIP and country at once, but only while the city is empty.
      // Its Link is 0-based.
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
      // A later address replaces the first when CompareEmailsForName answers -1 for it against the
      // contact's name.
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
      // The company keeps its first value, but a linked department always replaces the department.
      if (const std::string* department = LinkedDepartment(Token)) C.Department = *department;
      break;
    case ctkCompanyPotential:
      // A potential company counts only for a contact with a last name and no city yet.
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
  // A document with tokens but no contact gets one catch-all contact, unless only people are
  // wanted.
  if (Contacts().Count() == 0 && !PeopleOnly) FallbackContact();
  PostProcessContacts();
}

void TzanFreeTextContactParser::GroupDocument() {
  // A contact opens at a name or major company. Tokens before the first opener still fill the
  // first contact, since current already exists. After a soft break, current is null and tokens
  // are dropped until the next opener.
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
    // When only people are wanted, major companies no longer open contacts and fill in as minor
    // ones.
    if (kind == ctkCompanyMajor && PeopleOnly) kind = ctkCompanyMinor;
    switch (kind) {
      case ctkName:
        if (opened && current) FinishContact(std::move(current), start, token->Start);
        openWithName(*token);
        break;
      case ctkNameMinor:
        // A minor name (one after a contact label) closes the current contact only when it already
        // has a name. A company line followed by "Contact: Jane" stays one contact.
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
        // A soft break closes the contact. Its context ends at the break.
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
    // Each flagged break starts a new contact. A contact with no filled fields is dropped, not
    // finished.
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
      // In a list a name does not open a contact; it overwrites the current entry's name.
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
  // Exactly one contact is always added, even when no token fills it.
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
        // A potential company is taken only for a contact with a last name and no city. A major
        // company overwrites any earlier one.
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
  // Context is the half-open span [Start, End). The text before it reaches back ContextWindow
  // characters, but not before position 1: with a window of 40 and Start 10, it holds 9
  // characters.
  const int from = std::max(1, Start - ContextWindow);
  Contact->Context = Source(Start, End);
  Contact->ContextPre = Source(from, Start);
  Contact->ContextPost = Copy(SourceText, End, ContextWindow);
  // A ZIP with no state, for a US or unknown country, gets the state derived from the ZIP.
  if (!Contact->Zip.empty() && Contact->State.empty() && (Contact->Country == "USA" || Contact->Country.empty()))
    Contact->State = StateFromZipCode(Contact->Zip);
  Contacts().Add(std::move(Contact));
}

void TzanFreeTextContactParser::FallbackContact() {
  // Collects the first value of each kind from all tokens into one contact. It is added only when
  // at least one data token was seen, with context from the text start to the last token's end.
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
  // Merging runs only outside list mode. Afterwards a company or department that reads as "not
  // available" is cleared.
  if (!ListMode) MergeAdjacentContacts();
  for (int i = 0; i < Contacts().Count(); ++i) {
    TzanContact* c = Contacts().Items(i);
    if (!c) continue;
    if (IsNotAvailableText(c->Company)) c->Company.clear();
    if (IsNotAvailableText(c->Department)) c->Department.clear();
  }
}

bool TzanFreeTextContactParser::IsNotAvailableText(std::string_view Text) {
  // Trimmed, lower case, at least 3 characters. "N/A" matches, and so do "not available" (13
  // characters) and "no data available"; "no available" is only 12 characters and does not.
  const std::string t = LowerCase(Trim(Text));
  if (t.size() < 3) return false;
  if (t.size() > 12 && (t.starts_with("no ") || t.starts_with("not ")) && t.ends_with(" available")) return true;
  return t == "n/a";
}

bool TzanFreeTextContactParser::SameCompany(std::string_view A, std::string_view B) {
  // Upper case, '.' and ',' removed, runs of blanks made one space, leading and trailing blanks
  // dropped. "Acme, Inc." and "ACME  INC" both become "ACME INC".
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
  // Each loop keeps the contacts that stay at the front of the list, [0, kept), and lets the
  // merged ones fall behind them; they are freed together at the end, since deleting them one
  // by one would move the whole rest of a long list for each of them. P is always the last
  // contact kept.
  TzanContactList& list = Contacts();
  if (list.Count() >= 2) {
    // A company line followed by its person.
    int kept = 1;
    for (int i = 1; i < list.Count(); ++i) {
      TzanContact* p = list.Items(kept - 1);
      TzanContact* q = list.Items(i);
      if (p && q) {
        const uint16_t pf = p->GetFilledFields();
        const uint16_t qf = q->GetFilledFields();
        // A company-only contact followed by a person without a company takes that person in. They
        // must not both have an address, and no field may be filled in both.
        if ((pf & ffCompany) && !(pf & ffLastName) && (qf & ffLastName) && !(qf & ffCompany) &&
            !(p->HasAddress() && q->HasAddress()) && (pf & qf) == 0) {
          p->MergeFrom(*q);
          if (p->Context.size() < q->Context.size()) CopyContext(*p, *q);
          continue;
        }
      }
      list.Exchange(kept++, i);
    }
    list.SetCount(kept);
  }
  if (list.Count() >= 2) {
    // The same person twice, and pieces of one company.
    int kept = 1;
    for (int i = 1; i < list.Count(); ++i) {
      TzanContact* p = list.Items(kept - 1);
      TzanContact* q = list.Items(i);
      if (p && q) {
        // Compare answers for q measured against p. When q equals or covers p, q moves into p's
        // slot and p falls behind the kept range. When q is covered by p, q is dropped, and p
        // takes q's context if it is longer.
        const ContactCompareResult r = q->Compare(*p);
        if (r == lvContactsEqual || r == lvContactIsSuperset) {
          // Q takes P's place.
          if (q->Context.size() < p->Context.size()) CopyContext(*q, *p);
          list.Exchange(kept - 1, i);
          continue;
        }
        if (r == lvContactIsSubset) {
          if (q->Context.size() > p->Context.size()) CopyContext(*p, *q);
          continue;
        }
        const uint16_t pf = p->GetFilledFields();
        const uint16_t qf = q->GetFilledFields();
        // Two nameless pieces of the same company, sharing no field but the company, are merged
        // into one.
        if (!(pf & ffLastName) && !(qf & ffLastName) && (pf & ffCompany) && SameCompany(p->Company, q->Company) &&
            ((pf & qf) & ~ffCompany) == 0) {
          p->MergeFrom(*q);
          if (q->Context.size() > p->Context.size()) CopyContext(*p, *q);
          continue;
        }
      }
      list.Exchange(kept++, i);
    }
    list.SetCount(kept);
  }
}

// ---- Debug report ----

void TzanFreeTextContactParser::BuildReport() {
  // Runs of uncovered characters go on one "---NONE---" line, copied raw. Each token's text is
  // escaped and follows its name.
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
    // At least one position is consumed, even when a token ends at or before pos.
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
  // Splits at each CR. A text ending in CR gives a last empty line, and an empty text gives one
  // empty line.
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
