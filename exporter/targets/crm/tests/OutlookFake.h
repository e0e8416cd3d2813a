#pragma once
// A fake of the parts of Outlook's object model that the Outlook target calls, registered under
// "Outlook.Application" for as long as a TFakeOutlook lives:
//
//   Application: GetNamespace("MAPI"), Class
//   NameSpace:   Folders (the stores' top-level folders), GetDefaultFolder(10), Class
//   Folders:     Count, Item(position from 1 or name; a missing name raises, as Outlook does),
//                Add(name, 10) (a new contact folder; refused at the top level unless allowed)
//   MAPIFolder:  Name (the default property), DefaultItemType, Class, FolderPath, Folders, Items
//   Items:       Count, Item(position from 1), Add(2) (a new contact item)
//   ContactItem: the contact properties by name (an unknown name is not supported), Class, Save
//
// Names are matched without regard to ASCII case, as Outlook matches them. A contact item joins
// its folder when it is first saved. SavedItemsJson dumps every folder's items with their
// properties, for comparing with golden files.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/variant.h"

namespace outlookfake {

struct TFakeItem {
  int32_t Class = 40;  // 40 a contact, 69 a distribution list
  // By the property's own spelling.
  std::map<std::string, Variant> Properties;
};

struct TFakeFolder {
  std::string Name;
  int32_t DefaultItemType = 0;
  TFakeFolder* Parent = nullptr;
  std::vector<std::unique_ptr<TFakeFolder>> Folders;
  std::vector<std::shared_ptr<TFakeItem>> Items;
  // Reading DefaultItemType raises.
  bool Unreadable = false;

  // A subfolder of that name (any case), null when none.
  TFakeFolder* Child(std::string_view Name) const;
  TFakeFolder* AddFolder(const std::string& Name, int32_t ItemType);
  // Removes the subfolder of that name with everything in it.
  void RemoveFolder(std::string_view Name);
  // An item put there directly (not through Items.Add), for the reader.
  TFakeItem* AddItem(int32_t Class, std::map<std::string, Variant> Properties = {});
  // Outlook's form: "\\Store\Folder\Sub".
  std::string FolderPath() const;
  // The names from the store down, joined with " > " as they stand.
  std::string DisplayPath() const;
};

struct TFakeState {
  std::vector<std::unique_ptr<TFakeFolder>> Stores;
  TFakeFolder* DefaultContacts = nullptr;
  bool FailNamespace = false;
  // The namespace's Folders.Add makes a new top-level folder instead of refusing.
  bool TopLevelAdd = false;
  int ApplicationsMade = 0;
};

class TFakeOutlook {
public:
  // Registers the class.
  TFakeOutlook();
  // Unregisters it.
  ~TFakeOutlook();
  TFakeOutlook(const TFakeOutlook&) = delete;
  TFakeOutlook& operator=(const TFakeOutlook&) = delete;

  TFakeFolder* AddStore(const std::string& Name);
  // The folder of the names, from the store down; null when one is missing.
  TFakeFolder* Find(const std::vector<std::string>& Names) const;
  // Every saved item of every folder, folders in tree order, as one JSON document.
  std::string SavedItemsJson() const;
  int SavedItemCount() const;

  TFakeState& State() { return *FState; }

  // A store "Personal Folders" holding Inbox (mail), Calendar, Contacts (the default contact
  // folder) and Deleted Items.
  void AddPersonalFolders();

private:
  std::shared_ptr<TFakeState> FState = std::make_shared<TFakeState>();
};

}  // namespace outlookfake
