#include "exporter/targets/recruiting/tests/REAStandIn.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/registry.h"

namespace reatest {

namespace {

constexpr const char* kREAProviderKey = "\\Software\\Velmora Technologies\\Database Providers\\SQLOLEDB";
constexpr const char* kREADatabase = "rea9";

}  // namespace

std::string TREAStandIn::SchemaFile() {
  // VELMORA_TEST_DATA names the test data folder when set; unset, the path is
  // data/rea/rea_standin.sql, relative to the working directory.
  const char* dir = std::getenv("VELMORA_TEST_DATA");
  return std::string(dir ? dir : "data") + "/rea/rea_standin.sql";
}

TREAStandIn::TREAStandIn(testsupport::TOdbcTestEnvironment& odbc) {
  // The script is read before the server starts, so a missing file throws before any server is
  // started.
  std::ifstream in(SchemaFile(), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + SchemaFile());
  std::ostringstream schema;
  schema << in.rdbuf();
  server_.Start();
  // This runs in the postgres database because rea9 does not exist yet.
  server_.Execute("postgres", std::string("CREATE DATABASE ") + kREADatabase + ";");
  server_.Execute(kREADatabase, schema.str());
  // This applies to sessions opened afterwards, so the data source's connections find the dbo
  // tables without a schema prefix.
  server_.Execute(kREADatabase,
                  std::string("ALTER DATABASE ") + kREADatabase + " SET search_path = dbo, pg_catalog, public;");
  odbc.AddDataSource("REA9", "PostgreSQL ANSI",
                     {{"Servername", server_.SocketDir()},
                      {"Port", std::to_string(server_.Port())},
                      {"Database", kREADatabase},
                      {"BoolsAsChar", "0"},
                      {"CommLog", "0"},
                      {"Debug", "0"}});
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  if (!reg.OpenKey(kREAProviderKey, true)) throw std::runtime_error("cannot write the provider setting");
  reg.WriteString("Kind", "Catalog DSN");
  reg.WriteString("Shims", "SystemUser, BracketedNames");
  reg.CloseKey();
}

TREAStandIn::~TREAStandIn() {
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  reg.DeleteKey(kREAProviderKey);
}

void TREAStandIn::AddLogin(const std::string& user, const std::string& password) {
  server_.AddLogin(user, password);
}

void TREAStandIn::Execute(const std::string& sql) const { server_.Execute(kREADatabase, sql); }

std::string TREAStandIn::Query(const std::string& sql) const { return server_.Query(kREADatabase, sql); }

TREAConnectionSettings TREAStandIn::Settings(const std::string& user, const std::string& password) const {
  TREAConnectionSettings s;
  s.Server = "REASERVER";
  s.UserName = user;
  s.Password = password;
  return s;
}

}  // namespace reatest
