/*
 * Creates a controller's local tables and their indexes, and maintains them: Maintain releases the
 * owner's connections, brings each table's columns and indexes in line with its definition, then
 * reindexes, packs or empties it and reconnects. Each long engine operation is handed to a worker
 * object on a detached thread. RunWorker polls an atomic done flag every 10 ms, meanwhile letting
 * main-thread work and window messages run, and reads the worker's error text under a mutex. The
 * status display and the forms library's hooks are module-wide state set from outside; status goes
 * to the display when one is registered, else to the controller's OnStatusUpdate.
 */
#include "exporter/core/ixoDBConnectorAds.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "exporter/core/XELTTargetHooks.h"
#include "platform/ansicase.h"
#include "platform/fileutils.h"
#include "platform/localdb/localdb.h"
#include "platform/mainthread.h"
#include "platform/registry.h"

namespace {

// Shared by every connector in the process; while it is null, ReportStatus falls back to the
// controller's event.
IixoDBStatusDisplay* StatusDisplay = nullptr;
// Any hook may be empty: the two window methods then throw, and RunWorker's wait loop skips
// message processing.
TixoDBFormHooks FormHooks;

// The word for table creation and the word for ALTER TABLE of one field kind; in the table below
// they differ only for strings and small integers.
struct KindWords {
  TFieldType kind;
  const char* create;
  const char* alter;
};

const KindWords kKindWords[] = {
    {ftString, "CHARACTER", "CHAR"},       {ftSmallint, "SHORTINT", "SHORT"},  {ftInteger, "INTEGER", "INTEGER"},
    {ftBoolean, "LOGICAL", "LOGICAL"},     {ftFloat, "DOUBLE", "DOUBLE"},      {ftCurrency, "CURDOUBLE", "CURDOUBLE"},
    {ftDate, "DATE", "DATE"},              {ftTime, "TIME", "TIME"},           {ftDateTime, "TIMESTAMP", "TIMESTAMP"},
    {ftTimeStamp, "TIMESTAMP", "TIMESTAMP"}, {ftBytes, "RAW", "RAW"},          {ftAutoInc, "AUTOINC", "AUTOINC"},
    {ftBlob, "BINARY", "BINARY"},          {ftMemo, "MEMO", "MEMO"},           {ftGraphic, "IMAGE", "IMAGE"},
};

// Wraps a table or column name in double quotes for the ALTER clauses and the status texts.
std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Library exceptions carry their text in Message; any other std::exception falls back to what().
std::string MessageOf(const std::exception& e) {
  if (auto* x = dynamic_cast<const Exception*>(&e)) return x->Message;
  return e.what();
}

std::string ClassNameOf(const std::exception& e) {
  if (auto* x = dynamic_cast<const Exception*>(&e)) return x->ClassName();
  return "Exception";
}

// The local date as a whole day number counted from 30 December 1899.
int64_t TodayDayNumber() {
  // localtime_r gives the local calendar date, so the day number follows the local time zone, not
  // UTC.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Days from the civil date (proleptic Gregorian), then shifted to the 1899 epoch.
  int y = local.tm_year + 1900;
  unsigned m = static_cast<unsigned>(local.tm_mon + 1), d = static_cast<unsigned>(local.tm_mday);
  // January and February count as the last months of the previous year, so each computed year
  // starts in March and a leap day falls at its end.
  y -= m <= 2;
  // Years are grouped in 400-year eras of 146097 days; subtracting 399 first makes the division
  // round down for negative years.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day within the March-based year: for m = 1 the term is (153*10+2)/5 = 306, so 1 January is day
  // 306; for m = 3 it is 2/5 = 0, so 1 March is day 0.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t days1970 = static_cast<int64_t>(era) * 146097 + static_cast<int64_t>(doe) - 719468;
  return days1970 + 25569;
}

}  // namespace

// Stores the pointer without owning it; ReportStatus calls through it until it is set back to
// null.
void SetDBStatusDisplay(IixoDBStatusDisplay* Display) { StatusDisplay = Display; }
IixoDBStatusDisplay* GetDBStatusDisplay() { return StatusDisplay; }
// Replaces all three hooks at once, so a hook left empty in Hooks becomes unavailable.
void SetDBFormHooks(TixoDBFormHooks Hooks) { FormHooks = std::move(Hooks); }

// First match in kKindWords; ftDateTime and ftTimeStamp both give TIMESTAMP, so MaintainTable
// cannot tell the two apart on an existing column.
std::string TixoDBConnectorAds::CreateTypeWord(TFieldType Kind) {
  for (const KindWords& w : kKindWords)
    if (w.kind == Kind) return w.create;
  return {};
}

std::string TixoDBConnectorAds::AlterTypeWord(TFieldType Kind) {
  for (const KindWords& w : kKindWords)
    if (w.kind == Kind) return w.alter;
  return {};
}

std::string TixoDBConnectorAds::BuildFieldDefinitions(const TixoTable& Table) {
  std::string out;
  for (int i = 0; i < Table.Fields.Count(); ++i) {
    const TixoField& f = *Table.Fields.Items(i);
    // Size is written for every kind, not only strings: a string field Name of size 40 gives
    // "Name,CHARACTER,40,0;", an integer field Id with the default size gives "Id,INTEGER,0,0;".
    out += f.FieldName + "," + CreateTypeWord(f.DataType) + "," + std::to_string(f.Size) + "," + "0;";
  }
  return out;
}

// True as soon as one defined table's file is in the folder; a controller without tables, or
// without an existing folder, gives false.
bool TixoDBConnectorAds::DatabaseExists() {
  TixoDBController* c = Controller();
  if (!c || !fileutils::DirectoryExists(c->Path)) return false;
  for (int i = 0; i < c->Tables().Count(); ++i)
    if (fileutils::FileExists(localdb::TableFileName(c->Path, c->Tables().Items(i)->Name))) return true;
  return false;
}

bool TixoDBConnectorAds::CreateTable(TixoTable* Table) {
  TixoDBController* c = Controller();
  if (!c) throw EixoDBError("The connector has no controller");
  // Encryption is not available here: refused before a file is made, so no table is ever
  // left unencrypted that was meant to be encrypted.
  if (!Table->Password.empty())
    throw localdb::EADSDatabaseError(localdb::AE_NOT_SUPPORTED,
                                     "Encrypted tables are not supported by this database layer");
  // A private connection to the folder, apart from the owner's ones, used only to open the new
  // table exclusively when indexes are to be added.
  localdb::TAdsConnection tempConnection;
  tempConnection.Name = "tempConnection";
  tempConnection.ConnectPath = c->Path;
  tempConnection.Connect();
  // The folder gets a trailing delimiter so the table name joins it as a file inside it.
  localdb::AdsCreateTable(fileutils::IncludeTrailingPathDelimiter(c->Path) + Table->Name, "new", localdb::ADS_ADT,
                          localdb::ADS_ANSI, localdb::ADS_PROPRIETARY_LOCKING, localdb::ADS_IGNORERIGHTS, 512,
                          BuildFieldDefinitions(*Table));
  // All indexes of the table go into one index file named after the table with .adi.
  if (Table->Indexes.Count() > 0) {
    localdb::TAdsTable t;
    t.SetConnection(tempConnection);
    t.TableName = Table->Name + ".adt";
    t.Exclusive = true;
    t.Open();
    t.IndexPageSize = 512;
    for (int i = 0; i < Table->Indexes.Count(); ++i) {
      const TixoIndex& x = *Table->Indexes.Items(i);
      // Every index is compound, with unique and descending added as bit flags: the same
      // combination MaintainTable builds for indexes missing from an existing file.
      uint32_t options = localdb::ADS_COMPOUND;
      if (x.Unique) options |= localdb::ADS_UNIQUE;
      if (x.Descending) options |= localdb::ADS_DESCENDING;
      t.AddIndex(Table->Name + ".adi", x.Name, x.Expression, options);
    }
    t.Close();
  }
  tempConnection.Disconnect();
  // Failures surface only as exceptions; a normal return is always true.
  return true;
}

// Both window methods need a controller and an installed hook, and throw EixoDBError rather than
// doing nothing when either is missing.
void TixoDBConnectorAds::ChooseDataFolder() {
  if (!Controller()) throw EixoDBError("The connector has no controller");
  if (!FormHooks.ChooseDataFolder) throw EixoDBError("The database windows are not available");
  FormHooks.ChooseDataFolder(*Controller());
}

void TixoDBConnectorAds::ShowManagementForm() {
  if (!Controller()) throw EixoDBError("The connector has no controller");
  if (!FormHooks.ShowManagementForm) throw EixoDBError("The database windows are not available");
  FormHooks.ShowManagementForm(*Controller());
}

// A registered display takes precedence and the controller's event is then skipped; with neither,
// the status is dropped.
void TixoDBConnectorAds::ReportStatus(const std::string& Text, int Percentage) {
  if (StatusDisplay) {
    StatusDisplay->ShowDBStatus(Text, Percentage);
    return;
  }
  if (Controller() && Controller()->OnStatusUpdate) Controller()->OnStatusUpdate(Controller(), Text, Percentage);
}

void TixoDBConnectorAds::StatusWindowMessage(unsigned Message, uintptr_t WParam) {
  // Acts only on the progress message and only while Maintain has marked the status window open;
  // the percentage from wParam reaches OnStatusUpdate with empty text.
  if (Message != WM_DB_PROGRESS || !FStatusWindow) return;
  if (Controller() && Controller()->OnStatusUpdate)
    Controller()->OnStatusUpdate(Controller(), "", static_cast<int>(WParam));
}

// With a password, it is set and the table encrypted if it is not yet. With ClearOnCheck the rows
// are removed, and a failure to remove them is swallowed so the table stays open and maintenance
// goes on.
void TixoDBConnectorAds::OpenUtilityTable(const TixoTable& Table) {
  FTable->Open();
  if (!Table.Password.empty()) {
    FTable->SetPassword(Table.Password);
    if (!FTable->IsEncrypted()) FTable->EncryptTable();
  }
  if (Table.ClearOnCheck) {
    try {
      FTable->EmptyTable();
    } catch (const std::exception&) {
    }
  }
}

void TixoDBConnectorAds::RunWorker(int Operation, const std::string& IndexName, const std::string& IndexExpression,
                                   uint32_t IndexOptions) {
  // The worker gets the borrowed table and query and deletes itself once done; its constructor has
  // already cleared FDone and FErrorText, so the loop below cannot see a previous run's flag.
  auto* worker = new TixoDBControllerAdsWorker(this);
  worker->Table = FTable;
  worker->Query = FQuery;
  worker->Operation = Operation;
  // Index creation works on the table's current file name, so MaintainTable must have set
  // TableName before any worker starts.
  worker->TableFileName = FTable->TableName;
  worker->IndexName = IndexName;
  worker->IndexExpression = IndexExpression;
  worker->IndexOptions = IndexOptions;
  FWorker = worker;
  worker->Start();
  // The poll keeps main-thread work moving, which is what lets the worker's progress Send complete
  // while this thread waits.
  while (!FDone.load(std::memory_order_acquire)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    mainthread::ProcessPending();
    if (FormHooks.ProcessMessages) FormHooks.ProcessMessages();
  }
  FWorker = nullptr;
  // The error text is copied under the lock and only shown, never thrown, so the caller continues
  // with the next step.
  std::string error;
  {
    std::lock_guard<std::mutex> lock(FErrorLock);
    error = FErrorText;
  }
  if (!error.empty()) ShowErrorBox(error);
}

void TixoDBConnectorAds::MaintainTable(const TixoTable& Table, bool Compact, bool CheckOnly) {
  TixoDBController* c = Controller();
  // The borrowed table is re-aimed at this definition's file and opened exclusively, since
  // structure changes, reindexing and packing follow.
  FTable->Close();
  FTable->DatabaseName = c->Path;
  FTable->TableName = Table.Name + ".adt";
  FTable->Exclusive = true;
  try {
    OpenUtilityTable(Table);
  } catch (const localdb::EADSDatabaseError& e) {
    // A missing table is created from its definition and opened; CreateTable takes a mutable
    // pointer, hence the const_cast.
    if (e.ACEErrorCode == localdb::AE_TABLE_NOT_FOUND) {
      CreateTable(const_cast<TixoTable*>(&Table));
      OpenUtilityTable(Table);
    } else if (e.ACEErrorCode == localdb::AE_INDEX_CORRUPT) {
      // The engine's separate index file: the layer drops the table's indexes in its place.
      localdb::DeleteIndexFile(localdb::TableFileName(c->Path, Table.Name));
      OpenUtilityTable(Table);
    } else {
      ShowErrorBox(std::string(e.ClassName()) + "/" + std::to_string(e.ACEErrorCode) + ": " + e.Message);
      return;
    }
  } catch (const std::exception& e) {
    ShowErrorBox(ClassNameOf(e) + ": " + MessageOf(e));
    return;
  }

  // One clause per field: add for a missing column, alter for a column whose type word or string
  // size differs. A string field City of size 30 missing from the file gives ` add column "City"
  // CHAR(30)`; an alter clause names the column twice.
  std::string changes;
  for (int i = 0; i < Table.Fields.Count(); ++i) {
    const TixoField& def = *Table.Fields.Items(i);
    std::string word = AlterTypeWord(def.DataType);
    if (def.DataType == ftString) word += "(" + std::to_string(def.Size) + ")";
    const localdb::TAdsFieldDef* have = FTable->FindFieldDef(def.FieldName);
    if (!have)
      changes += " add column " + Quoted(def.FieldName) + " " + word;
    else if (have->TypeWord != AlterTypeWord(def.DataType) || (def.DataType == ftString && have->Size != def.Size))
      changes += " alter column " + Quoted(def.FieldName) + " " + Quoted(def.FieldName) + " " + word;
  }
  // The exclusively opened table is closed before the worker runs the statement on the query. On
  // any exception the query is closed and the table reopened before the exception goes on to
  // Maintain.
  if (!changes.empty()) {
    ReportStatus("Modifying table " + Quoted(Table.Name), 0);
    FTable->Close();
    FQuery->Close();
    FQuery->DatabaseName = c->Path;
    FQuery->SQL = "alter table " + Table.Name + " " + changes;
    try {
      RunWorker(0);
      FQuery->Close();
    } catch (...) {
      FQuery->Close();
      OpenUtilityTable(Table);
      throw;
    }
    OpenUtilityTable(Table);
  }

  // An index whose name already exists, compared case-insensitively, is kept even if its
  // expression or options differ; each missing one is created in its own worker run.
  for (int i = 0; i < Table.Indexes.Count(); ++i) {
    const TixoIndex& x = *Table.Indexes.Items(i);
    bool present = false;
    for (const localdb::TAdsIndexDef& have : FTable->IndexDefs()) present = present || AsciiSameText(have.Name, x.Name);
    if (present) continue;
    // The page size is set on the table before the worker's AddIndex runs: 2048 with
    // LargeIndexPages, else 512.
    FTable->IndexPageSize = Table.LargeIndexPages ? 2048 : 512;
    uint32_t options = localdb::ADS_COMPOUND;
    if (x.Unique) options |= localdb::ADS_UNIQUE;
    if (x.Descending) options |= localdb::ADS_DESCENDING;
    RunWorker(3, x.Name, x.Expression, options);
  }

  // A check stops after structure and indexes; otherwise the table is packed (operation 2) or
  // reindexed (operation 1).
  if (CheckOnly) return;
  if (Compact) {
    ReportStatus("Packing table " + Quoted(Table.Name), 0);
    // Cache tables are only emptied: their rows are worth nothing after a compaction anyway.
    if (AsciiLowerCase(Table.Name).find("cache") != std::string::npos)
      FTable->EmptyTable();
    else
      RunWorker(2);
  } else {
    ReportStatus("Reindexing table " + Quoted(Table.Name), 0);
    RunWorker(1);
  }
}

// The controller, both connect events and the utility objects are checked before anything is
// closed, so a missing one throws while the owner's connections are still untouched.
bool TixoDBConnectorAds::Maintain(bool Compact, bool CheckOnly) {
  TixoDBController* c = Controller();
  if (!c) throw EixoDBError("The connector has no controller");
  if (!c->OnRequestConnect) throw EixoDBError("RequestConnect is required for this operation");
  if (!c->OnRequestDisconnect) throw EixoDBError("RequestDisconnect is required for this operation");
  if (!OnRequestUtilityObjects) throw EixoDBError("RequestUtilityObjects is required for this operation");

  localdb::TAdsTable* table = nullptr;
  localdb::TAdsQuery* query = nullptr;
  // The table and query are borrowed from the owner and kept in FTable and FQuery for
  // MaintainTable and the workers; they are not freed here.
  OnRequestUtilityObjects(this, table, query);
  if (!table || !query) throw EixoDBError("RequestUtilityObjects gave no table or query");
  FTable = table;
  FQuery = query;

  // Runs on both the normal and the exceptional path. It closes the table ignoring errors, asks
  // the owner to disconnect, marks the status window closed, stores today's day number as the last
  // check when a registry key is set, and reconnects; Connect also adds Path to the recent
  // folders.
  auto finish = [&] {
    try {
      FTable->Close();
    } catch (...) {
    }
    c->DoRequestDisconnect(this);
    FStatusWindow = false;
    if (!c->RegistrySettingsPath.empty()) {
      TRegistry reg;
      reg.SetRootKey(HKEY_CURRENT_USER);
      if (reg.OpenKey(c->RegistrySettingsPath, true)) reg.WriteString("db_last_check", std::to_string(TodayDayNumber()));
    }
    ReportStatus("Connecting to database...", 0);
    c->Connect();
    ReportStatus("Completed.", 100);
  };

  try {
    // A failing table is reported with its name and the rest still run; an exception not derived
    // from std::exception ends the loop, and finish runs before it is rethrown.
    c->DoRequestDisconnect(this);
    FStatusWindow = true;
    for (int i = 0; i < c->Tables().Count(); ++i) {
      const TixoTable& def = *c->Tables().Items(i);
      try {
        MaintainTable(def, Compact, CheckOnly);
      } catch (const std::exception& e) {
        ShowErrorBox("[" + def.Name + "]:" + MessageOf(e));
      }
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return true;
}

// ---- the worker ----

TixoDBControllerAdsWorker::TixoDBControllerAdsWorker(TixoDBConnectorAds* Connector)
    : FConnector(Connector), FSendProgress(mainthread::IsMainThread()) {
  // Reset before the thread starts, so RunWorker's wait sees only this run's done flag and error
  // text.
  FConnector->FDone.store(false, std::memory_order_release);
  std::lock_guard<std::mutex> lock(FConnector->FErrorLock);
  FConnector->FErrorText.clear();
}

// The detached thread owns the object and deletes it right after Execute, so the connector must
// not touch the worker once FDone is set.
void TixoDBControllerAdsWorker::Start() {
  std::thread([this] {
    Execute();
    delete this;
  }).detach();
}

void TixoDBControllerAdsWorker::Execute() {
  // Operation 0 works on the query, every other operation on the table; the progress callback goes
  // on whichever of the two runs.
  localdb::TAdsDataSet* dataSet = Operation == 0 ? static_cast<localdb::TAdsDataSet*>(Query) : Table;
  TixoDBConnectorAds* connector = FConnector;
  // The progress goes to the status window on the waiting thread, which answers it before
  // the operation goes on. Off the main thread nobody would answer, so it is not sent then.
  if (FSendProgress)
    dataSet->SetProgressCallback([connector](int percent) {
      // Send blocks the worker until the main thread runs the handler, which RunWorker's poll loop
      // allows; the callback returns true on each report.
      mainthread::Send([&] { connector->StatusWindowMessage(WM_DB_PROGRESS, static_cast<uintptr_t>(percent)); });
      return true;
    });
  try {
    switch (Operation) {
      case 0: Query->ExecSQL(); break;
      case 1: Table->Reindex(); break;
      case 2: Table->PackTable(); break;
      case 3: Table->AddIndex(TableFileName, IndexName, IndexExpression, IndexOptions); break;
      default: break;
    }
  } catch (const std::exception& e) {
    // The error is kept as class and message for RunWorker to show after the wait.
    std::lock_guard<std::mutex> lock(connector->FErrorLock);
    connector->FErrorText = ClassNameOf(e) + ": " + MessageOf(e);
  }
  dataSet->ClearProgressCallback();
  // Set last, after the callback is cleared, because the waiting thread may start the next worker
  // as soon as it sees the flag.
  connector->FDone.store(true, std::memory_order_release);
}
