#pragma once
// The one walker behind every generated word list. tools/lexgen compiles a list into a
// TWordTrie (static arrays in the read-only data of the image); the routines here walk it
// over a text. Each lexicon's own Match... routine is a one-line call of one of them with its
// trie, its boundary classifier and, where its contract differs, its rules.
//
//   velmora_add_lexicon(velmora_lexicons NAME StreetTypeWords DATA data/StreetTypes.txt
//                       COUNT 485 FORWARD BACKWARD)
//
//   #include "components/lexicons/StreetTypeWords.lex.h"
//   int MatchStreetType(const std::string& text, int& pos) {
//     return WordMatchForward(StreetTypeWords, text, pos, IsLetterOrDigit);
//   }
//
// The classifier is the slot's value at the moment of the call, as the contract asks.
//
// Texts are single-byte Windows-1252 strings with 1-based positions. No routine reads a byte
// outside the text, allocates, or keeps state; any thread may call them at the same time.

#include <cstdint>
#include <string_view>

#include "components/base/text/kvrCharClass.h"

// How a list compares letter case. The generator stores the entries of the two folding modes
// in lower case, so the walker folds each text byte (A-Z to a-z) as it reads it, instead of
// copying the text.
enum TWordCaseMode : uint8_t {
  wcExact,      // bytes as they are
  wcFoldCopy,   // the text is taken as if lower-cased; entries are written in lower case
  wcBothCases,  // every letter of an entry matches in either case
};

// A character trie in two arrays. Node 0 is the root. Node n takes two words of Nodes: its
// link, (first child << 9) | number of children, and the code of the entry that ends at it
// (0 for none). Siblings are consecutive and in ascending order of their Labels; each
// sibling block is placed right after its parent's, depth first, so that the single-child
// chains that end most long entries lie in one stretch of memory. A backward list holds its
// entries reversed.
struct TWordTrie {
  const uint32_t* Nodes;  // 2 * NodeCount words
  const uint8_t* Labels;  // NodeCount bytes: the byte on the edge into the node
  uint32_t NodeCount;
  uint32_t EntryCount;
  TWordCaseMode CaseMode;
  bool Reversed;
};

inline constexpr unsigned WordTrieCountBits = 9;  // up to 256 children

// Departures from the plain contract that some lists' routines need.
enum TWordMatchRule : unsigned {
  wmPlain = 0,
  // An entry is accepted as soon as it is complete, whatever stands beyond it. The miss step
  // still skips a run of word characters.
  wmNoBoundaryRule = 1,
  // Backward only: a miss at a character that is no word character moves from the position
  // the caller gave (which may lie beyond the end) instead of from the clamped one.
  wmMissFromGivenPos = 2,
};

// Forward position matcher. pos is the first character of a candidate entry. Hit: the code
// of the longest accepted entry, pos after it. Miss: 0, pos past the run of word characters
// at pos, or one on. A pos outside the text gives 0 and stays as it is.
int WordMatchForward(const TWordTrie& trie, std::string_view text, int& pos, TCharTest isWordChar,
                     unsigned rules = wmPlain);

// Backward position matcher over a reversed trie. pos is the last character of a candidate
// entry; beyond the end it is taken as the length. Hit: the code, pos before the entry (0
// when it starts the text). Miss: 0, pos before the run of word characters ending at pos, or
// one back. A pos below 1 (or an empty text) gives 0 and stays as it is.
int WordMatchBackward(const TWordTrie& trie, std::string_view text, int& pos, TCharTest isWordChar,
                      unsigned rules = wmPlain);

// Forward length matcher: the length of the longest entry the text begins with at pos (no
// boundary test), 0 for none or a pos outside the text.
int WordMatchLength(const TWordTrie& trie, std::string_view text, int pos = 1);

// Whole-text test: the code of the entry that equals the whole text, 0 for none.
int WordMatchWhole(const TWordTrie& trie, std::string_view text);

// The length of the longest entry of the list (0 for an empty list).
int WordTrieLongestEntry(const TWordTrie& trie);
