/*
 * Implements the parser's name, its contact and the two owning lists. A contact owns one name,
 * which is created again whenever it is found missing. The lists hold unique_ptr items and pass
 * indexing, insertion, moves and deletion to the shared OwnedItems helpers, which raise the list
 * index error on a bad index. AssignTo copies field by field between objects of the same class and
 * otherwise falls back to TPersistent. The typed result lists cast each entry and raise
 * EInvalidCast when it has the wrong class.
 */
#include "components/records/ixoParserTypes.h"

#include <utility>

#include "components/records/OwnedItemList.h"
#include "components/records/kvrNameOps.h"
#include "components/base/text/kvrStrUtils.h"

namespace {

// A typed getter's class test; an empty entry passes as null.
template <class T>
T* CastItem(TixoResultElement* Item) {
  if (!Item) return nullptr;
  T* typed = dynamic_cast<T*>(Item);
  // Raising here, rather than returning null, means a null result from a typed getter only ever
  // stands for an empty slot, never for an entry of the wrong class.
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

void TixoParserName::ChangeParts(std::string (*Change)(std::string_view)) {
  // Each part is passed to Change and replaced by its result, in the order Pre, First, Middle,
  // Last, Post, Ancestor.
  Pre = Change(Pre);
  First = Change(First);
  Middle = Change(Middle);
  Last = Change(Last);
  Post = Change(Post);
  Ancestor = Change(Ancestor);
}

bool TixoParserName::IsEmpty() const {
  return First.empty() && Pre.empty() && Middle.empty() && Last.empty() && Post.empty() &&
         Ancestor.empty();
}

std::string TixoParserName::GetAsString() const {
  return JoinPersonNameParts(Pre, First, Middle, Last, Post, Ancestor);
}

void TixoParserName::SetAsString(std::string_view Value) {
  std::string pre, middle, post, ancestor;
  // First and Last are handed to the split directly; the other four parts come from locals that
  // are moved in after the split returns.
  SplitPersonName(Value, pre, First, middle, Last, post, ancestor);
  Pre = std::move(pre);
  Middle = std::move(middle);
  Post = std::move(post);
  Ancestor = std::move(ancestor);
}

std::string TixoParserName::GetFirstLastAsString() const {
  return JoinPersonNameParts({}, First, {}, Last, {}, {});
}

std::string TixoParserName::GetSuffix() const {
  // For example, Post "Jr." and Ancestor "III" give "Jr. III". When only one of them is set, that
  // one is returned alone, and when both are empty the result is empty.
  if (!Post.empty() && !Ancestor.empty()) return Post + ' ' + Ancestor;
  return Post.empty() ? Ancestor.Str() : Post.Str();
}

void TixoParserName::SetSuffix(std::string_view Value) {
  // The value is split at the first space only, so "Jr. III" sets Post to "Jr." and Ancestor to
  // "III", while "Jr. the III" sets Ancestor to "the III". With no space, the whole value goes
  // untrimmed into Post and Ancestor is cleared.
  const size_t space = Value.find(' ');
  if (space == std::string_view::npos) {
    Post = Value;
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
  TPersistent::AssignTo(Dest);
}

// ---- TixoContact ------------------------------------------------------------------------------

TixoContact::TixoContact() : FName(std::make_unique<TixoParserName>()) {}

TixoContact::~TixoContact() = default;

TixoParserName* TixoContact::Name() {
  // A missing name is created on first access, so Name never returns null.
  if (!FName) FName = std::make_unique<TixoParserName>();
  return FName.get();
}

void TixoContact::SetName(const TixoParserName*) {}

void TixoContact::AssignTo(TPersistent* Dest) const {
  if (auto* contact = dynamic_cast<TixoContact*>(Dest)) {
    if (contact == this) return;
    // When the source has no name, the destination's name is cleared so that none of its old parts
    // survive; Name() makes sure the destination has a name to clear.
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

TixoContact* TixoContactList::GetItem(int Index) const { return OwnedItems::ItemAt(FItems, Index); }

int TixoContactList::GetCount() const { return static_cast<int>(FItems.size()); }

void TixoContactList::SetItem(int Index, std::unique_ptr<TixoContact> Item) {
  OwnedItems::SetItemAt(FItems, Index, std::move(Item));
}

int TixoContactList::Add(std::unique_ptr<TixoContact> Item) {
  // Add does no check and returns the new item's index; AddNew hands back a raw pointer to an item
  // that the list still owns.
  FItems.push_back(std::move(Item));
  return static_cast<int>(FItems.size()) - 1;
}

TixoContact* TixoContactList::AddNew() {
  auto contact = std::make_unique<TixoContact>();
  // The pointer is taken before the move, because the unique_ptr is empty once Add has taken it.
  TixoContact* result = contact.get();
  Add(std::move(contact));
  return result;
}

void TixoContactList::Clear() {
  // Items are deleted from the last to the first, so each index stays valid and no erase has to
  // shift the items after it.
  for (int i = GetCount() - 1; i >= 0; --i) Delete(i);
}

void TixoContactList::Delete(int Index) { OwnedItems::DeleteAt(FItems, Index); }

void TixoContactList::Exchange(int Index1, int Index2) {
  OwnedItems::ExchangeAt(FItems, Index1, Index2);
}

int TixoContactList::IndexOf(const TixoContact* Item) const {
  return OwnedItems::IndexIn(FItems, Item);
}

void TixoContactList::Insert(int Index, std::unique_ptr<TixoContact> Item) {
  OwnedItems::InsertAt(FItems, Index, std::move(Item));
}

void TixoContactList::Move(int CurIndex, int NewIndex) {
  OwnedItems::MoveAt(FItems, CurIndex, NewIndex);
}

void TixoContactList::AssignTo(TPersistent* Dest) const {
  if (auto* list = dynamic_cast<TixoContactList*>(Dest)) {
    if (list == this) return;
    // The self-test above keeps this Clear from emptying the source while it is still being
    // copied.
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

TixoResultElement* TixoResultList::GetItem(int Index) const {
  return OwnedItems::ItemAt(FItems, Index);
}

int TixoResultList::GetCount() const { return static_cast<int>(FItems.size()); }

void TixoResultList::SetItem(int Index, std::unique_ptr<TixoResultElement> Item) {
  OwnedItems::SetItemAt(FItems, Index, std::move(Item));
}

void TixoResultList::Clear() {
  for (int i = GetCount() - 1; i >= 0; --i) Delete(i);
}

int TixoResultList::Add(std::unique_ptr<TixoResultElement> Item) {
  FItems.push_back(std::move(Item));
  return static_cast<int>(FItems.size()) - 1;
}

void TixoResultList::Delete(int Index) { OwnedItems::DeleteAt(FItems, Index); }

void TixoResultList::Exchange(int Index1, int Index2) {
  OwnedItems::ExchangeAt(FItems, Index1, Index2);
}

int TixoResultList::IndexOf(const TixoResultElement* Item) const {
  return OwnedItems::IndexIn(FItems, Item);
}

void TixoResultList::Insert(int Index, std::unique_ptr<TixoResultElement> Item) {
  OwnedItems::InsertAt(FItems, Index, std::move(Item));
}

void TixoResultList::Move(int CurIndex, int NewIndex) {
  OwnedItems::MoveAt(FItems, CurIndex, NewIndex);
}

TixoResultEmail* TixoResultEmailList::GetEmail(int Index) const {
  // GetItem checks the index first, so a bad index raises the list error before any class test is
  // made.
  return CastItem<TixoResultEmail>(GetItem(Index));
}

TixoResultPhone* TixoResultPhoneList::GetPhone(int Index) const {
  return CastItem<TixoResultPhone>(GetItem(Index));
}

TixoResultName* TixoResultNameList::GetName(int Index) const {
  return CastItem<TixoResultName>(GetItem(Index));
}
