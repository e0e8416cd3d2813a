#pragma once
// The ground shared by the databases of the maker's own desktop products, Tamrin and Orvant:
// one local-table connection on the product's data folder, the product's folder tree (Tamrin's
// folders, Orvant's plans) read from a table and extended by new folders, the folder
// references the target settings store, and the message that tells a running product to
// reload its data.
//
// Folder references: "0" is the root; any other folder is its decimal Id, followed by ":" and
// its Name when the Name is not empty ("17:Accounts", or "17" for a folder without a name). A
// reference whose name part no longer matches the folder's name (the folder was renamed in the
// product) resolves to the root. Blanks around the id and the name part do not count, nor
// blanks around the folder's own name when the two names are compared.
//
// The refresh message: a running product listens on a datagram socket in the user's runtime
// folder (sysobjects::GetRuntimeDir), named by the product's mapping name. The message is
// three 32-bit little-endian integers: 1125 (the product's refresh message), 0 and 1. It is
// sent only to a socket of the user's own; anything else by that name, or nothing, means the
// product does not run, and nothing is sent. Sending never fails the caller.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes.h"
#include "platform/localdb/localdb.h"

// A folder of the product's tree, or the root (which is no table row).
class TPlanFolder : public TObject {
public:
  std::string Name;
  int32_t Id = 0;                      // the row's DBID; 0 for the root
  TPlanFolder* Parent = nullptr;       // none for the root
  std::vector<TPlanFolder*> Children;  // in the order they were linked; not owned
  bool IsRoot = false;
  int32_t ParentId = 0;                // PARENT_ID as read; 0 for a top-level folder
};

// A column of an open table, bound by name once after the table was opened. An unbound column
// (the table lacks it) answers Assigned false; reading or writing it raises the table's
// "Field 'X' not found", as every access to a missing column does.
class TTableField {
public:
  TTableField() = default;
  TTableField(localdb::TAdsTable* Table, std::string Name, bool Bound)
      : FTable(Table), FName(std::move(Name)), FBound(Bound) {}
  bool Assigned() const { return FBound; }
  const std::string& FieldName() const { return FName; }
  // The field of the current row, or of the record being edited or inserted.
  localdb::TAdsField Field() const;
  std::string AsString() const { return Field().AsString(); }
  int64_t AsInteger() const { return Field().AsInteger(); }
  bool AsBoolean() const;
  bool IsNull() const { return Field().IsNull(); }
  void SetAsString(const std::string& Value) const { Field().SetAsString(Value); }
  void SetAsInteger(int64_t Value) const { Field().SetAsInteger(Value); }
  // A logical column: 1 or 0.
  void SetAsBoolean(bool Value) const { Field().SetAsInteger(Value ? 1 : 0); }

private:
  localdb::TAdsTable* FTable = nullptr;
  std::string FName;
  bool FBound = false;
};

class TVelmoraProductDatabaseCommon : public TComponent {
public:
  // The database, its default data folder read (LoadDefaultDataPath runs once the object is
  // whole, as the product's constructor runs it).
  template <class T>
  static std::unique_ptr<T> Create() {
    std::unique_ptr<T> database(new T());
    database->LoadDefaultDataPath();
    return database;
  }
  ~TVelmoraProductDatabaseCommon() override;

  // Connects once: the connection's folder := DataPath, then AfterOpen. Errors of the table
  // layer (a folder that does not exist) propagate as they are.
  void Open();
  bool IsOpen() const { return Connection.IsConnected(); }

  // Sets DataPath to the product's default folder; nothing here.
  virtual void LoadDefaultDataPath() {}
  // After the connection was opened; nothing here.
  virtual void AfterOpen() {}
  // Tells the running product to reload its data; nothing here.
  virtual void NotifyProduct() {}

  // A table of the database's folder, not yet opened.
  std::unique_ptr<localdb::TAdsTable> NewTable(const std::string& TableName) const;
  // The column of an open table by name; unbound when the table lacks it.
  static TTableField FindTableField(localdb::TAdsTable* Table, const std::string& Name);

  localdb::TAdsConnection Connection;
  std::string DataPath;

protected:
  TVelmoraProductDatabaseCommon();
};

class TVelmoraProductDatabaseWithFolders : public TVelmoraProductDatabaseCommon {
public:
  ~TVelmoraProductDatabaseWithFolders() override;

  // The root and every folder (the root first, then the rows in reading order); the tree is
  // read on first use.
  TPlanFolder* RootFolder();
  const std::vector<std::unique_ptr<TPlanFolder>>& Folders();
  bool FoldersLoaded() const { return FRoot != nullptr; }

  // Reads the whole tree again.
  void LoadFolders();
  // Forgets the tree; the folders are freed.
  void ClearFolders();
  // The folder of that Id; none when the tree is not loaded or no folder has it.
  TPlanFolder* FindFolderById(int32_t Id) const;
  // The folder a reference names, the root when it names none; the tree is read when needed.
  TPlanFolder* FindFolder(const std::string& Reference);
  // The reference of a folder: "0" for none or the root.
  static std::string FolderReference(const TPlanFolder* Folder);
  // Creates a folder under Parent (a folder of the tree; the root for a top-level one) in the
  // product's table and in the tree, tells the product, and returns the new folder. A refused
  // row is dropped from the table's edit and the error propagates; the tree stays as it was.
  TPlanFolder* AddFolder(TPlanFolder* Parent, const std::string& Name);

protected:
  using TVelmoraProductDatabaseCommon::TVelmoraProductDatabaseCommon;

  // Positions the folder table on its first folder row.
  virtual void FirstFolder() = 0;
  // A new folder from the current row.
  virtual std::unique_ptr<TPlanFolder> ReadFolder() = 0;
  // True while the folder table is not at its end.
  virtual bool HasFolder() = 0;
  virtual void NextFolder() = 0;
  // The end of reading (also after a failure while reading).
  virtual void EndFolders() = 0;
  // A new root carrying the product's caption.
  virtual std::unique_ptr<TPlanFolder> CreateRootFolder() = 0;
  // Appends a folder row under Parent and posts it; the table stays on the new row.
  virtual void InsertFolderRow(TPlanFolder* Parent, const std::string& Name) = 0;

private:
  // Links a folder to its parent: the folder of its ParentId, or the root when that is 0 or
  // names no folder; a folder that is its own parent stays unlinked.
  void LinkFolder(TPlanFolder* Folder);

  TPlanFolder* FRoot = nullptr;
  std::vector<std::unique_ptr<TPlanFolder>> FFolderList;
  std::map<int32_t, TPlanFolder*> FIdIndex;
};

// The socket a running product listens on for the mapping name; empty when the user's runtime
// folder cannot be used or the name cannot name a file there.
std::string ProductNotifySocketPath(const std::string& MappingName);
// Sends the refresh message to the product listening under the mapping name. True when such a
// socket of the user's exists (whether or not the message could be delivered), false when the
// product does not run.
bool NotifyRunningProduct(const std::string& MappingName);
// The refresh message to a running Tamrin.
void NotifyRunningTamrin();

inline constexpr char TamrinNotifyMappingName[] = "_zkg_jb_heazko17637_";
inline constexpr int32_t ProductRefreshMessage = 1125;  // the product's own message number
