#pragma once
// A local database as the exporter's targets describe it: a folder, the definitions of its
// tables with their fields and indexes, the events through which the owner closes and reopens
// its own connections on the folder, and a list of recently used folders in the registry. The
// storage connector does the work on the tables (ixoDBConnectorAds for the local tables).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes.h"
#include "platform/db.h"
#include "platform/exception.h"

// Raised when an operation lacks an event it needs.
VELMORA_EXCEPTION(EixoDBError, Exception);

class TixoDBController;
class TixoDBConnector;

class TixoField {
public:
  TixoField() = default;
  TixoField(std::string fieldName, TFieldType dataType, int32_t size = 0)
      : FieldName(std::move(fieldName)), DataType(dataType), Size(size) {}
  std::string FieldName;
  TFieldType DataType = ftUnknown;
  int32_t Size = 0;  // strings only
};

class TixoIndex {
public:
  TixoIndex() = default;
  TixoIndex(std::string name, std::string expression, bool descending = false, bool unique = false)
      : Name(std::move(name)), Expression(std::move(expression)), Descending(descending), Unique(unique) {}
  std::string Name;
  std::string Expression;
  bool Descending = false;
  bool Unique = false;
};

// An owning list: freeing the list frees its items.
template <class T>
class TixoOwnedList {
public:
  T* Add(std::unique_ptr<T> item) {
    FItems.push_back(std::move(item));
    return FItems.back().get();
  }
  T* Add(T item) { return Add(std::make_unique<T>(std::move(item))); }
  int Count() const { return static_cast<int>(FItems.size()); }
  T* Items(int index) const { return FItems.at(static_cast<size_t>(index)).get(); }
  void Clear() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<T>> FItems;
};

using TixoFieldList = TixoOwnedList<TixoField>;
using TixoIndexList = TixoOwnedList<TixoIndex>;

class TixoTable {
public:
  explicit TixoTable(std::string name = {}) : Name(std::move(name)) {}
  // Copies name, settings, fields and indexes; the controller stays.
  void Assign(const TixoTable& source);

  std::string Name;  // the table file's name without extension
  TixoFieldList Fields;
  TixoIndexList Indexes;
  TixoDBController* Controller = nullptr;
  std::string Password;  // not empty: the table is to be stored encrypted
  bool ClearOnCheck = false;
  bool LargeIndexPages = false;
};

using TixoTableList = TixoOwnedList<TixoTable>;

enum TixoDBType { dbtAdvantage, dbtMysql };

using TixoNotifyEvent = std::function<void(TObject* Sender)>;
using TixoStatusUpdateEvent = std::function<void(TObject* Sender, const std::string& StatusText, int Progress)>;
using TixoSuggestPathEvent = std::function<void(TObject* Sender, std::string& SuggestedPath)>;

class TixoDBController : public TComponent {
public:
  explicit TixoDBController(TComponent* AOwner = nullptr);
  ~TixoDBController() override;

  TixoDBType DBType = dbtAdvantage;
  const TixoTableList& Tables() const { return FTables; }
  TixoTableList& Tables() { return FTables; }
  // Copies the definitions.
  void SetTables(const TixoTableList& Value);
  // Adds a table definition owned by the controller.
  TixoTable* AddTable(std::string Name);

  std::string Path;
  std::string PathDefault;
  // A key under HKEY_CURRENT_USER; empty keeps nothing in the registry.
  std::string RegistrySettingsPath;

  TixoDBConnector* Connector() const { return FConnector; }
  // Detaches the old connector from this controller and attaches the new one.
  void SetConnector(TixoDBConnector* Value);

  TixoNotifyEvent OnRequestDisconnect;
  TixoNotifyEvent OnRequestConnect;
  TixoNotifyEvent OnRequestConnectionInit;
  TixoStatusUpdateEvent OnStatusUpdate;
  TixoSuggestPathEvent OnSuggestPath;

  // The connect events, each skipped when it is not set.
  void DoRequestConnect(TObject* Sender);
  void DoRequestDisconnect(TObject* Sender);
  void DoRequestConnectionInit(TObject* Sender);

  // OnRequestConnect, then AddRecentPath(Path).
  void Connect();
  // Puts the folder at the top of the recent folders (see the .cpp).
  void AddRecentPath(const std::string& Folder);
  // The recent folders in the order the registry lists them.
  std::vector<std::string> RecentPaths() const;
  // Operation 0 reindexes, 1 compacts; through the connector.
  void Maintain(int Operation, bool CheckOnly);
  // Creates every defined table in Path; false when the folder cannot be created.
  bool CreateTables();

private:
  TixoTableList FTables;
  TixoDBConnector* FConnector = nullptr;
};

// The storage of a controller's tables.
class TixoDBConnector : public TComponent {
public:
  explicit TixoDBConnector(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  ~TixoDBConnector() override;

  TixoDBController* Controller() const { return FController; }
  // Attaches to the controller (which then refers to this connector); null detaches.
  void SetController(TixoDBController* Value);

  virtual bool Maintain(bool Compact, bool CheckOnly) = 0;
  virtual bool CreateTable(TixoTable* Table) = 0;
  // IsDirectoryWritable(controller's Path, true).
  virtual bool CanWriteLocation();
  virtual void ChooseDataFolder() = 0;
  virtual void ShowManagementForm() = 0;
  virtual bool DatabaseExists() = 0;

private:
  friend class TixoDBController;
  TixoDBController* FController = nullptr;
};
