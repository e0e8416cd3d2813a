#pragma once
// What the lexicon tests share: a reader of the word lists of components/lexicons/data (and of any
// other folder's data), so that a test can walk every entry, and a table runner for the
// position matchers.

#include <gtest/gtest.h>

#include "testing/support/wordlist_test_helpers.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

// One call of a position matcher: the code it answers and where it leaves the position.
struct TMatchCase {
  std::string Text;
  int Pos;
  int Code;
  int PosAfter;
};

using TPositionMatcher = int (*)(std::string_view, int&);

template <size_t N>
void ExpectMatches(TPositionMatcher match, const TMatchCase (&cases)[N]) {
  for (const TMatchCase& c : cases) {
    int pos = c.Pos;
    EXPECT_EQ(match(c.Text, pos), c.Code) << "'" << c.Text << "' @" << c.Pos;
    EXPECT_EQ(pos, c.PosAfter) << "'" << c.Text << "' @" << c.Pos;
  }
}

struct TLexiconEntry {
  std::string Text;
  int Code;
};

// The data folder beside this test folder.
inline std::string LexiconDataPath(const std::string& fileName) {
  return wordlisttest::DataFolderBeside(__FILE__) + fileName;
}

// The entries of the word list at path ("entry<TAB>code" lines; comments and the escapes \\,
// \#, \xHH as tools/lexgen reads them).
inline std::vector<TLexiconEntry> ReadWordListFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot open " << path;
  std::vector<TLexiconEntry> entries;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    std::string text;
    for (size_t i = 0; i < std::min(tab, line.size()); ++i) {
      if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'x') {
        text += static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16));
        i += 3;
      } else if (line[i] == '\\') {
        text += line[++i];
      } else {
        text += line[i];
      }
    }
    entries.push_back({text, tab == std::string::npos ? 1 : std::stoi(line.substr(tab + 1))});
  }
  return entries;
}

// The entries of a word list of components/lexicons/data.
inline std::vector<TLexiconEntry> ReadLexiconData(const std::string& fileName) {
  return ReadWordListFile(LexiconDataPath(fileName));
}

// Every entry of a list, set between Before and After, is found forward from its first
// character and backward from its last, with its own code and the position just past it.
inline void ExpectEntriesBothWays(const std::string& fileName, TPositionMatcher forward,
                                  TPositionMatcher backward, const std::string& before,
                                  const std::string& after) {
  for (const TLexiconEntry& e : ReadLexiconData(fileName)) {
    const std::string text = before + e.Text + after;
    const int first = static_cast<int>(before.size()) + 1;
    const int last = first + static_cast<int>(e.Text.size()) - 1;
    int pos = first;
    EXPECT_EQ(forward(text, pos), e.Code) << "'" << e.Text << "'";
    EXPECT_EQ(pos, last + 1) << "'" << e.Text << "'";
    pos = last;
    EXPECT_EQ(backward(text, pos), e.Code) << "'" << e.Text << "'";
    EXPECT_EQ(pos, first - 1) << "'" << e.Text << "'";
  }
}
