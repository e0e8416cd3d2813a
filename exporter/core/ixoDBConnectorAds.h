#pragma once
// The storage connector for local tables (platform/localdb): creates a controller's tables,
// checks and repairs their structure, reindexes and compacts them. The long operations run on a
// worker thread while the calling thread sleeps in 10 ms steps and keeps pending messages
// moving; the worker's progress reaches the calling thread as a message it handles there.
//
// The management and folder-prompt windows belong to the forms library, which installs them
// here at start-up (SetDBFormHooks); messages go to the error box of XELTTargetHooks.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "exporter/core/ixoDBController.h"

namespace localdb {
class TAdsTable;
class TAdsQuery;
}  // namespace localdb

// The message the worker sends the status window with the percentage in wParam (WM_USER + 100).
constexpr unsigned WM_DB_PROGRESS = 1124;

// What shows the status while the management window is open.
class IixoDBStatusDisplay {
public:
  virtual ~IixoDBStatusDisplay() = default;
  virtual void ShowDBStatus(const std::string& Text, int Percentage) = 0;
};
// The open management window registers itself, and clears the reference when it closes.
void SetDBStatusDisplay(IixoDBStatusDisplay* Display);
IixoDBStatusDisplay* GetDBStatusDisplay();

// The windows of the forms library, and its way of letting window messages run.
struct TixoDBFormHooks {
  std::function<void(TixoDBController& Controller)> ShowManagementForm;
  std::function<void(TixoDBController& Controller)> ChooseDataFolder;
  std::function<void()> ProcessMessages;
};
void SetDBFormHooks(TixoDBFormHooks Hooks);

using TixoRequestUtilityObjectsEvent =
    std::function<void(TObject* Sender, localdb::TAdsTable*& tblUtility, localdb::TAdsQuery*& qUtility)>;

class TixoDBControllerAdsWorker;

class TixoDBConnectorAds : public TixoDBConnector {
public:
  explicit TixoDBConnectorAds(TComponent* AOwner = nullptr) : TixoDBConnector(AOwner) {}

  // The owner lends a table and a query bound to the database folder.
  TixoRequestUtilityObjectsEvent OnRequestUtilityObjects;

  bool Maintain(bool Compact, bool CheckOnly) override;
  bool CreateTable(TixoTable* Table) override;
  void ChooseDataFolder() override;
  void ShowManagementForm() override;
  bool DatabaseExists() override;

  // The management window's labels while it is open, else OnStatusUpdate of the controller.
  void ReportStatus(const std::string& Text, int Percentage);

  // "name,WORD,size,0;" for each field.
  static std::string BuildFieldDefinitions(const TixoTable& Table);
  // The table-creation and ALTER TABLE words of a field kind; empty for kinds without one.
  static std::string CreateTypeWord(TFieldType Kind);
  static std::string AlterTypeWord(TFieldType Kind);

private:
  friend class TixoDBControllerAdsWorker;
  void OpenUtilityTable(const TixoTable& Table);
  // Runs a worker with its operation and waits for it; shows its error text.
  void RunWorker(int Operation, const std::string& IndexName = {}, const std::string& IndexExpression = {},
                 uint32_t IndexOptions = 0);
  void MaintainTable(const TixoTable& Table, bool Compact, bool CheckOnly);
  // The status window's handling of the worker's message.
  void StatusWindowMessage(unsigned Message, uintptr_t WParam);

  localdb::TAdsTable* FTable = nullptr;
  localdb::TAdsQuery* FQuery = nullptr;
  std::atomic<bool> FDone{false};
  std::mutex FErrorLock;
  std::string FErrorText;
  TixoDBControllerAdsWorker* FWorker = nullptr;
  bool FStatusWindow = false;
};

// One engine operation on a thread of its own; frees itself when done.
// Operations: 0 runs the query's statement, 1 reindexes the table, 2 packs it, 3 creates an index.
class TixoDBControllerAdsWorker {
public:
  explicit TixoDBControllerAdsWorker(TixoDBConnectorAds* Connector);
  // Starts the thread; the object belongs to it from then on.
  void Start();

  localdb::TAdsTable* Table = nullptr;
  localdb::TAdsQuery* Query = nullptr;
  uint32_t IndexOptions = 0;
  std::string TableFileName;
  std::string IndexName;
  std::string IndexExpression;
  int Operation = 0;

private:
  void Execute();
  TixoDBConnectorAds* FConnector;
  bool FSendProgress;  // the waiting thread is the main thread and handles the messages
};
