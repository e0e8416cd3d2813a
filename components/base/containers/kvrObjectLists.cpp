/*
 * Implements the owning containers declared in the header. TGenericObjectList holds unique_ptr
 * items in a TCompactList; Assign clones each item through NewInstance and the clone's own Assign,
 * and Clear empties the list through the virtual Delete. TNameValueList keeps its names in a
 * TStringList whose objects point at value nodes owned by a parallel Values vector; both that
 * store and the settings block are created on first need. Each value read, write or existence
 * check asks the Answer methods first and falls back to the stored pairs. The shared empty list is
 * null until InitObjectLists runs.
 */
#include "components/base/containers/kvrObjectLists.h"

#include <utility>

// ---- TGenericObjectList -----------------------------------------------------------------------

TGenericObjectList::~TGenericObjectList() { TGenericObjectList::Clear(); }

TPersistent* TGenericObjectList::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  return FItems[Index].get();
}

void TGenericObjectList::Assign(const TPersistent* Source) {
  auto* source = dynamic_cast<const TGenericObjectList*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // Clearing first would empty a list assigned to itself; and the clones are made before
  // anything is freed, so a failed clone leaves this list as it was.
  if (source == this) return;
  // Clones are gathered apart from the list, and a null entry stays null at the same position.
  std::vector<std::unique_ptr<TPersistent>> clones;
  clones.reserve(source->FItems.size());
  for (const auto& item : source->FItems) {
    if (!item) {
      clones.push_back(nullptr);
      continue;
    }
    // A null instance means the item's class cannot be made; the throw comes before this list has
    // changed.
    std::unique_ptr<TPersistent> clone = item->NewInstance();
    if (!clone)
      throw EConvertError("Cannot assign a " + item->ClassName() + " to a " + item->ClassName());
    clone->Assign(item.get());
    clones.push_back(std::move(clone));
  }
  // Clear frees the old items through Delete, so a subclass's Delete still runs for each of them.
  Clear();
  for (auto& clone : clones) FItems.push_back(std::move(clone));
}

int TGenericObjectList::Count() const { return static_cast<int>(FItems.size()); }

void TGenericObjectList::Clear() {
  // Deleting from the back means no erase has to shift any remaining entry.
  for (int i = Count() - 1; i >= 0; --i) Delete(i);
  // Once every entry is gone, clear resets the compact list and frees its block. An overridden
  // Delete that leaves entries behind skips this.
  if (FItems.empty()) FItems.clear();  // lets go of the emptied vector
}

void TGenericObjectList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  // The item is freed first; erasing the entry then shifts every later entry down by one.
  FItems[Index].reset();
  FItems.erase(FItems.begin() + Index);
}

void TGenericObjectList::Exchange(int Index1, int Index2) {
  if (Index1 < 0 || Index1 >= Count()) RaiseListIndexError(Index1);
  if (Index2 < 0 || Index2 >= Count()) RaiseListIndexError(Index2);
  std::swap(FItems[Index1], FItems[Index2]);
}

// A null Item matches the first null entry.
int TGenericObjectList::IndexOf(const TPersistent* Item) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[i].get() == Item) return i;
  return -1;
}

void TGenericObjectList::Insert(int Index, std::unique_ptr<TPersistent> Item) {
  if (Index < 0 || Index > Count()) RaiseListIndexError(Index);
  FItems.insert(FItems.begin() + Index, std::move(Item));
}

void TGenericObjectList::Move(int FromIndex, int ToIndex) {
  // Equal indices return before any bounds check, so Move(3, 3) on an empty list raises nothing.
  if (FromIndex == ToIndex) return;
  if (FromIndex < 0 || FromIndex >= Count()) RaiseListIndexError(FromIndex);
  if (ToIndex < 0 || ToIndex >= Count()) RaiseListIndexError(ToIndex);
  std::unique_ptr<TPersistent> item = std::move(FItems[FromIndex]);
  // The item is removed before it is reinserted, so it ends up at ToIndex. For example, Move(0, 2)
  // on [A,B,C,D] gives [B,C,D] and then [B,C,A,D]. ToIndex is at most Count-1, which is still a
  // valid insert position.
  FItems.erase(FItems.begin() + FromIndex);
  FItems.insert(FItems.begin() + ToIndex, std::move(item));
}

// ---- TNameValueList ---------------------------------------------------------------------------

struct TNameValueList::TStore {
  // The object of each name is the raw pointer to the value node at the same index in Values.
  TStringList Names;
  // One node per name, in the order of Names.
  std::vector<std::unique_ptr<TStringValueNode>> Values;
};

// Deriving from the hooks lets Hooks and EditHooks return the settings block itself.
struct TNameValueList::TSettings : TNameValueHooks {
  bool CaseSensitive = false;
};

TNameValueList::TNameValueList() = default;

TNameValueList::~TNameValueList() = default;

const TStringList& TNameValueList::Names() const {
  static const TStringList empty;
  return FStore ? FStore->Names : empty;
}

TNameValueList::TStore& TNameValueList::Store() {
  if (!FStore) {
    FStore = std::make_unique<TStore>();
    // A store created later picks up the case switch that was set before it existed.
    FStore->Names.SetCaseSensitive(GetCaseSensitive());
  }
  return *FStore;
}

void TNameValueList::Append(std::string_view Name, std::string_view Value) {
  TStore& store = Store();
  // The node goes in first so that the name can point at it. If AddObject throws, the node is
  // popped again and Names and Values keep the same length.
  store.Values.push_back(std::make_unique<TStringValueNode>(Value));
  try {
    store.Names.AddObject(Name, store.Values.back().get());
  } catch (...) {
    store.Values.pop_back();
    throw;
  }
}

void TNameValueList::Assign(const TPersistent* Source) {
  if (Source == this) return;
  if (auto* source = dynamic_cast<const TNameValueList*>(Source)) {
    // Clear drops the store. Append then rebuilds it with this list's own case switch, not the
    // source's.
    Clear();
    for (int i = 0; i < source->Count(); ++i)
      Append(source->FStore->Names.Strings(i), source->FStore->Values[i]->Value);
    return;
  }
  if (auto* source = dynamic_cast<const TStringList*>(Source)) {
    Clear();
    for (int i = 0; i < source->Count(); ++i) {
      std::string name = source->Names(i);
      // Append does not check names, so a name that repeats in the source gives repeated pairs
      // here.
      if (!name.empty()) Append(name, source->Values(name));
    }
    return;
  }
  TPersistent::Assign(Source);
}

void TNameValueList::AssignTo(TPersistent* Dest) const {
  auto* dest = dynamic_cast<TStringList*>(Dest);
  if (!dest) {
    TPersistent::AssignTo(Dest);
    return;
  }
  dest->Clear();
  for (int i = 0; i < Count(); ++i) dest->SetValues(FStore->Names.Strings(i), FStore->Values[i]->Value);
}

void TNameValueList::Clear() { FStore.reset(); }

int TNameValueList::Count() const { return FStore ? FStore->Names.Count() : 0; }

std::string TNameValueList::GetNameByIndex(int Index) const { return Names().Strings(Index); }

std::string TNameValueList::GetValueByIndex(int Index) const {
  // Count is 0 without a store, so FStore is dereferenced only after this check passes.
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  return FStore->Values[Index]->Value;
}

void TNameValueList::SetValueAt(int Index, std::string_view Value) {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  FStore->Values[Index]->Value = Value;
}

void TNameValueList::DeleteAt(int Index) {
  TStore& store = Store();
  store.Names.Delete(Index);
  // Values is erased at the same index as Names, which keeps the two paired.
  store.Values.erase(store.Values.begin() + Index);
}

void TNameValueList::Remove(std::string_view Name) {
  int index = IndexOfName(Name);
  if (index >= 0) DeleteAt(index);
}

int TNameValueList::IndexOfName(std::string_view Name) const { return FStore ? FStore->Names.IndexOf(Name) : -1; }

bool TNameValueList::GetCaseSensitive() const { return FSettings && FSettings->CaseSensitive; }

void TNameValueList::SetCaseSensitive(bool Value) {
  // Switching the case off on a list with no settings allocates nothing, since false is already
  // the default.
  if (FSettings || Value) {
    if (!FSettings) FSettings = std::make_unique<TSettings>();
    FSettings->CaseSensitive = Value;
  }
  if (FStore) FStore->Names.SetCaseSensitive(Value);
}

const TNameValueHooks& TNameValueList::Hooks() const {
  static const TNameValueHooks none;
  return FSettings ? *FSettings : none;
}

TNameValueHooks& TNameValueList::EditHooks() {
  if (!FSettings) FSettings = std::make_unique<TSettings>();
  return *FSettings;
}

void TNameValueList::AnswerGetValue(std::string_view Name, std::string& Value, bool& Handled) const {
  // The name is copied into a std::string because the hook's signature takes one.
  if (FSettings && FSettings->OnGetValue) FSettings->OnGetValue(this, std::string(Name), Value, Handled);
}

void TNameValueList::AnswerSetValue(std::string_view Name, std::string& Value, bool& Handled) {
  if (FSettings && FSettings->OnSetValue) FSettings->OnSetValue(this, std::string(Name), Value, Handled);
}

void TNameValueList::AnswerValueExists(std::string_view Name, bool& Exists, bool& Handled) const {
  if (FSettings && FSettings->OnValueExists) FSettings->OnValueExists(this, std::string(Name), Exists, Handled);
}

bool TNameValueList::TryGetValue(std::string_view Name, std::string& Value) const {
  Value.clear();
  bool handled = false;
  AnswerGetValue(Name, Value, handled);
  if (handled) return true;
  // Whatever a hook wrote without setting Handled is discarded. A hook that sets Handled gives
  // true, whatever Value it leaves.
  Value.clear();
  int index = IndexOfName(Name);
  if (index < 0) return false;
  Value = FStore->Values[index]->Value;
  return true;
}

std::string TNameValueList::GetValue(std::string_view Name) const {
  std::string value;
  // A missing name and an empty value both give "". TryGetValue tells the two apart.
  TryGetValue(Name, value);
  return value;
}

void TNameValueList::SetValue(std::string_view Name, std::string_view Value) {
  std::string value(Value);
  bool handled = false;
  // The hook gets the value by reference, so it may rewrite it even when it does not handle the
  // call; the rewritten value is the one stored.
  AnswerSetValue(Name, value, handled);
  if (handled) return;
  int index = IndexOfName(Name);
  // A present name keeps its position. A new one is appended at the end.
  if (index >= 0)
    FStore->Values[index]->Value = std::move(value);
  else
    Append(Name, value);
}

bool TNameValueList::ValueExists(std::string_view Name) const {
  bool exists = false, handled = false;
  AnswerValueExists(Name, exists, handled);
  if (handled) return exists;
  return IndexOfName(Name) >= 0;
}

// ---- TkvrObjectList, TImmutableEmptyList ------------------------------------------------------

TkvrObjectList::~TkvrObjectList() { Clear(); }

void TkvrObjectList::Notify(TObject* Item, TListNotification Action) {
  // Other notifications, such as an added item, leave the item alone.
  if (Action == lnDeleted) delete Item;
}

namespace {
[[noreturn]] void RaiseImmutable() {
  throw EListError("Attempted to change an immutable empty list");
}

// Lives from InitObjectLists to the end of the process.
std::unique_ptr<TImmutableEmptyList> gSharedEmptyList;
}  // namespace

// Every notification throws, deletions included.
void TImmutableEmptyList::Notify(TObject*, TListNotification) { RaiseImmutable(); }

void TImmutableEmptyList::Grow() { RaiseImmutable(); }

void InitObjectLists() {
  // A second call keeps the existing list.
  if (!gSharedEmptyList) gSharedEmptyList = std::make_unique<TImmutableEmptyList>();
}

TImmutableEmptyList* SharedEmptyList() { return gSharedEmptyList.get(); }

// ---- Routines for plain pointer lists ---------------------------------------------------------

void ClearAndFreeObjects(TList& List) {
  // All objects are freed first, and then a single Clear removes every entry.
  for (int i = 0; i < List.Count(); ++i) delete List.Items(i);
  List.Clear();
}

void PackList(TList& List) { List.Pack(); }
