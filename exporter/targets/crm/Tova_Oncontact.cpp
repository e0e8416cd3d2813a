/*
 * Connects to an OnContact SQL Server database with the running user's Windows login and serves
 * the exporter from it. Connect loads the customization file, opens the connection and reads the
 * active code lists, the look-up lists and the users; the lists are then answered from memory.
 * Tables open lazily, one per slot, and are kept until the database object goes. New record ids
 * come from random bytes, checked against the rows already in the table. GetOnContactDatabase
 * keeps one database per server and database name for the whole process, until
 * FreeOnContactDatabases. The rest reads the OnContact profile and folder, parses customization
 * lines and maps country names to codes.
 */
#include "exporter/targets/crm/Tova_Oncontact.h"

#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <utility>

#include "components/base/codecs/zanEncoding.h"
#include "components/base/codecs/zanHash.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "components/base/containers/kvrHashMaps.h"
#include "components/base/settings/Tova_AdvConfig.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/crm/CountryIndexCodes.table.h"
#include "exporter/targets/crm/zanCountries.h"
#include "exporter/core/XELTTargetClock.h"
#include "platform/ado/ado.h"
#include "platform/ado/connstring.h"
#include "platform/ado/dataset.h"
#include "platform/automation/variant.h"
#include "platform/fileutils.h"
#include "platform/registry.h"

namespace {

// The table of each slot of the database object, in slot order.
const char* const OncTableNames[] = {
    "oncd_company",         "oncd_company_address", "oncd_company_campaign", "oncd_company_email",
    "oncd_company_list",    "oncd_company_note",    "oncd_company_phone",    "oncd_company_source",
    "oncd_company_url",     "oncd_company_user",    "oncd_contact",          "oncd_contact_address",
    "oncd_contact_campaign", "oncd_contact_company", "oncd_contact_email",   "oncd_contact_list",
    "oncd_contact_note",    "oncd_contact_phone",   "oncd_contact_source",   "oncd_contact_user",
};

// The groups whose description names a right, in the order they are looked up.
const char* const OncRightGroupNames[] = {
    "Administration",
    "Velmora Allow Export",
    "Velmora Allow Create List",
    "Velmora Allow Create Campaign",
    "Velmora Allow Create Source",
    "Velmora Prohibit Export",
    "Velmora Prohibit Create List",
    "Velmora Prohibit Create Campaign",
    "Velmora Prohibit Create Source",
};

// A source whose ids keep colliding (or a column too narrow to hold a free one) would otherwise
// keep NewRecordId asking for ever.
constexpr int OncMaxIdAttempts = 1000;

// Fills 16 bytes from getrandom, adding up short reads and retrying a call cut off by a signal;
// any other failure raises "Cannot create a GUID".
std::array<uint8_t, 16> OncSystemGuid() {
  std::array<uint8_t, 16> guid{};
  size_t got = 0;
  while (got < guid.size()) {
    const ssize_t n = getrandom(guid.data() + got, guid.size() - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Exception("Cannot create a GUID");
    }
    got += static_cast<size_t>(n);
  }
  guid[7] = static_cast<uint8_t>((guid[7] & 0x0F) | 0x40);  // version 4, in Data3's high byte
  guid[8] = static_cast<uint8_t>((guid[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return guid;
}

// Letters and digits of ASCII only, whatever the locale, so that an id holds only these
// characters.
bool OncIsAsciiAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// A text parameter of a query; a text type needs a size, which an empty value does not give.
void OncAddTextParameter(ado::TADOQuery& Query, const std::string& Name, const std::string& Value) {
  const int32_t size = Value.empty() ? 1 : static_cast<int32_t>(Value.size());
  Query.Parameters().Append(
      std::make_unique<ado::Parameter>(Name, ado::adVarChar, ado::adParamInput, size, Variant(Value)));
}

// The Windows login of the running user: no SQL login is ever sent.
std::string OncConnectionString(const std::string& Server, const std::string& DatabaseName) {
  // The quoting keeps a server or database name that contains a ';' or '=' from breaking the
  // string into other settings.
  return "Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=" + ado::QuoteConnectionValue(DatabaseName) +
         ";Data Source=" + ado::QuoteConnectionValue(Server);
}

// Reuses one query for each list: it is closed before the new statement is set. Only rows whose
// active flag is exactly 'Y' are read, and code and description are trimmed. Nodes are appended,
// never cleared.
template <class TNode>
void OncLoadCodeList(ado::TADOQuery& Query, const std::string& Table, const std::string& CodeColumn,
                     std::vector<std::unique_ptr<TNode>>& Nodes) {
  Query.Close();
  Query.SetSQL("select " + CodeColumn + " as code, description from " + Table + " where active = 'Y'");
  Query.Open();
  for (; !Query.Eof(); Query.Next())
    Nodes.push_back(std::make_unique<TNode>(Trim(Query.FieldByName("code").AsString()),
                                            Trim(Query.FieldByName("description").AsString())));
}

// Runs the statement and appends the first column of every row, trimmed when asked.
void OncLoadStrings(ado::Connection* Connection, const std::string& Sql, TStringList& List, bool TrimValues) {
  ado::TADOQuery query;
  query.SetConnection(Connection);
  query.SetSQL(Sql);
  query.Open();
  for (; !query.Eof(); query.Next()) {
    const std::string value = query.Fields(0).AsString();
    List.Add(TrimValues ? Trim(value) : value);
  }
}

// Index runs from 0 to Count-1; outside it the list-index error is raised.
template <class TNode>
TNode* OncNodeAt(const std::vector<std::unique_ptr<TNode>>& Nodes, int Index) {
  if (Index < 0 || Index >= static_cast<int>(Nodes.size())) RaiseListIndexError(Index);
  return Nodes[static_cast<size_t>(Index)].get();
}

// Codes are compared exactly, letter case included; CreateSource and CreateCampaign check the
// database itself without regard to case.
template <class TNode>
bool OncHasCode(const std::vector<std::unique_ptr<TNode>>& Nodes, const std::string& Code) {
  for (const auto& node : Nodes)
    if (node->Code == Code) return true;
  return false;
}

// Key is "server|database", compared without regard to case when the pool is searched.
struct TOncPoolEntry {
  std::string Key;
  std::unique_ptr<TOnContactDatabase> Database;
};

// A pointer rather than a vector, so that FreeOnContactDatabases can free every database and a
// later GetOnContactDatabase starts a new pool.
std::unique_ptr<std::vector<TOncPoolEntry>>& OncPool() {
  static std::unique_ptr<std::vector<TOncPoolEntry>> pool;
  return pool;
}

}  // namespace

// ---- The database ----------------------------------------------------------------------------

TOnContactDatabase::TOnContactDatabase()
    : TComponent(nullptr),
      Connection(std::make_unique<ado::Connection>()),
      UserJobFunctions(std::make_unique<TStringToStringHash>()) {}

TOnContactDatabase::~TOnContactDatabase() {
  // The tables go before the connection they read through.
  for (auto& table : FTables) table.reset();
}

// Always throws, so a caller can end a method with it, as NewRecordId does.
void TOnContactDatabase::RaiseError(const std::string& Message) { throw ETovaConnector(Message); }

// The customization is read first: it needs DatabaseName, and a missing customization file fails
// before any connection is tried. The login prompt is off, so a refused login throws rather than
// waiting on a dialog.
void TOnContactDatabase::Connect(const std::string& AServer, const std::string& ADatabaseName) {
  Server = AServer;
  DatabaseName = ADatabaseName;
  LoadCustomization();
  Connection->SetLoginPrompt(false);
  Connection->SetConnectionString(OncConnectionString(Server, DatabaseName));
  Connection->Open();
  // The users keep only job functions that were loaded, so they come last.
  LoadCodeLists();
  LoadLookupLists();
  LoadUsers();
}

// The stored value is the SHA-1, in Base64, of the upper-cased user code followed by the password;
// for "jdoe" and "pw" the text hashed is "JDOEpw". An empty password expects an empty stored
// value. An unknown user answers false.
bool TOnContactDatabase::CheckLogin(const std::string& UserCode, const std::string& Password) {
  const std::string user = UpperCase(UserCode);
  const std::string expected = Password.empty() ? std::string() : SHA1Base64OfText(user + Password);
  ado::TADOTable users;
  users.SetConnection(Connection.get());
  users.SetTableName("onca_user");
  users.Open();
  if (!users.Locate("user_code", {Variant(user)})) return false;
  return Trim(users.FieldByName("password_value").AsString()) == expected;
}

// Looks the nine groups up among the active ones. When none of them exists, every right is
// granted. Otherwise each right is removed when the user is in its prohibit group, or when its
// allow group exists and the user is not in it. For example, with only "Velmora Allow Export"
// present, a user outside it loses the export right and keeps the other three. A prohibit group
// wins over its allow group.
TOnContactRights TOnContactDatabase::GetUserRights(const std::string& UserCode) {
  constexpr int groupCount = sizeof OncRightGroupNames / sizeof OncRightGroupNames[0];
  std::string ids[groupCount];
  bool anyGroup = false;
  {
    // Active groups whatever the letter case of the flag, so that a server with a
    // case-sensitive collation finds them too.
    ado::TADOQuery groups;
    groups.SetConnection(Connection.get());
    groups.SetSQL("select * from onca_group where upper(active)='Y'");
    groups.Open();
    for (int i = 0; i < groupCount; i++) {
      if (!groups.Locate("description", {Variant(OncRightGroupNames[i])}, ado::loCaseInsensitive)) continue;
      ids[i] = groups.FieldByName("group_id").AsString();
      anyGroup = true;
    }
  }
  if (!anyGroup) return AllOnContactRights;

  ado::TADOTable members;
  members.SetConnection(Connection.get());
  members.SetTableName("onca_group_user");
  members.Open();
  auto isGroupMember = [&](const std::string& groupId) {
    return members.Locate("user_code;group_id", {Variant(UserCode), Variant(groupId)}, ado::loCaseInsensitive);
  };
  // A missing group allows; a missing group never prohibits.
  auto allowedByGroup = [&](const std::string& groupId) { return groupId.empty() || isGroupMember(groupId); };
  auto prohibitedByGroup = [&](const std::string& groupId) { return !groupId.empty() && isGroupMember(groupId); };

  // Membership of Administration gives every right before any prohibit group is looked at.
  if (!ids[0].empty() && isGroupMember(ids[0])) return AllOnContactRights;
  // Allow and Prohibit are indexes into ids, so into OncRightGroupNames: campaign is 3 and 7,
  // source 4 and 8, whatever the order of the rows here.
  const struct {
    TOnContactRights Bit;
    int Allow, Prohibit;
  } rights[] = {
      {RightExport, 1, 5},
      {RightCreateList, 2, 6},
      {RightCreateSource, 4, 8},
      {RightCreateCampaign, 3, 7},
  };
  TOnContactRights result = AllOnContactRights;
  for (const auto& right : rights)
    if (prohibitedByGroup(ids[right.Prohibit]) || !allowedByGroup(ids[right.Allow])) result &= ~right.Bit;
  return result;
}

// Slot selects the entry of FTables; once open, the table is kept for the life of the database and
// shared by every caller.
ado::TADOTable* TOnContactDatabase::GetTable(int Slot, const char* TableName) {
  std::unique_ptr<ado::TADOTable>& slot = FTables[static_cast<size_t>(Slot)];
  if (!slot) {
    // Kept only once it opened, so a failed open is tried again next time.
    auto table = std::make_unique<ado::TADOTable>();
    table->SetConnection(Connection.get());
    table->SetTableName(TableName);
    table->Open();
    slot = std::move(table);
  }
  return slot.get();
}

// Each accessor's slot is the position of its table's name in OncTableNames.
ado::TADOTable* TOnContactDatabase::CompanyTable() { return GetTable(0, OncTableNames[0]); }
ado::TADOTable* TOnContactDatabase::CompanyAddressTable() { return GetTable(1, OncTableNames[1]); }
ado::TADOTable* TOnContactDatabase::CompanyCampaignTable() { return GetTable(2, OncTableNames[2]); }
ado::TADOTable* TOnContactDatabase::CompanyEmailTable() { return GetTable(3, OncTableNames[3]); }
ado::TADOTable* TOnContactDatabase::CompanyListTable() { return GetTable(4, OncTableNames[4]); }
ado::TADOTable* TOnContactDatabase::CompanyNoteTable() { return GetTable(5, OncTableNames[5]); }
ado::TADOTable* TOnContactDatabase::CompanyPhoneTable() { return GetTable(6, OncTableNames[6]); }
ado::TADOTable* TOnContactDatabase::CompanySourceTable() { return GetTable(7, OncTableNames[7]); }
ado::TADOTable* TOnContactDatabase::CompanyUrlTable() { return GetTable(8, OncTableNames[8]); }
ado::TADOTable* TOnContactDatabase::CompanyUserTable() { return GetTable(9, OncTableNames[9]); }
ado::TADOTable* TOnContactDatabase::ContactTable() { return GetTable(10, OncTableNames[10]); }
ado::TADOTable* TOnContactDatabase::ContactAddressTable() { return GetTable(11, OncTableNames[11]); }
ado::TADOTable* TOnContactDatabase::ContactCampaignTable() { return GetTable(12, OncTableNames[12]); }
ado::TADOTable* TOnContactDatabase::ContactCompanyTable() { return GetTable(13, OncTableNames[13]); }
ado::TADOTable* TOnContactDatabase::ContactEmailTable() { return GetTable(14, OncTableNames[14]); }
ado::TADOTable* TOnContactDatabase::ContactListTable() { return GetTable(15, OncTableNames[15]); }
ado::TADOTable* TOnContactDatabase::ContactNoteTable() { return GetTable(16, OncTableNames[16]); }
ado::TADOTable* TOnContactDatabase::ContactPhoneTable() { return GetTable(17, OncTableNames[17]); }
ado::TADOTable* TOnContactDatabase::ContactSourceTable() { return GetTable(18, OncTableNames[18]); }
ado::TADOTable* TOnContactDatabase::ContactUserTable() { return GetTable(19, OncTableNames[19]); }

// Each attempt turns 16 random bytes (from GuidSource when one is set) into Base64, upper-cases it
// and replaces every other sign with '0'. The result is then cut or padded with '0' to the
// column's width. The 24 characters of the Base64 text end in "==": a 16-wide column keeps the
// first 16, and a 30-wide one gets "00" there and six more '0's at the end. An id already in
// DataSet is drawn again, up to OncMaxIdAttempts times.
std::string TOnContactDatabase::NewRecordId(ado::TCustomADODataSet* DataSet, const std::string& IdField) {
  const int size = DataSet->FieldByName(IdField).Size();
  for (int attempt = 0; attempt < OncMaxIdAttempts; attempt++) {
    const std::array<uint8_t, 16> guid = GuidSource ? GuidSource() : OncSystemGuid();
    std::string id = Base64EncodeBuffer(guid.data(), guid.size());
    for (char& c : id) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (!OncIsAsciiAlnum(c)) c = '0';
    }
    // A negative width gives an empty id.
    if (static_cast<int>(id.size()) > size) id.resize(static_cast<size_t>(size < 0 ? 0 : size));
    else id.append(static_cast<size_t>(size) - id.size(), '0');
    if (!DataSet->Locate(IdField, {Variant(id)})) return id;
  }
  RaiseError("No free id could be made for the column " + IdField);
}

// Every company link counts as the primary one.
bool TOnContactDatabase::IsPrimaryCompanyLink(const std::string&) { return true; }

// ---- Code lists and look-ups -----------------------------------------------------------------

void TOnContactDatabase::LoadCodeLists() {
  ado::TADOQuery query;
  query.SetConnection(Connection.get());
  OncLoadCodeList(query, "onca_source", "source_code", SourceNodes);
  OncLoadCodeList(query, "onca_campaign", "campaign_code", CampaignNodes);
  OncLoadCodeList(query, "onca_company_type", "company_type_code", CompanyTypeNodes);
  // Only the lists themselves: subgroups are known only as this process creates them.
  query.Close();
  query.SetSQL("select list_code as code, description from onca_list where active = 'Y'");
  query.Open();
  for (; !query.Eof(); query.Next())
    ListCodeNodes.push_back(std::make_unique<TOnContactListCodeNode>(
        Trim(query.FieldByName("code").AsString()), "", Trim(query.FieldByName("description").AsString())));
}

// Job function codes are trimmed, as users' job functions are in LoadUsers; the other codes are
// kept as read, so the checks below compare against those exact values.
void TOnContactDatabase::LoadLookupLists() {
  PhoneTypes.Clear();
  Salutations.Clear();
  TimeZones.Clear();
  JobFunctions.Clear();
  OncLoadStrings(Connection.get(), "select phone_type_code from onca_phone_type where active='Y'", PhoneTypes, false);
  OncLoadStrings(Connection.get(), "select salutation_code from onca_salutation where active='Y'", Salutations,
                 false);
  OncLoadStrings(Connection.get(), "select time_zone_code from onca_time_zone", TimeZones, false);
  OncLoadStrings(Connection.get(), "select job_function_code from onca_job_function where active='Y'",
                 JobFunctions, true);
  ado::TADOQuery query;
  query.SetConnection(Connection.get());
  query.SetSQL("select country_code from onca_country where country_code_prefix='1' and country_name like 'UNITED%'");
  query.Open();
  // The first matching row wins; with no row the code is empty, and CountryCodeFor then answers
  // empty for the United States.
  UnitedStatesCode = query.Eof() ? std::string() : query.FieldByName("country_code").AsString();
}

// Every active user is listed, but only a user whose trimmed job function is among the loaded ones
// gets an entry in UserJobFunctions.
void TOnContactDatabase::LoadUsers() {
  UserCodes.Clear();
  ado::TADOQuery query;
  query.SetConnection(Connection.get());
  query.SetSQL("select user_code, job_function_code from onca_user where active='Y'");
  query.Open();
  for (; !query.Eof(); query.Next()) {
    const std::string user = Trim(query.FieldByName("user_code").AsString());
    const std::string jobFunction = Trim(query.FieldByName("job_function_code").AsString());
    if (JobFunctionExists(jobFunction)) UserJobFunctions->SetValue(user, jobFunction);
    UserCodes.Add(user);
  }
}

TOnContactSourceNode* TOnContactDatabase::Source(int Index) const { return OncNodeAt(SourceNodes, Index); }
TOnContactCampaignNode* TOnContactDatabase::Campaign(int Index) const { return OncNodeAt(CampaignNodes, Index); }
TOnContactCompanyTypeNode* TOnContactDatabase::CompanyType(int Index) const {
  return OncNodeAt(CompanyTypeNodes, Index);
}
TOnContactListCodeNode* TOnContactDatabase::ListCode(int Index) const { return OncNodeAt(ListCodeNodes, Index); }

// A subgroup is shown under its list: a list "Mailing" with a subgroup "Spring" gives "Mailing
// (Spring)". When the list is not loaded, or its description is empty, the subgroup's own
// description is shown.
std::string TOnContactDatabase::ListCodeDescription(int Index) const {
  const TOnContactListCodeNode* node = ListCode(Index);
  if (node->Subgroup.empty()) return node->Description;
  for (const auto& parent : ListCodeNodes)
    if (parent->Code == node->Code && parent->Subgroup.empty()) {
      if (parent->Description.empty()) break;
      return parent->Description + " (" + node->Description + ")";
    }
  return node->Description;
}

// The same limit holds for every kind of code.
int TOnContactDatabase::GetCodeMaxLength(TOnContactCodeKind) const { return 10; }

bool TOnContactDatabase::SourceExists(const std::string& Code) const { return OncHasCode(SourceNodes, Code); }
bool TOnContactDatabase::CampaignExists(const std::string& Code) const { return OncHasCode(CampaignNodes, Code); }
bool TOnContactDatabase::CompanyTypeExists(const std::string& Code) const {
  return OncHasCode(CompanyTypeNodes, Code);
}

// An empty Subgroup matches only the list itself, not its subgroups.
bool TOnContactDatabase::ListCodeExists(const std::string& Code, const std::string& Subgroup) const {
  for (const auto& node : ListCodeNodes)
    if (node->Code == Code && node->Subgroup == Subgroup) return true;
  return false;
}

bool TOnContactDatabase::PhoneTypeExists(const std::string& Code) const { return PhoneTypes.IndexOf(Code) >= 0; }
bool TOnContactDatabase::SalutationExists(const std::string& Code) const { return Salutations.IndexOf(Code) >= 0; }
bool TOnContactDatabase::TimeZoneExists(const std::string& Code) const { return TimeZones.IndexOf(Code) >= 0; }
bool TOnContactDatabase::JobFunctionExists(const std::string& Code) const {
  return JobFunctions.IndexOf(Code) >= 0;
}

std::string TOnContactDatabase::JobFunctionOfUser(const std::string& UserCode) const {
  return UserJobFunctions->GetValue(UserCode);
}

// Any name whose ISO code is "US" is answered with the code this database uses for the United
// States, read in LoadLookupLists; other names keep their ISO code, and an unknown name gives an
// empty one.
std::string TOnContactDatabase::CountryCodeFor(const std::string& CountryName) const {
  const std::string code = CountryNameToISOCode(CountryName);
  return code == "US" ? UnitedStatesCode : code;
}

// Finds the county of the ZIP code, state and country, and then that county's time zone. Each step
// passes its values as parameters. The answer is empty when any input is empty, a step finds no
// row, the county is empty, or the time zone is not among the loaded ones.
std::string TOnContactDatabase::QueryTimeZone(const std::string& Zip, const std::string& State,
                                              const std::string& Country) {
  if (Zip.empty() || State.empty() || Country.empty()) return "";
  ado::TADOQuery query;
  query.SetConnection(Connection.get());
  query.SetSQL("select county_code from onca_zip where zip_code = ? and state_code = ? and country_code = ?");
  OncAddTextParameter(query, "zip_code", Zip);
  OncAddTextParameter(query, "state_code", State);
  OncAddTextParameter(query, "country_code", Country);
  query.Open();
  if (query.Eof()) return "";
  const std::string county = query.FieldByName("county_code").AsString();
  if (county.empty()) return "";
  query.Close();
  query.SetSQL("select time_zone_code from onca_county where county_code = ?");
  // The first query's three parameters would otherwise still be bound to the second.
  query.Parameters().Clear();
  OncAddTextParameter(query, "county_code", county);
  query.Open();
  if (query.Eof()) return "";
  const std::string timeZone = query.FieldByName("time_zone_code").AsString();
  return TimeZoneExists(timeZone) ? timeZone : std::string();
}

// The key puts the country before the state, as "zip:country:state". A kept miss is a blank: it is
// not empty, so it is returned, trimmed to "", without a query.
std::string TOnContactDatabase::LookupTimeZone(const std::string& Zip, const std::string& State,
                                               const std::string& Country) {
  if (!TimeZoneCache) TimeZoneCache = std::make_unique<TStringToStringHash>();
  const std::string key = Zip + ":" + Country + ":" + State;
  const std::string cached = TimeZoneCache->GetValue(key);
  if (!cached.empty()) return Trim(cached);
  // Only the misses are kept (as a blank, since an empty value is never stored); a found
  // time zone is asked for again.
  const std::string result = QueryTimeZone(Zip, State, Country);
  if (result.empty()) TimeZoneCache->SetValue(key, " ");
  return result;
}

// The third argument is not used. An empty code or description answers false before the database
// is touched; a code already present throws rather than answering false. The node is added only
// after the row is posted.
bool TOnContactDatabase::CreateSource(const std::string& Code, const std::string& Description,
                                      const std::string&) {
  if (Code.empty() || Description.empty()) return false;
  ado::TADOTable table;
  table.SetConnection(Connection.get());
  table.SetTableName("onca_source");
  table.Open();
  // OnContact's database holds its codes without regard to case: "web" beside "WEB" is the same
  // code, and the database would refuse it.
  if (table.Locate("source_code", {Variant(Code)}, ado::loCaseInsensitive))
    RaiseError("Source code " + Code + " already exists");
  table.Append();
  table.FieldByName("source_code").SetAsString(Code);
  table.FieldByName("description").SetAsString(Description);
  table.FieldByName("active").SetAsString("Y");
  table.Post();
  SourceNodes.push_back(std::make_unique<TOnContactSourceNode>(Code, Description));
  return true;
}

// The creation date is the target's local time, and the creator is UserCode as given.
bool TOnContactDatabase::CreateCampaign(const std::string& Code, const std::string& Description,
                                        const std::string& UserCode) {
  if (Code.empty() || Description.empty()) return false;
  ado::TADOTable table;
  table.SetConnection(Connection.get());
  table.SetTableName("onca_campaign");
  table.Open();
  if (table.Locate("campaign_code", {Variant(Code)}, ado::loCaseInsensitive))
    RaiseError("Campaign code " + Code + " already exists");
  table.Append();
  table.FieldByName("campaign_code").SetAsString(Code);
  table.FieldByName("description").SetAsString(Description);
  table.FieldByName("active").SetAsString("Y");
  table.FieldByName("creation_date").SetAsDateTime(TargetLocalOleDate());
  table.FieldByName("created_by_user_code").SetAsString(UserCode);
  table.Post();
  CampaignNodes.push_back(std::make_unique<TOnContactCampaignNode>(Code, Description));
  return true;
}

// Unlike sources and campaigns, every failure here answers false, thrown errors included, and then
// no node is added. A subgroup needs its list among the loaded nodes and must not be loaded
// already. The database is also checked for an exact match of the code, or of code and subgroup.
bool TOnContactDatabase::CreateListCode(const std::string& Code, const std::string& Subgroup,
                                        const std::string& Description) {
  if (Code.empty()) return false;
  try {
    ado::TADOTable table;
    table.SetConnection(Connection.get());
    if (Subgroup.empty()) {
      table.SetTableName("onca_list");
      table.Open();
      if (table.Locate("list_code", {Variant(Code)})) return false;
      table.Append();
      table.FieldByName("list_code").SetAsString(Code);
    } else {
      bool parentFound = false;
      for (const auto& node : ListCodeNodes) {
        if (node->Code != Code) continue;
        if (node->Subgroup == Subgroup) return false;
        parentFound = true;
      }
      if (!parentFound) return false;
      table.SetTableName("onca_list_subgroup");
      table.Open();
      if (table.Locate("list_code;list_subgroup_code", {Variant(Code), Variant(Subgroup)})) return false;
      table.Append();
      table.FieldByName("list_code").SetAsString(Code);
      table.FieldByName("list_subgroup_code").SetAsString(Subgroup);
    }
    table.FieldByName("description").SetAsString(Description);
    table.FieldByName("active").SetAsString("Y");
    table.Post();
  } catch (const std::exception&) {
    return false;
  }
  ListCodeNodes.push_back(std::make_unique<TOnContactListCodeNode>(Code, Subgroup, Description));
  return true;
}

// ---- The pool --------------------------------------------------------------------------------

TOnContactDatabase* GetOnContactDatabase(const std::string& Server, const std::string& DatabaseName) {
  std::unique_ptr<std::vector<TOncPoolEntry>>& pool = OncPool();
  if (!pool) pool = std::make_unique<std::vector<TOncPoolEntry>>();
  const std::string key = Server + "|" + DatabaseName;
  for (const TOncPoolEntry& entry : *pool)
    if (SameText(entry.Key, key)) return entry.Database.get();
  auto database = std::make_unique<TOnContactDatabase>();
  database->Connect(Server, DatabaseName);
  TOnContactDatabase* result = database.get();
  pool->push_back({key, std::move(database)});
  return result;
}

// Frees every pooled database; each pointer handed out by GetOnContactDatabase goes with it.
void FreeOnContactDatabases() { OncPool().reset(); }

// ---- Settings --------------------------------------------------------------------------------

void TOnContactExportConfiguration::CreateProperties() {
  TOnContactAuthenticatedConfiguration::CreateProperties();
  CreateProperty(Sources, "Sources");
  CreateProperty(Campaigns, "Campaigns");
  CreateProperty(ListCodes, "ListCodes");
  CreateProperty(Users, "Users");
  CreateProperty(CompanyType, "CompanyType");
  CreateProperty(PrimaryUser, "PrimaryUser");
}

// From another export configuration the four selections and the two values are copied; the base
// then copies its own settings from any source.
void TOnContactExportConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TOnContactExportConfiguration*>(Source)) {
    Sources->Assign(other->Sources);
    Campaigns->Assign(other->Campaigns);
    ListCodes->Assign(other->ListCodes);
    Users->Assign(other->Users);
    CompanyType->Value = other->CompanyType->Value;
    PrimaryUser->Value = other->PrimaryUser->Value;
  }
  TOnContactAuthenticatedConfiguration::Assign(Source);
}

// For reuse the base's checks are enough.
bool TOnContactExportConfiguration::IsComplete(bool ForReuse) const {
  if (!TOnContactAuthenticatedConfiguration::IsComplete(ForReuse)) return false;
  if (ForReuse) return true;
  // A selection the user did not ask to keep means the wizard is to ask again.
  for (const TPersistentStringBoolProperty* selection : {Sources, Campaigns, ListCodes, Users})
    if (!selection->Text.empty() && !selection->Remember) return false;
  return true;
}

// Reads ONCDIR under HKEY_CURRENT_USER\Environment. True only for an existing folder, and then Dir
// ends in a path delimiter; on every failure Dir stays empty.
bool GetOnContactDirectory(std::string& Dir) {
  Dir.clear();
  TRegistry reg(KEY_READ);
  reg.SetRootKey(HKEY_CURRENT_USER);
  if (!reg.OpenKeyReadOnly("Environment")) return false;
  std::string value;
  try {
    value = reg.ReadString("ONCDIR");
  } catch (const ERegistryException&) {
    return false;  // a value of another type is no folder name
  }
  if (value.empty() || !fileutils::DirectoryExists(value)) return false;
  Dir = fileutils::IncludeTrailingPathDelimiter(value);
  return true;
}

// Reads oncontact.cfg in that folder, element names upper-cased, and takes the first PROFILE's
// CONNECT_STRING. Its "name=value" pairs are split at ';'; the first "server" and the first
// "database" win, names compared without regard to case. "Server=SQL1; Database=Sales" gives
// "SQL1" and "Sales". Any exception, or an empty value, answers false with both outputs empty.
bool ReadOnContactProfile(std::string& Server, std::string& Database) {
  Server.clear();
  Database.clear();
  std::string server, database;
  try {
    std::string dir;
    if (!GetOnContactDirectory(dir)) return false;
    const std::string file = dir + "oncontact.cfg";
    if (!fileutils::FileExists(file)) return false;
    std::unique_ptr<TElement> root = LoadXMLFile(file, xoUpperCaseNames);
    TElement* profiles = root ? root->FindFirst("PROFILES") : nullptr;
    TElement* profile = profiles ? profiles->FindFirst("PROFILE") : nullptr;
    TElement* connectString = profile ? profile->FindFirst("CONNECT_STRING") : nullptr;
    if (!connectString) return false;
    bool serverFound = false, databaseFound = false;
    for (const std::string& pair : SplitToList(connectString->Text, ';', sfTrim)) {
      std::string name, value;
      if (!SplitAtFirst(pair, '=', name, value, sfTrim | sfKeepEmpty)) continue;
      if (!serverFound && SameText(name, "server")) {
        server = value;
        serverFound = true;
      } else if (!databaseFound && SameText(name, "database")) {
        database = value;
        databaseFound = true;
      }
    }
  } catch (const std::exception&) {
    return false;
  }
  if (server.empty() || database.empty()) return false;
  Server = server;
  Database = database;
  return true;
}

// Takes "Global.Key=Value" or "Database.Name.Key=Value"; the scope word may be in any letter case,
// and a key with dots is put back together. "Database.Sales.VelmoraCorporateMode = 1" gives
// database "Sales", key "VelmoraCorporateMode" and value "1". Any other form answers false with
// every output empty.
bool ParseCustomizationLine(const std::string& Line, bool& IsGlobal, std::string& Database, std::string& Key,
                            std::string& Value) {
  IsGlobal = false;
  Database.clear();
  Key.clear();
  Value.clear();
  const size_t eq = Line.find('=');
  if (eq == std::string::npos) return false;
  const std::string left = Trim(Line.substr(0, eq));
  const std::string value = Trim(Line.substr(eq + 1));
  if (left.empty()) return false;
  std::vector<std::string> parts;
  SplitIntoStrings(left, '.', parts, sfTrim | sfKeepEmpty);
  if (parts.size() < 2) return false;
  const std::string scope = UpperCase(parts[0]);
  size_t keyStart;
  if (scope == "GLOBAL") {
    keyStart = 1;
  } else if (scope == "DATABASE") {
    if (parts.size() < 3) return false;
    keyStart = 2;
  } else {
    return false;
  }
  std::string key;
  for (size_t i = keyStart; i < parts.size(); i++) key += (i > keyStart ? "." : "") + parts[i];
  IsGlobal = keyStart == 1;
  if (!IsGlobal) Database = parts[1];
  Key = key;
  Value = value;
  return true;
}

// CorporateMode is reset first, so a file without the setting leaves it off. Lines end at CR, LF
// or CRLF. Lines for another database are skipped, and a later matching line overrides an earlier
// one. A value that is not a whole number, or is 0, turns the mode off.
void TOnContactDatabase::LoadCustomization() {
  CorporateMode = false;
  std::string path;
  if (!AdvOncontactCustomizationConfigFile(path)) return;
  path = Trim(path);
  if (path.empty()) return;
  if (!fileutils::FileExists(path))
    RaiseError("The file \"" + path + "\" specified in Oncontact.Customization.ConfigFile could not be found.\r\n" +
               "Please either supply this file, or reset this setting in the XELT Advanced Config Editor");
  const std::string text = ReadFileToString(path);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    // A CRLF counts as one line break.
    if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n') start++;
    bool isGlobal;
    std::string database, key, value;
    if (!ParseCustomizationLine(line, isGlobal, database, key, value)) continue;
    if (!isGlobal && !SameText(database, DatabaseName)) continue;
    if (SameText(key, "VelmoraCorporateMode")) CorporateMode = !value.empty() && StrToIntDef(value, 0) != 0;
  }
}

// ---- Country codes ----

std::string CountryIndexToISOCode(int Index) {
  if (Index < 1 || Index > CountryIndexCount) return "";
  return std::string(CountryIndexCodes[Index][0]);
}

// The match starts at position 1 of the text; an index of 0 or less means no country matched and
// gives an empty code.
std::string CountryNameToISOCode(std::string_view Name) {
  if (Name.empty()) return "";
  // Only the capital forms of the name table matter here: the field is upper-cased first.
  const std::string text = Trim(UpperCase(Name));
  int pos = 1;
  const int index = MatchCountryName(text, pos);
  return index > 0 ? CountryIndexToISOCode(index) : "";
}
