#pragma once
// Containers that own what they hold: a vector that is a pointer wide while empty, an owning
// object list that clones on Assign, the name/value list of the contact records with its hooks,
// a pointer list that frees deleted items, the shared list that must stay empty, and two
// routines for plain pointer lists.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes.h"

// A list that many records carry and few fill: a pointer wide, its items on the heap only once
// there is one. It reads like a std::vector (size, indexing, iteration, comparison, and as a
// const std::vector&) and is written through the usual calls or, for anything else, through
// Edit, so that a record can hold it in place of a vector without its users changing. Clear
// lets go of the memory too; an emptied list that was edited keeps its block until then.
template <class T>
class TCompactList {
public:
  using value_type = T;
  using size_type = std::size_t;
  using iterator = T*;
  using const_iterator = const T*;

  TCompactList() noexcept = default;
  TCompactList(std::initializer_list<T> Items) { Assign(std::vector<T>(Items)); }
  TCompactList(const std::vector<T>& Items) { Assign(Items); }
  TCompactList(const TCompactList& Other) { Assign(Other.Items()); }
  TCompactList(TCompactList&& Other) noexcept = default;
  ~TCompactList() = default;

  TCompactList& operator=(const TCompactList& Other) {
    if (this != &Other) Assign(Other.Items());
    return *this;
  }
  TCompactList& operator=(TCompactList&& Other) noexcept = default;
  TCompactList& operator=(const std::vector<T>& Items) {
    Assign(Items);
    return *this;
  }
  TCompactList& operator=(std::initializer_list<T> Items) {
    Assign(std::vector<T>(Items));
    return *this;
  }

  // The items; one shared empty vector while there are none.
  const std::vector<T>& Items() const { return FItems ? *FItems : Empty(); }
  operator const std::vector<T>&() const { return Items(); }
  // The items to change in any way a vector can; makes the block.
  std::vector<T>& Edit() {
    if (!FItems) FItems = std::make_unique<std::vector<T>>();
    return *FItems;
  }

  bool empty() const { return !FItems || FItems->empty(); }
  size_type size() const { return FItems ? FItems->size() : 0; }
  const T& operator[](size_type Index) const { return (*FItems)[Index]; }
  T& operator[](size_type Index) { return (*FItems)[Index]; }
  const T& at(size_type Index) const { return Items().at(Index); }
  T& at(size_type Index) { return Edit().at(Index); }
  const T& front() const { return FItems->front(); }
  T& front() { return FItems->front(); }
  const T& back() const { return FItems->back(); }
  T& back() { return FItems->back(); }
  const_iterator begin() const { return FItems ? FItems->data() : nullptr; }
  const_iterator end() const { return begin() + size(); }
  iterator begin() { return FItems ? FItems->data() : nullptr; }
  iterator end() { return begin() + size(); }

  void push_back(const T& Item) { Edit().push_back(Item); }
  void push_back(T&& Item) { Edit().push_back(std::move(Item)); }
  template <class... Args>
  T& emplace_back(Args&&... Arguments) {
    return Edit().emplace_back(std::forward<Args>(Arguments)...);
  }
  iterator insert(const_iterator Position, T&& Item) {
    const auto index = Position - begin();
    std::vector<T>& items = Edit();
    items.insert(items.begin() + index, std::move(Item));
    return begin() + index;
  }
  iterator erase(const_iterator Position) {
    const auto index = Position - begin();
    FItems->erase(FItems->begin() + index);
    return begin() + index;
  }
  // Lets go of the items' memory, too.
  void clear() noexcept { FItems.reset(); }

  friend bool operator==(const TCompactList& A, const TCompactList& B) { return A.Items() == B.Items(); }
  friend bool operator==(const TCompactList& A, const std::vector<T>& B) { return A.Items() == B; }

private:
  static const std::vector<T>& Empty() {
    static const std::vector<T> none;
    return none;
  }
  void Assign(const std::vector<T>& Items) {
    if (Items.empty())
      FItems.reset();
    else
      FItems = std::make_unique<std::vector<T>>(Items);
  }

  // Null while the list was never given an item (or since Clear).
  std::unique_ptr<std::vector<T>> FItems;
};

// Owning list of persistent objects. Subclasses add typed accessors and put items into FItems
// directly. An entry may be null. Items must offer NewInstance so that Assign can clone them.
class TGenericObjectList : public TPersistent {
public:
  TGenericObjectList() = default;
  TGenericObjectList(const TGenericObjectList&) = delete;
  TGenericObjectList& operator=(const TGenericObjectList&) = delete;
  ~TGenericObjectList() override;

  // From another TGenericObjectList (or subclass): this list is replaced by clones of its
  // items, in order, each a new instance of the item's own class assigned from the item.
  // Assigning a list to itself changes nothing. Any other source is a conversion error.
  void Assign(const TPersistent* Source) override;

  virtual int Count() const;
  // Deletes the items from the last to the first through Delete.
  virtual void Clear();
  // Frees the item at Index and removes its entry.
  virtual void Delete(int Index);
  virtual void Exchange(int Index1, int Index2);
  // Index by identity, -1 when absent.
  virtual int IndexOf(const TPersistent* Item) const;
  // Index may be Count, which appends; the list owns the item from then on.
  virtual void Insert(int Index, std::unique_ptr<TPersistent> Item);
  virtual void Move(int FromIndex, int ToIndex);

protected:
  // The item at Index (list index error outside the list); the list keeps it.
  TPersistent* GetItem(int Index) const;

  // Most lists of a record stay empty, so an empty one holds no vector.
  TCompactList<std::unique_ptr<TPersistent>> FItems;
};

// The value held for one name of a TNameValueList.
class TStringValueNode : public TObject {
public:
  TStringValueNode() = default;
  explicit TStringValueNode(std::string_view value) : Value(value) {}
  std::string Value;
};

class TNameValueList;

// Hooks that may answer for a name before the list looks at its own pairs. Handled is false
// on entry; a hook that answers sets it to true.
using TNameValueEvent =
    std::function<void(const TNameValueList* Sender, const std::string& Name, std::string& Value,
                       bool& Handled)>;
using TNameExistsEvent =
    std::function<void(const TNameValueList* Sender, const std::string& Name, bool& Exists,
                       bool& Handled)>;

// The hooks of a TNameValueList, asked before the list looks at its own pairs; an empty hook is
// not asked.
struct TNameValueHooks {
  TNameValueEvent OnGetValue;
  TNameValueEvent OnSetValue;
  TNameExistsEvent OnValueExists;
};

// Ordered name/value pairs; names are unique when written through SetValue and compared
// ignoring the case of ASCII letters unless case sensitivity is switched on.
class TNameValueList : public TPersistent {
public:
  TNameValueList();
  TNameValueList(const TNameValueList&) = delete;
  TNameValueList& operator=(const TNameValueList&) = delete;
  ~TNameValueList() override;

  // From another TNameValueList: its stored pairs in order (no hook of either list is asked
  // and the hooks stay as they are). From a string list: each line with a name, with the value
  // the string list reports for that name. Assigning a list to itself changes nothing.
  void Assign(const TPersistent* Source) override;

  // Frees every value and empties the names; the hooks stay.
  void Clear();
  int Count() const;
  // Direct access by index, no hooks; list index error outside the pairs.
  std::string GetNameByIndex(int Index) const;
  std::string GetValueByIndex(int Index) const;
  void SetValueAt(int Index, std::string_view Value);
  // Removes the pair at Index; list index error outside the pairs.
  void DeleteAt(int Index);
  // Removes the pair of Name when present.
  void Remove(std::string_view Name);
  // -1 when absent; no hooks.
  int IndexOfName(std::string_view Name) const;

  bool GetCaseSensitive() const;
  void SetCaseSensitive(bool Value);

  bool TryGetValue(std::string_view Name, std::string& Value) const;
  std::string GetValue(std::string_view Name) const;
  void SetValue(std::string_view Name, std::string_view Value);
  bool ValueExists(std::string_view Name) const;

  // The list's hooks. Most lists are never hooked, so a list keeps its hooks (and its case
  // switch) in one block made on the first edit: Hooks reads them without making anything (a
  // list never hooked answers a shared block of empty hooks), EditHooks makes the block.
  const TNameValueHooks& Hooks() const;
  TNameValueHooks& EditHooks();

protected:
  // Into a string list: cleared, then each pair as the value of its name (a pair with an
  // empty value writes no line). Any other destination is a conversion error.
  void AssignTo(TPersistent* Dest) const override;

  // Where a name is asked before the list's own pairs: here, the hooks above. A list class of
  // its own may answer instead (without a callable on the heap for each list); Handled is
  // false on entry, as for the hooks.
  virtual void AnswerGetValue(std::string_view Name, std::string& Value, bool& Handled) const;
  virtual void AnswerSetValue(std::string_view Name, std::string& Value, bool& Handled);
  virtual void AnswerValueExists(std::string_view Name, bool& Exists, bool& Handled) const;

private:
  struct TStore;
  struct TSettings;
  void Append(std::string_view Name, std::string_view Value);
  // The names, or a shared empty list while the list never held a pair.
  const TStringList& Names() const;
  TStore& Store();

  // The names and one value node per name in their order; made with the first pair, since
  // most records never hold one.
  std::unique_ptr<TStore> FStore;
  // The hooks and the case switch; null until either is edited.
  std::unique_ptr<TSettings> FSettings;
};

// Pointer list that frees an item when the list reports it deleted: on Delete, Remove,
// Clear, destruction, and when SetItem replaces it by another item. Extract hands an item out
// without freeing it.
class TkvrObjectList : public TList {
public:
  TkvrObjectList() = default;
  ~TkvrObjectList() override;

protected:
  void Notify(TObject* Item, TListNotification Action) override;
};

// A list that refuses every change with EListError "Attempted to change an immutable empty
// list" and so stays empty.
class TImmutableEmptyList : public TList {
protected:
  void Notify(TObject* Item, TListNotification Action) override;
  // The list never holds anything, so it never has room: every addition is refused here,
  // before the entry is made.
  void Grow() override;
};

// Creates the shared empty list; a start-up step of InitFoundation.
void InitObjectLists();
// The one shared empty list, for callers that hand out an empty list without making one.
TImmutableEmptyList* SharedEmptyList();

// Frees every object of a plain (non-owning) list, skipping null entries, then clears it.
void ClearAndFreeObjects(TList& List);
// Removes the null entries of a non-owning list in place, keeping the order of the others.
void PackList(TList& List);
