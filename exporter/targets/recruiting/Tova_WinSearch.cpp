/*
 * Connects to a recruiting database through ADO and loads its code lists, honorifics and required
 * user-defined-field defaults at connect time. It then hands out its tables and ID counters.
 * GetWinSearchDatabase keeps one connected TWinSearchDatabase per server, database, user and
 * password, so callers with the same login share its lists and opened tables;
 * FreeWinSearchDatabases frees them all. Tables are opened on first request and kept. Default
 * person values are cached per staff member, with the SYSADM row as the fallback. The export
 * settings and the reader of the client's registry settings sit beside them.
 */
#include "exporter/targets/recruiting/Tova_WinSearch.h"

#include <utility>

#include "components/base/containers/kvrHashMaps.h"
#include "components/base/settings/zanPersistent.h"
#include "components/base/text/kvrStrUtils.h"
#include "platform/ado/ado.h"
#include "platform/ado/connstring.h"
#include "platform/ado/dataset.h"
#include "platform/ansicase.h"
#include "platform/automation/variant.h"
#include "platform/registry.h"

namespace {

const char* const WsClientKey = "Software\\Relational Systems\\WinSearch";
const char* const WsSysAdm = "SYSADM";

// Every value through the connection-string quoting, so that ";" or a quote stays one value.
std::string WsConnectionString(const std::string& Server, const std::string& DatabaseName, const std::string& User,
                               const std::string& Password) {
  return "Provider=SQLOLEDB.1;Initial Catalog=" + ado::QuoteConnectionValue(DatabaseName) +
         ";Data Source=" + ado::QuoteConnectionValue(Server) + ";User ID=" + ado::QuoteConnectionValue(User) +
         ";Password=" + ado::QuoteConnectionValue(Password);
}

// Rows of VAL and VAL_DESC, shown as "VAL (VAL_DESC)".
void WsLoadValueList(ado::TADOQuery& Query, const std::string& Table, TWinSearchCodeList& List) {
  // The query is reused across tables, so it is closed before its SQL is replaced. Table goes into
  // the statement text as written; the callers in this file pass fixed table names.
  Query.Close();
  Query.SetSQL("select VAL, VAL_DESC from " + Table + " order by VAL");
  Query.Open();
  for (; !Query.Eof(); Query.Next()) {
    const std::string code = Query.FieldByName("VAL").AsString();
    const std::string desc = Query.FieldByName("VAL_DESC").AsString();
    // A row with VAL "A" and VAL_DESC "Active" becomes code "A" with caption "A (Active)". List is
    // appended to, not cleared.
    List.push_back(std::make_unique<TWinSearchCodeNode>(code, code + " (" + desc + ")"));
  }
}

// One cached connection: the four texts are the key it is found by, and Database owns it.
struct TWsCacheEntry {
  std::string Server, DatabaseName, User, Password;
  std::unique_ptr<TWinSearchDatabase> Database;
};

std::vector<TWsCacheEntry>& WsCache() {
  // A function-local static, built on first use and kept until FreeWinSearchDatabases clears it or
  // the program ends.
  static std::vector<TWsCacheEntry> cache;
  return cache;
}

}  // namespace

// ---- Duplicate actions -------------------------------------------------------------------------

TStringEnum* seWinSearchDupNone = nullptr;
TStringEnum* seWinSearchDupSkip = nullptr;
TStringEnum* seWinSearchDupOverwrite = nullptr;

// Called from CreateProperties, so the three values exist before seWinSearchDupSkip becomes
// DuplicateAction's default.
void RegisterWinSearchDuplicateActions() {
  GetStringEnum(seWinSearchDupNone, "None");
  GetStringEnum(seWinSearchDupSkip, "Skip");
  GetStringEnum(seWinSearchDupOverwrite, "Overwrite");
}

// ---- The database ------------------------------------------------------------------------------

TWinSearchDatabase::TWinSearchDatabase()
    : TComponent(nullptr),
      Connection(std::make_unique<ado::Connection>()),
      Honorifics(std::make_unique<TStringToStringHash>()) {}

TWinSearchDatabase::~TWinSearchDatabase() {
  // The tables go before the connection they read through.
  FTables.clear();
}

void TWinSearchDatabase::Connect(const std::string& Server, const std::string& DatabaseName, const std::string& User,
                                 const std::string& Password) {
  // With the login prompt off, bad credentials make Open throw instead of asking the user.
  Connection->SetLoginPrompt(false);
  Connection->SetConnectionString(WsConnectionString(Server, DatabaseName, User, Password));
  Connection->Open();
  // The lists load only after Open succeeds. GetWinSearchDatabase caches the database only after
  // Connect returns, so a failure here caches nothing.
  LoadCodeLists();
  LoadRequiredUDFs();
}

// Appends to the lists without clearing them; a second call would add every entry again.
void TWinSearchDatabase::LoadCodeLists() {
  ado::TADOQuery query;
  query.SetConnection(Connection.get());
  WsLoadValueList(query, "APPSTAT", PersonStatuses);
  WsLoadValueList(query, "PERCLASS", PersonClasses);
  query.Close();
  // Sources have no code column, so the description serves as both code and caption.
  query.SetSQL("select VAL_DESC from REFSRC order by VAL_DESC");
  query.Open();
  for (; !query.Eof(); query.Next()) {
    const std::string source = query.FieldByName("VAL_DESC").AsString();
    PersonSources.push_back(std::make_unique<TWinSearchCodeNode>(source, source));
  }
  WsLoadValueList(query, "COMSTATUS", CompanyStatuses);
  WsLoadValueList(query, "MARITALSTATUS", MaritalStatuses);
  WsLoadValueList(query, "CITIZENSHIP", Citizenships);
  query.Close();
  query.SetSQL("select VAL, VAL_DESC from HONORIFICS");
  query.Open();
  for (; !query.Eof(); query.Next()) {
    const std::string code = query.FieldByName("VAL").AsString();
    const std::string desc = query.FieldByName("VAL_DESC").AsString();
    // Keyed by the upper-cased description, so LookupHonorific matches a prefix in any case. Rows
    // with an empty code or description are skipped.
    if (!code.empty() && !desc.empty()) Honorifics->SetValue(AnsiUpperCase(desc), code);
  }
  // The categories are fixed, with codes "1" to "6", the same range ClampPersonCategory keeps.
  static const char* const categories[][2] = {{"1", "Contact"},   {"2", "Perm Applicant"}, {"3", "Contractor"},
                                              {"4", "Temporary"}, {"5", "Employee"},       {"6", "Other"}};
  for (const auto& category : categories)
    PersonCategories.push_back(std::make_unique<TWinSearchCodeNode>(category[0], category[1]));
}

void TWinSearchDatabase::LoadRequiredUDFs() {
  CompanyUDFs.clear();
  PersonUDFs.clear();
  ado::TADOQuery query;
  query.SetConnection(Connection.get());
  query.SetSQL(
      "select ID, ENTITYTYPE, CATEGORY, DATATYPE, DEFAULTVALUE, DEFAULTFLOAT, DEFAULTDECIMAL, DEFAULTDATE "
      "from UDFCONTROL where REQUIRED = 1");
  query.Open();
  for (; !query.Eof(); query.Next()) {
    const std::string entityType = query.FieldByName("ENTITYTYPE").AsString();
    // Only company ($COM$) and person ($PER$) fields are kept; rows of any other entity type are
    // skipped.
    TWinSearchUDFList* list = entityType == "$COM$" ? &CompanyUDFs : entityType == "$PER$" ? &PersonUDFs : nullptr;
    if (!list) continue;
    auto node = std::make_unique<TWinSearchUDFDefaultNode>();
    node->Id = query.FieldByName("ID").AsFloat();
    node->Category = query.FieldByName("CATEGORY").AsInteger();
    node->DataType = query.FieldByName("DATATYPE").AsInteger();
    // DATATYPE picks which default column is read: 1 a date, 2 a decimal, 3 a float, and any other
    // value the text. The node's other defaults keep their initial values.
    switch (node->DataType) {
      case 1: node->DefaultDate = query.FieldByName("DEFAULTDATE").AsDateTime(); break;
      case 2: node->DefaultDecimal = query.FieldByName("DEFAULTDECIMAL").AsFloat(); break;
      case 3: node->DefaultFloat = query.FieldByName("DEFAULTFLOAT").AsFloat(); break;
      default: node->DefaultText = query.FieldByName("DEFAULTVALUE").AsString(); break;
    }
    list->push_back(std::move(node));
  }
}

ado::TADOTable* TWinSearchDatabase::OpenTable(const std::string& Name) {
  // Keys are upper-cased, so "company" and "COMPANY" share one table. operator[] creates the empty
  // slot at once, which is why a failed Open must erase it.
  std::unique_ptr<ado::TADOTable>& slot = FTables[AnsiUpperCase(Name)];
  if (!slot) {
    // Kept only once it opened.
    auto table = std::make_unique<ado::TADOTable>();
    table->SetConnection(Connection.get());
    table->SetTableName(Name);
    try {
      table->Open();
    } catch (...) {
      // With the slot erased, a later call for the same name tries to open the table again instead
      // of returning null.
      FTables.erase(AnsiUpperCase(Name));
      throw;
    }
    slot = std::move(table);
  }
  return slot.get();
}

ado::TADOTable* TWinSearchDatabase::CompanyTable() { return OpenTable("COMPANY"); }
ado::TADOTable* TWinSearchDatabase::CompanyIdTable() { return OpenTable("COMPANY_ID"); }
ado::TADOTable* TWinSearchDatabase::PersonsTable() { return OpenTable("PERSONS"); }
ado::TADOTable* TWinSearchDatabase::PersonsIdTable() { return OpenTable("PERSONS_ID"); }
ado::TADOTable* TWinSearchDatabase::EmailAddressesTable() { return OpenTable("EMAILADDRESSES"); }
ado::TADOTable* TWinSearchDatabase::PhoneNumbersTable() { return OpenTable("PHONENUMBERS"); }
ado::TADOTable* TWinSearchDatabase::CallerIdLookupTable() { return OpenTable("CALLERIDLOOKUP"); }
ado::TADOTable* TWinSearchDatabase::UDFDataTable() { return OpenTable("UDFDATA"); }
ado::TADOTable* TWinSearchDatabase::ResTextTable() { return OpenTable("RESTEXT"); }
ado::TADOTable* TWinSearchDatabase::ReplicIdTable() { return OpenTable("REPLIC_ID"); }
ado::TADOTable* TWinSearchDatabase::DefaultPersonDataTable() { return OpenTable("DFLTPERDATA"); }

// Reads and advances a one-row counter table. An empty table is given 1000, and 1000 is returned;
// otherwise the stored ID plus one is written back and returned, so 1041 gives 1042. First moves
// to that row before it is read.
int32_t TWinSearchDatabase::NextCounterValue(ado::TADOTable* Table) {
  Table->First();
  if (Table->IsEmpty()) {
    Table->Append();
    Table->FieldByName("ID").SetAsInteger(1000);
    Table->Post();
    return 1000;
  }
  const int32_t next = Table->FieldByName("ID").AsInteger() + 1;
  Table->Edit();
  Table->FieldByName("ID").SetAsInteger(next);
  Table->Post();
  return next;
}

int32_t TWinSearchDatabase::NextCompanyId() { return NextCounterValue(CompanyIdTable()); }
int32_t TWinSearchDatabase::NextPersonId() { return NextCounterValue(PersonsIdTable()); }
int32_t TWinSearchDatabase::NextReplicationId() { return NextCounterValue(ReplicIdTable()); }

// Null when DFLTPERDATA has no row for the staff member. Each of the four columns is read only
// when the table has it; otherwise that value keeps its default.
std::unique_ptr<TWinSearchDefaultPersonValues> TWinSearchDatabase::LoadDefaultPersonValues(const std::string& Staff) {
  ado::TADOTable* table = DefaultPersonDataTable();
  if (!table->Locate("STAFF_REP", {Variant(Staff)})) return nullptr;
  auto values = std::make_unique<TWinSearchDefaultPersonValues>();
  if (ado::TField* f = table->FindField("RELOCATE")) values->Relocate = f->AsString();
  if (ado::TField* f = table->FindField("TRAVEL")) values->Travel = f->AsFloat();
  if (ado::TField* f = table->FindField("CONTACTOK")) values->ContactOk = f->AsInteger();
  if (ado::TField* f = table->FindField("EMP_VERIFIED")) values->Verified = f->AsInteger();
  return values;
}

TWinSearchDefaultPersonValues* TWinSearchDatabase::GetDefaultPersonValues(const std::string& Staff) {
  // Looked up upper-cased, so staff names that differ only in case share one entry.
  const auto cached = FDefaultValuesByStaff.find(AnsiUpperCase(Staff));
  if (cached != FDefaultValuesByStaff.end()) return cached->second;
  // The SYSADM values are loaded and cached first. When SYSADM has no row, a fresh default record
  // stands in, so this method never returns null.
  TWinSearchDefaultPersonValues* sysadm = nullptr;
  const auto sysadmEntry = FDefaultValuesByStaff.find(WsSysAdm);
  if (sysadmEntry != FDefaultValuesByStaff.end()) {
    sysadm = sysadmEntry->second;
  } else {
    std::unique_ptr<TWinSearchDefaultPersonValues> loaded = LoadDefaultPersonValues(WsSysAdm);
    if (!loaded) loaded = std::make_unique<TWinSearchDefaultPersonValues>();
    sysadm = loaded.get();
    FDefaultValues.push_back(std::move(loaded));
    FDefaultValuesByStaff[WsSysAdm] = sysadm;
  }
  // An exact comparison: any other spelling of SYSADM is looked up like an ordinary staff member.
  if (Staff == WsSysAdm) return sysadm;
  TWinSearchDefaultPersonValues* used = sysadm;
  // A staff member without a row is cached as pointing at the SYSADM record, so DFLTPERDATA is
  // searched at most once per name. The records are owned by FDefaultValues, and the map only
  // points into it.
  if (std::unique_ptr<TWinSearchDefaultPersonValues> own = LoadDefaultPersonValues(Staff)) {
    used = own.get();
    FDefaultValues.push_back(std::move(own));
  }
  FDefaultValuesByStaff[AnsiUpperCase(Staff)] = used;
  return used;
}

// A case-insensitive match on the trimmed value. On a hit, Value takes the list's own spelling, so
// " a " becomes "A" when the list has "A"; on a miss, Value is cleared.
void TWinSearchDatabase::MatchCode(const TWinSearchCodeList& List, std::string& Value) {
  const std::string wanted = Trim(Value);
  for (const auto& node : List)
    if (AnsiSameText(node->Code, wanted)) {
      Value = node->Code;
      return;
    }
  Value.clear();
}

// Each validator leaves an empty value alone; any other value becomes the matching code or is
// cleared.
void TWinSearchDatabase::ValidatePersonStatus(std::string& Value) const {
  if (!Value.empty()) MatchCode(PersonStatuses, Value);
}
void TWinSearchDatabase::ValidatePersonClass(std::string& Value) const {
  if (!Value.empty()) MatchCode(PersonClasses, Value);
}
void TWinSearchDatabase::ValidateCompanyStatus(std::string& Value) const {
  if (!Value.empty()) MatchCode(CompanyStatuses, Value);
}
void TWinSearchDatabase::ValidateMaritalStatus(std::string& Value) const {
  if (!Value.empty()) MatchCode(MaritalStatuses, Value);
}
void TWinSearchDatabase::ValidateCitizenship(std::string& Value) const {
  if (!Value.empty()) MatchCode(Citizenships, Value);
}

// For example, 0 becomes 1, 9 becomes 6, and 1 to 6 stay as they are.
void TWinSearchDatabase::ClampPersonCategory(int32_t& Category) {
  if (Category < 1) Category = 1;
  if (Category > 6) Category = 6;
}

std::string TWinSearchDatabase::LookupHonorific(const std::string& Prefix) const {
  // Trimmed and upper-cased so it matches the keys stored by LoadCodeLists.
  return Honorifics->GetValue(AnsiUpperCase(Trim(Prefix)));
}

// ---- The cache ---------------------------------------------------------------------------------

TWinSearchDatabase* GetWinSearchDatabase(const std::string& Server, const std::string& DatabaseName,
                                         const std::string& User, const std::string& Password) {
  std::vector<TWsCacheEntry>& cache = WsCache();
  // Server, database and user are compared without regard to case, but the password exactly, so
  // two passwords for one login get two cached connections.
  for (const TWsCacheEntry& entry : cache)
    if (AnsiSameText(entry.Server, Server) && AnsiSameText(entry.DatabaseName, DatabaseName) &&
        AnsiSameText(entry.User, User) && entry.Password == Password)
      return entry.Database.get();
  auto database = std::make_unique<TWinSearchDatabase>();
  // Connect runs before the entry is cached, so a failed connection throws out of here and leaves
  // nothing in the cache.
  database->Connect(Server, DatabaseName, User, Password);
  TWinSearchDatabase* result = database.get();
  cache.push_back({Server, DatabaseName, User, Password, std::move(database)});
  return result;
}

// Destroys every cached database, and with each its tables and connection; pointers handed out
// earlier are no longer valid.
void FreeWinSearchDatabases() { WsCache().clear(); }

std::string WinSearchConnectError(const std::string& Server, const std::string& Message) {
  // The server name comes before the message, separated by a colon and CRLF.
  return "An error occurred while attempting to connect to server " + Server + ":\r\n" + Message;
}

// ---- Settings ----------------------------------------------------------------------------------

void TWinSearchExportConfiguration::CreateProperties() {
  // Registered before the properties are made, so seWinSearchDupSkip is set when it becomes the
  // default below.
  RegisterWinSearchDuplicateActions();
  TWinSearchAuthenticatedConfiguration::CreateProperties();
  CreateProperty(RememberCategories, "RememberCategories");
  CreateProperty(PersonSource, "PersonSource");
  CreateProperty(CompanyStatus, "CompanyStatus");
  CreateProperty(PersonCategory, "PersonCategory");
  CreateProperty(PersonClass, "PersonClass");
  CreateProperty(PersonStatus, "PersonStatus");
  CreateProperty(DuplicateAction, "DuplicateAction");
  DuplicateAction->Value = seWinSearchDupSkip;
}

void TWinSearchExportConfiguration::Assign(const TPersistent* Source) {
  // Another export configuration copies the seven export settings first. The base Assign runs in
  // every case for the inherited settings.
  if (auto* other = dynamic_cast<const TWinSearchExportConfiguration*>(Source)) {
    RememberCategories->Value = other->RememberCategories->Value;
    PersonSource->Value = other->PersonSource->Value;
    CompanyStatus->Value = other->CompanyStatus->Value;
    PersonCategory->Value = other->PersonCategory->Value;
    PersonClass->Value = other->PersonClass->Value;
    PersonStatus->Value = other->PersonStatus->Value;
    DuplicateAction->Value = other->DuplicateAction->Value;
  }
  TWinSearchAuthenticatedConfiguration::Assign(Source);
}

bool TWinSearchExportConfiguration::IsComplete(bool ForReuse) const {
  if (!TWinSearchAuthenticatedConfiguration::IsComplete(ForReuse)) return false;
  // For reuse the base check is enough; otherwise RememberCategories must also be on.
  return ForReuse || RememberCategories->Value;
}

// ---- The WinSearch client's settings -----------------------------------------------------------

bool ReadWinSearchClientSettings(std::string& Server, std::string& Database, std::string& User) {
  // The outputs are cleared first, so a missing registry key leaves all three empty and returns
  // false.
  Server.clear();
  Database.clear();
  User.clear();
  // Read-only access under HKEY_CURRENT_USER, so the current user's own client settings are read.
  TRegistry reg(KEY_READ);
  reg.SetRootKey(HKEY_CURRENT_USER);
  if (!reg.OpenKeyReadOnly(WsClientKey)) return false;
  // A missing value, or one of another type, reads as empty text.
  auto read = [&reg](const char* Name) {
    try {
      return reg.ValueExists(Name) ? reg.ReadString(Name) : std::string();
    } catch (const ERegistryException&) {
      return std::string();
    }
  };
  Server = read("Server");
  // LastDatabase is used whenever that value exists, even when it reads as empty; Database1 is
  // used only otherwise.
  Database = reg.ValueExists("LastDatabase") ? read("LastDatabase") : read("Database1");
  User = read("Username");
  reg.CloseKey();
  return true;
}

bool ReadWinSearchServerSettings(std::string& Server, std::string& Database) {
  std::string user;
  // The user name is read and then discarded.
  return ReadWinSearchClientSettings(Server, Database, user);
}
