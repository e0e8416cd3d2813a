#include "components/records/kvrNameOps.h"

#include <array>

#include "components/records/CredentialWords.lex.h"
#include "components/records/HonorificWords.lex.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/kvrWordMatcher.h"

namespace {

// The split tests only these words, not the titles of the honorific matcher, so "Prof John
// Smith" keeps "Prof" as its first name. "reverand" is the spelling always used here;
// "reverend" is not an honorific.
constexpr std::array<std::string_view, 19> HonorificNameWords = {
    "bishop", "coach", "dr",  "governor", "hon",  "judge",  "justice", "king",     "mayor", "minister",
    "miss",   "mr",    "mrs", "ms",       "prince", "queen", "reverand", "sir",    "sri"};

constexpr std::array<std::string_view, 7> GenerationSuffixWords = {"v",  "jr", "sr", "vi",
                                                                   "ii", "iv", "iii"};

template <size_t N>
bool IsOneOf(std::string_view Word, const std::array<std::string_view, N>& Words) {
  for (std::string_view w : Words)
    if (SameText(Word, w)) return true;
  return false;
}

// One word of a name: where it stands in the text and whether a full stop ended it.
struct TNameWord {
  int Start = 0;
  int Length = 0;
  bool Period = false;
};

constexpr int MaxNameWords = 6;

}  // namespace

// ---- Word tests ----

bool IsHonorificWord(std::string_view Word) {
  return Word.size() >= 2 && Word.size() <= 8 && IsOneOf(Word, HonorificNameWords);
}

bool IsCredentialWord(std::string_view Word) {
  if (Word.size() < 2 || Word.size() > 8) return false;
  // The credential entries are lower case and the matcher compares bytes, so it reads a
  // folded copy; eight bytes fit on the stack.
  char folded[8];
  for (size_t i = 0; i < Word.size(); ++i)
    folded[i] = static_cast<char>(LowerAsciiChar(static_cast<unsigned char>(Word[i])));
  const std::string_view text(folded, Word.size());
  int pos = 1;
  const int code = MatchCredentialWordAt(text, pos);
  return (code == cwCredential || code == cwPunctuatedCredential) &&
         pos == static_cast<int>(text.size()) + 1;
}

bool IsGenerationSuffixWord(std::string_view Word) {
  return !Word.empty() && Word.size() <= 3 && IsOneOf(Word, GenerationSuffixWords);
}

bool IsNameWordChar(unsigned char Ch) { return IsLetter(Ch) || Ch == '-'; }

void SkipNameCharsBackward(std::string_view Text, int& Pos, int MinPos) {
  while (Pos >= MinPos && IsNameWordChar(CharAt(Text, Pos))) --Pos;
}

// ---- Name texts ----

void ReorderLastCommaFirst(std::string& Text) {
  const int p = Pos(",", Text);
  if (p < 2) return;
  // Before the comma: one name word that starts the text, trailing blanks allowed.
  int k = p - 1;
  SkipBlanksBackward(Text, k, 1);
  if (k < 1) return;
  SkipNameCharsBackward(Text, k, 1);
  if (k > 0) return;
  // After it: a first word that is no credential or suffix ("Smith, Jr." keeps its order).
  const int length = static_cast<int>(Text.size());
  k = p + 1;
  if (k > length) return;
  SkipBlanks(Text, k);
  if (k > length) return;
  int start = 0, len = 0;
  if (!FindWordRun(IsNameWordChar, Text, k, start, len, 0)) return;
  const std::string_view word = std::string_view(Text).substr(start - 1, len);
  if (IsCredentialWord(word) || IsGenerationSuffixWord(word)) return;
  Text = Trim(CopyAfter(Text, p)) + ' ' + Trim(CopyBefore(Text, p));
}

void SplitPersonNameEx(std::string_view Text, bool KeepPeriods, std::string& Pre,
                       std::string& First, std::string& Middle, std::string& Last,
                       std::string& Post, std::string& Ancestor) {
  Pre.clear();
  First.clear();
  Middle.clear();
  Last.clear();
  Post.clear();
  Ancestor.clear();

  std::string text(Text);
  ReorderLastCommaFirst(text);

  // Words start at a letter and run over letters and '-'; every other byte ends one, so an
  // apostrophe splits "O'Brien" into "O" and "Brien" and "José" reads as "Jos".
  TNameWord words[MaxNameWords];
  int n = 0;
  const int length = static_cast<int>(text.size());
  int start = 0;
  for (int i = 1; i <= length && n < MaxNameWords; ++i) {
    const unsigned char c = CharAt(text, i);
    if (start == 0) {
      if (IsLetter(c)) start = i;
    } else if (!IsNameWordChar(c)) {
      words[n++] = {start, i - start, c == '.'};
      start = 0;
    }
  }
  if (start != 0 && n < MaxNameWords) words[n++] = {start, length + 1 - start, false};

  const std::string_view view(text);
  auto word = [&](int index) { return view.substr(words[index - 1].Start - 1, words[index - 1].Length); };
  auto put = [&](std::string& part, int index) {
    part.assign(word(index));
    if (KeepPeriods && words[index - 1].Period) part += '.';
  };

  // Words K-1 and K, the last two: the last name and a credential or a generation suffix after
  // it, or else Before and the last name.
  auto putLastTwo = [&](int K, std::string& Before) {
    if (IsCredentialWord(word(K))) {
      put(Last, K - 1);
      put(Post, K);
    } else if (IsGenerationSuffixWord(word(K))) {
      put(Last, K - 1);
      put(Ancestor, K);
    } else {
      put(Before, K - 1);
      put(Last, K);
    }
  };

  const bool honorific = n >= 2 && IsHonorificWord(word(1));
  switch (n) {
    case 0:
      break;
    case 1:
      // A single word is taken as a first name.
      put(First, 1);
      break;
    case 2:
      put(honorific ? Pre : First, 1);
      put(Last, 2);
      break;
    case 3:
      if (honorific) {
        put(Pre, 1);
        putLastTwo(3, First);
      } else {
        put(First, 1);
        putLastTwo(3, Middle);
      }
      break;
    case 4:
      if (honorific) {
        put(Pre, 1);
        put(First, 2);
        putLastTwo(4, Middle);
      } else {
        put(First, 1);
        if (IsCredentialWord(word(4))) {
          put(Post, 4);
          if (IsGenerationSuffixWord(word(3))) {
            put(Last, 2);
            put(Ancestor, 3);
          } else {
            put(Middle, 2);
            put(Last, 3);
          }
        } else {
          // Without an honorific the fourth word is taken as the generation suffix whenever it
          // is no credential: "John Paul Smith Jones" ends in Ancestor "Jones".
          put(Middle, 2);
          put(Last, 3);
          put(Ancestor, 4);
        }
      }
      break;
    case 5:
      if (honorific && IsGenerationSuffixWord(word(5))) {
        put(Pre, 1);
        put(First, 2);
        put(Middle, 3);
        put(Last, 4);
        put(Ancestor, 5);
      } else if (honorific && IsGenerationSuffixWord(word(4))) {
        put(Pre, 1);
        put(First, 2);
        put(Last, 3);
        put(Ancestor, 4);
        put(Post, 5);
      } else if (honorific) {
        put(Pre, 1);
        put(First, 2);
        put(Middle, 3);
        put(Last, 4);
        put(Post, 5);
      } else {
        put(First, 1);
        put(Middle, 2);
        put(Last, 3);
        put(Ancestor, 4);
        put(Post, 5);
      }
      break;
    default:
      // Six words (any more were not taken) are placed by position alone.
      put(Pre, 1);
      put(First, 2);
      put(Middle, 3);
      put(Last, 4);
      put(Ancestor, 5);
      put(Post, 6);
      break;
  }
}

void SplitPersonName(std::string_view Text, std::string& Pre, std::string& First,
                     std::string& Middle, std::string& Last, std::string& Post,
                     std::string& Ancestor) {
  SplitPersonNameEx(Text, false, Pre, First, Middle, Last, Post, Ancestor);
}

void SplitPersonNameWithSuffix(std::string_view Text, std::string& Pre, std::string& First,
                               std::string& Middle, std::string& Last, std::string& Suffix) {
  std::string post, ancestor;
  SplitPersonNameEx(Text, false, Pre, First, Middle, Last, post, ancestor);
  post += ' ';
  post += ancestor;
  Suffix = Trim(post);
}

std::string JoinPersonNameParts(std::string_view Pre, std::string_view First,
                                std::string_view Middle, std::string_view Last,
                                std::string_view Post, std::string_view Ancestor) {
  std::string result;
  for (std::string_view part : {Pre, First, Middle, Last, Ancestor, Post}) {
    const std::string trimmed = Trim(part);
    if (trimmed.empty()) continue;
    if (!result.empty()) result += ' ';
    result += trimmed;
  }
  return result;
}

std::string JoinPersonName(std::string_view Pre, std::string_view First, std::string_view Middle,
                           std::string_view Last, std::string_view Suffix) {
  return JoinPersonNameParts(Pre, First, Middle, Last, Suffix, {});
}

std::string GetNameInitials(std::string_view Text) {
  std::string pre, first, middle, last, suffix;
  SplitPersonNameWithSuffix(Text, pre, first, middle, last, suffix);
  std::string initials;
  for (const std::string* part : {&first, &middle, &last})
    if (!part->empty()) initials += static_cast<char>(UpperAsciiChar(static_cast<unsigned char>((*part)[0])));
  return initials;
}

// ---- Scanning matchers ----

int MatchHonorificWordAt(std::string_view Text, int& Pos) {
  return WordMatchForward(HonorificWords, Text, Pos, IsLetterOrDigit);
}

int MatchHonorificWordBackward(std::string_view Text, int& Pos) {
  return WordMatchBackward(HonorificWordsBackward, Text, Pos, IsLetterOrDigit);
}

int MatchCredentialWordAt(std::string_view Text, int& Pos) {
  return WordMatchForward(CredentialWords, Text, Pos, IsLetterOrDigit);
}
