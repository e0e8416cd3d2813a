#include "capture/heuristics/zanEmailNameScoring.h"

#include <string>

#include "components/records/ixoParserTypes.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"

namespace {

int Len(std::string_view s) { return static_cast<int>(s.size()); }

// The character at a 1-based position, NUL outside the text.
char At(std::string_view s, int pos) { return static_cast<char>(CharAt(s, pos)); }

// The first character of a name part; a space stands for an empty part.
char Initial(std::string_view part) { return part.empty() ? ' ' : part[0]; }

// The local part of an address: the text before its first "@", else the whole address.
std::string_view LocalPart(std::string_view email) {
  const size_t at = email.find('@');
  return at == std::string_view::npos ? email : email.substr(0, at);
}

}  // namespace

int ComparePresence(int P1, int P2) {
  if (P1 > 0 && P2 == 0) return -1;
  if (P1 <= 0 && P2 > 0) return 1;
  return 0;
}

bool IsLocalPartSeparator(char C) { return C == '.' || C == '_'; }

int InitialsPatternScore(std::string_view Local, char FI, char MI, char LI) {
  const int n = Len(Local);
  const char s1 = At(Local, 1), s2 = At(Local, 2), s3 = At(Local, 3);
  if (n <= 1) return 0;
  if (n == 2) return s1 == FI && s2 == LI ? 3 : 0;
  if (n == 3) {
    if (s1 != FI || s3 != LI) return 0;
    return s2 == MI ? 4 : 3;
  }
  if (s1 != FI) return 0;
  if (s3 == LI) return s2 == MI ? 2 : 1;
  return s2 == LI ? 1 : 0;
}

int CompareLocalPartsForName(std::string_view Local1, std::string_view Local2,
                             std::string_view First, std::string_view Middle,
                             std::string_view Last) {
  const std::string_view local[2] = {Local1, Local2};
  const char FI = Initial(First), MI = Initial(Middle), LI = Initial(Last);
  const std::string_view MS(&MI, 1);
  int lastPos[2] = {0, 0}, lastEnd[2] = {0, 0};
  int firstPos[2] = {0, 0}, firstEnd[2] = {0, 0};
  int r;

  // Step 1: the full last name.
  if (!Last.empty()) {
    for (int i = 0; i < 2; ++i) {
      lastPos[i] = Pos(Last, local[i]);
      if (lastPos[i] > 0) lastEnd[i] = lastPos[i] + Len(Last);
    }
    if ((r = ComparePresence(lastPos[0], lastPos[1])) != 0) return r;
  }

  // Step 2: the full first name, never one that overlaps the last name found.
  if (!First.empty()) {
    for (int i = 0; i < 2; ++i) {
      firstPos[i] = PosOutsideRange(First, local[i], lastPos[i], Len(Last));
      if (firstPos[i] > 0) firstEnd[i] = firstPos[i] + Len(First);
    }
    if ((r = ComparePresence(firstPos[0], firstPos[1])) != 0) return r;
  }

  // Both parts were found in both local parts or in neither.
  const bool lastPresent = lastPos[0] > 0, firstPresent = firstPos[0] > 0;
  int mid[2] = {0, 0};

  if (lastPresent && firstPresent) {
    // 3a: the middle initial between the two names, or behind a first name that follows the
    // last name.
    for (int i = 0; i < 2; ++i)
      mid[i] = firstPos[i] >= lastEnd[i]
                   ? Pos(MS, local[i], firstEnd[i])
                   : PosInRange(MS, local[i], firstEnd[i], lastPos[i] - firstEnd[i]);
    return ComparePresence(mid[0], mid[1]);
  }

  if (lastPresent) {
    // 3b: the first initial next to the last name, then the middle initial.
    int init[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      const std::string_view s = local[i];
      const int n = Len(s);
      if ((lastPos[i] == 2 || lastPos[i] == 3) && At(s, 1) == FI)
        init[i] = 1;
      else if (lastEnd[i] <= n && At(s, lastEnd[i]) == FI)
        init[i] = lastEnd[i];
      else if (lastEnd[i] < n && At(s, lastEnd[i] + 1) == FI && IsLocalPartSeparator(At(s, lastEnd[i])))
        init[i] = lastEnd[i] + 1;
    }
    if ((r = ComparePresence(init[0], init[1])) != 0) return r;
    if (init[0] == 0) return 0;
    for (int i = 0; i < 2; ++i)
      mid[i] = lastPos[i] > init[i]
                   ? PosInRange(MS, local[i], init[i] + 1, lastPos[i] - init[i] - 1)
                   : Pos(MS, local[i], init[i] + 1);
    return ComparePresence(mid[0], mid[1]);
  }

  if (firstPresent) {
    // 3c: the last initial behind the first name, with or without a separator.
    int hit[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      const std::string_view s = local[i];
      const int n = Len(s), e = firstEnd[i];
      hit[i] = (e < n && IsLocalPartSeparator(At(s, e)) && At(s, e + 1) == LI) ||
                       (e <= n && At(s, e) == LI)
                   ? 1
                   : 0;
    }
    return ComparePresence(hit[0], hit[1]);
  }

  // 3d: initials alone; on an equal score the first four letters of the last name decide.
  const int score1 = InitialsPatternScore(Local1, FI, MI, LI);
  const int score2 = InitialsPatternScore(Local2, FI, MI, LI);
  if (score1 > score2) return -1;
  if (score2 > score1) return 1;
  if (score1 == 0 || Len(Last) < 4) return 0;
  const std::string_view head = Last.substr(0, 4);
  return ComparePresence(Pos(head, Local1), Pos(head, Local2));
}

int CompareEmailsForNameParts(std::string_view Email1, std::string_view Email2,
                              std::string_view First, std::string_view Middle,
                              std::string_view Last) {
  return CompareLocalPartsForName(LowerCase(LocalPart(Email1)), LowerCase(LocalPart(Email2)),
                                  LowerCase(First), LowerCase(Middle), LowerCase(Last));
}

int CompareEmailsForName(std::string_view Email1, std::string_view Email2,
                         const TixoParserName& Name) {
  return CompareEmailsForNameParts(Email1, Email2, Name.First, Name.Middle, Name.Last);
}
