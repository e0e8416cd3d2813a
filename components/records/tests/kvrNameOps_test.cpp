/*
 * Checks the person-name helpers against expected results: the six-part split, the reordering of
 * "Last, First", joining and initials, the word tests, and the matchers that scan text from a
 * position. The split tables call SplitPersonNameEx through a wrapper that pre-fills every part,
 * so any part it leaves unwritten shows up. The matchers take 1-based positions and move them past
 * what they read, either forward or backward. The list-driven tests read the tab-separated word
 * lists from the data folder and check each entry at a word start, at the end of the text and
 * inside longer words.
 */
#include "components/records/kvrNameOps.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

// The six parts in the order SplitPersonNameEx fills them; the defaulted equality lets one
// EXPECT_EQ compare a whole split.
struct TParts {
  std::string Pre, First, Middle, Last, Post, Ancestor;
  bool operator==(const TParts&) const = default;
};

// Lets gtest print a failing split as its parts between bars inside brackets, so an empty part
// shows as two bars in a row, e.g. [|John||Smith||].
std::ostream& operator<<(std::ostream& os, const TParts& p) {
  return os << "[" << p.Pre << "|" << p.First << "|" << p.Middle << "|" << p.Last << "|" << p.Post
            << "|" << p.Ancestor << "]";
}

// With keepPeriods false the tables expect periods to be dropped from words, so "Jr." comes back
// as "Jr".
TParts Split(std::string_view text, bool keepPeriods = false) {
  TParts p{"x", "x", "x", "x", "x", "x"};  // the split must empty every part first
  SplitPersonNameEx(text, keepPeriods, p.Pre, p.First, p.Middle, p.Last, p.Post, p.Ancestor);
  return p;
}

// One line of a word list: the listed text and the match code the matchers must return for it.
struct TEntry {
  std::string Text;
  int Code;
};

// The entries of one of the folder's word lists, read from its data file.
std::vector<TEntry> ReadWordList(const char* name) {
  // The path is relative to the working directory, so the tests must run from a folder beside
  // data; a missing file yields no entries, which the count assertions then report.
  std::ifstream in(std::string("../data/") + name);
  std::vector<TEntry> entries;
  std::string line;
  while (std::getline(in, line)) {
    // Blank lines and lines starting with '#' are not entries.
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    // Each entry line is the text, a tab and a decimal code; std::stoi throws on a code that is
    // not a number, which fails the test.
    entries.push_back({line.substr(0, tab), std::stoi(line.substr(tab + 1))});
  }
  return entries;
}

// Checks ASCII ranges only and does not depend on the locale, so a byte above 127 never counts as
// a letter.
bool IsAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

// ---- Split ----

TEST(NameOps, SplitTable) {
  struct Case {
    const char* text;
    TParts parts;
  };
  // Traced from the rows: six words fill honorific, first, middle and last, then the generation
  // suffix and then post, which is why "A B C D E F G H" puts E in the last part and F in post. A
  // lone word goes to First, but after an honorific it goes to Last ("Dr Smith"). Trailing words
  // are told apart by the word itself: "Jr" and "III" land in the last part, "PhD" and "MD" in
  // post.
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"Smith", {"", "Smith", "", "", "", ""}},
      {"Dr Smith", {"Dr", "", "", "Smith", "", ""}},
      {"John Smith", {"", "John", "", "Smith", "", ""}},
      {"Smith, John", {"", "John", "", "Smith", "", ""}},
      // A suffix after the comma keeps the order.
      {"Smith, Jr.", {"", "Smith", "", "Jr", "", ""}},
      {"Smith, PhD", {"", "Smith", "", "PhD", "", ""}},
      {"Smith, John A.", {"", "John", "A", "Smith", "", ""}},
      {"Dr Smith PhD", {"Dr", "", "", "Smith", "PhD", ""}},
      {"Dr Smith Jr", {"Dr", "", "", "Smith", "", "Jr"}},
      {"Dr John Smith", {"Dr", "John", "", "Smith", "", ""}},
      {"John Smith PhD", {"", "John", "", "Smith", "PhD", ""}},
      {"John Smith Jr", {"", "John", "", "Smith", "", "Jr"}},
      {"Mary Ann Jones", {"", "Mary", "Ann", "Jones", "", ""}},
      {"Dr John Smith PhD", {"Dr", "John", "", "Smith", "PhD", ""}},
      {"Dr John Smith III", {"Dr", "John", "", "Smith", "", "III"}},
      {"Dr John Paul Smith", {"Dr", "John", "Paul", "Smith", "", ""}},
      {"John Smith Jr PhD", {"", "John", "", "Smith", "PhD", "Jr"}},
      {"John Paul Smith MD", {"", "John", "Paul", "Smith", "MD", ""}},
      // Four words and no honorific: the fourth is the generation suffix unless a credential.
      {"John Paul Smith Jones", {"", "John", "Paul", "Smith", "", "Jones"}},
      {"Dr John Paul Smith Jr", {"Dr", "John", "Paul", "Smith", "", "Jr"}},
      {"Dr John Smith Jr PhD", {"Dr", "John", "", "Smith", "PhD", "Jr"}},
      {"Dr John Paul Smith PhD", {"Dr", "John", "Paul", "Smith", "PhD", ""}},
      {"John Paul Smith Jr PhD", {"", "John", "Paul", "Smith", "PhD", "Jr"}},
      {"Dr John Paul Smith Jr PhD", {"Dr", "John", "Paul", "Smith", "PhD", "Jr"}},
      // Past six words the rest is ignored.
      {"A B C D E F G H", {"A", "B", "C", "D", "F", "E"}},
      // The split knows only the honorific words, not the matcher's titles.
      {"Prof John Smith", {"", "Prof", "John", "Smith", "", ""}},
      // An apostrophe ends a word, so does a byte above 127.
      {"Patrick O'Brien", {"", "Patrick", "O", "Brien", "", ""}},
      {"Jos\xE9", {"", "Jos", "", "", "", ""}},
      {"Mary-Jane Smith", {"", "Mary-Jane", "", "Smith", "", ""}},
      // No reordering: a space stands before the comma; the periods split M.D. in two.
      {"John Smith, M.D.", {"", "John", "Smith", "M", "", "D"}},
      {"John Smith RN-C", {"", "John", "", "Smith", "RN-C", ""}},
      {"  -John 42 Smith  ", {"", "John", "", "Smith", "", ""}},
      {"MRS. JONES", {"MRS", "", "", "JONES", "", ""}},
  };
  // SCOPED_TRACE names the input in any failure, since the rows carry no other label.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Split(c.text), c.parts);
  }
}

// A period is kept only on a word that had one; reordering "Smith, John A." still keeps the "A."
// whole.
TEST(NameOps, SplitKeepsPeriodsOnRequest) {
  EXPECT_EQ(Split("Dr. J. R. Smith", true), (TParts{"Dr.", "J.", "R.", "Smith", "", ""}));
  EXPECT_EQ(Split("Dr. J. R. Smith", false), (TParts{"Dr", "J", "R", "Smith", "", ""}));
  EXPECT_EQ(Split("John Smith Jr.", true), (TParts{"", "John", "", "Smith", "", "Jr."}));
  EXPECT_EQ(Split("Smith, John A.", true), (TParts{"", "John", "A.", "Smith", "", ""}));
}

// SplitPersonNameWithSuffix folds post and ancestor into one suffix, with the credential first and
// a blank between them, so "John Smith Jr PhD" gives "PhD Jr". Pre and suffix start as "x" to show
// that both are overwritten, even with an empty string.
TEST(NameOps, SplitWithSuffix) {
  std::string pre = "x", first, middle, last, suffix = "x";
  SplitPersonNameWithSuffix("John Smith Jr PhD", pre, first, middle, last, suffix);
  EXPECT_EQ(pre, "");
  EXPECT_EQ(first, "John");
  EXPECT_EQ(last, "Smith");
  EXPECT_EQ(suffix, "PhD Jr");
  SplitPersonNameWithSuffix("John Smith Jr", pre, first, middle, last, suffix);
  EXPECT_EQ(suffix, "Jr");
  SplitPersonNameWithSuffix("John Smith", pre, first, middle, last, suffix);
  EXPECT_EQ(suffix, "");
}

// ReorderLastCommaFirst moves the text after the comma to the front; the rows show what blocks it:
// a leading blank, an empty side, a digit, a blank before the comma, or a suffix or credential
// after it, lower-case roman numerals included. On a reorder, blanks around the comma and at the
// end are dropped, so "O-Neil,  Mary " becomes "Mary O-Neil".
TEST(NameOps, ReorderLastCommaFirst) {
  struct Case {
    const char* text;
    const char* result;
  };
  const Case cases[] = {
      {"Smith, John A.", "John A. Smith"},
      {"Smith , John", "John Smith"},
      {"Smith,John", "John Smith"},
      {"O-Neil,  Mary ", "Mary O-Neil"},
      {"Smith, Jr.", "Smith, Jr."},
      {"Smith, iii", "Smith, iii"},
      {"Smith, PhD", "Smith, PhD"},
      {"John Smith, MD", "John Smith, MD"},
      {" Smith, John", " Smith, John"},
      {", John", ", John"},
      {"Smith,", "Smith,"},
      {"Smith,   ", "Smith,   "},
      {"Smith, 42", "Smith, 42"},
      {"Sm1th, John", "Sm1th, John"},
      {"no comma", "no comma"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The function works in place, so each row gets its own mutable copy.
    std::string text = c.text;
    ReorderLastCommaFirst(text);
    EXPECT_EQ(text, c.result);
  }
}

// ---- Join ----

TEST(NameOps, Join) {
  // Each part is trimmed and empty parts are skipped; the generation suffix is placed before the
  // credential, the reverse of the argument order.
  EXPECT_EQ(JoinPersonNameParts("", " John ", "", "Smith", "PhD", "Jr"), "John Smith Jr PhD");
  EXPECT_EQ(JoinPersonNameParts("Dr", "John", "Q", "Smith", "PhD", "Jr"),
            "Dr John Q Smith Jr PhD");
  EXPECT_EQ(JoinPersonNameParts(" ", "\t", "", "", "", ""), "");
  // A name that is only a suffix still joins to that suffix, with no stray blank.
  EXPECT_EQ(JoinPersonNameParts("", "", "", "", "", "III"), "III");
  // JoinPersonName takes the suffix already combined and emits it as given.
  EXPECT_EQ(JoinPersonName("Dr", "John", "", "Smith", "PhD Jr"), "Dr John Smith PhD Jr");
}

TEST(NameOps, NameInitials) {
  // Initials are the upper-cased first letters of the name words; the honorific is skipped and a
  // "Last, First" text is reordered first, so "Smith, john" gives "JS".
  EXPECT_EQ(GetNameInitials("dr john paul smith"), "JPS");
  EXPECT_EQ(GetNameInitials("Smith, john"), "JS");
  EXPECT_EQ(GetNameInitials("cher"), "C");
  EXPECT_EQ(GetNameInitials(""), "");
}

// ---- Word tests ----

TEST(NameOps, WordTests) {
  // The honorific test ignores case but is exact: a trailing period fails, and so does a word
  // outside the list such as "prof"; the list's spelling "Reverand" passes where "reverend" does
  // not.
  EXPECT_TRUE(IsHonorificWord("DR"));
  EXPECT_TRUE(IsHonorificWord("Reverand"));
  EXPECT_FALSE(IsHonorificWord("reverend"));
  EXPECT_FALSE(IsHonorificWord("prof"));
  EXPECT_FALSE(IsHonorificWord("dr."));
  EXPECT_FALSE(IsHonorificWord(""));

  // A credential may carry periods, a hyphen or a blank when the list holds it in that form; only
  // a whole entry counts, so "m", "mdx" or two entries together fail, and the suffix entries "jr"
  // and "Esq." are not credentials.
  EXPECT_TRUE(IsCredentialWord("Ph.D."));
  EXPECT_TRUE(IsCredentialWord("PhD"));
  EXPECT_TRUE(IsCredentialWord("rn-c"));
  EXPECT_TRUE(IsCredentialWord("d. phil."));
  EXPECT_FALSE(IsCredentialWord("jr"));
  EXPECT_FALSE(IsCredentialWord("Esq."));
  EXPECT_FALSE(IsCredentialWord("m"));
  EXPECT_FALSE(IsCredentialWord("mdx"));
  EXPECT_FALSE(IsCredentialWord("md phd"));  // two entries, not one
  EXPECT_FALSE(IsCredentialWord("pharmd.x"));
  EXPECT_FALSE(IsCredentialWord(""));

  // Generation numerals are accepted in any case; "i" alone and "jr." are rejected.
  EXPECT_TRUE(IsGenerationSuffixWord("III"));
  EXPECT_TRUE(IsGenerationSuffixWord("v"));
  EXPECT_FALSE(IsGenerationSuffixWord("i"));
  EXPECT_FALSE(IsGenerationSuffixWord("jr."));
  EXPECT_FALSE(IsGenerationSuffixWord(""));

  // Name characters are letters and the hyphen; the apostrophe, digits and bytes above 127 end a
  // word, which matches the split rows.
  EXPECT_TRUE(IsNameWordChar('a'));
  EXPECT_TRUE(IsNameWordChar('-'));
  EXPECT_FALSE(IsNameWordChar('\''));
  EXPECT_FALSE(IsNameWordChar('1'));
  EXPECT_FALSE(IsNameWordChar(0xE9));
}

TEST(NameOps, SkipNameCharsBackward) {
  // In "ab Mary-Jo" position 9 is the J; scanning back over the name characters stops on the blank
  // at 3. With a lower bound of 6 it stops one below the bound, at 5, even though those are name
  // characters. A position past the text is left unchanged, and from 3 in "abc" the scan runs off
  // to 0.
  int pos = 9;
  SkipNameCharsBackward("ab Mary-Jo", pos, 1);
  EXPECT_EQ(pos, 3);
  pos = 9;
  SkipNameCharsBackward("ab Mary-Jo", pos, 6);
  EXPECT_EQ(pos, 5);
  pos = 20;
  SkipNameCharsBackward("abc", pos, 1);
  EXPECT_EQ(pos, 20);
  pos = 3;
  SkipNameCharsBackward("abc", pos, 1);
  EXPECT_EQ(pos, 0);
}

// ---- Matchers ----

TEST(NameOps, MatcherContract) {
  // match points at either matcher's signature, so the honorific and credential matchers share one
  // table of start position, expected code and expected position afterwards.
  struct Case {
    int (*match)(std::string_view, int&);
    const char* text;
    int pos;
    int code;
    int posAfter;
  };
  // Forward matchers read lower-case text only ("Dr smith" is no match). A hit ends past the word
  // plus one period when a blank or the end follows it: "dr. smith" ends at 4, "dr.smith" at 3. A
  // miss inside a letter run skips the whole run ("drx" to 4), while a non-letter moves one step.
  // The credential matcher takes the longest listed form: "md, phd" is read to 8, "md; phd" stops
  // after "md" with another code, and "ph. dx" fails and skips to 3. The honorific matcher knows
  // "prof" although the split does not.
  const Case cases[] = {
      {MatchHonorificWordAt, "dr. smith", 1, 1, 4},
      {MatchHonorificWordAt, "dr.smith", 1, 1, 3},
      {MatchHonorificWordAt, "drx", 1, 0, 4},
      {MatchHonorificWordAt, "Dr smith", 1, 0, 3},
      {MatchHonorificWordAt, "prof. x", 1, 1, 6},
      {MatchHonorificWordAt, "a sgt", 3, 1, 6},
      {MatchHonorificWordAt, ". mr", 1, 0, 2},
      {MatchHonorificWordAt, "mr", 3, 0, 3},
      {MatchHonorificWordBackward, "see dr. smith", 7, 1, 4},
      {MatchHonorificWordBackward, "see dr smith", 6, 1, 4},
      {MatchHonorificWordBackward, "dr", 2, 1, 0},
      {MatchHonorificWordBackward, "dr", 9, 1, 0},
      {MatchHonorificWordBackward, "xdr", 3, 0, 0},
      {MatchHonorificWordBackward, "a, b", 2, 0, 1},
      {MatchHonorificWordBackward, "dr", 0, 0, 0},
      {MatchCredentialWordAt, "m.d. x", 1, 2, 5},
      {MatchCredentialWordAt, "m.d.x", 1, 2, 4},
      {MatchCredentialWordAt, "md, phd", 1, 2, 8},
      {MatchCredentialWordAt, "md; phd", 1, 1, 3},
      {MatchCredentialWordAt, "ph. d", 1, 2, 6},
      {MatchCredentialWordAt, "ph. dx", 1, 0, 3},
      {MatchCredentialWordAt, "jr.", 1, 3, 4},
      {MatchCredentialWordAt, "esq, cpa", 1, 3, 4},
      {MatchCredentialWordAt, "MD", 1, 0, 3},
      {MatchCredentialWordAt, "cpa", 4, 0, 4},
  };
  // Backward rows start on a word's last letter or on its trailing period and end on the character
  // before the word, or on 0 at the start of the text. A start past the end is clamped ("dr" from
  // 9), a word with a letter before it is no match ("xdr"), and a non-letter start moves back one.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.pos));
    int pos = c.pos;
    EXPECT_EQ(c.match(c.text, pos), c.code);
    EXPECT_EQ(pos, c.posAfter);
  }
}

TEST(NameOps, HonorificMatchersFindEveryEntry) {
  // The honorific list holds 25 entries; each one is placed between "see " and " smith", so it
  // starts at 5.
  const std::vector<TEntry> entries = ReadWordList("HonorificWords.txt");
  ASSERT_EQ(entries.size(), 25u);
  for (const TEntry& e : entries) {
    SCOPED_TRACE(e.Text);
    const std::string text = "see " + e.Text + " smith";
    int pos = 5;
    EXPECT_EQ(MatchHonorificWordAt(text, pos), e.Code);
    // Forward, the match ends just past the entry; backward from its last character it returns 4,
    // the blank before it.
    EXPECT_EQ(pos, 5 + static_cast<int>(e.Text.size()));
    pos = 4 + static_cast<int>(e.Text.size());
    EXPECT_EQ(MatchHonorificWordBackward(text, pos), e.Code);
    EXPECT_EQ(pos, 4);
  }
}

TEST(NameOps, CredentialMatcherFindsEveryListedForm) {
  const std::vector<TEntry> entries = ReadWordList("CredentialWords.txt");
  // 274 credential entries with codes 1 to 3, counted below as 193, 70 and 11, and lengths from 2
  // to 8.
  ASSERT_EQ(entries.size(), 274u);
  // Indexed by code; slot 0 stays unused because every code is at least 1.
  int counts[4] = {};
  for (const TEntry& e : entries) {
    SCOPED_TRACE(e.Text);
    ASSERT_GE(e.Code, 1);
    ASSERT_LE(e.Code, 3);
    ++counts[e.Code];
    EXPECT_GE(e.Text.size(), 2u);
    EXPECT_LE(e.Text.size(), 8u);
    // At the end of the text, and before a blank.
    for (const std::string& text : {e.Text, "John Smith " + e.Text + " x"}) {
      // The padded text begins with "John Smith ", which is 11 characters, so the entry starts at
      // 12.
      const int from = text == e.Text ? 1 : 12;
      int pos = from;
      EXPECT_EQ(MatchCredentialWordAt(text, pos), e.Code);
      EXPECT_EQ(pos, from + static_cast<int>(e.Text.size()));
    }
    std::string upper = e.Text;
    for (char& ch : upper)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    // Upper-cased, the entry passes IsCredentialWord exactly when its code is not cwSuffix, so the
    // word test ignores case and leaves out the suffix entries.
    EXPECT_EQ(IsCredentialWord(upper), e.Code != cwSuffix);
  }
  EXPECT_EQ(counts[1], 193);
  EXPECT_EQ(counts[2], 70);
  EXPECT_EQ(counts[3], 11);
}

TEST(NameOps, CredentialMatcherFindsNothingInsideALongerWord) {
  const std::vector<TEntry> entries = ReadWordList("CredentialWords.txt");
  ASSERT_EQ(entries.size(), 274u);
  for (const TEntry& e : entries) {
    SCOPED_TRACE(e.Text);
    // Followed by more letters or digits, the entry is no match of its own.
    for (const char* tail : {"zq", "9"}) {
      const std::string text = e.Text + tail;
      int pos = 1;
      const int code = MatchCredentialWordAt(text, pos);
      // A match that ends exactly where the bare entry ends would mean the matcher ignored the
      // letter or digit attached to it.
      EXPECT_FALSE(code == e.Code && pos == static_cast<int>(e.Text.size()) + 1);
      if (IsAlnum(e.Text.back())) {
        // An entry that ends in a letter or digit and every shorter one before a letter: the
        // whole run is skipped.
        bool plainRun = true;
        for (char ch : e.Text) plainRun = plainRun && IsAlnum(ch);
        // For an all-alphanumeric entry the attached tail forms one longer run, which the matcher
        // skips whole: code 0 and a position past the text.
        if (plainRun) {
          EXPECT_EQ(code, 0);
          EXPECT_EQ(pos, static_cast<int>(text.size()) + 1);
        }
      }
    }
    // Inside a word it is not looked for at all: the run is skipped from its start.
    const std::string text = "x" + e.Text;
    int pos = 1;
    const int code = MatchCredentialWordAt(text, pos);
    // Only entries that contain none of the listed separators and end in a letter or digit are
    // checked, since a separator would give the run a boundary inside it.
    if (IsAlnum(e.Text.back()) && e.Text.find_first_of(".,/()- ") == std::string::npos) {
      EXPECT_EQ(code, 0);
      EXPECT_EQ(pos, static_cast<int>(text.size()) + 1);
    }
  }
}
