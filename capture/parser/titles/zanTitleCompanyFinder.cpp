/*
 * Finds the job title and the employer that belong to the name held between the highlight markers
 * of a context text. FindTitleAndCompanyNearName builds a TTitleCompanyFinder over a copy of the
 * context. Its constructor locates the markers and adjusts the copy without changing its length,
 * so every position keeps its place. It then cuts out the texts before and after the name and
 * masks contact labels in them. Run scores the last title before the name against the first title
 * after it and keeps the better one. It then hands the name span and that title's span to the
 * company finder, and finally cuts and normalises both results from the working text.
 */
#include "capture/parser/titles/zanTitleCompanyFinder.h"

#include <algorithm>
#include <vector>

#include "components/lexicons/zanEmploymentPhrases.h"
#include "components/lexicons/zanOfficialTitles.h"
#include "capture/parser/titles/zanCompanyFinder.h"
#include "capture/parser/titles/zanHtmlTextUtils.h"
#include "capture/parser/titles/zanTitleParser.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/zanCaseNormalize.h"

namespace {

// ASCII only: a byte above 127 is neither a letter nor a digit.
bool IsAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAlnum(unsigned char c) { return IsAlpha(c) || (c >= '0' && c <= '9'); }

// Career-move phrase codes the scorers weigh.
enum {
  cmA = 10, cmAs = 20, cmAsThe = 30, cmLineBreak = 40, cmComma = 50, cmCurrently = 60, cmAppointed = 70,
  cmIs = 80, cmIsA = 90, cmIsThe = 100, cmJoined = 110, cmHasJoined = 120, cmPeriod = 130, cmQuestion = 140,
  cmServesAs = 150, cmSpace = 160, cmThe = 170, cmTo = 180, cmOur = 190, cmNamed = 200, cmPossessive = 210,
  cmQuote = 220, cmColon = 230, cmDash = 240, cmSemicolon = 250, cmAnd = 260
};

// P collects the points of the linking phrases, and A and N are squared into penalties in
// GapScore. N counts line breaks and C counts commas. Q flips at each quote, so it ends true on an
// odd count. Any code a scorer does not list adds one to A.
struct TGapTally {
  int P = 0, A = 0, N = 0, C = 0;
  bool Q = false;
  int LastCode = 0;  // the last code other than a space
};

// Reads the lower-cased gap phrase by phrase; Weigh adds each code's points.
template <typename F>
TGapTally TallyGap(std::string_view Text, F Weigh) {
  const std::string lower = LowerCase(Text);
  TGapTally g;
  int p = 1;
  while (p <= Length(lower)) {
    const int before = p;
    const int code = MatchCareerMovePhrase(lower, p);
    // If the matcher does not move p forward, p steps one character, so the loop always ends.
    if (p <= before) p = before + 1;
    switch (code) {
      case cmLineBreak: ++g.N; break;
      case cmComma: ++g.C; break;
      case cmPeriod: g.A += 2; break;
      case cmQuestion: g.A += 4; break;
      case cmSpace:
      case cmTo: break;
      case cmPossessive: g.P -= 5; break;
      case cmQuote: g.Q = !g.Q; break;
      case cmAnd: ++g.A; break;
      default: Weigh(code, g); break;
    }
    // Spaces are skipped, so a gap ending in "and " still leaves cmAnd here.
    if (code != cmSpace) g.LastCode = code;
  }
  return g;
}

int GapScore(std::string_view Text, const TGapTally& g) {
  // The length of the gap costs one point per character, and the squares make clutter cost more
  // than linearly. For example, A = 2 (one period) costs 24 / 3 = 8, and N = 2 costs 32 / 3 = 10.
  // A gap with no A or N earns 50.
  int score = g.P - Length(Text) - (6 * g.A * g.A + 8 * g.N * g.N) / 3;
  if (g.Q) score -= 150;
  if (g.A == 0 && g.N == 0) score += 50;
  return score;
}

// A title candidate: its span in the working text and its score.
struct TTitleCandidate {
  // Position is 1-based in the working text FText, not in FBefore or FAfter.
  int Position;
  int Length;
  int Score;
};

// Used once per call: SetNames, then Run. Run's order matters because FindCompany reads the title
// span that FindCandidates sets.
class TTitleCompanyFinder {
public:
  explicit TTitleCompanyFinder(std::string_view Context);
  void SetNames(std::string_view First, std::string_view Last) {
    FFirstName = First;
    FLastName = Last;
  }
  void Run();

  bool TitleFound = false;
  bool CompanyFound = false;
  int TitlePosition = 0, TitleLength = 0;
  int CompanyPosition = 0, CompanyLength = 0;
  std::string Company, Title, TitleShort;
  int TitleKind = 0;

private:
  void FindCandidates();
  void FindCompany();
  void BuildResults();
  static void MaskContactLabels(std::string& Piece);

  std::string FFirstName, FLastName;
  std::string FText;    // the working text
  std::string FBefore;  // the text before the name
  std::string FAfter;   // the text after the name
  // The first position of FText copied into FBefore; it moves up to just before the name after
  // "by".
  int FBeforeStart = 1;
  int FNameStart = 0;   // the position just before the opening marker
  int FNameEnd = 1;     // the position just after the closing marker
  bool FHasName = false;
};

TTitleCompanyFinder::TTitleCompanyFinder(std::string_view Context) : FText(Context) {
  std::string& t = FText;
  const int open = Pos(HitOpenMarker, t);
  // Pos gives 0 when the marker is missing. An opening marker at position 1 also gives 0, and then
  // no text before the name is read.
  FNameStart = open > 0 ? open - 1 : 0;
  const int close = open > 0 ? Pos(HitCloseMarker, t, open + Length(HitOpenMarker)) : 0;
  FHasName = open > 0 && close > 0;
  // Without both markers FNameEnd stays 1, so FAfter is the whole text.
  FNameEnd = FHasName ? close + Length(HitCloseMarker) : 1;
  // "Smith s team" reads as "Smith's team".
  for (int i = 2; i + 2 <= Length(t); ++i)
    if (t[static_cast<size_t>(i - 1)] == ' ' && t[static_cast<size_t>(i)] == 's' && t[static_cast<size_t>(i + 1)] == ' ' &&
        IsAlpha(static_cast<unsigned char>(t[static_cast<size_t>(i - 2)])))
      t[static_cast<size_t>(i - 1)] = '\'';
  // "John Smith Jr." does not end a sentence.
  if (close > 2 && Copy(t, close - 2, 2) == "Jr") {
    // Starts just after the closing marker; the period becomes a space, so the length stays the
    // same.
    int p = FNameEnd;
    if (CharAt(t, p) == ' ') ++p;
    if (CharAt(t, p) == '.') t[static_cast<size_t>(p - 1)] = ' ';
  }
  // "Written by John Smith": nothing before "by" speaks of him.
  if (FNameStart > 0) {
    // Walks back over spaces to the last word before the marker. p - 1 > 3 keeps a "by" at the
    // very start from counting.
    int p = FNameStart;
    while (p >= 1 && CharAt(t, p) == ' ') --p;
    const unsigned char b = CharAt(t, p - 1);
    const unsigned char before = CharAt(t, p - 2);
    if ((b == 'b' || b == 'B') && CharAt(t, p) == 'y' && (before == ' ' || before == ContextLineBreak) && p - 1 > 3) {
      FBeforeStart = std::max(1, FNameStart - 1);
      for (int i = 1; i < FBeforeStart; ++i) t[static_cast<size_t>(i - 1)] = '0';
    }
  }
  // Empty when there is no text before the name.
  FBefore = FNameStart > 0 ? Copy(t, FBeforeStart, FNameStart - FBeforeStart + 1) : std::string();
  FAfter = Copy(t, FNameEnd, Length(t) - FNameEnd + 1);
  MaskContactLabels(FBefore);
  MaskContactLabels(FAfter);
}

// Overwrites in place with '0' characters, so positions in the piece still match FText.
void TTitleCompanyFinder::MaskContactLabels(std::string& Piece) {
  // "Contact: Jane Doe" and "Phone:" are never titles.
  auto capitalisedWord = [&](int& p) {
    while (CharAt(Piece, p) == ' ') ++p;
    const unsigned char c = CharAt(Piece, p);
    if (!(c >= 'A' && c <= 'Z')) return false;
    ++p;
    while (IsAlpha(CharAt(Piece, p))) ++p;
    if (CharAt(Piece, p) == ',' || CharAt(Piece, p) == '.') ++p;
    return true;
  };
  int p = 1;
  while (p <= Length(Piece)) {
    const int start = p;
    const int code = MatchContactLabel(Piece, p);
    if (p <= start) p = start + 1;
    int end = 0;
    // Code 10 is masked only when two capitalised words follow it, each of which may end in ',' or
    // '.'. Code 20 is masked alone. Any other code masks nothing.
    if (code == 10) {
      int q = p;
      if (capitalisedWord(q) && capitalisedWord(q)) end = q;
    } else if (code == 20) {
      end = p;
    }
    for (int i = start; i < end; ++i) Piece[static_cast<size_t>(i - 1)] = '0';
    // The scan resumes after the masked span.
    if (end > 0) p = end;
  }
}

void TTitleCompanyFinder::FindCandidates() {
  std::vector<TTitleCandidate> candidates;
  TTitleParserRobot robot;
  if (FNameStart > 0) {
    TTitleWordList list;
    BuildTitleWordList(FBefore, list);
    int pos = 0, len = 0;
    if (FindLastTitle(robot, FBefore, list, 1, pos, len)) {
      const std::string pre = Copy(FBefore, 1, pos - 1);
      const std::string post = Copy(FBefore, pos + len, Length(FBefore));
      // A title before the name starts from 90 points and is kept only when its total is above 0.
      // "Director: John Smith" gains 40 for the colon.
      const int score = ScoreTitleToName(post) + IsAsPenalty(pre) + 90;
      if (score > 0) candidates.push_back({pos + FBeforeStart - 1, len, score});
    }
  }
  {
    TTitleWordList list;
    BuildTitleWordList(FAfter, list);
    int pos = 0, len = 0;
    // Mode 0 first. If any letter or digit stands between the name and that title, the search is
    // repeated in mode 1, which does not accept a business area alone.
    bool found = FindFirstTitle(robot, FAfter, list, 0, pos, len);
    if (found) {
      const std::string between = Copy(FAfter, 1, pos - 1);
      if (std::any_of(between.begin(), between.end(), [](char c) { return IsAlnum(static_cast<unsigned char>(c)); }))
        found = FindFirstTitle(robot, FAfter, list, 1, pos, len);
    }
    if (found) {
      const int score = ScoreNameToTitle(Copy(FAfter, 1, pos - 1)) +
                        PossessivePenalty(Copy(FAfter, pos + len, Length(FAfter))) + 100;
      // FNameEnd - 1 converts the FAfter position back to FText.
      if (score > 0) candidates.push_back({pos + FNameEnd - 1, len, score});
    }
  }
  // The title after the name wins a tie.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const TTitleCandidate& a, const TTitleCandidate& b) { return a.Score > b.Score; });
  // stable_sort keeps the title before the name first on a tie; the swap moves the title after the
  // name to the front.
  if (candidates.size() == 2 && candidates[0].Score == candidates[1].Score) std::swap(candidates[0], candidates[1]);
  TitleFound = !candidates.empty();
  if (TitleFound) {
    TitlePosition = candidates[0].Position;
    TitleLength = candidates[0].Length;
  }
}

void TTitleCompanyFinder::FindCompany() {
  TCompanyFinder finder(FText);
  finder.NameStart = FNameStart;
  // Without both markers there is no name to search around.
  finder.NameLength = FHasName ? FNameEnd - FNameStart : 0;
  // A title span lets the company finder search around it too; zero means there is none.
  finder.TitlePosition = TitleFound ? TitlePosition : 0;
  finder.TitleLength = TitleFound ? TitleLength : 0;
  finder.FirstName = FFirstName;
  finder.LastName = FLastName;
  finder.Run();
  CompanyFound = finder.Found;
  CompanyPosition = finder.CompanyStart;
  CompanyLength = finder.CompanyLength;
}

void TTitleCompanyFinder::BuildResults() {
  // A zero length clears the found flag as well, so the flags always agree with the strings.
  if (CompanyFound && CompanyLength > 0) {
    Company = Copy(FText, CompanyPosition, CompanyLength);
  } else {
    CompanyFound = false;
    Company.clear();
  }
  if (TitleFound && TitleLength > 0) {
    Title = NormalizeWordCase(Copy(FText, TitlePosition, TitleLength));
    TitleKind = ClassifyOfficialTitle(Title);
    TitleShort = NormalizeOfficerTitle(Title);
  } else {
    TitleFound = false;
    Title.clear();
    TitleShort.clear();
  }
}

void TTitleCompanyFinder::Run() {
  FindCandidates();
  FindCompany();
  BuildResults();
}

}  // namespace

// Weighs the text between a title and the following name. "the" costs 25 and a semicolon adds 8 to
// A, which GapScore squares: 6 * 64 / 3 = 128 points.
int ScoreTitleToName(std::string_view Text) {
  const TGapTally g = TallyGap(Text, [](int Code, TGapTally& t) {
    switch (Code) {
      case cmIs: t.P += 10; break;
      case cmThe: t.P -= 25; break;
      case cmColon: t.P += 40; break;
      case cmSemicolon: t.A += 8; break;
      default: ++t.A; break;
    }
  });
  int score = GapScore(Text, g);
  // Exactly one comma ("CEO, John Smith") earns 25; two or more earn nothing.
  if (g.C == 1) score += 25;
  // "Directors Jane Roe and John Smith": the title belongs to a list that goes on past the name.
  if (g.LastCode == cmAnd) score -= 100;
  return score;
}

// Weighs the text between the name and a following title. The phrases that introduce a role add
// points, "appointed" the most with 80, and one comma earns 50. For example, a lone semicolon
// gives A = 3, costing 6 * 9 / 3 = 18 and the 50-point clean-gap bonus.
int ScoreNameToTitle(std::string_view Text) {
  const TGapTally g = TallyGap(Text, [](int Code, TGapTally& t) {
    switch (Code) {
      case cmA: t.P += 5; break;
      case cmAs: t.P += 10; break;
      case cmAsThe: t.P += 35; break;
      case cmCurrently: t.P += 15; break;
      case cmAppointed: t.P += 80; break;
      case cmIs: t.P += 10; break;
      case cmIsA: t.P += 35; break;
      case cmIsThe: t.P += 40; break;
      case cmJoined: t.P += 5; break;
      case cmHasJoined: t.P += 7; break;
      case cmServesAs: t.P += 50; break;
      case cmThe: t.P += 25; break;
      case cmOur: t.P += 25; break;
      case cmNamed: t.P += 20; break;
      case cmColon: t.P += 35; break;
      case cmDash: t.P += 35; break;
      case cmSemicolon: t.A += 3; break;
      default: ++t.A; break;
    }
  });
  int score = GapScore(Text, g);
  if (g.C == 1) score += 50;
  return score;
}

// Spaces and tabs split tokens, each listed punctuation mark is a token of its own, and words are
// upper-cased. For example, "he is the" gives HE, IS, THE, so the second-to-last token is IS and
// the result is -100. An empty text gives 0.
int IsAsPenalty(std::string_view Text) {
  auto isPunct = [](unsigned char c) {
    return c == ContextLineBreak || c == '"' || c == ',' || c == '.' || c == ':' || c == '?';
  };
  std::vector<std::string> tokens;
  int i = 1;
  const int n = Length(Text);
  while (i <= n) {
    const unsigned char c = CharAt(Text, i);
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (isPunct(c)) {
      tokens.emplace_back(1, static_cast<char>(c));
      ++i;
    } else {
      const int s = i;
      while (i <= n && CharAt(Text, i) != ' ' && CharAt(Text, i) != '\t' && !isPunct(CharAt(Text, i))) ++i;
      tokens.push_back(UpperCase(Copy(Text, s, i - s)));
    }
  }
  const size_t k = tokens.size();
  if (k >= 1 && (tokens[k - 1] == "IS" || tokens[k - 1] == "AS")) return -100;
  if (k >= 2 && tokens[k - 2] == "IS") return -100;
  return 0;
}

int PossessivePenalty(std::string_view Text) {
  // Only the first "'s" counts: at position 1 ("'s assistant") or 2 (" 's") it costs 100.
  const int at = Pos("'s", Text);
  return at == 1 || at == 2 ? -100 : 0;
}

void FindTitleAndCompanyNearName(const TTitleCompanyIn& In, TTitleCompanyOut& Out) {
  // Out is reset first so that nothing from an earlier call survives; every position reported is
  // one of In.Context.
  Out = TTitleCompanyOut();
  TTitleCompanyFinder finder(In.Context);
  finder.SetNames(In.FirstName, In.LastName);
  finder.Run();
  Out.TitleFound = finder.TitleFound;
  Out.Title = finder.Title;
  Out.TitleShort = finder.TitleShort;
  Out.TitlePosition = finder.TitlePosition;
  Out.TitleLength = finder.TitleLength;
  Out.CompanyFound = finder.CompanyFound;
  Out.Company = finder.Company;
  Out.CompanyPosition = finder.CompanyPosition;
  Out.CompanyLength = finder.CompanyLength;
  Out.TitleKind = finder.TitleKind;
}
