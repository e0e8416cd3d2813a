#pragma once
// The few classes of the old class library that the foundation stands on: a root object with a
// class name, persistent objects that copy through Assign/AssignTo, a plain pointer list with a
// change notification, and a string list with attached objects and name=value lines.
// Only what the system uses is here; behaviour follows the old library where callers rely on it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exception.h"

// Root of the object classes. ClassName() is the class's own name without namespace, as the
// old library reported it; some messages print it.
class TObject {
public:
  TObject() = default;
  TObject(const TObject&) = default;
  TObject& operator=(const TObject&) = default;
  virtual ~TObject() = default;

  virtual std::string ClassName() const;
};

// Objects that copy themselves from one another. A class handles the sources it knows in
// Assign and the destinations it knows in AssignTo, and hands anything else to the base, so an
// unknown pair ends in EConvertError "Cannot assign a <source> to a <destination>".
class TPersistent : public TObject {
public:
  // The base asks the source to assign itself to this object; a null source fails.
  virtual void Assign(const TPersistent* Source);

  // A new, default-made object of the same class, for lists that clone their items; classes
  // that can be cloned override it (VELMORA_NEW_INSTANCE). The base has none and answers null.
  virtual std::unique_ptr<TPersistent> NewInstance() const;

protected:
  virtual void AssignTo(TPersistent* Dest) const;
  // Raises the conversion error for Source (null prints as "nil") assigned to this object.
  [[noreturn]] void AssignError(const TPersistent* Source) const;
};

// Declares NewInstance for a default-constructible persistent class.
#define VELMORA_NEW_INSTANCE(Name)                                   \
  std::unique_ptr<TPersistent> NewInstance() const override {       \
    return std::make_unique<Name>();                                 \
  }

// "List index out of bounds (<index>)" as EListError.
[[noreturn]] void RaiseListIndexError(int Index);

enum TListNotification { lnAdded, lnExtracted, lnDeleted };

// Plain list of object references; owns nothing itself. Subclasses learn of every non-null
// item that enters or leaves through Notify: added on Add/Insert/SetItem, deleted on
// Delete/Remove/Clear/SetItem, extracted on Extract. Exchange, Move and Pack notify nothing.
// The destructor clears without a subclass's Notify (C++ destroys the subclass first), so a
// subclass that must see the deletions clears in its own destructor.
class TList : public TObject {
public:
  TList() = default;
  TList(const TList&) = delete;
  TList& operator=(const TList&) = delete;
  ~TList() override;

  int Count() const { return static_cast<int>(FList.size()); }
  TObject* Items(int Index) const;
  // Replaces an entry; the old item is reported deleted and the new one added when they differ.
  void SetItem(int Index, TObject* Item);
  TObject* First() const { return Items(0); }
  TObject* Last() const { return Items(Count() - 1); }

  int Add(TObject* Item);
  // Index may be Count, which appends.
  void Insert(int Index, TObject* Item);
  void Delete(int Index);
  // Index of the first entry holding Item, -1 when absent; then deletes it.
  int Remove(TObject* Item);
  // Takes the first entry holding Item out of the list without deleting it; null when absent.
  TObject* Extract(TObject* Item);
  // Deletes every entry, last first.
  void Clear();
  void Exchange(int Index1, int Index2);
  void Move(int CurIndex, int NewIndex);
  int IndexOf(const TObject* Item) const;
  // Drops the null entries, keeping the order of the others.
  void Pack();

protected:
  virtual void Notify(TObject* Item, TListNotification Action);
  // Called before an entry is added to a list whose storage is full; the base makes room.
  virtual void Grow();

private:
  void CheckIndex(int Index) const;
  std::vector<TObject*> FList;
};

// An object with an owner and a name. A component made with an owner belongs to it: the owner
// frees its components, the last made first, when it is freed itself, and a component freed
// before its owner leaves the owner's list. A component without an owner belongs to whoever
// made it. Names are free text here; nothing looks components up by name.
class TComponent : public TPersistent {
public:
  explicit TComponent(TComponent* AOwner = nullptr);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return FOwner; }
  const std::string& Name() const { return FName; }
  void SetName(std::string_view Value) { FName = Value; }

  // The components this one owns, in the order they were made.
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int Index) const;

private:
  TComponent* FOwner = nullptr;
  std::string FName;
  std::vector<TComponent*> FComponents;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

// List of strings, each with an attached object reference that the list never frees.
// Unsorted by default; comparisons ignore the case of ASCII letters unless CaseSensitive is set.
// Lines of the form name=value are read through Names/Values; a line without "=" has no name.
class TStringList : public TPersistent {
public:
  TStringList() = default;
  TStringList(const TStringList&) = delete;
  TStringList& operator=(const TStringList&) = delete;
  ~TStringList() override;

  // From another string list: its strings and their objects.
  void Assign(const TPersistent* Source) override;

  int Count() const { return static_cast<int>(FItems.size()); }
  // Room for Value strings before the list grows again (never below Count).
  void SetCapacity(int Value) {
    if (Value > Count()) FItems.reserve(static_cast<size_t>(Value));
  }
  const std::string& Strings(int Index) const;
  void SetStrings(int Index, std::string_view S);
  TObject* Objects(int Index) const;
  void SetObjects(int Index, TObject* Object);

  int Add(std::string_view S) { return AddObject(S, nullptr); }
  // A sorted list puts the string in its place and applies Duplicates; else it is appended.
  int AddObject(std::string_view S, TObject* Object);
  void Insert(int Index, std::string_view S) { InsertObject(Index, S, nullptr); }
  void InsertObject(int Index, std::string_view S, TObject* Object);
  void Delete(int Index);
  void Clear();
  void Exchange(int Index1, int Index2);

  virtual int IndexOf(std::string_view S) const;
  // Index of the first line whose name is Name, -1 when absent.
  virtual int IndexOfName(std::string_view Name) const;

  // Text before the first "=", empty for a line without one.
  std::string Names(int Index) const;
  // Text after the first "=" of line Index, empty for a line without one.
  std::string ValueFromIndex(int Index) const;
  // Value of the first line named Name, empty when there is none.
  std::string Values(std::string_view Name) const;
  // Replaces the value of the first line named Name, or appends name=value; an empty value
  // deletes that line instead.
  void SetValues(std::string_view Name, std::string_view Value);

  // Every string followed by CR LF.
  std::string Text() const;
  // Replaces the contents by the lines of Value; CR LF, LF and CR all end a line, and a
  // line end at the very end adds no empty line.
  void SetText(std::string_view Value);
  // Strings joined by ","; a string holding a blank, control character, quote or comma is
  // quoted with its quotes doubled. A list of one empty string gives two quotes.
  std::string CommaText() const;
  // Replaces the contents by the parts of Value, split at commas and at blanks outside
  // quotes; a quoted part keeps its blanks and commas, a doubled quote in it stands for one.
  void SetCommaText(std::string_view Value);

  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }

  // Binary search of a sorted list: true when found; Index is the match or the insert position.
  bool Find(std::string_view S, int& Index) const;
  void Sort();

  // The list's comparison of two strings: <0, 0 or >0.
  int CompareStrings(std::string_view S1, std::string_view S2) const;

private:
  struct TStringItem {
    std::string S;
    TObject* Object;
  };
  void CheckIndex(int Index) const;

  std::vector<TStringItem> FItems;
  bool FCaseSensitive = false;
  bool FSorted = false;
  TDuplicates FDuplicates = dupIgnore;
};
