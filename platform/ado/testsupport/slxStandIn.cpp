/*
 * Builds a PostgreSQL database that accepts the writer's dialect and exposes it as an ODBC data
 * source. The constructor starts the test's own server, creates the database, loads DialectSql
 * into it and sets the search path, then registers the data source, so an ODBC connection already
 * sees the dialect. Execute and Query always target that database, and ConnectionString builds the
 * text a client passes to reach it by data source name.
 */
#include "platform/ado/testsupport/slxStandIn.h"

#include "platform/ado/connstring.h"

namespace testsupport {

// Plain SQL, run once on the new database by the constructor. Each operator function calls
// PostgreSQL's operator by its qualified name because, with sysdba first on the search path, a
// bare "=" in the body would resolve to sysdba.= and call itself. slx_dbids reserves keycount
// numbers: on a fresh sequence, slx_dbids('contact', 3) takes 1, moves the sequence to 3 and
// returns CVLMRA000001, so the next call starts at 4. A request whose last number would pass
// 999999 raises.
const char* TSlxStandIn::DialectSql() {
  return R"SQL(
CREATE SCHEMA sysdba;
GRANT USAGE, CREATE ON SCHEMA sysdba TO PUBLIC;
ALTER DEFAULT PRIVILEGES IN SCHEMA sysdba GRANT ALL ON TABLES TO PUBLIC;
ALTER DEFAULT PRIVILEGES IN SCHEMA sysdba GRANT ALL ON SEQUENCES TO PUBLIC;

-- Text compares without regard to case. The operators of this schema come before
-- PostgreSQL's own on the search path; their bodies name PostgreSQL's explicitly.
CREATE FUNCTION sysdba.ci_eq(text, text) RETURNS boolean LANGUAGE sql IMMUTABLE STRICT
  AS 'SELECT pg_catalog.lower($1) OPERATOR(pg_catalog.=) pg_catalog.lower($2)';
CREATE FUNCTION sysdba.ci_ne(text, text) RETURNS boolean LANGUAGE sql IMMUTABLE STRICT
  AS 'SELECT pg_catalog.lower($1) OPERATOR(pg_catalog.<>) pg_catalog.lower($2)';
CREATE FUNCTION sysdba.ci_like(text, text) RETURNS boolean LANGUAGE sql IMMUTABLE STRICT
  AS 'SELECT pg_catalog.lower($1) OPERATOR(pg_catalog.~~) pg_catalog.lower($2)';
CREATE FUNCTION sysdba.ci_not_like(text, text) RETURNS boolean LANGUAGE sql IMMUTABLE STRICT
  AS 'SELECT pg_catalog.lower($1) OPERATOR(pg_catalog.!~~) pg_catalog.lower($2)';
-- char(n) compares without its trailing blanks, as PostgreSQL's own char comparison does.
CREATE FUNCTION sysdba.ci_eq(bpchar, bpchar) RETURNS boolean LANGUAGE sql IMMUTABLE STRICT
  AS 'SELECT pg_catalog.lower(pg_catalog.rtrim($1)) OPERATOR(pg_catalog.=) pg_catalog.lower(pg_catalog.rtrim($2))';
CREATE FUNCTION sysdba.ci_ne(bpchar, bpchar) RETURNS boolean LANGUAGE sql IMMUTABLE STRICT
  AS 'SELECT pg_catalog.lower(pg_catalog.rtrim($1)) OPERATOR(pg_catalog.<>) pg_catalog.lower(pg_catalog.rtrim($2))';
CREATE FUNCTION sysdba.ci_like(bpchar, text) RETURNS boolean LANGUAGE sql IMMUTABLE STRICT
  AS 'SELECT pg_catalog.lower(pg_catalog.rtrim($1)) OPERATOR(pg_catalog.~~) pg_catalog.lower($2)';
CREATE FUNCTION sysdba.ci_not_like(bpchar, text) RETURNS boolean LANGUAGE sql IMMUTABLE STRICT
  AS 'SELECT pg_catalog.lower(pg_catalog.rtrim($1)) OPERATOR(pg_catalog.!~~) pg_catalog.lower($2)';
CREATE OPERATOR sysdba.= (LEFTARG = text, RIGHTARG = text, FUNCTION = sysdba.ci_eq);
CREATE OPERATOR sysdba.<> (LEFTARG = text, RIGHTARG = text, FUNCTION = sysdba.ci_ne);
CREATE OPERATOR sysdba.~~ (LEFTARG = text, RIGHTARG = text, FUNCTION = sysdba.ci_like);
CREATE OPERATOR sysdba.!~~ (LEFTARG = text, RIGHTARG = text, FUNCTION = sysdba.ci_not_like);
CREATE OPERATOR sysdba.= (LEFTARG = bpchar, RIGHTARG = bpchar, FUNCTION = sysdba.ci_eq);
CREATE OPERATOR sysdba.<> (LEFTARG = bpchar, RIGHTARG = bpchar, FUNCTION = sysdba.ci_ne);
CREATE OPERATOR sysdba.~~ (LEFTARG = bpchar, RIGHTARG = text, FUNCTION = sysdba.ci_like);
CREATE OPERATOR sysdba.!~~ (LEFTARG = bpchar, RIGHTARG = text, FUNCTION = sysdba.ci_not_like);

-- isnull(value, replacement) for values of any type.
CREATE FUNCTION sysdba.isnull(anycompatible, anycompatible) RETURNS anycompatible LANGUAGE sql IMMUTABLE
  AS 'SELECT coalesce($1, $2)';

-- Keys: the table's initial, "VLMRA" and six digits from one sequence.
CREATE SEQUENCE sysdba.slx_key_seq;
GRANT ALL ON SEQUENCE sysdba.slx_key_seq TO PUBLIC;
CREATE FUNCTION sysdba.slx_dbids(tablename text, keycount integer) RETURNS varchar(12) LANGUAGE plpgsql AS $$
DECLARE
  first bigint;
BEGIN
  IF keycount IS NULL OR keycount < 1 THEN
    RAISE EXCEPTION 'slx_dbids: the key count must be 1 or more';
  END IF;
  IF tablename IS NULL OR pg_catalog.length(tablename) = 0 THEN
    RAISE EXCEPTION 'slx_dbids: no table named';
  END IF;
  first := pg_catalog.nextval('sysdba.slx_key_seq');
  IF keycount > 1 THEN
    PERFORM pg_catalog.setval('sysdba.slx_key_seq', first + keycount - 1);
  END IF;
  IF first + keycount - 1 > 999999 THEN
    RAISE EXCEPTION 'slx_dbids: no keys left';
  END IF;
  RETURN pg_catalog.upper(pg_catalog.left(tablename, 1)) || 'VLMRA' || pg_catalog.lpad(first::text, 6, '0');
END
$$;
)SQL";
}

TSlxStandIn::TSlxStandIn(TOdbcTestEnvironment& odbc, std::string dataSource) : dataSource_(std::move(dataSource)) {
  server_.Start();
  // The database is created through the "postgres" database because the new one cannot be
  // connected to before it exists.
  server_.Execute("postgres", std::string("CREATE DATABASE ") + Database() + ";");
  server_.Execute(Database(), DialectSql());
  // pg_catalog is listed after sysdba because PostgreSQL searches an unlisted pg_catalog first,
  // which would let its case-sensitive operators win. As a database setting it applies to sessions
  // opened afterwards, such as the ODBC connections.
  server_.Execute(Database(), std::string("ALTER DATABASE ") + Database() + " SET search_path = sysdba, pg_catalog, public;");
  // Registered last, so the data source exists only once the database has its dialect.
  odbc.AddPostgresDataSource(dataSource_, server_, Database());
}

TSlxStandIn::~TSlxStandIn() = default;

void TSlxStandIn::AddLogin(const std::string& user, const std::string& password) {
  server_.AddLogin(user, password);
}

void TSlxStandIn::Execute(const std::string& sql) const { server_.Execute(Database(), sql); }

std::string TSlxStandIn::Query(const std::string& sql) const { return server_.Query(Database(), sql); }

// The data source name goes under Initial Catalog. The other values are fixed, and the user and
// password are passed as given.
std::string TSlxStandIn::ConnectionString(const std::string& user, const std::string& password) const {
  ado::TConnectionString cs;
  cs.Set("Provider", "SLXOLEDB.1");
  cs.Set("Data Source", "SLXSERVER");
  cs.Set("Initial Catalog", dataSource_);
  cs.Set("User Id", user);
  cs.Set("Password", password);
  cs.Set("Extended Properties", "PORT=1706;LOG=ON");
  return cs.Text();
}

// Keys are CHAR(12), the length slx_dbids returns. ADHOCGROUP has no primary key, so the same pair
// can be inserted twice.
const char* TSlxStandIn::UserTablesSql() {
  return "CREATE TABLE sysdba.SECCODE (SECCODEID CHAR(12) PRIMARY KEY, SECCODEDESC VARCHAR(64), "
         "SECCODETYPE CHAR(1));"
         "CREATE TABLE sysdba.USERINFO (USERID CHAR(12) PRIMARY KEY, LASTNAME VARCHAR(32), "
         "FIRSTNAME VARCHAR(32));"
         "CREATE TABLE sysdba.USERSECURITY (USERID CHAR(12) PRIMARY KEY, USERCODE VARCHAR(12), "
         "TYPE CHAR(1), ENABLED CHAR(1));"
         "CREATE TABLE sysdba.PLUGIN (PLUGINID CHAR(12) PRIMARY KEY, NAME VARCHAR(64), TYPE INTEGER, "
         "FAMILY VARCHAR(32), DATA BYTEA, USERID CHAR(12));"
         "CREATE TABLE sysdba.ADHOCGROUP (GROUPID CHAR(12), ENTITYID CHAR(12));";
}

}  // namespace testsupport
