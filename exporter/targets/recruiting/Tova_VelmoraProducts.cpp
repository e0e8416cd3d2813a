/*
 * Shared database ground for the products. It has a local-table connection opened once on
 * DataPath, column access by name through TTableField, and a folder tree built from the product's
 * folder rows. LoadFolders calls the subclass hooks FirstFolder, HasFolder, ReadFolder, NextFolder
 * and EndFolders in that order, then indexes the folders by Id and links each one to its parent.
 * RootFolder, Folders, FindFolder and AddFolder read the tree on first use, and AddFolder extends
 * the loaded tree in place instead of reading it again. The refresh message is a 12-byte datagram,
 * sent without waiting to a socket the user owns.
 */
#include "exporter/targets/recruiting/Tova_VelmoraProducts.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "components/base/text/kvrStrUtils.h"
#include "platform/db.h"
#include "platform/sysobjects.h"

// ---- Columns ------------------------------------------------------------------------------------

localdb::TAdsField TTableField::Field() const {
  // A default-constructed column has no table, so any access raises the missing-field error under
  // its name.
  if (!FTable) throw EDatabaseError(FieldNotFoundText(FName));
  return FTable->FieldByName(FName);
}

bool TTableField::AsBoolean() const {
  const std::string text = Trim(AsString());
  if (text.empty()) return false;
  // Text starting with T, t, Y or y is true; any other text is read as an integer. For example,
  // "1" and "-3" are true, while "0", "no" and "" are false.
  const char c = text[0];
  if (c == 'T' || c == 't' || c == 'Y' || c == 'y') return true;
  return StrToIntDef(text, 0) != 0;
}

// ---- The connection -----------------------------------------------------------------------------

TVelmoraProductDatabaseCommon::TVelmoraProductDatabaseCommon() : TComponent(nullptr) {}
TVelmoraProductDatabaseCommon::~TVelmoraProductDatabaseCommon() = default;

void TVelmoraProductDatabaseCommon::Open() {
  // A second Open on a live connection does nothing, so AfterOpen runs once per connection.
  if (Connection.IsConnected()) return;
  Connection.ConnectPath = DataPath;
  Connection.Connect();
  AfterOpen();
}

std::unique_ptr<localdb::TAdsTable> TVelmoraProductDatabaseCommon::NewTable(const std::string& TableName) const {
  auto table = std::make_unique<localdb::TAdsTable>();
  table->SetConnection(Connection);
  table->TableName = TableName;
  return table;
}

TTableField TVelmoraProductDatabaseCommon::FindTableField(localdb::TAdsTable* Table, const std::string& Name) {
  // A null table gives an unbound column that keeps the name that was asked for.
  if (!Table) return TTableField(nullptr, Name, false);
  const localdb::TAdsFieldDef* def = Table->FindFieldDef(Name);
  // A found column takes the table's own spelling of the name, so later lookups use that spelling
  // exactly.
  return TTableField(Table, def ? def->Name : Name, def != nullptr);
}

// ---- The folder tree ----------------------------------------------------------------------------

TVelmoraProductDatabaseWithFolders::~TVelmoraProductDatabaseWithFolders() { ClearFolders(); }

TPlanFolder* TVelmoraProductDatabaseWithFolders::RootFolder() {
  if (!FRoot) LoadFolders();
  return FRoot;
}

const std::vector<std::unique_ptr<TPlanFolder>>& TVelmoraProductDatabaseWithFolders::Folders() {
  if (!FRoot) LoadFolders();
  return FFolderList;
}

void TVelmoraProductDatabaseWithFolders::ClearFolders() {
  FRoot = nullptr;
  FIdIndex.clear();
  FFolderList.clear();
}

void TVelmoraProductDatabaseWithFolders::LoadFolders() {
  // The old tree is freed before reading. If reading fails, FRoot stays null, so the next
  // RootFolder or Folders call tries the read again.
  ClearFolders();
  std::vector<std::unique_ptr<TPlanFolder>> list;
  std::unique_ptr<TPlanFolder> root = CreateRootFolder();
  // The root's Id is forced to 0 whatever CreateRootFolder set, because both a "0" reference and a
  // ParentId of 0 must find the root.
  root->Id = 0;
  root->IsRoot = true;
  list.push_back(std::move(root));
  FirstFolder();
  try {
    while (HasFolder()) {
      list.push_back(ReadFolder());
      NextFolder();
    }
  } catch (...) {
    // The folder table must not stay positioned for reading folders (a filter left on would
    // hide every other row from the next caller).
    EndFolders();
    throw;
  }
  EndFolders();
  FFolderList = std::move(list);
  // The first folder of an Id wins, the root's "0" first of all.
  for (const auto& folder : FFolderList) FIdIndex.emplace(folder->Id, folder.get());
  FRoot = FFolderList.front().get();
  // Linking waits until every folder is indexed, so a child read before its parent still finds it.
  // Index 0 is the root, which is never linked.
  for (size_t i = 1; i < FFolderList.size(); ++i) LinkFolder(FFolderList[i].get());
}

void TVelmoraProductDatabaseWithFolders::LinkFolder(TPlanFolder* Folder) {
  // For rows 5 (ParentId 0) and 7 (ParentId 5), folder 7 hangs under 5 and folder 5 under the
  // root. A ParentId of 9 with no folder 9 falls back to the root.
  TPlanFolder* parent = Folder->ParentId != 0 ? FindFolderById(Folder->ParentId) : nullptr;
  if (!parent) parent = FRoot;
  // A folder whose ParentId names itself is left out of the tree, so the tree can never contain a
  // cycle through it.
  if (parent == Folder) return;
  Folder->Parent = parent;
  parent->Children.push_back(Folder);
}

TPlanFolder* TVelmoraProductDatabaseWithFolders::FindFolderById(int32_t Id) const {
  const auto found = FIdIndex.find(Id);
  return found == FIdIndex.end() ? nullptr : found->second;
}

TPlanFolder* TVelmoraProductDatabaseWithFolders::FindFolder(const std::string& Reference) {
  if (!FRoot) LoadFolders();
  std::string idPart, namePart;
  const size_t colon = Reference.find(':');
  // Without a colon the whole reference is the id, so "17" matches folder 17 whatever its name is.
  if (colon == std::string::npos) {
    idPart = Trim(Reference);
  } else {
    idPart = Trim(Reference.substr(0, colon));
    namePart = Trim(Reference.substr(colon + 1));
  }
  // An unreadable id reads as 0, which the index maps to the root. So "x:Foo" resolves to the
  // root.
  TPlanFolder* folder = FindFolderById(StrToIntDef(idPart, 0));
  // The name part was read without its outer blanks, so it is held against the name without
  // them too: a folder named with a leading or trailing blank still finds itself.
  if (!folder || (!namePart.empty() && namePart != Trim(folder->Name))) return FRoot;
  return folder;
}

std::string TVelmoraProductDatabaseWithFolders::FolderReference(const TPlanFolder* Folder) {
  if (!Folder || Folder->IsRoot) return "0";
  std::string reference = std::to_string(Folder->Id);
  // The name is written untrimmed; FindFolder trims both sides when comparing, so blanks around a
  // name do not break the round trip.
  if (!Folder->Name.empty()) reference += ":" + Folder->Name;
  return reference;
}

TPlanFolder* TVelmoraProductDatabaseWithFolders::AddFolder(TPlanFolder* Parent, const std::string& Name) {
  if (!FRoot) LoadFolders();
  // A null Parent gives a top-level folder. The tree is already loaded at this point, so the new
  // folder joins that tree.
  InsertFolderRow(Parent ? Parent : FRoot, Name);
  // InsertFolderRow leaves the table on the posted row, so ReadFolder reads the new folder with
  // its assigned DBID. If the insert throws, nothing below runs and the tree is unchanged.
  std::unique_ptr<TPlanFolder> read = ReadFolder();
  TPlanFolder* folder = read.get();
  FFolderList.push_back(std::move(read));
  // emplace keeps an existing entry, so an Id already in the index still points at its first
  // folder.
  FIdIndex.emplace(folder->Id, folder);
  LinkFolder(folder);
  // The product is told only once the folder is both in the table and in the tree.
  NotifyProduct();
  return folder;
}

// ---- The refresh message ------------------------------------------------------------------------

std::string ProductNotifySocketPath(const std::string& MappingName) {
  // Names with a slash, a NUL, "." or ".." are refused, so the path stays one entry directly
  // inside the runtime folder.
  if (MappingName.empty() || MappingName.find('/') != std::string::npos || MappingName == "." ||
      MappingName == ".." || MappingName.find('\0') != std::string::npos)
    return std::string();
  const std::string dir = sysobjects::GetRuntimeDir();
  if (dir.empty()) return std::string();
  const std::string path = dir + "/" + MappingName;
  // The path and its terminating NUL must fit in sun_path; the memcpy below copies that NUL too.
  if (path.size() >= sizeof(sockaddr_un{}.sun_path)) return std::string();
  return path;
}

bool NotifyRunningProduct(const std::string& MappingName) {
  const std::string path = ProductNotifySocketPath(MappingName);
  if (path.empty()) return false;
  struct stat st{};
  // lstat does not follow a symbolic link, so only a socket file owned by the current user counts
  // as a running product. Anything else returns false before a socket is made.
  if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != getuid()) return false;
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  // From here on the product counts as running, so a failure to create the socket still returns
  // true.
  if (fd < 0) return true;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  unsigned char message[12];
  const uint32_t values[3] = {static_cast<uint32_t>(ProductRefreshMessage), 0, 1};
  // Each value is written least significant byte first, so the datagram is little-endian on any
  // host.
  for (int v = 0; v < 3; ++v)
    for (int b = 0; b < 4; ++b) message[v * 4 + b] = static_cast<unsigned char>(values[v] >> (8 * b));
  // Best effort, as a posted message is: a listener that has gone or whose queue is full
  // simply misses it, and the caller never waits.
  (void)sendto(fd, message, sizeof message, MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&address),
               sizeof address);
  close(fd);
  return true;
}

// The result is dropped, so this caller does not learn whether a product was found.
void NotifyRunningTamrin() { NotifyRunningProduct(TamrinNotifyMappingName); }
