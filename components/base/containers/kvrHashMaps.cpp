/*
 * Chained hash maps keyed by strings, 32-bit integers or pointers, holding strings, integers,
 * pointers or owned objects. THashTable hashes string keys by their byte sum and stores nodes the
 * caller makes. The THash family hashes with a one-at-a-time mix and makes its own nodes through
 * StoreValue, which every SetValue shares: find the key in its bucket, update a found node, or
 * else add a node unless the value is the empty one. Walking the entries uses a node-and-bucket
 * cursor kept in the map or in a TIterator, advanced by FChains.Step; ResetIteration and Clear
 * restart it.
 */
#include "components/base/containers/kvrHashMaps.h"

#include <utility>

namespace {

// A count of zero or less falls back to DefaultHashBuckets, so the modulo in BucketOf never
// divides by zero.
int ValidBuckets(int count) { return count > 0 ? count : DefaultHashBuckets; }

// Each byte is added and then mixed by a shift-add and a shift-xor; the three final steps spread
// the last bytes' bits over the word. All arithmetic wraps modulo 2^32, and empty input gives 0.
uint32_t OneAtATime(const unsigned char* bytes, size_t length) {
  uint32_t h = 0;
  for (size_t i = 0; i < length; ++i) {
    h += bytes[i];
    h += h << 10;
    h ^= h >> 6;
  }
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  return h;
}

uint32_t OneAtATime(uint32_t value) {
  // Bytes are taken low first, so an integer hashes the same on any byte order.
  const unsigned char bytes[4] = {
      static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
      static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  return OneAtATime(bytes, 4);
}

constexpr auto AssignValue = [](auto& slot, const auto& value) { slot = value; };

// The object maps free a replaced object unless the same one is set again.
void ReplaceObject(void*& slot, void* value) {
  // The map owns its objects. Setting the same pointer again must not free the object that stays;
  // any other value, null included, frees the old one.
  if (slot != value) delete static_cast<TObject*>(slot);
  slot = value;
}

}  // namespace

template <class NewNode, class Node, class K, class V, class Replace>
void THash::StoreValue(Node* found, int Bucket, const K& Key, const V& Value, bool Empty,
                       Replace replace) {
  // An existing key takes the new value even when it is the empty one. The node stays and holds
  // "", 0 or null, so GetValue answers as for an absent key. In the object maps this step frees
  // the replaced object.
  if (found) {
    replace(found->Value, Value);
    return;
  }
  // An absent key given the empty value adds no node.
  if (Empty) return;
  auto node = std::make_unique<NewNode>();
  node->Key = Key;
  node->Value = Value;
  // Push also counts the node in FCount.
  Push(Bucket, std::move(node));
}

// ---- THashTable -------------------------------------------------------------------------------

THashTable::THashTable(int BucketCount)
    : FBucketCount(ValidBuckets(BucketCount)), FChains(FBucketCount) {}

THashTable::~THashTable() = default;

int THashTable::BucketOf(std::string_view Key) const {
  uint64_t sum = 0;
  for (unsigned char c : Key) sum += c;
  // A plain byte sum, so anagrams share a bucket: "ab" and "ba" both sum to 195 and land in bucket
  // 195 of 256. The 64-bit sum cannot overflow for any realistic key.
  return static_cast<int>(sum % static_cast<uint64_t>(FBucketCount));
}

void THashTable::AddNode(std::string_view Key, std::unique_ptr<TStringHashNode> Node) {
  // The key is set here, replacing whatever the caller put in the node.
  Node->Key = Key;
  FChains.Push(BucketOf(Key), std::move(Node));
}

TStringHashNode* THashTable::FindNode(std::string_view Key) const {
  // Every node came in through AddNode, so every node is a TStringHashNode.
  for (THashNode* node = FChains.Heads[BucketOf(Key)].get(); node; node = node->Next.get()) {
    auto* stringNode = static_cast<TStringHashNode*>(node);
    if (stringNode->Key == Key) return stringNode;
  }
  return nullptr;
}

void THashTable::ResetIteration() {
  FIterNode = nullptr;
  FIterBucket = 0;
}

TStringHashNode* THashTable::NextNode() {
  // The cursor lives in the table, so NextNode serves one walk at a time.
  return static_cast<TStringHashNode*>(FChains.Step(FIterNode, FIterBucket));
}

void THashTable::Clear() {
  FChains.Clear();
  // The cursor is reset along with the chains, so NextNode never starts from a node that is gone.
  ResetIteration();
}

// ---- THash ------------------------------------------------------------------------------------

THash::THash(int BucketCount) : FChains(ValidBuckets(BucketCount)) {}

THash::~THash() { Clear(); }

void THash::Clear() {
  FChains.Clear();
  // FCount counts only nodes added through Push, so it falls back to zero with the chains.
  FCount = 0;
  ResetIteration();
}

void THash::ResetIteration() {
  FIterNode = nullptr;
  FIterBucket = 0;
}

THashValue* THash::NextNode() { return FChains.Step(FIterNode, FIterBucket); }

int THash::BucketOf(std::string_view Key) const {
  uint32_t h = OneAtATime(reinterpret_cast<const unsigned char*>(Key.data()), Key.size());
  return static_cast<int>(h % static_cast<uint32_t>(BucketCount()));
}

int THash::BucketOf(int32_t Key) const {
  // The key is cast to unsigned first, so -1 hashes as 0xFFFFFFFF and the bucket is never
  // negative.
  return static_cast<int>(OneAtATime(static_cast<uint32_t>(Key)) %
                          static_cast<uint32_t>(BucketCount()));
}

int THash::BucketOf(const void* Key) const {
  // The 32-bit value of the reference: its low four bytes.
  auto value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Key));
  return static_cast<int>(OneAtATime(value) % static_cast<uint32_t>(BucketCount()));
}

void THash::Push(int Bucket, std::unique_ptr<THashValue> Node) {
  FChains.Push(Bucket, std::move(Node));
  ++FCount;
}

// ---- String keys ------------------------------------------------------------------------------

TFromStringNode* TFromStringHash::FindInBucket(int Bucket, std::string_view Key) const {
  for (THashValue* node = Head(Bucket); node; node = node->Next.get()) {
    auto* keyed = static_cast<TFromStringNode*>(node);
    if (keyed->Key == Key) return keyed;
  }
  return nullptr;
}

TFromStringNode* TFromStringHash::FindNode(std::string_view Key) const {
  return FindInBucket(BucketOf(Key), Key);
}

std::string TStringToStringHash::GetValue(std::string_view Key) const {
  auto* node = static_cast<TStringToStringNode*>(FindNode(Key));
  // An absent key and a stored empty string both give "", the value SetValue treats as "no entry".
  return node ? node->Value : std::string();
}

void TStringToStringHash::SetValue(std::string_view Key, std::string_view Value) {
  const int bucket = BucketOf(Key);
  auto* found = static_cast<TStringToStringNode*>(FindInBucket(bucket, Key));
  // An empty Value is the empty value for this map: it adds no node for a new key.
  StoreValue<TStringToStringNode>(found, bucket, Key, Value, Value.empty(), AssignValue);
}

bool TStringToStringHash::NextPair(std::string& Key, std::string& Value) {
  auto* node = static_cast<TStringToStringNode*>(NextNode());
  if (!node) return false;
  Key = node->Key;
  Value = node->Value;
  return true;
}

int32_t TStringToIntHash::GetValue(std::string_view Key) const {
  auto* node = static_cast<TStringToIntNode*>(FindNode(Key));
  // An absent key reads as 0, the value SetValue treats as "no entry".
  return node ? node->Value : 0;
}

void TStringToIntHash::SetValue(std::string_view Key, int32_t Value) {
  const int bucket = BucketOf(Key);
  auto* found = static_cast<TStringToIntNode*>(FindInBucket(bucket, Key));
  StoreValue<TStringToIntNode>(found, bucket, Key, Value, Value == 0, AssignValue);
}

// Freeing the node frees its object too.
TStringToObjectNode::~TStringToObjectNode() { delete static_cast<TObject*>(Value); }

void* TStringToPointerHash::GetValue(std::string_view Key) const {
  auto* node = static_cast<TStringToPointerNode*>(FindNode(Key));
  return node ? node->Value : nullptr;
}

void TStringToPointerHash::SetValue(std::string_view Key, void* Value) {
  const int bucket = BucketOf(Key);
  auto* found = static_cast<TStringToPointerNode*>(FindInBucket(bucket, Key));
  StoreValue<TStringToPointerNode>(found, bucket, Key, Value, !Value, AssignValue);
}

std::unique_ptr<TStringToPointerIterator> TStringToPointerHash::CreateIterator() const {
  // The iterator keeps a pointer to this map, so the map must outlive it.
  return std::make_unique<TStringToPointerIterator>(this);
}

void TStringToObjectHash::SetValue(std::string_view Key, void* Value) {
  const int bucket = BucketOf(Key);
  auto* found = static_cast<TStringToPointerNode*>(FindInBucket(bucket, Key));
  // The same flow as the pointer map, except that ReplaceObject frees a replaced object and new
  // nodes are object nodes.
  StoreValue<TStringToObjectNode>(found, bucket, Key, Value, !Value, ReplaceObject);
}

// ---- Integer keys -----------------------------------------------------------------------------

TFromIntNode* TFromIntHash::FindInBucket(int Bucket, int32_t Key) const {
  for (THashValue* node = Head(Bucket); node; node = node->Next.get()) {
    auto* keyed = static_cast<TFromIntNode*>(node);
    if (keyed->Key == Key) return keyed;
  }
  return nullptr;
}

TFromIntNode* TFromIntHash::FindNode(int32_t Key) const { return FindInBucket(BucketOf(Key), Key); }

std::string TIntToStringHash::GetValue(int32_t Key) const {
  auto* node = static_cast<TIntToStringNode*>(FindNode(Key));
  return node ? node->Value : std::string();
}

void TIntToStringHash::SetValue(int32_t Key, std::string_view Value) {
  const int bucket = BucketOf(Key);
  auto* found = static_cast<TIntToStringNode*>(FindInBucket(bucket, Key));
  // An empty Value adds no node for a new key.
  StoreValue<TIntToStringNode>(found, bucket, Key, Value, Value.empty(), AssignValue);
}

TIntToObjectNode::~TIntToObjectNode() { delete static_cast<TObject*>(Value); }

void* TIntToPointerHash::GetValue(int32_t Key) const {
  auto* node = static_cast<TIntToPointerNode*>(FindNode(Key));
  return node ? node->Value : nullptr;
}

void TIntToPointerHash::SetValue(int32_t Key, void* Value) {
  const int bucket = BucketOf(Key);
  auto* found = static_cast<TIntToPointerNode*>(FindInBucket(bucket, Key));
  // A null Value adds no node for a new key.
  StoreValue<TIntToPointerNode>(found, bucket, Key, Value, !Value, AssignValue);
}

void TIntToObjectHash::SetValue(int32_t Key, void* Value) {
  const int bucket = BucketOf(Key);
  auto* found = static_cast<TIntToPointerNode*>(FindInBucket(bucket, Key));
  // A replaced object is freed unless the same pointer is set again.
  StoreValue<TIntToObjectNode>(found, bucket, Key, Value, !Value, ReplaceObject);
}

// ---- Pointer keys -----------------------------------------------------------------------------

TFromPointerNode* TFromPointerHash::FindInBucket(int Bucket, const void* Key) const {
  for (THashValue* node = Head(Bucket); node; node = node->Next.get()) {
    auto* keyed = static_cast<TFromPointerNode*>(node);
    if (keyed->Key == Key) return keyed;
  }
  return nullptr;
}

TFromPointerNode* TFromPointerHash::FindNode(const void* Key) const {
  return FindInBucket(BucketOf(Key), Key);
}

TPointerToObjectNode::~TPointerToObjectNode() { delete static_cast<TObject*>(Value); }

void* TPointerToPointerHash::GetValue(const void* Key) const {
  auto* node = static_cast<TPointerToPointerNode*>(FindNode(Key));
  return node ? node->Value : nullptr;
}

void TPointerToPointerHash::SetValue(const void* Key, void* Value) {
  const int bucket = BucketOf(Key);
  auto* found = static_cast<TPointerToPointerNode*>(FindInBucket(bucket, Key));
  StoreValue<TPointerToPointerNode>(found, bucket, Key, Value, !Value, AssignValue);
}

void TPointerToObjectHash::SetValue(const void* Key, void* Value) {
  const int bucket = BucketOf(Key);
  auto* found = static_cast<TPointerToPointerNode*>(FindInBucket(bucket, Key));
  // Pointer keys work like integer keys, with the same ownership rule for values.
  StoreValue<TPointerToObjectNode>(found, bucket, Key, Value, !Value, ReplaceObject);
}

// ---- Iterators --------------------------------------------------------------------------------

THashValue* TIterator::NextNode() { return FMap->FChains.Step(FNode, FBucket); }

bool TStringToPointerIterator::NextPair(std::string& Key, void*& Value) {
  auto* node = static_cast<TStringToPointerNode*>(NextNode());
  if (!node) return false;
  Key = node->Key;
  // The iterator has its own cursor, so it walks independently of the map's own NextNode cursor.
  Value = node->Value;
  return true;
}
