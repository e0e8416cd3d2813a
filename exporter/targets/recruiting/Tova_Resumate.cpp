/*
 * Connects the exporter to a RESUMate Jet database and finds the database file that RESUMate last
 * opened. SetConfiguration copies the path and password out of a TResumateConfiguration. Connect
 * builds the connection string from them, opens one connection and six tables on it, and reads
 * tblNextUserId to decide whether persons and companies get user ids. NextPersonUserId and
 * NextCompanyUserId then hand out ids and advance the stored counter, so they need Connect first.
 * The registry search lists the RESUMate settings keys, orders them newest first, and reads the
 * "Open" value of the first key whose "Data" subkey opens.
 */
#include "exporter/targets/recruiting/Tova_Resumate.h"

#include <algorithm>

#include "exporter/core/Tova_Typecasting.h"
#include "platform/ado/ado.h"
#include "platform/ado/connstring.h"
#include "platform/ado/dataset.h"
#include "platform/ansicase.h"
#include "platform/registry.h"

namespace {

// The settings key that VB's SaveSetting writes under; the search below looks at subkeys whose
// names start with RESUMate.
const char VBSettingsKey[] = "Software\\VB and VBA Program Settings";

}  // namespace

// ---- TResumateConfiguration ----------------------------------------------------------------

void TResumateConfiguration::CreateProperties() {
  TSimplePathConfiguration::CreateProperties();
  CreateProperty(P, "P");
}

void TResumateConfiguration::Assign(const TPersistent* Source) {
  // The password is copied only from another RESUMate configuration; the base assignment then
  // copies the rest, such as the path.
  if (auto* other = dynamic_cast<const TResumateConfiguration*>(Source)) P->Assign(other->P);
  TSimplePathConfiguration::Assign(Source);
}

std::string ResumateConnectionString(const std::string& DatabasePath, const std::string& Password) {
  // Persist Security Info=False keeps the password out of the connection's readable properties
  // once it is open. The password clause is added only when a password is set, so an unprotected
  // database gets none.
  std::string text = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + ado::QuoteConnectionValue(DatabasePath) +
                     ";Persist Security Info=False";
  if (!Password.empty()) text += ";Jet OLEDB:Database Password=" + ado::QuoteConnectionValue(Password);
  return text;
}

// ---- TResumateConnector --------------------------------------------------------------------

TResumateConnector::TResumateConnector() = default;
TResumateConnector::~TResumateConnector() = default;

void TResumateConnector::SetConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TResumateConfiguration*>(Configuration);
  // Any other configuration type is refused before anything is read from it.
  if (!config) RaiseInvalidSettingsType();
  // The values are copied, so later edits to the configuration reach the connector only when this
  // runs again.
  DatabasePath = config->Path->Value;
  Password = config->P->Password;
}

void TResumateConnector::OpenTable(ado::TADOTable& Table, const std::string& Name) {
  Table.SetTableName(Name);
  Table.Open();
}

void TResumateConnector::Connect() {
  FConnection = std::make_unique<ado::Connection>();
  FConnection->SetConnectionString(ResumateConnectionString(DatabasePath, Password));
  // With the login prompt off, a wrong password makes Open fail instead of asking the user.
  FConnection->SetLoginPrompt(false);
  FConnection->Open();
  // Every data set of the layer is client side and read whole, which serves the two tables
  // that a server-side cursor would walk as well: the rows and their order are the same.
  std::unique_ptr<ado::TADOTable>* tables[] = {&Company, &CompanyPhone, &Person, &PersonPhone, &NextUserIds, &PersonMemo};
  // Each table gets a raw pointer to the connection, so FConnection must outlive them; Disconnect
  // keeps this by resetting it last.
  for (auto* table : tables) {
    *table = std::make_unique<ado::TADOTable>();
    (*table)->SetConnection(FConnection.get());
  }
  OpenTable(*Company, "tblCompany");
  OpenTable(*CompanyPhone, "tblCompanyPhone");
  OpenTable(*Person, "tblPerson");
  OpenTable(*PersonPhone, "tblPersonPhone");
  OpenTable(*NextUserIds, "tblNextUserId");
  OpenTable(*PersonMemo, "tblPersonMemo");
  // The flags are read only after every table is open, since IsUserIdTable searches NextUserIds by
  // the table's name.
  PersonUserIds = IsUserIdTable(*Person);
  CompanyUserIds = IsUserIdTable(*Company);
}

void TResumateConnector::Disconnect() {
  // Null tables are skipped, so Disconnect also works before Connect or after a Connect that
  // failed partway.
  for (auto* table : {Person.get(), Company.get(), PersonPhone.get(), CompanyPhone.get(), NextUserIds.get()})
    if (table) table->Close();
  if (FConnection && FConnection->State() == ado::adStateOpen) FConnection->Close();
  // Tables are freed in reverse order of creation, and the connection after them, because every
  // table points at it.
  PersonMemo.reset();
  NextUserIds.reset();
  PersonPhone.reset();
  Person.reset();
  CompanyPhone.reset();
  Company.reset();
  FConnection.reset();
}

int32_t TResumateConnector::LocateNextUserId(const std::string& TableName) {
  // Locate leaves NextUserIds on the found row, and NextUserId then edits that same row.
  if (!NextUserIds->Locate("TableName", {Variant(TableName)})) return -1;
  return DecimalTextToIntDef(NextUserIds->FieldByName("NextUserId").AsString(), -1);
}

// A stored 0 and a missing row both mean that the table hands out no ids.
bool TResumateConnector::IsUserIdTable(ado::TADOTable& Table) { return LocateNextUserId(Table.TableName()) > 0; }

void TResumateConnector::NextUserId(const std::string& TableName, std::string& Id) {
  Id.clear();
  const int32_t next = LocateNextUserId(TableName);
  if (next <= 0) return;
  Id = std::to_string(next);
  NextUserIds->Edit();
  // Example: a stored "41" gives Id "41" and stores "42". The sum is taken in 64 bits, so
  // 2147483647 is stored on as "2147483648" instead of overflowing.
  NextUserIds->FieldByName("NextUserId").SetAsString(std::to_string(static_cast<int64_t>(next) + 1));
  NextUserIds->Post();
}

void TResumateConnector::NextCompanyUserId(std::string& Id) {
  Id.clear();
  // The flag set by Connect decides; without it Id stays empty and the counter is untouched.
  if (CompanyUserIds) NextUserId("tblCompany", Id);
}

void TResumateConnector::NextPersonUserId(std::string& Id) {
  Id.clear();
  if (PersonUserIds) NextUserId("tblPerson", Id);
}

// ---- the database RESUMate opened last -----------------------------------------------------

int32_t ResumateKeyVersion(const std::string& KeyName) {
  const size_t blank = KeyName.find(' ');
  if (blank == std::string::npos) return 0;
  // Example: "RESUMate 8" reads 8 and becomes 2008, "RESUMate 2012" stays 2012, and "RESUMate"
  // without a blank gives 0.
  int32_t version = DecimalTextToIntDef(std::string_view(KeyName).substr(blank + 1), 0);
  if (version >= 1 && version <= 1899) version += 2000;
  return version;
}

int32_t CompareResumateKeys(const std::string& First, const std::string& Second) {
  return ResumateKeyVersion(Second) - ResumateKeyVersion(First);
}

bool ReadResumateOpenPath(const std::string& KeyName, std::string& Path) {
  Path.clear();
  TRegistry reg;
  // A key without a Data subkey returns false, so the search goes on to the next key.
  if (!reg.OpenKeyReadOnly(std::string(VBSettingsKey) + "\\" + KeyName + "\\Data")) return false;
  try {
    Path = reg.ReadString("Open");
  } catch (const std::exception&) {
    // A value of another type records no path.
    Path.clear();
  }
  reg.CloseKey();
  return true;
}

bool FindResumateDatabasePath(std::string& Path) {
  Path.clear();
  std::vector<std::string> names;
  {
    TRegistry reg;
    if (reg.OpenKeyReadOnly(VBSettingsKey)) names = reg.GetKeyNames();
  }
  // Keeps only keys whose names begin with "resumate" in any letter case; rfind at position 0
  // works as a prefix test.
  std::erase_if(names, [](const std::string& name) { return AsciiLowerCase(name).rfind("resumate", 0) != 0; });
  if (names.empty()) return false;
  // Sorted newest first, so "RESUMate 2012" comes before "RESUMate 8" (2008); stable_sort keeps
  // registry order among equal versions.
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return CompareResumateKeys(a, b) < 0; });
  // The first key whose Data subkey opens ends the search and returns what was read from it.
  for (const std::string& name : names)
    if (ReadResumateOpenPath(name, Path)) return true;
  Path.clear();
  return false;
}
