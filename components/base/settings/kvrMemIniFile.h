#pragma once
// An ini file held entirely in memory: filled from a stream or a file, read and changed through
// the ini-file interface, written out only when its owner saves it to a stream. Sections and
// lines keep their order, duplicates included; sections and names are found through hash
// indexes so that large files stay fast. When a name occurs more than once, the last one wins.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/classes.h"
#include "platform/inifiles.h"
#include "platform/stream.h"

// A string list with two lazily built indexes: one over whole entries, one over the names (the
// text before the first "=") of the entries that have one. Without case sensitivity, keys are
// compared with the user locale's upper-casing. A lookup answers the entry with the highest
// index. Entries may own an object.
class THashedStringList_Crack : public TObject {
public:
  THashedStringList_Crack() = default;
  THashedStringList_Crack(const THashedStringList_Crack&) = delete;
  THashedStringList_Crack& operator=(const THashedStringList_Crack&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  const std::string& Strings(int index) const;
  void SetStrings(int index, std::string_view s);
  TObject* Objects(int index) const;

  int Add(std::string_view s);
  int AddObject(std::string_view s, std::unique_ptr<TObject> object);
  // Frees the entry's object.
  void Delete(int index);
  void Clear();

  // The last entry equal to s, -1 when none.
  int IndexOf(std::string_view s) const;
  // The last entry whose name is name, -1 when none.
  int IndexOfName(std::string_view name) const;
  // Text before the first "=", empty for an entry without one.
  std::string Names(int index) const;

  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool value);

  // Every change comes here; the indexes are rebuilt at the next lookup.
  void Changed();

private:
  struct TItem {
    std::string S;
    std::unique_ptr<TObject> Object;
  };
  void CheckIndex(int index) const;
  std::string Key(std::string_view s) const;
  void Index(int index) const;
  void Rebuild() const;

  std::vector<TItem> FItems;
  bool FCaseSensitive = false;
  mutable bool FValid = false;
  mutable std::unordered_map<std::string, int> FValueHash;
  mutable std::unordered_map<std::string, int> FNameHash;
};

class TkvrMemIniFile : public TCustomIniFile {
public:
  TkvrMemIniFile();
  ~TkvrMemIniFile() override;

  std::string ReadString(std::string_view section, std::string_view name,
                         std::string_view defaultValue) override;
  void WriteString(std::string_view section, std::string_view name, std::string_view value) override;
  void ReadSection(std::string_view section, TStringList& strings) override;
  void ReadSections(TStringList& strings) override;
  void ReadSectionValues(std::string_view section, TStringList& strings) override;
  void EraseSection(std::string_view section) override;
  void DeleteKey(std::string_view section, std::string_view name) override;
  // Nothing: the object has no file of its own.
  void UpdateFile() override;

  bool GetCaseSensitive() const;
  void Clear();
  // Appends a section even when one of that name exists; answers its line list.
  THashedStringList_Crack* AddSection(std::string_view name);
  // Replaces the whole contents by the parsed lines.
  void SetStrings(const TStringList& lines);
  // Appends the whole contents as lines.
  void GetStrings(TStringList& lines) const;

  // A load that fails (the file cannot be opened, the stream cannot be read) leaves the
  // contents as they were.
  void LoadFromStream(TStream& stream);
  void LoadFromFile(const std::string& fileName);
  // Every line followed by CR LF.
  void SaveToStream(TStream& stream) const;

private:
  THashedStringList_Crack* FindSection(std::string_view section) const;

  std::unique_ptr<THashedStringList_Crack> FSections;
};
