/*
 * Keeps a controller's table definitions, its one-to-one link with a connector, its connect events
 * and the registry list of recently used folders, and forwards the storage work to the connector.
 * SetConnector alone changes the link: both sides' setters and destructors go through it, so each
 * side refers to the other or neither does. The recent-folder list is rewritten in full on each
 * Connect.
 */
#include "exporter/core/ixoDBController.h"

#include <cstdio>
#include <utility>

#include "exporter/core/ixoFileUtils.h"
#include "platform/fileutils.h"
#include "platform/registry.h"

namespace {

// The debugger output of the original is standard error here.
void DebugLog(const std::string& Text) { std::fprintf(stderr, "dbctl: %s\n", Text.c_str()); }

// Bounds the recent list: entries are written back under the names 00 to 09.
constexpr int kMaxRecentPaths = 10;

}  // namespace

// Fields and indexes are copied into new owned items, so the copy shares no pointers with source.
void TixoTable::Assign(const TixoTable& source) {
  Name = source.Name;
  Password = source.Password;
  ClearOnCheck = source.ClearOnCheck;
  LargeIndexPages = source.LargeIndexPages;
  Fields.Clear();
  for (int i = 0; i < source.Fields.Count(); ++i) Fields.Add(*source.Fields.Items(i));
  Indexes.Clear();
  for (int i = 0; i < source.Indexes.Count(); ++i) Indexes.Add(*source.Indexes.Items(i));
}

TixoDBController::TixoDBController(TComponent* AOwner) : TComponent(AOwner) {}

TixoDBController::~TixoDBController() { SetConnector(nullptr); }

void TixoDBController::SetTables(const TixoTableList& Value) {
  // Assigning the own list would clear it before copying, hence the early return.
  if (&Value == &FTables) return;
  FTables.Clear();
  for (int i = 0; i < Value.Count(); ++i) {
    auto table = std::make_unique<TixoTable>();
    table->Assign(*Value.Items(i));
    table->Controller = this;
    FTables.Add(std::move(table));
  }
}

TixoTable* TixoDBController::AddTable(std::string Name) {
  TixoTable* table = FTables.Add(std::make_unique<TixoTable>(std::move(Name)));
  table->Controller = this;
  return table;
}

// Clears the old connector's back-link, then takes the new connector from any other controller it
// was attached to, so it serves this controller only.
void TixoDBController::SetConnector(TixoDBConnector* Value) {
  if (Value == FConnector) return;
  if (FConnector) FConnector->FController = nullptr;
  FConnector = Value;
  if (Value) {
    if (Value->FController && Value->FController != this) Value->FController->FConnector = nullptr;
    Value->FController = this;
  }
}

void TixoDBController::DoRequestConnect(TObject* Sender) {
  if (OnRequestConnect) OnRequestConnect(Sender);
}

void TixoDBController::DoRequestDisconnect(TObject* Sender) {
  if (OnRequestDisconnect) OnRequestDisconnect(Sender);
}

void TixoDBController::DoRequestConnectionInit(TObject* Sender) {
  if (OnRequestConnectionInit) OnRequestConnectionInit(Sender);
}

void TixoDBController::Connect() {
  DoRequestConnect(this);
  AddRecentPath(Path);
}

void TixoDBController::AddRecentPath(const std::string& Folder) {
  if (RegistrySettingsPath.empty()) return;
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  if (!reg.OpenKey(RegistrySettingsPath + "\\DBRecent", true)) return;
  std::vector<std::string> list;
  // Every value is read and deleted, then the list is written back; values that are not strings
  // are dropped.
  for (const std::string& name : reg.GetValueNames()) {
    if (reg.GetDataType(name) == rdString) list.push_back(reg.ReadString(name));
    reg.DeleteValue(name);
  }
  size_t at = list.size();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == Folder) {
      at = i;
      break;
    }
  // A new folder goes in front and pushes the eleventh entry out; a listed one swaps with the
  // first entry, so A,B,C with folder C becomes C,B,A.
  if (at == list.size())
    list.insert(list.begin(), Folder);
  else if (at > 0)
    std::swap(list[0], list[at]);
  for (size_t i = 0; i < list.size() && i < kMaxRecentPaths; ++i) {
    // The name comes from the position: i = 7 gives "07"; i stays below 10, so two digits suffice.
    char name[3] = {static_cast<char>('0' + i / 10), static_cast<char>('0' + i % 10), 0};
    reg.WriteString(name, list[i]);
  }
}

std::vector<std::string> TixoDBController::RecentPaths() const {
  std::vector<std::string> list;
  if (RegistrySettingsPath.empty()) return list;
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  if (!reg.OpenKey(RegistrySettingsPath + "\\DBRecent", true)) return list;
  for (const std::string& name : reg.GetValueNames())
    if (reg.GetDataType(name) == rdString) list.push_back(reg.ReadString(name));
  return list;
}

void TixoDBController::Maintain(int Operation, bool CheckOnly) {
  // Operation 1 compacts; any other value reindexes.
  if (FConnector) FConnector->Maintain(Operation == 1, CheckOnly);
}

// False when the folder cannot be made or there is no connector; an exception from one table's
// CreateTable propagates and leaves the later tables uncreated.
bool TixoDBController::CreateTables() {
  if (!fileutils::DirectoryExists(Path) && !fileutils::ForceDirectories(Path)) {
    DebugLog("cannot force db location");
    return false;
  }
  if (!FConnector) return false;
  for (int i = 0; i < FTables.Count(); ++i) FConnector->CreateTable(FTables.Items(i));
  return true;
}

TixoDBConnector::~TixoDBConnector() { SetController(nullptr); }

void TixoDBConnector::SetController(TixoDBController* Value) {
  // Goes through the controller's SetConnector so both links change together; detaching clears the
  // old controller's link with null.
  if (Value == FController) return;
  if (FController) FController->SetConnector(nullptr);
  if (Value) Value->SetConnector(this);
}

bool TixoDBConnector::CanWriteLocation() { return FController && IsDirectoryWritable(FController->Path, true); }
