/*
 * Provides the object base classes of the class library. ClassName comes from the C++ runtime type
 * name. Assign and AssignTo work as a pair, so either the target or the source can do a copy.
 * Components form an ownership tree in which an owner deletes what it owns. TList keeps raw
 * pointers and reports each addition or removal of a non-null item through Notify. TStringList
 * keeps strings with attached object pointers, either in insertion order or sorted by
 * CompareStrings. It also reads and writes them as name=value lines, CRLF text or comma text.
 */
#include "platform/classes.h"

#include "platform/ansicase.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>
#include <utility>

// ---- TObject ----------------------------------------------------------------------------------

std::string TObject::ClassName() const {
  // The runtime's mangled name is demangled; if demangling fails, the mangled name is used as it
  // is.
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled) ? demangled : mangled;
  std::free(demangled);
  // The old library knew no namespaces: "Lumivox::TFoo" is a "TFoo".
  size_t end = name.find('<');
  // Only the qualification before any template argument list is dropped, e.g. "ns::TFoo<ns::TBar>"
  // gives "TFoo<ns::TBar>".
  size_t colon = name.rfind("::", end);
  if (colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

// ---- TPersistent ------------------------------------------------------------------------------

void TPersistent::Assign(const TPersistent* Source) {
  // When the destination does not handle the source itself, it asks the source to copy into it.
  // The base AssignTo then raises the error, so an assignment that neither side knows reports both
  // class names.
  if (Source)
    Source->AssignTo(this);
  else
    AssignError(nullptr);
}

// The error is raised by Dest, so the message reads "Cannot assign a <source> to a <dest>".
void TPersistent::AssignTo(TPersistent* Dest) const { Dest->AssignError(this); }

std::unique_ptr<TPersistent> TPersistent::NewInstance() const { return nullptr; }

void TPersistent::AssignError(const TPersistent* Source) const {
  std::string sourceName = Source ? Source->ClassName() : std::string("nil");
  throw EConvertError("Cannot assign a " + sourceName + " to a " + ClassName());
}

// ---- TComponent -------------------------------------------------------------------------------

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
  // The owner's list is what the owner's destructor deletes, so an owned component must be one
  // that delete may free.
  if (FOwner) FOwner->FComponents.push_back(this);
}

// Owned components are freed last to first. Clearing Last->FOwner stops the child's destructor
// from searching a list that is being emptied.
TComponent::~TComponent() {
  // Each owned component is taken off the list before it is freed, so it does not look for
  // its owner on the way out.
  while (!FComponents.empty()) {
    TComponent* Last = FComponents.back();
    FComponents.pop_back();
    Last->FOwner = nullptr;
    delete Last;
  }
  // A component deleted directly, rather than through its owner, takes itself off its owner's
  // list, so the owner will not delete it a second time.
  if (FOwner) {
    auto& Siblings = FOwner->FComponents;
    auto It = std::find(Siblings.begin(), Siblings.end(), this);
    if (It != Siblings.end()) Siblings.erase(It);
  }
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount()) RaiseListIndexError(Index);
  return FComponents[Index];
}

// ---- TList ------------------------------------------------------------------------------------

void RaiseListIndexError(int Index) {
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

TList::~TList() { Clear(); }

void TList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
}

TObject* TList::Items(int Index) const {
  CheckIndex(Index);
  return FList[Index];
}

void TList::SetItem(int Index, TObject* Item) {
  CheckIndex(Index);
  // Storing the pointer that is already there does nothing. Otherwise the old item is reported
  // deleted before the new one is reported added, and null entries are never reported.
  TObject* old = FList[Index];
  if (old == Item) return;
  FList[Index] = Item;
  if (old) Notify(old, lnDeleted);
  if (Item) Notify(Item, lnAdded);
}

int TList::Add(TObject* Item) {
  int index = Count();
  Insert(index, Item);
  return index;
}

void TList::Insert(int Index, TObject* Item) {
  if (Index < 0 || Index > Count()) RaiseListIndexError(Index);
  // Capacity grows by doubling from at least 4 (0, 4, 8, 16), rather than by the vector's own
  // policy.
  if (FList.size() == FList.capacity()) Grow();
  FList.insert(FList.begin() + Index, Item);
  if (Item) Notify(Item, lnAdded);
}

void TList::Delete(int Index) {
  CheckIndex(Index);
  TObject* item = FList[Index];
  // The item is off the list before Notify sees it.
  FList.erase(FList.begin() + Index);
  if (item) Notify(item, lnDeleted);
}

int TList::Remove(TObject* Item) {
  int index = IndexOf(Item);
  if (index >= 0) Delete(index);
  return index;
}

TObject* TList::Extract(TObject* Item) {
  int index = IndexOf(Item);
  if (index < 0) return nullptr;
  TObject* item = FList[index];
  FList.erase(FList.begin() + index);
  // The item is reported as extracted rather than deleted, and it is handed back; a missing item
  // gives null and no notification.
  Notify(item, lnExtracted);
  return item;
}

void TList::Clear() {
  // Items are deleted from the back, so each non-null item gets its lnDeleted notification; the
  // storage is then released.
  for (int i = Count() - 1; i >= 0; --i) Delete(i);
  FList.clear();
  FList.shrink_to_fit();
}

void TList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(FList[Index1], FList[Index2]);
}

void TList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  auto first = FList.begin();
  // Examples with [A,B,C,D]: Move(0,2) gives [B,C,A,D], and Move(3,1) gives [A,D,B,C]. Moving
  // sends no notifications.
  if (CurIndex < NewIndex)
    std::rotate(first + CurIndex, first + CurIndex + 1, first + NewIndex + 1);
  else
    std::rotate(first + NewIndex, first + CurIndex, first + CurIndex + 1);
}

int TList::IndexOf(const TObject* Item) const {
  auto it = std::find(FList.begin(), FList.end(), Item);
  return it == FList.end() ? -1 : static_cast<int>(it - FList.begin());
}

// Null entries are dropped without notifications.
void TList::Pack() { std::erase(FList, nullptr); }

void TList::Notify(TObject*, TListNotification) {}

void TList::Grow() {
  size_t capacity = FList.capacity();
  FList.reserve(capacity < 4 ? 4 : capacity * 2);
}

// ---- TStringList ------------------------------------------------------------------------------

namespace {

// Bytes are compared unsigned, and folding changes only ASCII letters. When one string is a prefix
// of the other, the shorter sorts first, e.g. "ab" before "abc".
int CompareBytes(std::string_view a, std::string_view b, bool foldCase) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = a[i], y = b[i];
    if (foldCase) {
      x = AsciiLowerChar(x);
      y = AsciiLowerChar(y);
    }
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Every byte up to and including the space counts, so tabs, CR and LF also separate and force
// quoting in comma text.
bool IsBlankOrControl(unsigned char c) { return c <= ' '; }

}  // namespace

TStringList::~TStringList() = default;

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
}

void TStringList::Assign(const TPersistent* Source) {
  if (Source == this) return;
  // Copying onto itself does nothing. An unsorted list copies the items, object pointers included,
  // in the source's order. A sorted list rebuilds itself through AddObject, so the order and the
  // Duplicates rule are its own.
  if (auto* source = dynamic_cast<const TStringList*>(Source)) {
    if (!FSorted) {
      FItems = source->FItems;
      return;
    }
    // A sorted list takes each string in its place and applies its Duplicates rule.
    std::vector<TStringItem> items = source->FItems;
    Clear();
    for (const TStringItem& item : items) AddObject(item.S, item.Object);
    return;
  }
  TPersistent::Assign(Source);
}

const std::string& TStringList::Strings(int Index) const {
  CheckIndex(Index);
  return FItems[Index].S;
}

void TStringList::SetStrings(int Index, std::string_view S) {
  // Changing a string in place could break the order that Find relies on, so a sorted list
  // refuses; InsertObject refuses for the same reason.
  if (FSorted) throw EListError("Operation not allowed on sorted list");
  CheckIndex(Index);
  FItems[Index].S = S;
}

TObject* TStringList::Objects(int Index) const {
  CheckIndex(Index);
  return FItems[Index].Object;
}

void TStringList::SetObjects(int Index, TObject* Object) {
  CheckIndex(Index);
  FItems[Index].Object = Object;
}

int TStringList::AddObject(std::string_view S, TObject* Object) {
  int index = Count();
  // On a sorted list, Find gives the position of the first equal string, or else the insertion
  // point. dupIgnore returns the existing index without adding, and dupError raises. Any other
  // setting inserts the new string before its equals. An unsorted list appends.
  if (FSorted && Find(S, index)) {
    if (FDuplicates == dupIgnore) return index;
    if (FDuplicates == dupError) throw EListError("String list does not allow duplicates");
  }
  FItems.insert(FItems.begin() + index, TStringItem{std::string(S), Object});
  return index;
}

void TStringList::InsertObject(int Index, std::string_view S, TObject* Object) {
  if (FSorted) throw EListError("Operation not allowed on sorted list");
  if (Index < 0 || Index > Count()) RaiseListIndexError(Index);
  FItems.insert(FItems.begin() + Index, TStringItem{std::string(S), Object});
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  FItems.erase(FItems.begin() + Index);
}

void TStringList::Clear() { FItems.clear(); }

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(FItems[Index1], FItems[Index2]);
}

int TStringList::CompareStrings(std::string_view S1, std::string_view S2) const {
  return CompareBytes(S1, S2, !FCaseSensitive);
}

int TStringList::IndexOf(std::string_view S) const {
  if (FSorted) {
    int index;
    return Find(S, index) ? index : -1;
  }
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(FItems[i].S, S) == 0) return i;
  return -1;
}

int TStringList::IndexOfName(std::string_view Name) const {
  // The search is linear even on a sorted list, because the order covers whole lines and not
  // names. The name ends at the first '=', so "a=b=c" has the name "a" and the value "b=c". Lines
  // without '=' never match.
  for (int i = 0; i < Count(); ++i) {
    std::string_view s = FItems[i].S;
    size_t eq = s.find('=');
    if (eq != std::string_view::npos && CompareStrings(s.substr(0, eq), Name) == 0) return i;
  }
  return -1;
}

std::string TStringList::Names(int Index) const {
  const std::string& s = Strings(Index);
  size_t eq = s.find('=');
  return eq == std::string::npos ? std::string() : s.substr(0, eq);
}

std::string TStringList::ValueFromIndex(int Index) const {
  const std::string& s = Strings(Index);
  size_t eq = s.find('=');
  return eq == std::string::npos ? std::string() : s.substr(eq + 1);
}

std::string TStringList::Values(std::string_view Name) const {
  int index = IndexOfName(Name);
  return index < 0 ? std::string() : ValueFromIndex(index);
}

void TStringList::SetValues(std::string_view Name, std::string_view Value) {
  int index = IndexOfName(Name);
  // An empty value removes the line of that name. An unsorted list replaces the line in place. A
  // sorted list removes the old line and adds the new one through AddObject, so it keeps its order
  // and its object pointer.
  if (Value.empty()) {
    if (index >= 0) Delete(index);
    return;
  }
  std::string line;
  line.reserve(Name.size() + 1 + Value.size());
  line.append(Name).append(1, '=').append(Value);
  if (index >= 0 && !FSorted) {
    FItems[index].S = std::move(line);
    return;
  }
  // A sorted list puts the new line in its own place.
  TObject* object = nullptr;
  if (index >= 0) {
    object = FItems[index].Object;
    FItems.erase(FItems.begin() + index);
  }
  AddObject(line, object);
}

std::string TStringList::Text() const {
  size_t size = 0;
  for (const TStringItem& item : FItems) size += item.S.size() + 2;
  std::string text;
  text.reserve(size);
  // Every line ends with CRLF, the last one too, and an empty list gives the empty text.
  for (const TStringItem& item : FItems) text.append(item.S).append("\r\n");
  return text;
}

void TStringList::SetText(std::string_view Value) {
  Clear();
  size_t p = 0, n = Value.size();
  // CR, LF and CRLF each end a line, and a final break adds no empty line. Example: "a\r\nb\r\n"
  // gives ["a","b"], and "a\n\nb" gives ["a","","b"].
  while (p < n) {
    size_t start = p;
    while (p < n && Value[p] != '\r' && Value[p] != '\n') ++p;
    Add(Value.substr(start, p - start));
    if (p < n && Value[p] == '\r') ++p;
    if (p < n && Value[p] == '\n') ++p;
  }
}

std::string TStringList::CommaText() const {
  // A lone empty string is written as two quotes, so reading it back gives one empty string and
  // not an empty list.
  if (Count() == 1 && FItems[0].S.empty()) return "\"\"";
  std::string text;
  for (int i = 0; i < Count(); ++i) {
    const std::string& s = FItems[i].S;
    if (i > 0) text += ',';
    // A string is quoted when it holds a blank or control byte, a quote or a comma, with inner
    // quotes doubled, e.g. say "hi" becomes "say ""hi""". An empty string among others is written
    // as nothing, e.g. "a,,b".
    bool quote = std::any_of(s.begin(), s.end(), [](char c) {
      return IsBlankOrControl(static_cast<unsigned char>(c)) || c == '"' || c == ',';
    });
    if (!quote) {
      text += s;
      continue;
    }
    text += '"';
    for (char c : s) {
      if (c == '"') text += '"';
      text += c;
    }
    text += '"';
  }
  return text;
}

void TStringList::SetCommaText(std::string_view Value) {
  Clear();
  size_t p = 0, n = Value.size();
  auto skipBlanks = [&] {
    while (p < n && IsBlankOrControl(static_cast<unsigned char>(Value[p]))) ++p;
  };
  skipBlanks();
  while (p < n) {
    std::string s;
    // A quoted item runs to its closing quote, reads a doubled quote as one quote, and takes the
    // rest of the text if no closing quote comes. Blanks after the item are skipped before an
    // optional comma.
    if (Value[p] == '"') {
      ++p;
      while (p < n) {
        if (Value[p] == '"') {
          if (p + 1 < n && Value[p + 1] == '"') {
            s += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        s += Value[p++];
      }
    } else {
      size_t start = p;
      // Unquoted items also end at blanks and control bytes, so "a b" reads as the two strings "a"
      // and "b".
      while (p < n && !IsBlankOrControl(static_cast<unsigned char>(Value[p])) && Value[p] != ',')
        ++p;
      s.assign(Value.substr(start, p - start));
    }
    Add(s);
    skipBlanks();
    if (p < n && Value[p] == ',') {
      ++p;
      if (p == n) Add("");  // a trailing comma ends with an empty string
      skipBlanks();
    }
  }
}

void TStringList::SetCaseSensitive(bool Value) {
  if (Value == FCaseSensitive) return;
  FCaseSensitive = Value;
  // The order depends on the case rule, so a sorted list is sorted again under the new rule;
  // duplicates already present are kept.
  if (FSorted) Sort();
}

void TStringList::SetSorted(bool Value) {
  if (Value == FSorted) return;
  // Sorting happens before the flag is set; turning sorting off keeps the current order.
  if (Value) Sort();
  FSorted = Value;
}

bool TStringList::Find(std::string_view S, int& Index) const {
  // A lower-bound binary search under CompareStrings, which needs the list sorted by the same
  // rule. Index receives the insertion point even when the string is absent, e.g. Find("b") in
  // ["a","c"] gives Index 1 and false.
  int lo = 0, hi = Count();
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (CompareStrings(FItems[mid].S, S) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  Index = lo;
  return lo < Count() && CompareStrings(FItems[lo].S, S) == 0;
}

void TStringList::Sort() {
  // The sort is stable, so strings that compare equal keep their relative order.
  std::stable_sort(FItems.begin(), FItems.end(), [this](const TStringItem& a, const TStringItem& b) {
    return CompareStrings(a.S, b.S) < 0;
  });
}
