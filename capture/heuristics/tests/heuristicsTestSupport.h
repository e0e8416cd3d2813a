#pragma once
// What the heuristics tests share with the lexicon tests: the word-list reader and the table
// runner of the position matchers, and the place of this folder's word lists.

#include <string>
#include <vector>

#include "components/lexicons/tests/lexiconTestSupport.h"

// The entries of a word list of capture/heuristics/data.
inline std::vector<TLexiconEntry> ReadHeuristicsData(const std::string& fileName) {
  return ReadWordListFile(wordlisttest::DataFolderBeside(__FILE__) + fileName);
}
