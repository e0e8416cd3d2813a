/*
 * Connects one login to the database over ADO, runs the version checks, sets the application role,
 * and reads the user, teams and country data once in Initialize. The resulting TREAUserConnection
 * is cached per login so that teams and export sessions can share it. GetREAUserConnection builds
 * and initialises a connection under the cache lock, and GetREATeam and GetConfiguredREATeam then
 * pick a team from its Teams list. A TREAExportSession borrows that team's connection to open its
 * tables and run the duplicate and visibility look-ups. Field helpers write values into the
 * current row of those tables, and a mutex-guarded log writer, made on first use, records the
 * export steps.
 */
#include "exporter/targets/recruiting/Tova_REA.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>

#include "components/base/codecs/zanEncoding.h"
#include "components/base/process/kvrLogWriter.h"
#include "components/base/settings/Tova_AdvConfig.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/contacts/kvrContact.h"
#include "components/records/ixoParserTypes.h"
#include "exporter/targets/recruiting/READataModule.h"
#include "platform/ado/ado.h"
#include "platform/ado/connstring.h"
#include "platform/ado/dataset.h"
#include "platform/ansicase.h"
#include "platform/automation/guid.h"
#include "platform/exception.h"
#include "platform/registry.h"

namespace {

// The display name of the pseudo-team that LoadTeams puts first. It has an empty GroupKey, so an
// empty team key finds it.
constexpr const char* kREAEveryone = "<everyone>";

// Blank means empty after Trim, so a value of only spaces also fails Validate.
bool REAIsBlank(const std::string& S) { return Trim(S).empty(); }

// A query of a fixed text with its values as text parameters, read whole.
std::unique_ptr<ado::TADOQuery> REAOpenQuery(ado::Connection& Connection, const std::string& Sql,
                                             const std::vector<std::string>& Values = {}) {
  auto query = std::make_unique<ado::TADOQuery>();
  query->SetConnection(&Connection);
  query->SetSQL(Sql);
  // Each value becomes a positional adVarChar input parameter in the order given, matching the "?"
  // marks of Sql. The size is at least 1 so an empty value still gets a usable length: "" gets
  // size 1 and "abc" gets size 3.
  for (const std::string& value : Values)
    query->Parameters().Append(std::make_unique<ado::Parameter>(
        "", ado::adVarChar, ado::adParamInput, static_cast<int32_t>(std::max<size_t>(value.size(), 1)),
        Variant(value)));
  // The statement runs here, so callers read rows at once and test for no result with IsEmpty or
  // Eof.
  query->Open();
  return query;
}

// The text of a field that may hold a GUID or text.
std::string REAKeyText(const ado::TField& Field) { return Field.IsNull() ? std::string() : Field.AsString(); }

// Cuts Value to the field's declared size so the text fits the column. A size of 0 or less leaves
// it whole; with size 10, a 14-character name keeps its first 10 characters.
std::string REACut(const std::string& Value, const ado::TField& Field) {
  const int32_t size = Field.Size();
  if (size > 0 && Value.size() > static_cast<size_t>(size)) return Value.substr(0, static_cast<size_t>(size));
  return Value;
}

}  // namespace

// ---- settings -----------------------------------------------------------------------------

void TREAConfiguration::CreateProperties() {
  CreateProperty(ServerName, "ServerName");
  CreateProperty(U, "U");
  CreateProperty(P, "P");
}

// Returning here keeps the base Assign from running for a matching source. P goes through its own
// Assign rather than a plain value copy.
void TREAConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TREAConfiguration*>(Source)) {
    ServerName->Value = other->ServerName->Value;
    U->Value = other->U->Value;
    P->Assign(other->P);
    return;
  }
  TConnectorConfiguration::Assign(Source);
}

bool TREAConfiguration::IsComplete(bool Silent) const { return Silent || P->Remember; }

void TREAExportConfiguration::CreateProperties() {
  TREAConfiguration::CreateProperties();
  CreateProperty(TeamID, "TeamID");
}

// TeamID is copied first and the parent then copies the login. An export configuration given a
// plain TREAConfiguration therefore keeps its own TeamID and takes only ServerName, U and P.
void TREAExportConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TREAExportConfiguration*>(Source)) TeamID->Value = other->TeamID->Value;
  TREAConfiguration::Assign(Source);
}

// ---- one login ----------------------------------------------------------------------------

void TREAConnectionSettings::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TREAConnectionSettings*>(Source)) {
    Server = other->Server;
    UserName = other->UserName;
    Password = other->Password;
    return;
  }
  TPersistent::Assign(Source);
}

// The password is part of the key, so the same server and user with a changed password gets a
// separate cache entry.
std::string TREAConnectionSettings::GetCacheKey() const { return MakeCacheKey4("REA", Server, UserName, Password); }

void TREAConnectionSettings::Validate() const {
  if (REAIsBlank(Server)) throw ETovaConnector("Server name can not be blank.");
  if (REAIsBlank(UserName)) throw ETovaConnector("Username can not be blank.");
}

// The catalog and provider are fixed, so server, user name and password are the only parts that
// vary. Each value goes through QuoteConnectionValue rather than being pasted in raw.
std::string BuildREAConnectionString(const TREAConnectionSettings& Settings) {
  return "Provider=SQLOLEDB.1;Data Source=" + ado::QuoteConnectionValue(Settings.Server) +
         ";User ID=" + ado::QuoteConnectionValue(Settings.UserName) +
         ";Password=" + ado::QuoteConnectionValue(Settings.Password) +
         ";Initial Catalog=" + ado::QuoteConnectionValue("REA9") +
         ";Persist Security Info=" + ado::QuoteConnectionValue("True");
}

// Reads from the machine-wide registry root. A missing key, a missing value, or a value that trims
// to empty all fall back to the built-in default role.
std::string REAApplicationRoleName() {
  TRegistry reg(KEY_READ);
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (reg.OpenKeyReadOnly(REAInstallSettingsKey) && reg.ValueExists("ApplicationRole")) {
    const std::string name = Trim(reg.ReadString("ApplicationRole"));
    if (!name.empty()) return name;
  }
  return READefaultApplicationRole;
}

// The login prompt is off so a failed open raises instead of asking. ZipCountries is made sorted,
// case-insensitive and duplicate-free, which the Find in LookupTimeZone relies on.
TREAUserConnection::TREAUserConnection() : FConnection(std::make_unique<ado::Connection>()) {
  FConnection->SetLoginPrompt(false);
  ZipCountries.SetCaseSensitive(false);
  ZipCountries.SetDuplicates(dupIgnore);
  ZipCountries.SetSorted(true);
}

TREAUserConnection::~TREAUserConnection() = default;

// Validate runs before anything is stored, so invalid settings leave the previous settings and
// connection string unchanged.
void TREAUserConnection::SetSettings(const TREAConnectionSettings& Value) {
  Value.Validate();
  FSettings.Assign(&Value);
  FConnection->SetConnectionString(BuildREAConnectionString(FSettings));
}

// The order matters. The version checks must pass before the application role is set, and
// LoadTeams needs the UserKey and permissions that LoadCurrentUser reads. Initialized is set only
// at the end, so a step that throws leaves it false.
void TREAUserConnection::Initialize() {
  if (Initialized) return;
  FConnection->Open();
  ReadDatabaseInfo();
  CheckREADatabaseVersion();
  ReadRequiredExporterVersion();
  CheckExporterVersion();
  SetApplicationRole();
  LoadCurrentUser();
  LoadTeams();
  LoadCountries();
  LoadZipCountries();
  Initialized = true;
}

void TREAUserConnection::ReadDatabaseInfo() {
  auto q = REAOpenQuery(*FConnection, "SELECT database_version, maintenance_level FROM database_info");
  // Both values are reset first, so an empty database_info leaves version 0, which
  // CheckREADatabaseVersion then rejects.
  DatabaseVersion = 0;
  AppRolePassword.clear();
  if (q->IsEmpty()) return;
  DatabaseVersion = q->FieldByName("database_version").AsInteger();
  const Variant& level = q->FieldByName("maintenance_level").Value();
  std::string raw;
  // maintenance_level may arrive as a byte array or as text; either way its raw bytes are
  // Base64-encoded into AppRolePassword. A null gives an empty raw buffer.
  if (level.VarType() == (varArray | varByte)) raw = level.AsBytes();
  else if (!level.IsNull()) raw = level.AsString();
  AppRolePassword = Base64EncodeBuffer(raw.data(), raw.size());
}

void TREAUserConnection::CheckREADatabaseVersion() const {
  // Only a lower bound is checked; any higher database version passes.
  if (DatabaseVersion < REAMinimumDatabaseVersion)
    throw ETovaConnector(
        "Exporting from Velmora to REA requires REA version 9.18 or newer.\r\n"
        "Please make sure your REA installation is up to date.");
}

void TREAUserConnection::ReadRequiredExporterVersion() {
  auto q = REAOpenQuery(*FConnection,
                        "SELECT major, minor, revision, build FROM version_info WHERE application_key = ?",
                        {REAExporterApplicationKey});
  int32_t v[4] = {0, 0, 0, 0};
  if (!q->IsEmpty()) {
    v[0] = q->FieldByName("major").AsInteger();
    v[1] = q->FieldByName("minor").AsInteger();
    v[2] = q->FieldByName("revision").AsInteger();
    v[3] = q->FieldByName("build").AsInteger();
  }
  RequiredExporterVersion = std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." +
                            std::to_string(v[3]);
}

void TREAUserConnection::CheckExporterVersion() const {
  // CompareVersions answers 1 when its second version is the higher one.
  if (!RequiredExporterVersion.empty() && CompareVersions(REAExporterVersion, RequiredExporterVersion) > 0)
    throw ETovaConnector(
        "The current version of the Velmora exporter is not compatible with your REA database.\r\n"
        "Please upgrade XELT to version " +
        RequiredExporterVersion + " or newer.");
}

void TREAUserConnection::SetApplicationRole() {
  // A text command with the call escape: the data-access layer runs no stored-procedure
  // commands, and the password travels only as a parameter.
  ado::Command cmd;
  cmd.SetActiveConnection(FConnection.get());
  cmd.SetCommandType(ado::adCmdText);
  cmd.SetCommandText("{call sp_setAppRole(?, ?)}");
  // Both parameter lengths are at least 1, as in REAOpenQuery, so an empty name or password still
  // gets a valid size.
  const std::string role = REAApplicationRoleName();
  cmd.Parameters().Append(cmd.CreateParameter("@rolename", ado::adVarChar, ado::adParamInput,
                                              static_cast<int32_t>(std::max<size_t>(role.size(), 1)), Variant(role)));
  cmd.Parameters().Append(cmd.CreateParameter("@password", ado::adVarChar, ado::adParamInput,
                                              static_cast<int32_t>(std::max<size_t>(AppRolePassword.size(), 1)),
                                              Variant(AppRolePassword)));
  // Running sp_setAppRole switches this connection to the role's rights, and the queries in the
  // later Initialize steps run under it.
  cmd.Execute();
}

void TREAUserConnection::LoadCurrentUser() {
  // SYSTEM_USER picks the login of this connection, so the row is the current user's. No row, or
  // an inactive user, stops initialisation with a message.
  auto q = REAOpenQuery(*FConnection,
                        "SELECT user_key, active, user_permissions, group_permissions FROM user_info "
                        "WHERE login_name = SYSTEM_USER");
  if (q->IsEmpty()) throw ETovaConnector("REA Database Error:  user not found in user_info");
  UserKey = REAKeyText(q->FieldByName("user_key"));
  if (!q->FieldByName("active").AsBoolean()) throw ETovaConnector("Login not allowed.  User has been deactivated.");
  UserPermissions = TUserPermissions(q->FieldByName("user_permissions").AsInteger());
  UserGroupPermissions = q->FieldByName("group_permissions").AsInteger();
}

void UpdateTeamCanAdd(TREAUserTeamConnection& Team, const TUserPermissions& UserPermissions,
                      const TGroupPermissions& GroupPermissions) {
  // Adding is allowed when either user permission bit is set or the group permissions allow it. A
  // user with neither bit, in a group that allows adding, still gets true.
  Team.CanAddContacts =
      UserPermissions.PermissionBit2 || UserPermissions.PermissionBit1 || GroupPermissions.CanAddContacts;
}

void TREAUserConnection::LoadTeams() {
  Teams.clear();
  auto q = REAOpenQuery(*FConnection,
                        "SELECT u.group_key, u.user_key, u.group_permissions, g.group_key, g.user_key AS group_owner, "
                        "g.name, user_info.user_id FROM user_groups u, group_info g, user_info "
                        "WHERE u.user_key = ? AND g.group_key = u.group_key AND g.user_key = user_info.user_key",
                        {UserKey});
  std::vector<std::unique_ptr<TREAUserTeamConnection>> found;
  for (; !q->Eof(); q->Next()) {
    auto team = std::make_unique<TREAUserTeamConnection>();
    team->UserConnection = this;
    team->DisplayName = q->FieldByName("name").AsString();
    team->GroupOwner = REAKeyText(q->FieldByName("group_owner"));
    team->OwnerUserId = q->FieldByName("user_id").AsString();
    // Fields(0) is u.group_key, the membership's key. The query selects g.group_key too, so the
    // column is read by position rather than by the shared name.
    team->GroupKey = REAKeyText(q->Fields(0));
    // Ownership uses SameHexDigits, the same comparison TeamMatchesKey applies to team keys.
    const bool isOwner = SameHexDigits(UserKey, team->GroupOwner);
    UpdateTeamCanAdd(*team, UserPermissions, TGroupPermissions(q->FieldByName("group_permissions").AsInteger(), isOwner));
    found.push_back(std::move(team));
  }
  // Names shown more than once (case aside) carry their owner's user id.
  std::map<std::string, int> uses;
  // Counting on lower-cased names makes "Sales" and "sales" duplicates. Both then get their
  // owner's user id, such as "Sales (u1)" and "sales (u2)".
  for (const auto& team : found) uses[AsciiLowerCase(team->DisplayName)]++;
  for (auto& team : found)
    if (uses[AsciiLowerCase(team->DisplayName)] > 1) team->DisplayName += " (" + team->OwnerUserId + ")";
  // The stable sort keeps the query's order among names that are equal apart from case.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return AsciiLowerCase(a->DisplayName) < AsciiLowerCase(b->DisplayName);
  });
  // "<everyone>" is added after sorting, so it always stays first. It has no group key and uses
  // the user's own group permissions, never as owner.
  auto everyone = std::make_unique<TREAUserTeamConnection>();
  everyone->UserConnection = this;
  everyone->DisplayName = kREAEveryone;
  UpdateTeamCanAdd(*everyone, UserPermissions, TGroupPermissions(UserGroupPermissions, false));
  Teams.push_back(std::move(everyone));
  for (auto& team : found) Teams.push_back(std::move(team));
}

void TREAUserConnection::LoadCountries() {
  Countries.clear();
  auto q = REAOpenQuery(*FConnection, "SELECT country_key, country, local_name, country_code FROM country_info");
  for (; !q->Eof(); q->Next()) {
    auto node = std::make_unique<TREACountryNode>();
    node->CountryKey = q->FieldByName("country_key").AsString();
    node->Country = q->FieldByName("country").AsString();
    node->LocalName = q->FieldByName("local_name").AsString();
    node->CountryCode = q->FieldByName("country_code").AsString();
    Countries.push_back(std::move(node));
  }
  // CountryFinder is loaded from the full list only after every row has been read.
  CountryFinder.LoadKeys(Countries);
}

void TREAUserConnection::LoadZipCountries() {
  ZipCountries.Clear();
  auto q = REAOpenQuery(*FConnection, "SELECT country_key FROM zip_info");
  // Each zip row adds its country key, and the dupIgnore setting keeps one entry per key, so many
  // rows of one country cost one entry.
  for (; !q->Eof(); q->Next()) ZipCountries.Add(q->Fields(0).AsString());
}

bool ReadREAClientSettings(TREAConnectionSettings& Settings) {
  Settings.Server.clear();
  Settings.UserName.clear();
  Settings.Password.clear();
  TRegistry reg(KEY_READ);
  reg.SetRootKey(HKEY_CURRENT_USER);
  if (!reg.OpenKeyReadOnly("\\Software\\REA\\REA9\\Connection")) return false;
  // Values missing under an opened key stay empty, and the result is still true.
  if (reg.ValueExists("Server")) Settings.Server = reg.ReadString("Server");
  if (reg.ValueExists("UserName")) Settings.UserName = reg.ReadString("UserName");
  reg.CloseKey();
  return true;
}

TREAUserConnection* GetREAUserConnection(const TREAConnectionSettings& Settings) {
  // Slots are probed in order, first the plain key, then key "|#1", "|#2" and so on, until a
  // matching login or a free slot is found.
  const std::string first = Settings.GetCacheKey();
  std::string key = first;
  TConnectionCacheLock lock;
  // The key alone does not tell every login apart (a "|" at the edge of a part can join two
  // logins to one text), so a cached connection serves only the same server, user name and
  // password, compared exactly; another login of the same key takes the next free slot.
  for (int slot = 1;; slot++) {
    TObject* found = lock->Find(key);
    if (!found) break;
    // An entry of another class under the key is skipped, like a different login.
    auto* cached = dynamic_cast<TREAUserConnection*>(found);
    if (cached && cached->Settings().Server == Settings.Server && cached->Settings().UserName == Settings.UserName &&
        cached->Settings().Password == Settings.Password)
      return cached;
    key = first + "|#" + std::to_string(slot);
  }
  auto connection = std::make_unique<TREAUserConnection>();
  connection->SetSettings(Settings);
  // Initialize opens the database and runs every load while the cache lock is held. A second
  // caller with the same login waits, then finds this entry.
  connection->Initialize();
  TREAUserConnection* result = connection.get();
  // Nothing is stored under the key (an emptied entry at most), so the cache takes this one.
  lock->Replace(key, std::move(connection));
  return result;
}

bool TeamMatchesKey(const TREAUserTeamConnection& Team, const std::string& Key) {
  if (Key.empty()) return Team.GroupKey.empty();
  return !Team.GroupKey.empty() && SameHexDigits(Team.GroupKey, Key);
}

TREAUserTeamConnection* FindTeam(const TREAUserConnection& UserConnection, const std::string& TeamKey) {
  // A linear scan in list order that returns the first match, so an empty key yields "<everyone>",
  // which is first.
  for (const auto& team : UserConnection.Teams)
    if (TeamMatchesKey(*team, TeamKey)) return team.get();
  return nullptr;
}

TREAUserTeamConnection* GetREATeam(const TREAConnectionSettings& Settings, const std::string& TeamKey) {
  TREAUserTeamConnection* team = FindTeam(*GetREAUserConnection(Settings), TeamKey);
  if (!team) throw ETovaConnector("Invalid team.  Teams does not exist, or user is no longer a member.");
  return team;
}

TREAUserTeamConnection* GetConfiguredREATeam(const TREAExportConfiguration& Configuration) {
  // The settings come from the configuration's stored values, so the look-up shares the login
  // cache with any caller using the same values.
  TREAConnectionSettings settings;
  settings.Server = Configuration.ServerName->Value;
  settings.UserName = Configuration.U->Value;
  settings.Password = Configuration.P->Password;
  return GetREATeam(settings, Configuration.TeamID->Value);
}

void CheckCanAddContacts(const TREAUserTeamConnection& Team) {
  if (!Team.CanAddContacts) throw ETovaConnector("You are not allowed to add contacts to this team.");
}

std::string AlphaNumericOnly(std::string_view Text) {
  std::string out;
  // The character ranges are checked directly, so accented letters and other non-ASCII bytes are
  // dropped. For example, " Zürich-1 " gives "Zrich1".
  for (char c : Trim(Text))
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) out += c;
  return out;
}

std::string NormalizeZipForLookup(const std::string& CountryKey, const std::string& Zip) {
  // US codes keep the first five characters, so "12345-6789" gives "12345". Canadian codes lose
  // spaces and punctuation and are upper-cased, so "k1a 0b1" gives "K1A0B1". Other countries pass
  // unchanged.
  if (CountryKey == "US") return Zip.substr(0, 5);
  if (CountryKey == "CA") return AnsiUpperCase(AlphaNumericOnly(Zip)).substr(0, 6);
  return Zip;
}

bool LookupTimeZone(TREAUserConnection& UserConnection, const std::string& CountryKey, const std::string& Zip,
                    int32_t& TimeZoneKey) {
  int index = 0;
  // A country missing from ZipCountries returns false without a query. TimeZoneKey is written only
  // when a row is found.
  if (CountryKey.empty() || !UserConnection.ZipCountries.Find(CountryKey, index)) return false;
  auto q = REAOpenQuery(UserConnection.Connection(),
                        "SELECT time_zone_key FROM zip_lookup WHERE country_key = ? AND zip_code = ?",
                        {CountryKey, NormalizeZipForLookup(CountryKey, Zip)});
  if (q->IsEmpty()) return false;
  TimeZoneKey = q->Fields(0).AsInteger();
  return true;
}

// ---- the export session -------------------------------------------------------------------

TREAExportSession::TREAExportSession() = default;
TREAExportSession::~TREAExportSession() = default;

// ATeam must belong to an initialised connection. The session keeps the team, its user connection
// and the shared ADO connection as plain pointers and owns only Tables.
void TREAExportSession::Initialize(TREAUserTeamConnection* ATeam) {
  Team = ATeam;
  UserConnection = ATeam->UserConnection;
  Connection = &UserConnection->Connection();
  OpenTables();
}

void TREAExportSession::OpenTables() {
  auto tables = std::make_unique<TdmREATables>();
  tables->Open(Connection);
  // Tables is replaced only after Open succeeds, so a failed open leaves the previous tables in
  // place.
  Tables = std::move(tables);
}

std::string MakeHashKey(std::string_view Text) { return AsciiLowerCase(AlphaNumericOnly(Text)); }

std::string MakePersonHashKey(const TixoParserName& Name) {
  // An empty name gives an empty key, which FindContact treats as no match. If GetAsString gives
  // "Jane Doe", with First "Jane" and Last "Doe", the key is "janedoe/janedoe/doejane/".
  if (Name.IsEmpty()) return "";
  return MakeHashKey(Name.GetAsString()) + "/" + MakeHashKey(Name.First + Name.Last) + "/" +
         MakeHashKey(Name.Last + Name.First) + "/";
}

bool TREAExportSession::FindCompany(const std::string& CompanyName, std::string& CompanyKey) {
  const std::string hash = MakeHashKey(CompanyName);
  // A name with no letters or digits hashes to empty and is not looked up.
  if (hash.empty()) return false;
  auto q = REAOpenQuery(*Connection, "SELECT company_key FROM company_hash WHERE organization_id = ?", {hash});
  if (q->IsEmpty()) return false;
  // Only the first row is used. CompanyKey is set before the visibility check, so a hidden company
  // still reports its key.
  CompanyKey = REAKeyText(q->Fields(0));
  return IsCompanyVisible(CompanyKey);
}

bool TREAExportSession::FindContact(const TkvrContact& Record, std::string& ContactKey) {
  const std::string person = MakePersonHashKey(Record.Name);
  if (person.empty()) return false;
  const std::string title = MakeHashKey(Record.JobTitle);
  // The hash holds only lower-case letters, digits and "/", none of them a wildcard.
  std::unique_ptr<ado::TADOQuery> q;
  // The person key ends in "/" and the query adds "%", so stored names beginning with all three
  // parts match. With a title, rows that have no title match as well.
  if (title.empty())
    q = REAOpenQuery(*Connection, "SELECT contact_key FROM contact_hash WHERE name LIKE ?", {person + "%"});
  else
    q = REAOpenQuery(*Connection,
                     "SELECT contact_key FROM contact_hash WHERE name LIKE ? AND (title IS NULL OR title = ?)",
                     {person + "%", title});
  if (q->IsEmpty()) return false;
  ContactKey = REAKeyText(q->Fields(0));
  return IsContactVisible(ContactKey);
}

bool TREAExportSession::IsVisible(const std::string& FunctionName, const std::string& KeyColumn,
                                  const std::string& Key) {
  // The names are this unit's own constants, bracketed as names ("]" doubled); the user and the
  // key travel as parameters.
  auto bracketed = [](const std::string& Name) {
    std::string out = "[";
    for (char c : Name) {
      out += c;
      if (c == ']') out += ']';
    }
    return out + "]";
  };
  // The function gets the user's key and 0 as its arguments.
  auto q = REAOpenQuery(*Connection,
                        "SELECT COUNT(*) FROM dbo." + bracketed(FunctionName) + "(?, 0) WHERE " + bracketed(KeyColumn) +
                            " = ?",
                        {UserConnection->UserKey, Key});
  // COUNT(*) returns one row, and the key is visible when the user's filtered set holds at least
  // one row with it.
  return !q->IsEmpty() && q->Fields(0).AsInteger() > 0;
}

namespace {

void REALocate(ado::TADOTable& Table, const char* Column, const std::string& Key, const char* What) {
  // Locate moves the table's cursor to the found row, so later field edits apply to that record.
  if (!Table.Locate(Column, {Variant(Key)}))
    throw ETovaConnector(std::string("Database error: \r\n") + What + " not found " + Key);
}

}  // namespace

void TREAExportSession::LocateCompany(const std::string& Key) {
  REALocate(Tables->tblCompanyInfo, "company_key", Key, "Address");
}

void TREAExportSession::LocateAddress(const std::string& Key) {
  REALocate(Tables->tblAddressInfo, "address_key", Key, "Address");
}

void TREAExportSession::LocateContact(const std::string& Key) {
  REALocate(Tables->tblContactInfo, "contact_key", Key, "Contact");
}

// ---- row operations -----------------------------------------------------------------------

void SetStringField(ado::TField& Field, const std::string& Value, bool ClearWhenEmpty) {
  // With ClearWhenEmpty, an empty value sets the field to null. Otherwise empty text is stored as
  // is, and longer text is cut to the field size.
  if (ClearWhenEmpty && Value.empty()) Field.Clear();
  else Field.SetAsString(REACut(Value, Field));
}

// An empty value clears the field. Any other text must parse as a GUID and is rewritten by
// GUIDToString, so the input's case and bracing do not carry over.
void SetGuidField(ado::TField& Field, const std::string& Value) {
  if (Value.empty()) {
    Field.Clear();
    return;
  }
  TGUID guid{};
  if (!TryTextToGUID(Value, guid)) throw EConvertError("'" + Value + "' is not a valid GUID value");
  Field.SetAsString(GUIDToString(guid));
}

// The comparison uses the cut value. Empty values never overwrite, and Changed is only ever set,
// never reset, so callers can fold several updates into one flag.
void UpdateStringField(ado::TField& Field, const std::string& Value, bool& Changed) {
  const std::string v = REACut(Value, Field);
  if (!v.empty() && v != Field.AsString()) {
    Field.SetAsString(v);
    Changed = true;
  }
}

void UpdateBooleanField(ado::TField& Field, bool Value, bool Force, bool& Changed) {
  // Without Force only true is written, so false never clears a stored true. For example, Value
  // false, Force false and a field holding true give no change.
  if ((Force || Value) && Value != Field.AsBoolean()) {
    Field.SetAsBoolean(Value);
    Changed = true;
  }
}

std::string NewGuidString() {
  // Each thread has its own generator, seeded once from random_device. The version and variant
  // bits are forced after the random fill.
  static thread_local std::mt19937_64 random{std::random_device{}()};
  TGUID guid{};
  const uint64_t a = random(), b = random();
  guid.D1 = static_cast<uint32_t>(a >> 32);
  guid.D2 = static_cast<uint16_t>(a >> 16);
  guid.D3 = static_cast<uint16_t>((a & 0x0FFF) | 0x4000);  // version 4
  for (int i = 0; i < 8; i++) guid.D4[i] = static_cast<uint8_t>(b >> (8 * i));
  guid.D4[0] = static_cast<uint8_t>((guid.D4[0] & 0x3F) | 0x80);  // the variant of RFC 4122
  return GUIDToString(guid);
}

// ---- the log ------------------------------------------------------------------------------

namespace {
std::mutex gREALogLock;
TLogWriter* gREALog = nullptr;
}  // namespace

TLogWriter* GetREALog() {
  // The writer is made once under the mutex, using the debug-logging settings read at that first
  // call; later calls return the same pointer.
  std::lock_guard<std::mutex> guard(gREALogLock);
  if (!gREALog)
    gREALog = GetConnectorEnvironment().CreateLogWriter("XELT_REA", AdvREADebugLogging(),
                                                        AdvREADebugLoggingCumulative());
  return gREALog;
}

void ForgetREALog() {
  std::lock_guard<std::mutex> guard(gREALogLock);
  // Only the pointer is dropped; the writer is not deleted here.
  gREALog = nullptr;
}

// Every logging helper goes through GetREALog, so whichever runs first creates the writer.
void LogPosting(const std::string& Table, const std::string& Key) { GetREALog()->Log(Table + " " + Key + " posting..."); }

void LogComplete() { GetREALog()->Log("complete"); }

void LogNoChanges(const std::string& Table, const std::string& Key) {
  GetREALog()->Log("No changes for " + Table + " " + Key);
}

void LogREAExportError(const std::string& ClassName, const std::string& Message) {
  GetREALog()->Log("ERROR: (" + ClassName + ") " + Message);
}
