#pragma once
// A PostgreSQL server of a test's own: a cluster made by initdb in a temporary folder, the
// server listening on a Unix socket in that folder (and, when asked, on 127.0.0.1 on a free
// port), stopped and removed with the object. The server also stops when the test process
// dies. The cluster asks every login for its password (SCRAM); the superuser's password is
// random.
//
// PostgreSQL refuses to run as root: under root (CI) the server programs run as the system
// user "postgres" (or "nobody"), which then owns the folder.

#include <sys/types.h>

#include <string>

namespace testsupport {

class TPostgresServer {
public:
  struct TOptions {
    bool Tcp = false;  // also listen on 127.0.0.1:Port()
  };

  TPostgresServer();
  explicit TPostgresServer(TOptions options);
  ~TPostgresServer();
  TPostgresServer(const TPostgresServer&) = delete;
  TPostgresServer& operator=(const TPostgresServer&) = delete;

  // Makes the cluster and starts the server, ready for connections when it returns. Throws
  // std::runtime_error (with the end of the server's log) when it cannot.
  void Start();
  void Stop();
  bool Running() const { return pid_ > 0; }
  // Holds the server (SIGSTOP) until Resume, as a server too busy to take a login: a new
  // connection is queued at its socket and its login waits for the answer.
  void Pause();
  void Resume();
  // The connections queued at the server's socket that it has not taken yet.
  int QueuedConnections() const;

  // The folder of the socket: the host name for libpq and the PostgreSQL ODBC driver.
  const std::string& SocketDir() const { return folder_; }
  int Port() const { return port_; }
  bool Tcp() const { return options_.Tcp; }
  const std::string& SuperUser() const { return superUser_; }
  const std::string& SuperPassword() const { return superPassword_; }

  // Runs SQL (several statements allowed) through psql as the superuser, stopping at the first
  // error; throws std::runtime_error with psql's output when a statement fails.
  void Execute(const std::string& database, const std::string& sql) const;
  // The rows a query returns, one line each, columns joined by "|".
  std::string Query(const std::string& database, const std::string& sql) const;
  // Adds a role that may log in with the password; both are quoted, so any text is taken as it is.
  void AddLogin(const std::string& user, const std::string& password) const;

  // The folder of the server programs (initdb, postgres, psql); empty when none is installed.
  static std::string BinDir();

private:
  std::string RunPsql(const std::string& database, const std::string& sql, bool tuplesOnly) const;
  std::string LogTail() const;

  TOptions options_;
  std::string folder_;
  std::string bin_;
  int port_ = 0;
  std::string superUser_ = "velmora";
  std::string superPassword_;
  pid_t pid_ = -1;
  uid_t runUid_ = 0;
  gid_t runGid_ = 0;
  bool dropPrivileges_ = false;
};

}  // namespace testsupport
