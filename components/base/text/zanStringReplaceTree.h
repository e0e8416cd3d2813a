#pragma once
// Many search strings replaced in one left-to-right pass, and the chunked output buffer of a pass.
//
// TStringReplaceTree keeps its keys in a ternary search tree of fixed-size node records in one
// growing array (index 0 stands for no node, the root is node 1); at every position of a text the
// longest key that starts there is replaced. TFragmentedString collects the output in a chain of
// chunks that grows without copying and is flattened once at the end.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TFragmentedString {
public:
  explicit TFragmentedString(size_t pieceSize);

  void Append(const void* bytes, size_t count);
  void AppendString(std::string_view text) { Append(text.data(), text.size()); }
  // Copies all Total() bytes, in order, into a block of at least that size.
  void CopyTo(void* destination) const;

  size_t Total() const { return FTotal; }
  const std::vector<size_t>& ChunkSizes() const { return FChunkSizes; }

private:
  size_t FTotal = 0;
  std::vector<std::unique_ptr<char[]>> FChunks;
  std::vector<size_t> FChunkSizes;
  char* FCurrent = nullptr;
  size_t FUsed = 0;
  size_t FCurrentSize = 0;
  size_t FPieceSize;
};

class TStringReplaceTree {
public:
  // Repeat mode stops after this many passes even when every pass still changes the text: keys
  // whose replacements recreate a key (ab -> ba with ba -> ab, for one) would otherwise change it
  // for ever.
  static constexpr int MaxRepeatPasses = 1000;
  // Repeat mode also stops once the text has grown beyond this many times its first length
  // (plus MaxRepeatSlack bytes): a key whose replacement contains it (a -> aa) grows the text
  // each pass, and a thousand passes of that would exhaust memory long before the bound.
  static constexpr size_t MaxRepeatGrowth = 8;
  static constexpr size_t MaxRepeatSlack = 4096;

  explicit TStringReplaceTree(bool caseInsensitive);

  // Adding the same key again makes the newer replacement win. An empty key adds nothing to the
  // tree; its replacement is still appended to the list.
  void Add(const std::string& key, const std::string& replacement);
  // Appends the text to the replacements; returns its 1-based index.
  int AddReplacement(const std::string& text);
  void AddKey(const std::string& key, int index);

  // One pass, or with repeat, passes from the resume position of the pass before until a pass
  // changes nothing or one of the bounds above is reached. The text unchanged when nothing
  // was replaced.
  std::string Replace(const std::string& text, bool repeat) const;
  // One pass from start (0-based). True when something was replaced: newBuffer then holds the
  // output and resume the 0-based position from which a further pass should start.
  bool ReplacePass(const char* buffer, size_t length, size_t start, std::string& newBuffer,
                   size_t& resume) const;

private:
  struct TNode {
    uint8_t Character;
    int32_t Higher;
    int32_t Lower;
    int32_t Next;
    int32_t ReplacementIndex;  // -1: no key ends here
  };

  void InsertKey(const std::string& key, int depth, int index, int node);
  void EnsureNode(int node);

  std::vector<std::string> FReplacements;
  std::vector<TNode> FNodes;
  int32_t FHighest = 0;
  bool FCaseInsensitive;
  int32_t FLongestKey = 0;
  int32_t FGrowthStep = 0;
};
