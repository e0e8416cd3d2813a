#pragma once
// Pattern scanner for word lists assembled at run time: byte strings with positive values in a
// ternary search tree held in one array of nodes. It finds the longest entry that starts at a
// position, and the first position in a text where any entry starts. Bytes compare exactly;
// callers that ignore letter case lower-case both the entries and the text.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/classes.h"

class TDynamicScanner : public TPersistent {
public:
  // Adds S with Value (which should be positive); an existing S gets the new value, an
  // empty S is ignored.
  void Add(std::string_view S, int32_t Value);

  // The value of the longest entry that starts at Pos (below 1 counts as 1), 0 when none; on a
  // hit Pos moves just past it. In word mode (WordBounded and a letter or digit at the start)
  // an entry must end the text or be followed by no letter or digit, and a miss moves Pos past
  // the run of letters and digits; otherwise a miss moves Pos by one. Pos past the end gives 0
  // and stays.
  int32_t MatchAt(std::string_view S, int& Pos, bool WordBounded) const;
  // MatchAt in word mode.
  virtual int32_t Scan(std::string_view S, int& Pos) const;

  // True when an entry starts at some position from Start on: the first such position, the
  // length and the value of the longest entry there. An empty S or a Start past the end gives
  // false and changes nothing; no match at all leaves Value 0.
  bool FindFrom(std::string_view S, int Start, int& Pos, int& Len, int32_t& Value) const;
  bool Find(std::string_view S, int& Pos, int& Len, int32_t& Value) const {
    return FindFrom(S, 1, Pos, Len, Value);
  }

protected:
  // The insertion of S from its character Depth on, starting at node NodeIndex.
  void InsertNode(std::string_view S, int Depth, int32_t Value, int32_t NodeIndex);

private:
  struct TNode {
    unsigned char Ch;
    int32_t Hi;     // subtree of greater characters
    int32_t Lo;     // subtree of smaller characters
    int32_t Eq;     // next character of the strings through this node
    int32_t Value;  // entry ending here, -1 for none
  };
  void EnsureNode(int32_t Index);

  int32_t FGrowthStep = 0;
  std::vector<TNode> FNodes;  // index 0 is never a node; the root is 1
  int32_t FNodeCount = 0;
};
