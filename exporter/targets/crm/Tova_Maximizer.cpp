/*
 * Finds the machine's Maximizer installation in the registry and lists its databases. Local lists
 * come from workspace ini files, SQL lists from the MaConfig table. Both are cached in one
 * process-wide TMaximizerPreQueryCache, which the configuration check, the connectors and a
 * detached background reader share. The Pervasive connector first writes an ODBC data source for
 * the chosen workspace, then opens five ADO tables and binds field pointers that must be rebound
 * whenever a table reopens. The SQL connector instead drives Maximizer's automation host: Init, a
 * login check, then creating its People, Company, Address and Detail objects.
 */
#include "exporter/targets/crm/Tova_Maximizer.h"

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <thread>
#include <utility>

#include "components/base/settings/kvrMemIniFile.h"
#include "components/base/text/kvrStrUtils.h"
#include "platform/ado/ado.h"
#include "platform/ado/connstring.h"
#include "platform/ado/dataset.h"
#include "platform/ado/odbcinstaller.h"
#include "platform/ansicase.h"
#include "platform/automation/comobj.h"
#include "platform/automation/dispatch.h"
#include "platform/fileutils.h"
#include "platform/registry.h"

namespace maximizer_detail {

// GetMaximizerRegistryKey uses the first of these keys that exists, and this one when neither
// does.
const char kMaximizerKey[] = "Software\\Maximizer Software\\Maximizer";
const char kMultiactiveKey[] = "Software\\Multiactive Software\\Maximizer";
const char kNoDatabaseList[] = "Could not find list of Maximizer databases";

// A registry object on the Maximizer key's subkey, opened for reading only; false when it
// cannot be opened.
bool OpenMaximizerSubkey(TRegistry& Reg, const char* Subkey) {
  // The base key is looked up again on each call, not cached.
  std::string key;
  GetMaximizerRegistryKey(key);
  Reg.SetRootKey(HKEY_LOCAL_MACHINE);
  return Reg.OpenKeyReadOnly(key + Subkey);
}

// Exact text comparison: "41" gives 2, "20" gives 1, while "0", an empty text or any other code
// gives 0. IsComplete handles kind 2 through the SQL list.
uint8_t DatabaseKindOf(const std::string& InstallationType) {
  for (const char* t : {"20", "21", "30", "31"})
    if (InstallationType == t) return 1;
  for (const char* t : {"40", "41", "50", "51"})
    if (InstallationType == t) return 2;
  return 0;
}

// Appends the databases of a workspace file's sections, in file order; with SkipKnown a
// database the list already names is left out.
void AddWorkspaceDatabases(const std::string& Path, TMaximizerDatabaseList& List, bool SkipKnown) {
  // A missing path or file adds nothing and raises nothing; only LoadLocalList decides that an
  // empty result is an error.
  if (Path.empty() || !fileutils::FileExists(Path)) return;
  TkvrMemIniFile ini;
  ini.LoadFromFile(Path);
  TStringList sections;
  ini.ReadSections(sections);
  for (int i = 0; i < sections.Count(); i++) {
    const std::string& section = sections.Strings(i);
    const std::string name = Trim(ini.ReadString(section, "DB_NAME", ""));
    if (name.empty()) continue;
    if (SkipKnown && List.FindByName(name) != nullptr) continue;
    auto node = std::make_unique<TMaximizerDatabaseNode>();
    node->Name = name;
    node->Server = Trim(ini.ReadString(section, "DB_SERVER", ""));
    // The friendly name defaults to DB_NAME when the section has none.
    node->FriendlyName = Trim(ini.ReadString(section, "DB_USERFRIENDLY_NAME", name));
    node->IsSQL = false;
    List.Add(std::move(node));
  }
}

void LoadLocalList(TMaximizerPreQueryNode& Node) {
  TRegistry reg(KEY_READ);
  if (OpenMaximizerSubkey(reg, "\\Common\\Sys")) {
    // The shared file is read first, so a name that both files hold keeps the shared entry; the
    // local pass skips it by a case-insensitive match.
    AddWorkspaceDatabases(reg.ReadString("WORKSPACES_PATH"), Node.Databases, false);
    AddWorkspaceDatabases(reg.ReadString("LOCAL_WORKSPACES_PATH"), Node.Databases, true);
    reg.CloseKey();
  }
  // An error only when neither file gave a database, or the registry key could not be opened.
  if (Node.Databases.Count() == 0) throw ETovaConnector(kNoDatabaseList);
}

// One look-up of MaConfig: the eValue of the row of that section and key; false when there
// is none. The values go to the database as parameters, never into the statement's text.
bool LookUp(ado::TADOQuery& Query, const std::string& Section, const std::string& Key, std::string& Value) {
  // The same query object serves every look-up, so it is closed and its parameters cleared each
  // time.
  Query.Close();
  Query.SetSQL("SELECT eValue FROM MaConfig WHERE eSection = ? AND eKey = ?");
  ado::Parameters& params = Query.Parameters();
  params.Clear();
  auto text = [](const std::string& name, const std::string& v) {
    return std::make_unique<ado::Parameter>(name, ado::adVarChar, ado::adParamInput,
                                            std::max<int32_t>(1, static_cast<int32_t>(v.size())), Variant(v));
  };
  params.Append(text("eSection", Section));
  params.Append(text("eKey", Key));
  Query.Open();
  if (Query.IsEmpty()) return false;
  Query.First();
  // Only the first row's value is taken if several rows match.
  Value = Query.Fields(0).AsString();
  return true;
}

void LoadSQLList(TMaximizerPreQueryNode& Node, const std::string& Server, bool UseNTSecurity,
                 const std::string& SQLUser, const std::string& SQLPassword) {
  ado::Connection connection;
  connection.SetLoginPrompt(false);
  connection.SetConnectionString(MaximizerConfigConnectionString(Server, UseNTSecurity, SQLUser, SQLPassword));
  connection.Open();
  ado::TADOQuery query;
  query.SetConnection(&connection);
  std::string workspaces;
  // Without the COMMON_WORKSPACES row there is no list at all, which differs from a list with no
  // usable entries.
  if (!LookUp(query, "Global Settings", "COMMON_WORKSPACES", workspaces)) throw ETovaConnector(kNoDatabaseList);
  // The value is a comma-separated list of section names: "WS1, WS2" gives the sections "WS1" and
  // "WS2" after trimming.
  for (const std::string& entry : SplitToList(workspaces, ',', 0)) {
    const std::string section = Trim(entry);
    if (section.empty()) continue;
    std::string server, name, friendly, dsn;
    if (!LookUp(query, section, "DB_SERVER", server)) server.clear();
    if (!LookUp(query, section, "DB_NAME", name)) name.clear();
    if (!LookUp(query, section, "DB_USERFRIENDLY_NAME", friendly)) friendly = name;
    // Without a path the DSN becomes "MAS_" plus the name, so SALES gives "MAS_SALES".
    // "DSN:SALESDB" loses its prefix, and any other path is kept as it stands.
    if (!LookUp(query, section, "SERVICE_WORKSPACE_PATH", dsn)) dsn = "MAS_" + name;
    else if (dsn.compare(0, 4, "DSN:") == 0) dsn.erase(0, 4);
    // Checked after all the look-ups; an entry without a name or a server is dropped silently.
    if (name.empty() || server.empty()) continue;
    auto node = std::make_unique<TMaximizerDatabaseNode>();
    node->Name = name;
    node->Server = server;
    node->FriendlyName = friendly;
    node->DSN = dsn;
    node->IsSQL = true;
    Node.Databases.Add(std::move(node));
  }
}

}  // namespace maximizer_detail

using namespace maximizer_detail;

// ---- The installation ---------------------------------------------------------------------

void GetMaximizerRegistryKey(std::string& Key) {
  TRegistry reg(KEY_READ);
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (reg.KeyExists(kMaximizerKey)) Key = kMaximizerKey;
  else if (reg.KeyExists(kMultiactiveKey)) Key = kMultiactiveKey;
  else Key = kMaximizerKey;
}

void GetMaximizerDBServer(std::string& Server) {
  TRegistry reg(KEY_READ);
  // Server is left unchanged when the key cannot be opened.
  if (OpenMaximizerSubkey(reg, "\\Common\\Sys")) Server = reg.ReadString("DB_SERVER");
}

bool ReadMaximizerInstallInfo(std::string& Version, std::string& InstallationType) {
  TRegistry reg(KEY_READ);
  if (!OpenMaximizerSubkey(reg, "\\CurrentVersion")) return false;
  Version = reg.ReadString("Version");
  // "0" is the default, so a missing value makes DatabaseKindOf return 0.
  InstallationType = "0";
  TRegistry settings(KEY_READ);
  if (OpenMaximizerSubkey(settings, "\\Settings") && settings.ValueExists("Installation Type"))
    InstallationType = Trim(settings.ReadString("Installation Type"));
  return true;
}

bool GetMaximizerVersion(bool& IsVersion8, uint8_t& DatabaseKind) {
  std::string version, installationType;
  if (!ReadMaximizerInstallInfo(version, installationType)) return false;
  // DatabaseKind is set even when the version turns out unusable below; IsVersion8 changes only on
  // a true return.
  DatabaseKind = DatabaseKindOf(installationType);
  if (version.empty()) return false;
  // Only the first character counts: "8.0.12" makes IsVersion8 true, while "9.0" or an empty
  // version returns false.
  if (version[0] == '7') {
    IsVersion8 = false;
    return true;
  }
  if (version[0] == '8') {
    IsVersion8 = true;
    return true;
  }
  return false;
}

// ---- Database lists -----------------------------------------------------------------------

TMaximizerDatabaseNode* TMaximizerDatabaseList::Items(int Index) const {
  // An index outside 0..Count()-1 raises the list index error instead of reading past the vector.
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  return FItems[static_cast<size_t>(Index)].get();
}

TMaximizerDatabaseNode* TMaximizerDatabaseList::Add(std::unique_ptr<TMaximizerDatabaseNode> Node) {
  FItems.push_back(std::move(Node));
  return FItems.back().get();
}

TMaximizerDatabaseNode* TMaximizerDatabaseList::FindByName(const std::string& Name) const {
  // Case-insensitive, and the first match in list order wins.
  for (const auto& node : FItems)
    if (SameText(node->Name, Name)) return node.get();
  return nullptr;
}

TMaximizerDatabaseNode* TMaximizerDatabaseList::FindByNameAndServer(const std::string& Name,
                                                                    const std::string& Server) const {
  for (const auto& node : FItems)
    if (SameText(node->Name, Name) && SameText(node->Server, Server)) return node.get();
  return nullptr;
}

TMaximizerPreQueryNode* TMaximizerPreQueryCache::GetLocalList() {
  // Read once and kept. A load that throws leaves FLocal null, so the next call tries again.
  if (FLocal) return FLocal.get();
  auto node = std::make_unique<TMaximizerPreQueryNode>();
  LoadLocalList(*node);
  FLocal = std::move(node);
  return FLocal.get();
}

std::string TMaximizerPreQueryCache::SQLListKey(const std::string& Server, bool UseNTSecurity,
                                                const std::string& SQLUser, const std::string& SQLPassword) {
  // A password in the wrong case must not find the list another password read.
  if (UseNTSecurity) return MakeCacheKey2(AnsiUpperCase(Server), "YES");
  // The server and user are upper-cased and NT security ignores both logins, so "srv" and "SRV"
  // share one entry while "Pw" and "pw" do not.
  return MakeCacheKey4(AnsiUpperCase(Server), "NO", AnsiUpperCase(SQLUser), SQLPassword);
}

TMaximizerPreQueryNode* TMaximizerPreQueryCache::GetSQLList(const std::string& Server, bool UseNTSecurity,
                                                            const std::string& SQLUser,
                                                            const std::string& SQLPassword) {
  const std::string key = SQLListKey(Server, UseNTSecurity, SQLUser, SQLPassword);
  // Linear search over the entries in the order they were read; the list is small.
  for (const auto& [k, node] : FSQLNodes)
    if (k == key) return node.get();
  auto node = std::make_unique<TMaximizerPreQueryNode>();
  // A load that throws stores nothing, so a later call with the same key reads again.
  LoadSQLList(*node, Server, UseNTSecurity, SQLUser, SQLPassword);
  FSQLNodes.emplace_back(key, std::move(node));
  return FSQLNodes.back().second.get();
}

void TMaximizerPreQueryCache::Clear() {
  // Lists handed out earlier are destroyed here, so no pointer returned before a Clear may be used
  // after it.
  FLocal.reset();
  FSQLNodes.clear();
}

TMaximizerPreQueryCache& MaximizerPreQueryCache() {
  // A function-local static, made on its first call and living until the process ends.
  static TMaximizerPreQueryCache cache;
  return cache;
}

TMaximizerPreQueryNode* GetMaximizerLocalDatabases() { return MaximizerPreQueryCache().GetLocalList(); }

TMaximizerPreQueryNode* GetMaximizerSQLDatabases(const std::string& Server, bool UseNTSecurity,
                                                 const std::string& SQLUser, const std::string& SQLPassword) {
  return MaximizerPreQueryCache().GetSQLList(Server, UseNTSecurity, SQLUser, SQLPassword);
}

std::string MaximizerConfigConnectionString(const std::string& Server, bool UseNTSecurity,
                                            const std::string& SQLUser, const std::string& SQLPassword) {
  // The server is quoted so that a value holding ";" or "=" cannot add connection attributes.
  const std::string server = ado::QuoteConnectionValue(Server);
  if (UseNTSecurity)
    return "Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;Initial Catalog=MaConfig;"
           "Data Source=" +
           server;
  return "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=" + ado::QuoteConnectionValue(SQLUser) +
         ";Password=" + ado::QuoteConnectionValue(SQLPassword) + ";Initial Catalog=MaConfig;Data Source=" + server;
}

void TMaximizerRPQThread::Start() {
  // The thread owns the object and deletes it after Execute, so the caller must not touch it once
  // Start has returned.
  std::thread([this] {
    Execute();
    delete this;
  }).detach();
}

void TMaximizerRPQThread::Execute() {
  // ADO here needs no apartment of its own: the data-access layer has no COM underneath.
  bool success = false;
  TMaximizerPreQueryNode* list = nullptr;
  std::string message;
  // Every failure must reach OnDone: the caller waits for it and for nothing else.
  try {
    // The list stays owned by the cache; OnDone gets a pointer into it, or null on failure.
    list = MaximizerPreQueryCache().GetSQLList(Server, UseNTSecurity, SQLUser, SQLPassword);
    success = true;
  } catch (const Exception& e) {
    message = e.Message;
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "The list of Maximizer databases could not be read";
  }
  // With no handler the result is only left in the cache.
  if (!OnDone) return;
  try {
    OnDone(success, list, message);
  } catch (...) {
    // Nobody is left on this thread to tell; the receiver only stores what it is given.
  }
}

void StartMaximizerPreQueryThread(const std::string& Server, bool UseNTSecurity, const std::string& SQLUser,
                                  const std::string& SQLPassword, TMaximizerPreQueryDone OnDone) {
  auto* thread = new TMaximizerRPQThread();
  thread->Server = Server;
  thread->UseNTSecurity = UseNTSecurity;
  thread->SQLUser = SQLUser;
  thread->SQLPassword = SQLPassword;
  thread->OnDone = std::move(OnDone);
  thread->Start();
}

// ---- Settings -----------------------------------------------------------------------------

void TMaximizerConfiguration::CreateProperties() {
  CreateProperty(DatabaseName, "DatabaseName");
  CreateProperty(DatabaseServer, "DatabaseServer");
  CreateProperty(U, "U");
  CreateProperty(P, "P");
  CreateProperty(UseNTSecurity, "UseNTSecurity");
  // Set after the property is made, so a new configuration defaults to Windows authentication.
  UseNTSecurity->Value = true;
  CreateProperty(SU, "SU");
  CreateProperty(SP, "SP");
}

void TMaximizerConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TMaximizerConfiguration*>(Source)) {
    DatabaseName->Value = other->DatabaseName->Value;
    DatabaseServer->Value = other->DatabaseServer->Value;
    U->Value = other->U->Value;
    // The password properties are copied through Assign rather than by value.
    P->Assign(other->P);
    UseNTSecurity->Value = other->UseNTSecurity->Value;
    SU->Value = other->SU->Value;
    SP->Assign(other->SP);
    return;
  }
  TConnectorConfiguration::Assign(Source);
}

bool TMaximizerConfiguration::IsComplete(bool ForReuse) const {
  // The Maximizer login must be remembered and non-blank before anything else is checked.
  if (!P->Remember || IsBlank(U->Value)) return false;
  bool isVersion8 = false;
  uint8_t kind = 0;
  try {
    // An unreadable or unsupported installation makes the settings incomplete instead of raising.
    if (!GetMaximizerVersion(isVersion8, kind)) return false;
  } catch (...) {
    return false;
  }
  if (kind == 2) {
    // For kind 2 either NT security or a remembered SQL password with a user is needed, and the
    // database server must be named.
    if (!UseNTSecurity->Value && !(SP->Remember && !IsBlank(SU->Value))) return false;
    if (IsBlank(DatabaseServer->Value)) return false;
  }
  if (DatabaseName->Value.empty()) return false;
  // Reuse skips the list check, which may open a connection to the server.
  if (ForReuse) return true;
  try {
    if (kind == 2) {
      std::string server;
      GetMaximizerDBServer(server);
      TMaximizerPreQueryNode* list =
          GetMaximizerSQLDatabases(AnsiUpperCase(server), UseNTSecurity->Value, SU->Value, SP->Password);
      return list->Databases.FindByNameAndServer(DatabaseName->Value, DatabaseServer->Value) != nullptr;
    }
    // Any other kind, including 0, is checked against the local workspace list.
    return GetMaximizerLocalDatabases()->Databases.FindByName(DatabaseName->Value) != nullptr;
  } catch (...) {
    return false;
  }
}

// ---- The Pervasive database ---------------------------------------------------------------

std::string MaximizerDataSourceAttributes(const std::string& DataDirectory) {
  std::string block;
  // Each "key=value" is followed by a NUL and the block ends with a second NUL, as in
  // "DSN=X\0DataDirectory=D\0Description=…\0\0".
  for (const std::string& item : {std::string("DSN=") + MaximizerDataSourceName, "DataDirectory=" + DataDirectory,
                                  std::string("Description=Ombrel Export DSN")}) {
    block += item;
    block += '\0';
  }
  block += '\0';
  return block;
}

std::string MaximizerPervasiveConnectionString(const std::string& User, const std::string& Password) {
  std::string text = std::string("Provider=MSDASQL.1;Persist Security Info=False;Data Source=") +
                     MaximizerDataSourceName + ";Mode=ReadWrite;User ID=" +
                     ado::QuoteConnectionValue(User.empty() ? std::string("MASTER") : User);
  if (!Password.empty()) text += ";Password=" + ado::QuoteConnectionValue(Password);
  return text;
}

TMaximizerPervasiveConnector::TMaximizerPervasiveConnector() = default;

TMaximizerPervasiveConnector::~TMaximizerPervasiveConnector() = default;

void TMaximizerConnectorSettings::TakeSettings(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TMaximizerConfiguration*>(Configuration);
  // Settings of another connector type are refused rather than half-copied.
  if (!config) RaiseInvalidSettingsType();
  DatabaseName = config->DatabaseName->Value;
  DatabaseServer = config->DatabaseServer->Value;
  U = config->U->Value;
  // The passwords are taken from the properties' Password, not their Value.
  P = config->P->Password;
  UseNTSecurity = config->UseNTSecurity->Value;
  SU = config->SU->Value;
  SP = config->SP->Password;
}

void TMaximizerPervasiveConnector::SetConfiguration(TConnectorConfiguration* Configuration) {
  TakeSettings(Configuration);
}

const char* TMaximizerPervasiveConnector::EmailTableName() const {
  // Version 8 uses the "A_" tables and columns, version 7 the "U_" ones; IsVersion8 must be set by
  // Connect before these are called.
  return IsVersion8 ? "A_E_MAIL_ADDRESS" : "U_E_MAIL_ADDRESS";
}
const char* TMaximizerPervasiveConnector::EmailColumnName() const {
  return IsVersion8 ? "A_E_mail_Address" : "U_E_mail_Address";
}
const char* TMaximizerPervasiveConnector::WebTableName() const { return IsVersion8 ? "A_WEB_SITE" : "U_WEB_SITE"; }
const char* TMaximizerPervasiveConnector::WebColumnName() const { return IsVersion8 ? "A_Web_site" : "U_Web_site"; }

void TMaximizerPervasiveConnector::Connect() {
  // This also sets IsVersion8, which the table names opened below depend on.
  if (!GetMaximizerVersion(IsVersion8, DatabaseKind))
    RaiseError("Maximizer 7 or 8 is not installed on this machine.");
  // The data source must exist before the connection string names it.
  CreateDataSource(DatabaseName);
  Connection = std::make_unique<ado::Connection>();
  Connection->SetLoginPrompt(false);
  Connection->SetConnectionString(MaximizerPervasiveConnectionString(U, P));
  Connection->Open();
  CompanyTable = OpenTable("COMPANY");
  AddressTable = OpenTable("ADDRESS");
  PeopleTable = OpenTable("PEOPLE");
  EmailTable = OpenTable(EmailTableName());
  WebTable = OpenTable(WebTableName());
  // All five tables must be open before any field is bound.
  BindFields();
}

void TMaximizerPervasiveConnector::Disconnect() {
  // The field pointers are cleared before the tables that own those fields are destroyed.
  ReleaseFields();
  CompanyTable.reset();
  AddressTable.reset();
  PeopleTable.reset();
  EmailTable.reset();
  WebTable.reset();
  Connection.reset();
}

void TMaximizerPervasiveConnector::CreateDataSource(const std::string& Name) {
  std::string workspaces;
  {
    // Reading is all this needs: a user who may not write the machine's keys still exports.
    TRegistry reg(KEY_READ);
    if (!OpenMaximizerSubkey(reg, "\\Common\\Sys")) RaiseError("Can't locate Maximizer");
    workspaces = reg.ReadString("WORKSPACES_PATH");
  }
  // A registry value pointing at a missing file is treated like a missing value.
  if (workspaces.empty() || !fileutils::FileExists(workspaces)) RaiseError("Can't locate Maximizer");
  TkvrMemIniFile ini;
  ini.LoadFromFile(workspaces);
  TStringList sections;
  ini.ReadSections(sections);
  std::string folder;
  bool found = false;
  // The first section whose DB_NAME matches wins; the loop stops there.
  for (int i = 0; i < sections.Count() && !found; i++) {
    // Trimmed as the database list shows the names.
    if (!SameText(Trim(ini.ReadString(sections.Strings(i), "DB_NAME", "")), Name)) continue;
    found = true;
    folder = ini.ReadString(sections.Strings(i), "SERVICE_WORKSPACE_PATH", "");
  }
  // A matching section without SERVICE_WORKSPACE_PATH fails like a missing one.
  if (!found || folder.empty()) RaiseError("Can't locate database \"" + Name + "\"");

  const std::string attributes = MaximizerDataSourceAttributes(folder);
  // The result of the removal is ignored, so an absent data source is no error and an existing one
  // is replaced. Only the add must succeed.
  ado::ConfigDataSource(ado::odbcRemoveDsn, MaximizerOdbcDriver, attributes);
  if (!ado::ConfigDataSource(ado::odbcAddDsn, MaximizerOdbcDriver, attributes)) RaiseError("DSN creation failed");

  TRegistry alias;
  // The alias is written only when its key can be opened or made; a failure here is silent.
  if (alias.OpenKey(MaximizerAliasKey, true))
    alias.WriteString("Connect", std::string("ODBC;DSN=") + MaximizerDataSourceName);
}

std::unique_ptr<ado::TADOTable> TMaximizerPervasiveConnector::OpenTable(const std::string& Name) {
  auto table = std::make_unique<ado::TADOTable>();
  table->SetConnection(Connection.get());
  table->SetTableName(Name);
  table->Open();
  return table;
}

namespace maximizer_detail {

void BindPhones(ado::TADOTable& Table, ado::TField* (&Phone)[4], ado::TField* (&Extension)[4]) {
  for (int i = 0; i < 4; i++) {
    // For i = 0 the columns are "Phone_1" and "Phone_1_Extension", up to "Phone_4" for i = 3.
    Phone[i] = &Table.FieldByName("Phone_" + std::to_string(i + 1));
    Extension[i] = &Table.FieldByName("Phone_" + std::to_string(i + 1) + "_Extension");
  }
}

// Looks each column up by its name, in the order given, into the place kept for it.
void BindColumns(ado::TADOTable& Table, std::initializer_list<std::pair<ado::TField**, const char*>> Columns) {
  // Each place receives the address of the table's field object, which stays valid only while that
  // table stays open.
  for (const auto& [field, name] : Columns) *field = &Table.FieldByName(name);
}

void BindDetail(ado::TADOTable& Table, const char* Column, TMaximizerDetailFields& Fields) {
  BindColumns(Table,
              {{&Fields.Client_Id, "Client_Id"}, {&Fields.Contact_Number, "Contact_Number"}, {&Fields.Value, Column}});
}

}  // namespace maximizer_detail

void TMaximizerPervasiveConnector::BindFields() {
  TMaximizerCompanyFields& c = CompanyFields;
  BindColumns(*CompanyTable, {{&c.Client_Id, "Client_Id"}, {&c.Contact_Number, "Contact_Number"},
                              {&c.Company_Name, "Company_Name"}, {&c.Address_Id, "Address_Id"}});
  BindPhones(*CompanyTable, c.Phone, c.PhoneExtension);

  TMaximizerPeopleFields& p = PeopleFields;
  BindColumns(*PeopleTable, {{&p.Client_Id, "Client_Id"}, {&p.Contact_Number, "Contact_Number"},
                             {&p.Last_Name, "Last_Name"}, {&p.First_Name, "First_Name"}, {&p.Initial, "Initial"},
                             {&p.Mr_Ms, "Mr_Ms"}, {&p.Title, "Title"}, {&p.Salutation, "Salutation"},
                             {&p.Address_Id, "Address_Id"}});
  BindPhones(*PeopleTable, p.Phone, p.PhoneExtension);

  TMaximizerAddressFields& a = AddressFields;
  BindColumns(*AddressTable, {{&a.Client_Id, "Client_Id"}, {&a.Address_Id, "Address_Id"}, {&a.Name, "Name"},
                              {&a.Address_Line_1, "Address_Line_1"}, {&a.Address_Line_2, "Address_Line_2"},
                              {&a.City, "City"}, {&a.State_Province, "State_Province"}, {&a.Country, "Country"},
                              {&a.Zip_Code, "Zip_Code"}});

  BindDetail(*EmailTable, EmailColumnName(), EmailFields);
  BindDetail(*WebTable, WebColumnName(), WebFields);
}

void TMaximizerPervasiveConnector::ReleaseFields() {
  // Value-initialised structs leave every field pointer null.
  CompanyFields = {};
  PeopleFields = {};
  AddressFields = {};
  EmailFields = {};
  WebFields = {};
}

void TMaximizerPervasiveConnector::RefreshTable(ado::TADOTable& Table) {
  Table.Close();
  Table.Open();
  // The field objects of a table are made anew when it opens.
  BindFields();
}

// ---- Maximizer Enterprise SQL -------------------------------------------------------------

namespace maximizer_detail {

// The object of a variant; null for an empty variant or the empty object.
IDispatch* ObjectOf(const Variant& Value) {
  // Any variant that does not hold an object, including an empty one, gives null, so DispCall and
  // the checks below see null.
  if (Value.VarType() != varDispatch) return nullptr;
  return Value.AsDispatch();
}

}  // namespace maximizer_detail

TMaximizerSQLConnector::TMaximizerSQLConnector() = default;

TMaximizerSQLConnector::~TMaximizerSQLConnector() = default;

void TMaximizerSQLConnector::SetConfiguration(TConnectorConfiguration* Configuration) { TakeSettings(Configuration); }

void TMaximizerSQLConnector::ReleaseObjects() {
  // Assigning empty variants releases the automation objects.
  People = Variant();
  Company = Variant();
  Address = Variant();
  Host = Variant();
  Detail = Variant();
}

void TMaximizerSQLConnector::Connect() {
  // Unlike IsComplete the server is not upper-cased here; the cache key upper-cases it, so both
  // reach the same cached list.
  GetMaximizerDBServer(SQLServer);
  TMaximizerPreQueryNode* list = GetMaximizerSQLDatabases(SQLServer, UseNTSecurity, SU, SP);
  TMaximizerDatabaseNode* node = list->Databases.FindByNameAndServer(DatabaseName, DatabaseServer);
  // The database must be in the MaConfig list under both its name and its server.
  if (!node) RaiseError("Error connecting to Maximizer:  Could not find database named '" + DatabaseName + "'");
  DSN = node->DSN;

  try {
    // The creation error's text is kept inside the connector's own error message.
    Host = Variant::Dispatch(CreateOleObject(MaximizerHostProgID).Get());
  } catch (const Exception& e) {
    RaiseError("Maximizer's MaAccessLib is not available (" + e.Message + ")");
  }
  // The data source comes from MaConfig: quoted where it would change the connection string.
  DispCall(ObjectOf(Host), "Init",
           {Variant("XELT Export"), Variant("DSN=" + ado::QuoteConnectionValue(DSN)), Variant(5), Variant(""),
            Variant("")});
  try {
    Variant user(U), password(P);
    // User and password go by reference, and LoginKey is filled by the host; a false answer means
    // the login was refused.
    const Variant answer = DispCall(ObjectOf(Host), "DBLoginCheck",
                                    {Variant(""), Variant::Ref(user), Variant::Ref(password), Variant::Ref(LoginKey)});
    if (!answer.AsBoolean()) RaiseError("Invalid username or password;  connection to Maximizer has failed");
    struct TObjectSlot {
      const char* Name;
      Variant* Slot;
      bool IsTable;
    };
    // Each object is made with the LoginKey from the login check; the three tables and Detail
    // report failure in different words.
    for (const TObjectSlot& o : {TObjectSlot{"People", &People, true}, TObjectSlot{"Company", &Company, true},
                                 TObjectSlot{"Address", &Address, true}, TObjectSlot{"Detail", &Detail, false}}) {
      *o.Slot = DispCall(ObjectOf(Host), "CreateObject", {Variant(o.Name), LoginKey});
      if (ObjectOf(*o.Slot)) continue;
      *o.Slot = Variant();
      if (o.IsTable) RaiseError(std::string("Could not connect to Maximizer's \"") + o.Name + "\" table");
      RaiseError(std::string("Could not create Maximizer's \"") + o.Name + "\" object");
    }
  } catch (...) {
    // Leaves no half-connected objects behind, so Connect can be called again after a failure.
    ReleaseObjects();
    throw;
  }
}

void TMaximizerSQLConnector::Disconnect() { ReleaseObjects(); }
