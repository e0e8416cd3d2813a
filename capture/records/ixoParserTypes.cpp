/*
 * Implements the capture records: a person name in six parts that converts to and from one string,
 * a contact that owns one such name along with its score, title, email, phone, source and name
 * span, and two lists that own their entries through unique_ptr. Both lists send indexing,
 * insertion, deletion, exchange and moves through the shared templates below, so both raise index
 * errors the same way. Copying goes through AssignTo. Each class copies field by field into a
 * target of its own kind, does nothing when the target is itself, and otherwise defers to
 * TPersistent::AssignTo. The email, phone and name getters read entries through a checked cast.
 */
#include "capture/records/ixoParserTypes.h"

#include <utility>

#include "capture/records/kvrNameOps.h"
#include "components/base/kvrStrUtils.h"

namespace {

// The pointer-list operations both owning lists share; index errors as the pointer list
// raises them.
template <class T>
void CheckIndex(const std::vector<std::unique_ptr<T>>& Items, int Index) {
  // Valid indexes are 0 .. size-1; anything else, negatives included, goes to RaiseListIndexError.
  if (Index < 0 || Index >= static_cast<int>(Items.size())) RaiseListIndexError(Index);
}

template <class T>
T* ItemAt(const std::vector<std::unique_ptr<T>>& Items, int Index) {
  // Returns a non-owning pointer: the entry stays owned by the list, and an empty slot yields
  // null.
  CheckIndex(Items, Index);
  return Items[Index].get();
}

template <class T>
void SetItemAt(std::vector<std::unique_ptr<T>>& Items, int Index, std::unique_ptr<T> Item) {
  // Setting at Index == size first appends an empty slot, so a set one past the end grows the list
  // by one. For example, on 3 entries index 3 appends and index 4 raises.
  if (Index == static_cast<int>(Items.size())) Items.emplace_back();
  CheckIndex(Items, Index);
  Items[Index] = std::move(Item);
}

template <class T>
void InsertAt(std::vector<std::unique_ptr<T>>& Items, int Index, std::unique_ptr<T> Item) {
  // Unlike the other operations, Index may equal size, which appends.
  if (Index < 0 || Index > static_cast<int>(Items.size())) RaiseListIndexError(Index);
  Items.insert(Items.begin() + Index, std::move(Item));
}

template <class T>
void DeleteAt(std::vector<std::unique_ptr<T>>& Items, int Index) {
  CheckIndex(Items, Index);
  Items.erase(Items.begin() + Index);
}

template <class T>
void ExchangeAt(std::vector<std::unique_ptr<T>>& Items, int Index1, int Index2) {
  CheckIndex(Items, Index1);
  CheckIndex(Items, Index2);
  std::swap(Items[Index1], Items[Index2]);
}

template <class T>
int IndexIn(const std::vector<std::unique_ptr<T>>& Items, const T* Item) {
  // Linear search by pointer identity, not by value; a null Item finds the first empty slot.
  for (size_t i = 0; i < Items.size(); ++i)
    if (Items[i].get() == Item) return static_cast<int>(i);
  return -1;
}

template <class T>
void MoveAt(std::vector<std::unique_ptr<T>>& Items, int CurIndex, int NewIndex) {
  // Returns before any check, so an equal pair of indexes is accepted even when out of range.
  if (CurIndex == NewIndex) return;
  CheckIndex(Items, CurIndex);
  CheckIndex(Items, NewIndex);
  // Remove, then reinsert. On [A,B,C], Move(0,2) erases A to give [B,C] and inserts at 2, giving
  // [B,C,A]. Both indexes were checked against the size before the erase.
  std::unique_ptr<T> item = std::move(Items[CurIndex]);
  Items.erase(Items.begin() + CurIndex);
  Items.insert(Items.begin() + NewIndex, std::move(item));
}

// A typed getter's class test; an empty entry passes as null.
template <class T>
T* CastItem(TixoResultElement* Item) {
  if (!Item) return nullptr;
  T* typed = dynamic_cast<T*>(Item);
  // A non-null entry of another class throws instead of yielding null.
  if (!typed) throw EInvalidCast("Invalid class typecast");
  return typed;
}

}  // namespace

// ---- TixoParserName ---------------------------------------------------------------------------

void TixoParserName::Clear() {
  First.clear();
  Pre.clear();
  Middle.clear();
  Last.clear();
  Post.clear();
  Ancestor.clear();
}

bool TixoParserName::IsEmpty() const {
  return First.empty() && Pre.empty() && Middle.empty() && Last.empty() && Post.empty() &&
         Ancestor.empty();
}

std::string TixoParserName::GetAsString() const {
  // The parts go to JoinPersonNameParts in the order Pre, First, Middle, Last, Post, Ancestor, and
  // SetAsString splits back into the same six fields.
  return JoinPersonNameParts(Pre, First, Middle, Last, Post, Ancestor);
}

void TixoParserName::SetAsString(std::string_view Value) {
  SplitPersonName(Value, Pre, First, Middle, Last, Post, Ancestor);
}

std::string TixoParserName::GetFirstLastAsString() const {
  // Only First and Last are passed; the other four parts go in as empty strings.
  return JoinPersonNameParts({}, First, {}, Last, {}, {});
}

std::string TixoParserName::GetSuffix() const {
  // Post and Ancestor are joined by one space when both are set, otherwise whichever is set (empty
  // when neither). For example, Post 'Jr' and Ancestor 'III' give 'Jr III'.
  if (!Post.empty() && !Ancestor.empty()) return Post + ' ' + Ancestor;
  return Post.empty() ? Ancestor : Post;
}

void TixoParserName::SetSuffix(std::string_view Value) {
  // Splits at the first space only, the reverse of GetSuffix: 'Jr III' gives Post 'Jr' and
  // Ancestor 'III'. A value without a space goes whole into Post and clears Ancestor.
  const size_t space = Value.find(' ');
  if (space == std::string_view::npos) {
    Post.assign(Value);
    Ancestor.clear();
  } else {
    Post = Trim(Value.substr(0, space));
    Ancestor = Trim(Value.substr(space + 1));
  }
}

void TixoParserName::AssignTo(TPersistent* Dest) const {
  if (auto* name = dynamic_cast<TixoParserName*>(Dest)) {
    if (name == this) return;
    name->First = First;
    name->Pre = Pre;
    name->Middle = Middle;
    name->Last = Last;
    name->Post = Post;
    name->Ancestor = Ancestor;
    return;
  }
  // Any target of another class falls back to the base class handling.
  TPersistent::AssignTo(Dest);
}

// ---- TixoContact ------------------------------------------------------------------------------

TixoContact::TixoContact() : FName(std::make_unique<TixoParserName>()) {}

TixoContact::~TixoContact() = default;

TixoParserName* TixoContact::Name() {
  // The name is recreated on demand, so the result is never null, even after FName was reset.
  if (!FName) FName = std::make_unique<TixoParserName>();
  return FName.get();
}

void TixoContact::SetName(const TixoParserName*) {}

void TixoContact::AssignTo(TPersistent* Dest) const {
  if (auto* contact = dynamic_cast<TixoContact*>(Dest)) {
    if (contact == this) return;
    // The target's name is reached through Name(), which creates it if missing. A source without a
    // name clears the target's name instead of leaving the old one.
    if (FName)
      contact->Name()->Assign(FName.get());
    else
      contact->Name()->Clear();
    contact->Score = Score;
    contact->JobTitle = JobTitle;
    contact->Email = Email;
    contact->Phone = Phone;
    contact->SourceUrl = SourceUrl;
    contact->NameStart = NameStart;
    contact->NameEnd = NameEnd;
    return;
  }
  TPersistent::AssignTo(Dest);
}

// ---- TixoContactList --------------------------------------------------------------------------

TixoContactList::~TixoContactList() { Clear(); }

TixoContact* TixoContactList::GetItem(int Index) const { return ItemAt(FItems, Index); }

int TixoContactList::GetCount() const { return static_cast<int>(FItems.size()); }

void TixoContactList::SetItem(int Index, std::unique_ptr<TixoContact> Item) {
  SetItemAt(FItems, Index, std::move(Item));
}

int TixoContactList::Add(std::unique_ptr<TixoContact> Item) {
  FItems.push_back(std::move(Item));
  // Returns the new entry's index, which is the last one.
  return static_cast<int>(FItems.size()) - 1;
}

TixoContact* TixoContactList::AddNew() {
  auto contact = std::make_unique<TixoContact>();
  // The raw pointer is taken before the unique_ptr moves into the list, so the caller gets a
  // non-owning pointer that stays valid while the entry remains in the list.
  TixoContact* result = contact.get();
  Add(std::move(contact));
  return result;
}

void TixoContactList::Clear() {
  // Deletes from the back, so each erase removes the last element and no index shifts.
  for (int i = GetCount() - 1; i >= 0; --i) Delete(i);
}

void TixoContactList::Delete(int Index) { DeleteAt(FItems, Index); }

void TixoContactList::Exchange(int Index1, int Index2) { ExchangeAt(FItems, Index1, Index2); }

int TixoContactList::IndexOf(const TixoContact* Item) const { return IndexIn(FItems, Item); }

void TixoContactList::Insert(int Index, std::unique_ptr<TixoContact> Item) {
  InsertAt(FItems, Index, std::move(Item));
}

void TixoContactList::Move(int CurIndex, int NewIndex) { MoveAt(FItems, CurIndex, NewIndex); }

void TixoContactList::AssignTo(TPersistent* Dest) const {
  if (auto* list = dynamic_cast<TixoContactList*>(Dest)) {
    if (list == this) return;
    // The target is emptied first, which destroys its old entries and leaves the copy with exactly
    // as many entries as the source.
    list->Clear();
    for (const auto& item : FItems) {
      TixoContact* copy = list->AddNew();
      // An empty entry copies as an empty contact, so the copy keeps the list's positions.
      if (item) copy->Assign(item.get());
    }
    return;
  }
  TPersistent::AssignTo(Dest);
}

// ---- TixoResultList ---------------------------------------------------------------------------

TixoResultList::~TixoResultList() { Clear(); }

TixoResultElement* TixoResultList::GetItem(int Index) const { return ItemAt(FItems, Index); }

int TixoResultList::GetCount() const { return static_cast<int>(FItems.size()); }

void TixoResultList::SetItem(int Index, std::unique_ptr<TixoResultElement> Item) {
  SetItemAt(FItems, Index, std::move(Item));
}

void TixoResultList::Clear() {
  for (int i = GetCount() - 1; i >= 0; --i) Delete(i);
}

int TixoResultList::Add(std::unique_ptr<TixoResultElement> Item) {
  FItems.push_back(std::move(Item));
  return static_cast<int>(FItems.size()) - 1;
}

void TixoResultList::Delete(int Index) { DeleteAt(FItems, Index); }

void TixoResultList::Exchange(int Index1, int Index2) { ExchangeAt(FItems, Index1, Index2); }

int TixoResultList::IndexOf(const TixoResultElement* Item) const { return IndexIn(FItems, Item); }

void TixoResultList::Insert(int Index, std::unique_ptr<TixoResultElement> Item) {
  InsertAt(FItems, Index, std::move(Item));
}

void TixoResultList::Move(int CurIndex, int NewIndex) { MoveAt(FItems, CurIndex, NewIndex); }

TixoResultEmail* TixoResultEmailList::GetEmail(int Index) const {
  // GetItem does the bounds check, then CastItem does the class check.
  return CastItem<TixoResultEmail>(GetItem(Index));
}

TixoResultPhone* TixoResultPhoneList::GetPhone(int Index) const {
  return CastItem<TixoResultPhone>(GetItem(Index));
}

TixoResultName* TixoResultNameList::GetName(int Index) const {
  return CastItem<TixoResultName>(GetItem(Index));
}
