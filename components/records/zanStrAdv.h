#pragma once
// Two text tools and three small helpers. TzanStringReplacer applies many positional
// replacements to one source text in a single pass: callers queue the spans to drop or rewrite
// and build the result once. TzanStringBuilder is a growable byte buffer for long texts built
// by appending. Texts are single-byte with 1-based positions.
//
// The capture program uses all of it; the exporter uses the builder (with AppendLine) and
// StripSubsequence.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes.h"
#include "platform/exception.h"

// A replacement queued with a negative length.
VELMORA_EXCEPTION(EStringReplacerError, Exception);
// A builder asked to hold more than 2^31 - 1 bytes.
VELMORA_EXCEPTION(EStringBuilderError, Exception);

class TInsertionDataNode : public TObject {
public:
  int32_t Id = 0;                 // insertion number, from 0 in queuing order
  int32_t Position = 0;           // resolved start, worked out by GetResult
  int32_t RequestedPosition = 0;  // as queued; negative counts from the end
};

class TReplaceDataNode : public TInsertionDataNode {
public:
  int32_t Length = 1;  // source characters replaced, at least 1
  std::string Text;    // the replacement, possibly empty
};

class TzanStringReplacer : public TObject {
public:
  explicit TzanStringReplacer(std::string Source);
  TzanStringReplacer(const TzanStringReplacer&) = delete;
  TzanStringReplacer& operator=(const TzanStringReplacer&) = delete;

  // Replaces Length characters from Position by Text. Position -1 is the last character, -k the
  // k-th from the end. A Length of 0 counts as 1: a pure insertion cannot be queued. A negative
  // Length raises EStringReplacerError.
  void AddReplacement(int32_t Position, int32_t Length, std::string_view Text);
  // The source with every queued replacement applied. Replacements at the same place keep their
  // queuing order; overlapping and touching spans are merged into one, their texts joined. The
  // queue stays (merged), so a second call gives the same text.
  std::string GetResult();

  const std::string& Source() const { return FSource; }
  int NodeCount() const { return static_cast<int>(FNodes.size()); }
  const TReplaceDataNode* GetNode(int Index) const;

private:
  std::string FSource;
  int32_t FNextId = 0;
  std::vector<std::unique_ptr<TReplaceDataNode>> FNodes;
};

// A growable buffer of elements (bytes unless a subclass says otherwise). Capacity grows to the
// smallest power of two above what is needed, at least 256, and never shrinks.
class TzanStringBuilderBase : public TObject {
public:
  TzanStringBuilderBase();
  TzanStringBuilderBase(const TzanStringBuilderBase&) = delete;
  TzanStringBuilderBase& operator=(const TzanStringBuilderBase&) = delete;
  ~TzanStringBuilderBase() override;

  // Forgets the contents; the buffer and its capacity stay.
  virtual void Clear();
  int32_t GetLength() const { return FLength; }
  int32_t GetCapacity() const { return FCapacity; }
  int32_t GetElementSize() const { return FElementSize; }
  void EnsureCapacity(int32_t Needed);

  void Append(std::string_view S);
  void AppendChar(char Ch);
  // (exporter) S followed by CR LF.
  void AppendLine(std::string_view S);
  // The bytes held so far.
  std::string GetString() const;

protected:
  int32_t FElementSize;
  std::unique_ptr<char[]> FBuffer;
  int32_t FCapacity = 0;
  int32_t FLength = 0;

private:
  int32_t Grown(int64_t Extra) const;
};

// The byte builder other writers derive from.
class TzanStringBuilder : public TzanStringBuilderBase {};

// The MD5 digest of Text's bytes as 32 upper-case hexadecimal digits.
std::string MD5HexOfString(std::string_view Text);
// Milliseconds since the system started; wraps about every 49.7 days.
uint32_t CurrentTickCount();
// Lets the program handle what waits for the main thread, then returns. Long work on the main
// thread calls it now and then to keep the program responsive.
void ProcessPendingMessages();
// (exporter) Text with the characters of Pattern taken out where they follow in order: each
// character of Text that equals the next unmatched character of Pattern is dropped.
std::string StripSubsequence(std::string_view Text, std::string_view Pattern);
