#pragma once
// Target 85, REA: the settings, one login and its initialised connection to REA's SQL Server
// database (catalog "REA9") with what is read once after connecting (versions, the
// application role, the user, the teams and their rights, the country keys, the countries with
// zip data), the process-wide cache of those logins, the time-zone look-up by zip, and the
// export session with its three open tables and the duplicate look-ups.
//
// Statements are written once for every server the data-access layer reaches: the
// application role through the ODBC call escape, the first row read instead of "TOP 1", the
// user from SYSTEM_USER and the table functions by bracketed names (a stand-in database gets
// the last two through the provider's "SystemUser" and "BracketedNames" shims).
//
// The cache key holds the password: it stays in memory and never reaches a log or a message,
// and neither does the application role's password.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/targets/recruiting/REACountries.h"
#include "exporter/targets/recruiting/REATypes.h"
#include "components/records/ixoParserTypes.h"
#include "platform/classes.h"

namespace ado {
class Connection;
class TField;
}  // namespace ado

class TkvrContact;
class TLogWriter;
class TdmREATables;

inline constexpr int32_t REATargetID = 85;

// ---- settings -----------------------------------------------------------------------------

class TREAConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TREAConfiguration)
  // From another REA configuration: ServerName, U and P (with its remember flag); else the base.
  void Assign(const TPersistent* Source) override;
  // True when Silent, or when the password is remembered.
  bool IsComplete(bool Silent) const override;

  TPersistentStringProperty* ServerName = nullptr;
  TPersistentStringProperty* U = nullptr;
  TConnectorPasswordProperty* P = nullptr;

protected:
  void CreateProperties() override;
};

class TREAExportConfiguration : public TREAConfiguration {
public:
  VELMORA_NEW_INSTANCE(TREAExportConfiguration)
  void Assign(const TPersistent* Source) override;

  // The group key of the team that receives the records; empty for "<everyone>".
  TPersistentStringProperty* TeamID = nullptr;

protected:
  void CreateProperties() override;
};

// ---- one login ----------------------------------------------------------------------------

class TREAConnectionSettings : public TPersistent {
public:
  void Assign(const TPersistent* Source) override;
  // "REA", Server, UserName and Password as one cache key (each part kept apart).
  std::string GetCacheKey() const;
  // "Server name can not be blank." / "Username can not be blank." (trimmed values).
  void Validate() const;

  std::string Server;
  std::string UserName;
  std::string Password;
};

// The OLE DB connection string of the login: SQLOLEDB.1, Data Source, User ID, Password,
// Initial Catalog "REA9", Persist Security Info "True", every value quoted.
std::string BuildREAConnectionString(const TREAConnectionSettings& Settings);

// The application role the connection takes on after the version checks. Its name is an
// installation setting: HKEY_LOCAL_MACHINE "Software\Velmora Technologies\XELT\REA", value
// "ApplicationRole", with the product's role as the default.
inline constexpr const char* REAInstallSettingsKey = "\\Software\\Velmora Technologies\\XELT\\REA";
inline constexpr const char* READefaultApplicationRole = "uwj$cgiewxqxoya";
std::string REAApplicationRoleName();

// The key of the exporter in version_info, and the highest version it may require.
inline constexpr const char* REAExporterApplicationKey = "{FC97E335-C657-4ED3-980C-948C8DA1758E}";
inline constexpr const char* REAExporterVersion = "2.4.13.680";
inline constexpr int32_t REAMinimumDatabaseVersion = 131105;  // 9.18: 2 << 16 | 33

class TREAUserConnection;

class TREAUserTeamConnection : public TObject {
public:
  std::string GroupKey;  // empty for "<everyone>"
  std::string DisplayName;
  std::string GroupOwner;   // the owner's user key
  std::string OwnerUserId;  // the owner's user_id
  bool CanAddContacts = false;
  TREAUserConnection* UserConnection = nullptr;
};

class TREAUserConnection : public TObject {
public:
  TREAUserConnection();
  ~TREAUserConnection() override;
  TREAUserConnection(const TREAUserConnection&) = delete;
  TREAUserConnection& operator=(const TREAUserConnection&) = delete;

  // Validates the settings, keeps a copy and sets the connection string.
  void SetSettings(const TREAConnectionSettings& Value);
  // Connects and reads everything of the login (nothing when already initialised).
  void Initialize();

  ado::Connection& Connection() const { return *FConnection; }
  const TREAConnectionSettings& Settings() const { return FSettings; }

  bool Initialized = false;
  int32_t DatabaseVersion = 0;
  std::string AppRolePassword;
  std::string RequiredExporterVersion;
  std::string UserKey;
  TUserPermissions UserPermissions;
  int32_t UserGroupPermissions = 0;
  std::vector<std::unique_ptr<TREAUserTeamConnection>> Teams;  // "<everyone>" first
  TREACountryNodeList Countries;
  TREACountryFinder CountryFinder;
  TStringList ZipCountries;  // sorted, case ignored, each once

  // The steps of Initialize, in order.
  void ReadDatabaseInfo();
  void CheckREADatabaseVersion() const;
  void ReadRequiredExporterVersion();
  void CheckExporterVersion() const;
  void SetApplicationRole();
  void LoadCurrentUser();
  void LoadTeams();
  void LoadCountries();
  void LoadZipCountries();

private:
  std::unique_ptr<ado::Connection> FConnection;
  TREAConnectionSettings FSettings;
};

void UpdateTeamCanAdd(TREAUserTeamConnection& Team, const TUserPermissions& UserPermissions,
                      const TGroupPermissions& GroupPermissions);

// False, and the settings empty, when the REA client's key "Software\REA\REA9\Connection" of
// the current user cannot be opened; else Server and UserName from it. The password is never
// read.
bool ReadREAClientSettings(TREAConnectionSettings& Settings);

// The cached, initialised connection of the login; made and initialised under the cache lock
// on the first call. A failed initialisation keeps nothing.
TREAUserConnection* GetREAUserConnection(const TREAConnectionSettings& Settings);
// The team of the login with the key; "Invalid team.  Teams does not exist, or user is no
// longer a member." when there is none.
TREAUserTeamConnection* GetREATeam(const TREAConnectionSettings& Settings, const std::string& TeamKey);
TREAUserTeamConnection* GetConfiguredREATeam(const TREAExportConfiguration& Configuration);
TREAUserTeamConnection* FindTeam(const TREAUserConnection& UserConnection, const std::string& TeamKey);
// An empty key matches "<everyone>"; another matches a team whose key has the same hex digits.
bool TeamMatchesKey(const TREAUserTeamConnection& Team, const std::string& Key);
void CheckCanAddContacts(const TREAUserTeamConnection& Team);

// The time zone of the zip in the country; false for a country without zip data (no query).
bool LookupTimeZone(TREAUserConnection& UserConnection, const std::string& CountryKey, const std::string& Zip,
                    int32_t& TimeZoneKey);
// "US": the first five characters; "CA": letters and digits only, upper-cased, the first six.
std::string NormalizeZipForLookup(const std::string& CountryKey, const std::string& Zip);
// Trimmed, then only its ASCII letters and digits.
std::string AlphaNumericOnly(std::string_view Text);

// ---- the export session -------------------------------------------------------------------

class TREAExportSession : public TObject {
public:
  TREAExportSession();
  ~TREAExportSession() override;
  TREAExportSession(const TREAExportSession&) = delete;
  TREAExportSession& operator=(const TREAExportSession&) = delete;

  virtual void OpenTables();
  virtual void Initialize(TREAUserTeamConnection* ATeam);

  // The company of that name's hash, when the user may see it; CompanyKey keeps a found key
  // also when not.
  bool FindCompany(const std::string& CompanyName, std::string& CompanyKey);
  // The person of the record's name and title, when the user may see them.
  bool FindContact(const TkvrContact& Record, std::string& ContactKey);
  bool IsVisible(const std::string& FunctionName, const std::string& KeyColumn, const std::string& Key);
  bool IsCompanyVisible(const std::string& Key) { return IsVisible("filtered_companies", "company_key", Key); }
  bool IsContactVisible(const std::string& Key) { return IsVisible("filtered_contacts", "contact_key", Key); }

  // The open tables' rows: "Database error: " CR LF "Address not found <key>" (company and
  // address) or "Contact not found <key>".
  void LocateCompany(const std::string& Key);
  void LocateAddress(const std::string& Key);
  void LocateContact(const std::string& Key);

  TREAUserTeamConnection* Team = nullptr;
  TREAUserConnection* UserConnection = nullptr;
  ado::Connection* Connection = nullptr;
  std::unique_ptr<TdmREATables> Tables;
};

class TExportSession : public TREAExportSession {};

// A new session of the class (TREAExportSession by default), initialised for the team.
template <class TSession = TREAExportSession>
std::unique_ptr<TSession> CreateREAExportSession(TREAUserTeamConnection* Team) {
  auto session = std::make_unique<TSession>();
  session->Initialize(Team);
  return session;
}

// Lower-cased letters and digits of the text: "Acme, Inc." gives "acmeinc".
std::string MakeHashKey(std::string_view Text);
// Whole name, first+last and last+first, each hashed and followed by "/"; empty without a name.
std::string MakePersonHashKey(const TixoParserName& Name);

// Row operations on the open tables' current record (edit or insert mode).
void SetStringField(ado::TField& Field, const std::string& Value, bool ClearWhenEmpty);
void SetGuidField(ado::TField& Field, const std::string& Value);
void UpdateStringField(ado::TField& Field, const std::string& Value, bool& Changed);
void UpdateBooleanField(ado::TField& Field, bool Value, bool Force, bool& Changed);
std::string NewGuidString();

// The REA log ("XELT_REA.log" when "REA.Debug.Logging" is on), made on first use.
TLogWriter* GetREALog();
// The next GetREALog makes a new writer, with the settings of that moment (for tests).
void ForgetREALog();
void LogPosting(const std::string& Table, const std::string& Key);
void LogComplete();
void LogNoChanges(const std::string& Table, const std::string& Key);
// The line of an export step that raised: "ERROR: (<class>) <message>".
void LogREAExportError(const std::string& ClassName, const std::string& Message);
