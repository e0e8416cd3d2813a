#pragma once
// The provider on unixODBC: how the OLE DB properties of a connection string become an ODBC
// connection string (see provider.h for the kinds and shims), and the sessions on it.

#include <memory>
#include <string>

#include "platform/ado/provider.h"

namespace ado {

struct TOdbcMapping {
  enum TKind { kOdbc, kSqlServer, kCatalogDsn, kFile };
  std::string Name;  // the provider name it serves, also the source of its errors
  TKind Kind = kOdbc;
  std::string Driver;  // the ODBC driver's name, for the kinds that need one
  bool BareCalls = false;
  bool UpperCaseCatalog = false;
  bool SystemUser = false;
  bool BracketedNames = false;
};

// The ODBC connection string for the properties. Values that need it are enclosed in braces,
// closing braces doubled, so that a ";" inside a password reaches the driver whole.
std::string BuildOdbcConnectionString(const TOdbcMapping& mapping, const TConnectionString& properties);

// One ODBC attribute "key=value", the value in braces when it needs them.
std::string OdbcAttribute(const std::string& key, const std::string& value);

std::shared_ptr<TProvider> MakeOdbcProvider(TOdbcMapping mapping);

// The text a statement runs as under the BareCalls shim: "SELECT " + text for a bare function
// call, the text unchanged otherwise.
std::string ApplyBareCallShim(const std::string& text);

// The text under the SystemUser shim: the word SYSTEM_USER outside quotes becomes SESSION_USER.
std::string ApplySystemUserShim(const std::string& text);

// The text under the BracketedNames shim: a name in brackets outside quotes, "[name]", becomes
// the quoted name "\"name\"" (a "]]" inside is one "]", a '"' is doubled).
std::string ApplyBracketedNamesShim(const std::string& text);

}  // namespace ado
