/*
 * The replacer only queues nodes until GetResult, which resolves the requested positions against
 * the source length and sorts by position and queuing order. It then clamps positions into the
 * text, merges overlapping or touching spans, and copies source gaps and replacement texts in one
 * pass into a buffer sized beforehand. The builder holds a raw buffer, a capacity and a length,
 * and grows the buffer before each write.
 */
#include "components/records/zanStrAdv.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/digest.h"
#include "platform/mainthread.h"
#include "platform/sysobjects.h"

// ---------------------------------------------------------------------------------------------
// Replacer

TzanStringReplacer::TzanStringReplacer(std::string Source) : FSource(std::move(Source)) {}

void TzanStringReplacer::AddReplacement(int32_t Position, int32_t Length, std::string_view Text) {
  if (Length < 0) throw EStringReplacerError("Replacement length must not be negative");
  auto node = std::make_unique<TReplaceDataNode>();
  node->Id = FNextId++;
  node->RequestedPosition = Position;
  node->Position = Position;
  // A zero length is stored as 1, so AddReplacement(3, 0, "X") replaces the third character
  // instead of inserting before it.
  node->Length = Length == 0 ? 1 : Length;
  node->Text.assign(Text);
  FNodes.push_back(std::move(node));
}

const TReplaceDataNode* TzanStringReplacer::GetNode(int Index) const {
  if (Index < 0 || Index >= NodeCount()) RaiseListIndexError(Index);
  return FNodes[static_cast<size_t>(Index)].get();
}

std::string TzanStringReplacer::GetResult() {
  if (FNodes.empty()) return FSource;
  const int64_t L = static_cast<int64_t>(FSource.size());

  // Resolve the positions from what was queued, so that a second call starts afresh.
  for (auto& node : FNodes) {
    // Negative positions count from the end: with a 10-character source, -1 resolves to 10, -10 to
    // 1 and -11 to 0, which the later clamp raises to 1.
    int64_t pos = node->RequestedPosition >= 0 ? node->RequestedPosition
                                               : L + node->RequestedPosition + 1;
    node->Position = static_cast<int32_t>(std::clamp<int64_t>(pos, INT32_MIN, INT32_MAX));
  }
  std::sort(FNodes.begin(), FNodes.end(), [](const auto& a, const auto& b) {
    return a->Position != b->Position ? a->Position < b->Position : a->Id < b->Id;
  });
  // Clamped after sorting: nodes before the start keep their order ahead of those at 1.
  for (auto& node : FNodes)
    node->Position = static_cast<int32_t>(std::clamp<int64_t>(node->Position, 1, L + 1));

  // Fold every node that starts inside or right at the end of the one before into it.
  size_t kept = 0;
  for (size_t i = 0; i < FNodes.size();) {
    TReplaceDataNode& p = *FNodes[i];
    // end is one past the span's last character, so a node starting at end touches the span and is
    // folded in: a span at 3 of length 2 ends at 5 and absorbs a node at 5.
    int64_t end = static_cast<int64_t>(p.Position) + p.Length;
    size_t j = i + 1;
    for (; j < FNodes.size() && FNodes[j]->Position <= end; ++j) {
      TReplaceDataNode& q = *FNodes[j];
      // The texts are joined even when q lies wholly inside p; p grows only when q reaches
      // further.
      p.Text += q.Text;
      int64_t qEnd = static_cast<int64_t>(q.Position) + q.Length;
      if (qEnd > end) {
        end = qEnd;
        p.Length = static_cast<int32_t>(std::min<int64_t>(end - p.Position, INT32_MAX));
      }
      // Folded nodes are freed and the survivors are moved down to kept, so the vector ends with
      // only the merged spans, in order.
      FNodes[j].reset();
    }
    if (kept != i) FNodes[kept] = std::move(FNodes[i]);
    ++kept;
    i = j;
  }
  FNodes.resize(kept);

  size_t size = FSource.size();
  for (const auto& node : FNodes) size += node->Text.size();
  std::string result;
  result.reserve(size);
  int64_t copyFrom = 1;
  for (const auto& node : FNodes) {
    if (node->Position > copyFrom)
      result.append(FSource, static_cast<size_t>(copyFrom - 1),
                    static_cast<size_t>(node->Position - copyFrom));
    result += node->Text;
    // A span reaching past the source stops copying at its end, and a node at L + 1 only appends
    // its text. For "abcde" with (2, 2, "XY") this copies "a", adds "XY" and resumes at 4, giving
    // "aXYde".
    copyFrom = std::min<int64_t>(static_cast<int64_t>(node->Position) + node->Length, L + 1);
  }
  if (copyFrom <= L) result.append(FSource, static_cast<size_t>(copyFrom - 1), std::string::npos);
  return result;
}

// ---------------------------------------------------------------------------------------------
// Builder

TzanStringBuilderBase::TzanStringBuilderBase() : FElementSize(1) {}

TzanStringBuilderBase::~TzanStringBuilderBase() = default;

void TzanStringBuilderBase::Clear() { FLength = 0; }

void TzanStringBuilderBase::EnsureCapacity(int32_t Needed) {
  if (Needed <= FCapacity) return;
  // The smallest power of two strictly above Needed, at least 256.
  int64_t capacity = 256;
  while (capacity <= Needed) capacity *= 2;
  if (capacity > INT32_MAX) capacity = INT32_MAX;
  auto buffer = std::make_unique<char[]>(static_cast<size_t>(capacity) * static_cast<size_t>(FElementSize));
  // Only the FLength elements in use are copied; the old buffer is freed when FBuffer is replaced.
  if (FLength > 0)
    std::memcpy(buffer.get(), FBuffer.get(),
                static_cast<size_t>(FLength) * static_cast<size_t>(FElementSize));
  FBuffer = std::move(buffer);
  FCapacity = static_cast<int32_t>(capacity);
}

int32_t TzanStringBuilderBase::Grown(int64_t Extra) const {
  int64_t needed = static_cast<int64_t>(FLength) + Extra;
  // This check runs before any capacity change or write, so an oversized append leaves the builder
  // as it was.
  if (needed > INT32_MAX) throw EStringBuilderError("Text too long for the string builder");
  return static_cast<int32_t>(needed);
}

void TzanStringBuilderBase::Append(std::string_view S) {
  if (S.empty()) return;
  EnsureCapacity(Grown(static_cast<int64_t>(S.size())));
  std::memcpy(FBuffer.get() + FLength, S.data(), S.size());
  FLength += static_cast<int32_t>(S.size());
}

void TzanStringBuilderBase::AppendChar(char Ch) {
  EnsureCapacity(Grown(1));
  FBuffer[static_cast<size_t>(FLength)] = Ch;
  ++FLength;
}

void TzanStringBuilderBase::AppendLine(std::string_view S) {
  // Room for S and CR LF is reserved at once; an empty S still writes the line break.
  EnsureCapacity(Grown(static_cast<int64_t>(S.size()) + 2));
  if (!S.empty()) std::memcpy(FBuffer.get() + FLength, S.data(), S.size());
  FLength += static_cast<int32_t>(S.size());
  FBuffer[static_cast<size_t>(FLength)] = '\r';
  FBuffer[static_cast<size_t>(FLength) + 1] = '\n';
  FLength += 2;
}

std::string TzanStringBuilderBase::GetString() const {
  // Before the first append FBuffer is null, so the empty case must not read it.
  if (FLength == 0) return std::string();
  return std::string(FBuffer.get(), static_cast<size_t>(FLength));
}

// ---------------------------------------------------------------------------------------------
// Helpers

std::string MD5HexOfString(std::string_view Text) {
  static const char kHex[] = "0123456789ABCDEF";
  digest::TMD5Digest md5 = digest::MD5(Text);
  std::string result(md5.size() * 2, '0');
  for (size_t i = 0; i < md5.size(); ++i) {
    // The high nibble comes first, taken from the upper-case table; every '0' of the fill is
    // overwritten.
    result[2 * i] = kHex[md5[i] >> 4];
    result[2 * i + 1] = kHex[md5[i] & 15];
  }
  return result;
}

uint32_t CurrentTickCount() { return sysobjects::GetTickCount(); }

void ProcessPendingMessages() { mainthread::ProcessPending(); }

std::string StripSubsequence(std::string_view Text, std::string_view Pattern) {
  if (Text.empty() || Pattern.empty()) return std::string(Text);
  std::string result;
  result.reserve(Text.size());
  size_t p = 0;
  for (char c : Text) {
    // Matching is greedy and never backtracks: Text "abcabc" with Pattern "ac" drops the first a
    // and the first c after it, giving "babc"; once the pattern is used up, the rest is kept.
    if (p < Pattern.size() && c == Pattern[p]) ++p;
    else result += c;
  }
  return result;
}
