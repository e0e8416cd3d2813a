#pragma once
// SugarCRM target lists (module "ProspectLists") of one server, kept in a small XML file of the
// SugarCRM data folder so that the page can offer them without asking the server; refreshed
// from the server and added to when the user creates a list.
//
// The file is "Prospects-" + the first 8 hex digits of the SHA-1 of the server address as
// typed + ".xml": a root "Content" with one "Item" per list, whose children "ID", "Name",
// "ListType", "AssignedUserID", "CreatedByID" and "Description" hold its fields.

#include <memory>
#include <string>
#include <vector>

#include "platform/classes.h"

class TSugarCRMSession;

class TSugarCRMProspectListNode : public TPersistent {
public:
  std::string ID;
  std::string Name;
  std::string ListType;
  std::string AssignedUserID;
  std::string CreatedByID;
  std::string Description;
};

class TSugarCRMProspectListCache : public TObject {
public:
  // Names the file of the server in Folder and loads it.
  TSugarCRMProspectListCache(const std::string& Folder, const std::string& Server);
  ~TSugarCRMProspectListCache() override;
  TSugarCRMProspectListCache(const TSugarCRMProspectListCache&) = delete;
  TSugarCRMProspectListCache& operator=(const TSugarCRMProspectListCache&) = delete;

  const std::string& Server() const { return FServer; }
  const std::string& FileName() const { return FFileName; }

  int Count() const { return static_cast<int>(FLists.size()); }
  // Raises EListError outside the list.
  TSugarCRMProspectListNode* GetItem(int Index) const;
  // Ids compared exactly; -1 when absent.
  int IndexOfID(const std::string& ID) const;
  void Clear();

  // The file's lists in file order, those without an ID left out; a missing, unreadable or
  // malformed file leaves the cache empty.
  void LoadFromFile();
  // Writes the nodes, after the file's own lists when appending (and the file can be read),
  // replacing the file through a temporary one; raises the file system's error.
  void SaveToFile(const std::vector<const TSugarCRMProspectListNode*>& Nodes, bool Append);
  // Reads every list of the server, 100 a call, and rewrites the file; a failed call raises and
  // leaves the file as it was.
  void Refresh(TSugarCRMSession& Session);
  // Creates a list of that name on the server and adds it to the file: its index, or -1 when
  // the server answers no id.
  int CreateList(TSugarCRMSession& Session, const std::string& Name);

private:
  std::string FServer;
  std::string FFileName;
  std::vector<std::unique_ptr<TSugarCRMProspectListNode>> FLists;
};

// The cache file of a server in a folder.
std::string SugarCRMProspectListFileName(const std::string& Folder, const std::string& Server);
