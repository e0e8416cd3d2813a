#pragma once
// The user's named layouts of the contacts grid: one ini file per layout (the grid view's own
// storage of it) and an index, "index.ini", in the folder "Grid Layout/LayoutList" of the
// per-user data folder.
//
// index.ini: [General] "Count", then for each entry i (from 0) the section "Item_" + i with
// "Name" and "Filename" (the layout file's full path). Entries are read only below "Count";
// sections of a longer list written earlier may stay in the file.

#include <memory>
#include <string>
#include <vector>

#include "platform/classes.h"

class TGridLayoutNode : public TPersistent {
public:
  std::string Filename;  // full path of the layout's ini file
  std::string Name;      // shown to the user
};

class TGridLayoutList : public TComponent {
public:
  // Creates the folder with every missing level.
  explicit TGridLayoutList(TComponent* AOwner = nullptr);
  ~TGridLayoutList() override;

  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }
  TGridLayoutNode* Items(int Index) const;

  // The folder, with its delimiter.
  const std::string& Folder() const { return FFolder; }
  std::string IndexFileName() const { return FFolder + "index.ini"; }
  void Load() { LoadFromFile(IndexFileName()); }
  void Save() { SaveToFile(IndexFileName()); }
  // A missing file gives an empty list; entries without a name, a file name or an existing
  // layout file are dropped.
  void LoadFromFile(const std::string& FileName);
  // Written to a temporary file that replaces the old one only when complete.
  void SaveToFile(const std::string& FileName) const;

  // Folder + "GridLayoutListItem-" + the smallest number from 0 no file of the folder uses
  // (letter case ignored) + ".ini".
  std::string NewLayoutFileName() const;
  // A new entry with that name and a new file name, appended; no file is written.
  TGridLayoutNode* Add(const std::string& Name);
  // "My Layout " + the smallest number from 1 that no entry's name has (letter case ignored).
  std::string NextDefaultName() const;
  // The list becomes exactly Nodes (entries of this list), in that order; every other entry
  // has its layout file deleted (a failure is ignored) and is freed.
  void ReplaceAll(const std::vector<TGridLayoutNode*>& Nodes);

private:
  std::string FFolder;
  std::vector<std::unique_ptr<TGridLayoutNode>> FItems;
};
