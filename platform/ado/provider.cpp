/*
 * Resolves a provider name to a provider object. Providers registered in this process sit in one
 * mutex-guarded map keyed by the lower-cased name, and that map is searched first. On a miss, the
 * name is tried against the settings under the current user and then the local machine hive, first
 * as given and then without a numeric version suffix. The bare name is then tried against the
 * built-in table. A matching setting or table entry fills a TOdbcMapping, and every such call
 * builds a new ODBC provider from it, since results are not stored in the map.
 */
#include "platform/ado/provider.h"

#include <map>
#include <mutex>

#include "platform/ado/adoerrors.h"
#include "platform/ado/odbcprovider.h"
#include "platform/ansicase.h"
#include "platform/registry.h"

namespace ado {

namespace {

const char kSettingsKey[] = "Software\\Velmora Technologies\\Database Providers\\";

struct TRegistered {
  std::mutex lock;
  std::map<std::string, std::shared_ptr<TProvider>> providers;  // by lower-cased name
};

TRegistered& Registered() {
  // A function-local static is created on first use, and the language makes that initialisation
  // thread-safe.
  static TRegistered r;
  return r;
}

// "SQLOLEDB.1" -> "SQLOLEDB": ProgIDs carry a version after the last point.
std::string WithoutVersion(const std::string& name) {
  const size_t dot = name.rfind('.');
  // With no point, or a point at the very end, the name comes back unchanged.
  // "Microsoft.Jet.OLEDB.4.0" becomes "Microsoft.Jet.OLEDB.4", because only the part after the
  // last point is looked at.
  if (dot == std::string::npos || dot + 1 >= name.size()) return name;
  for (size_t i = dot + 1; i < name.size(); i++)
    if (name[i] < '0' || name[i] > '9') return name;
  return name.substr(0, dot);
}

std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) b++;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) e--;
  return s.substr(b, e - b);
}

bool FromSetting(HKEY root, const std::string& name, TOdbcMapping& mapping) {
  TRegistry reg(KEY_READ);
  reg.SetRootKey(root);
  // A missing key returns false, so the caller goes on to the next place to look.
  if (!reg.OpenKeyReadOnly(kSettingsKey + name)) return false;
  const std::string kind = Trimmed(reg.ReadString("Kind"));
  // A missing or blank Kind counts as ODBC. An unknown kind rejects the whole setting instead of
  // defaulting.
  if (AsciiSameText(kind, "ODBC") || kind.empty()) mapping.Kind = TOdbcMapping::kOdbc;
  else if (AsciiSameText(kind, "SQL Server")) mapping.Kind = TOdbcMapping::kSqlServer;
  else if (AsciiSameText(kind, "Catalog DSN")) mapping.Kind = TOdbcMapping::kCatalogDsn;
  else if (AsciiSameText(kind, "File")) mapping.Kind = TOdbcMapping::kFile;
  else return false;
  mapping.Driver = Trimmed(reg.ReadString("Driver"));
  // SQL Server falls back to the FreeTDS driver. A File setting without a driver is rejected.
  if (mapping.Kind == TOdbcMapping::kSqlServer && mapping.Driver.empty()) mapping.Driver = "FreeTDS";
  if (mapping.Kind == TOdbcMapping::kFile && mapping.Driver.empty()) return false;
  const std::string shims = reg.ReadString("Shims");
  size_t start = 0;
  // Using "<=" makes an empty list, or a trailing comma, yield one empty piece, which matches no
  // shim. Unknown names are ignored. For example, "BareCalls, SystemUser" sets two flags and the
  // loop ends when start passes the size.
  while (start <= shims.size()) {
    size_t comma = shims.find(',', start);
    if (comma == std::string::npos) comma = shims.size();
    const std::string shim = Trimmed(shims.substr(start, comma - start));
    if (AsciiSameText(shim, "BareCalls")) mapping.BareCalls = true;
    else if (AsciiSameText(shim, "UpperCaseCatalog")) mapping.UpperCaseCatalog = true;
    else if (AsciiSameText(shim, "SystemUser")) mapping.SystemUser = true;
    else if (AsciiSameText(shim, "BracketedNames")) mapping.BracketedNames = true;
    start = comma + 1;
  }
  return true;
}

// Only Kind, Driver and the shim flags are set here. The caller has already set Name.
bool BuiltIn(const std::string& bare, TOdbcMapping& mapping) {
  if (AsciiSameText(bare, "MSDASQL")) {
    mapping.Kind = TOdbcMapping::kOdbc;
    return true;
  }
  for (const char* name : {"SQLOLEDB", "SQLNCLI", "SQLNCLI10", "SQLNCLI11", "MSOLEDBSQL"})
    if (AsciiSameText(bare, name)) {
      mapping.Kind = TOdbcMapping::kSqlServer;
      mapping.Driver = "FreeTDS";
      return true;
    }
  if (AsciiSameText(bare, "SLXOLEDB")) {
    mapping.Kind = TOdbcMapping::kCatalogDsn;
    mapping.BareCalls = true;
    mapping.UpperCaseCatalog = true;
    return true;
  }
  return false;
}

}  // namespace

void TProvider::CreateDatabase(const TConnectionString&, const TConnectOptions&) {
  RaiseAdoError(adErrFeatureNotAvailable, "ADOX.Catalog");
}

void RegisterProvider(const std::string& name, std::shared_ptr<TProvider> provider) {
  TRegistered& r = Registered();
  std::lock_guard<std::mutex> guard(r.lock);
  // Registering a name again, in any case, replaces the earlier provider.
  r.providers[AsciiLowerCase(name)] = std::move(provider);
}

void UnregisterProvider(const std::string& name) {
  TRegistered& r = Registered();
  std::lock_guard<std::mutex> guard(r.lock);
  r.providers.erase(AsciiLowerCase(name));
}

std::shared_ptr<TProvider> FindProvider(const std::string& name) {
  // A blank or all-space name means MSDASQL. Otherwise the trimmed name keeps its case, because it
  // becomes the mapping's Name and the source of its errors.
  const std::string wanted = Trimmed(name).empty() ? std::string("MSDASQL") : Trimmed(name);
  {
    TRegistered& r = Registered();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.providers.find(AsciiLowerCase(wanted));
    if (it != r.providers.end()) return it->second;
  }
  TOdbcMapping mapping;
  mapping.Name = wanted;
  const std::string bare = WithoutVersion(wanted);
  // The built-in table is checked only after all four setting lookups fail. It is checked with the
  // bare name, so "SQLOLEDB.1" is served as SQLOLEDB.
  if (FromSetting(HKEY_CURRENT_USER, wanted, mapping) || FromSetting(HKEY_LOCAL_MACHINE, wanted, mapping) ||
      (bare != wanted && (FromSetting(HKEY_CURRENT_USER, bare, mapping) || FromSetting(HKEY_LOCAL_MACHINE, bare, mapping))) ||
      BuiltIn(bare, mapping))
    return MakeOdbcProvider(mapping);
  RaiseAdoError(adErrProviderNotFound, "ADODB.Connection");
}

}  // namespace ado
