/*
 * Maps byte strings to int values through a ternary search tree held in a flat node vector, where
 * index 0 means no child and the root is node 1. Add inserts an entry or overwrites an existing
 * one. MatchAt finds the longest entry starting at a 1-based position and advances that position;
 * Scan does the same with word bounds, and FindFrom tries each start in turn. Nodes that end no
 * entry hold -1, and a match whose value is 0 reads as no match.
 */
#include "components/records/zanDynamicScan.h"

#include "components/base/text/kvrCharClass.h"

void TDynamicScanner::Add(std::string_view S, int32_t Value) { InsertNode(S, 1, Value, 1); }

void TDynamicScanner::EnsureNode(int32_t Index) {
  if (static_cast<size_t>(Index) < FNodes.size()) return;
  // Steps of 512, 1024, 2048 and then 4096 nodes.
  if (FGrowthStep == 0) FGrowthStep = 512;
  // Example: the first call, for node 1, sizes the vector to 512 (indices 0..511) and doubles the
  // step; node 512 then grows it to 1535.
  FNodes.resize(static_cast<size_t>(Index) + FGrowthStep - 1);
  if (FGrowthStep < 4096) FGrowthStep *= 2;
}

void TDynamicScanner::InsertNode(std::string_view S, int Depth, int32_t Value,
                                 int32_t NodeIndex) {
  const int n = static_cast<int>(S.size());
  // An empty string inserts nothing.
  int32_t b = NodeIndex;
  // One step per character compared, without recursion, so a long entry cannot exhaust the
  // stack.
  while (n > 0 && Depth <= n) {
    EnsureNode(b);
    const unsigned char c = static_cast<unsigned char>(S[Depth - 1]);
    // New nodes always take FNodeCount + 1, so an index above the count marks a node not yet
    // built. The remaining characters then chain straight down through Eq.
    if (b > FNodeCount) {
      FNodeCount = b;
      TNode& node = FNodes[b];
      node.Ch = c;
      node.Hi = node.Lo = 0;
      if (Depth < n) {
        node.Eq = b + 1;
        node.Value = -1;
        ++Depth;
        ++b;
        continue;
      }
      node.Value = Value;
      node.Eq = 0;
      return;
    }
    TNode& node = FNodes[b];
    if (c > node.Ch) {
      if (node.Hi == 0) node.Hi = FNodeCount + 1;
      b = node.Hi;
    } else if (c < node.Ch) {
      if (node.Lo == 0) node.Lo = FNodeCount + 1;
      b = node.Lo;
    } else if (Depth < n) {
      if (node.Eq == 0) node.Eq = FNodeCount + 1;
      b = node.Eq;
      ++Depth;
    } else {
      // Adding the same string again replaces its value.
      node.Value = Value;
      return;
    }
  }
}

int32_t TDynamicScanner::MatchAt(std::string_view S, int& Pos, bool WordBounded) const {
  const int n = static_cast<int>(S.size());
  const int start = Pos < 1 ? 1 : Pos;
  if (start > n) return 0;
  // Word bounds apply only when the match starts on a letter or digit. In that case an entry
  // counts only if no letter or digit follows it.
  const bool wordMode = WordBounded && IsLetterOrDigit(CharAt(S, start));

  int32_t result = 0;
  int end = 0;
  int p = start;
  int32_t b = FNodeCount > 0 ? 1 : 0;
  while (b > 0 && p <= n) {
    const TNode& node = FNodes[b];
    const unsigned char c = static_cast<unsigned char>(S[p - 1]);
    if (c == node.Ch) {
      if (node.Value >= 0 && (!wordMode || p == n || !IsLetterOrDigit(CharAt(S, p + 1)))) {
        result = node.Value;
        // A later, longer match overwrites this, so the longest entry wins; end is the position
        // just after it.
        end = p + 1;
      }
      b = node.Eq;
      ++p;
    } else if (c < node.Ch) {
      b = node.Lo;
    } else {
      b = node.Hi;
    }
  }
  if (result != 0) {
    Pos = end;
    return result;
  }
  // Without a match the position moves one on, or in word mode past the rest of the word: in "abc
  // def", starting from 1 it goes to 4.
  int next = start + 1;
  if (wordMode)
    while (next <= n && IsLetterOrDigit(CharAt(S, next))) ++next;
  Pos = next;
  return 0;
}

int32_t TDynamicScanner::Scan(std::string_view S, int& Pos) const {
  return MatchAt(S, Pos, true);
}

bool TDynamicScanner::FindFrom(std::string_view S, int Start, int& Pos, int& Len,
                               int32_t& Value) const {
  const int n = static_cast<int>(S.size());
  if (n == 0 || n < Start) return false;
  // A start before the text counts from its first character.
  for (int i = Start < 1 ? 1 : Start; i <= n; ++i) {
    int p = i;
    // Example: with "cd" stored, searching "abcd" from 1 first matches at 3, leaving p at 5, so
    // Pos is 3 and Len is 2. Only a positive value counts as found.
    Value = MatchAt(S, p, false);
    if (Value > 0) {
      Pos = i;
      Len = p - i;
      return true;
    }
  }
  return false;
}
