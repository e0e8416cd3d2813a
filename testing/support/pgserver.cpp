/*
 * Runs a throwaway PostgreSQL cluster for a test by starting initdb, postgres, pg_isready and psql
 * as child processes through one fork-and-exec helper. Start must come first: it finds the newest
 * installed server programs, makes a temporary folder, picks a loopback port and a random
 * superuser password, creates the cluster, then polls until the server answers. Execute, Query and
 * AddLogin all go through RunPsql, which needs the running server and the password Start chose.
 * Stop ends the server with SIGINT, and the destructor also deletes the folder.
 */
#include "testing/support/pgserver.h"

#include <fcntl.h>
#include <ftw.h>
#include <glob.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "testing/support/loopbackhttp.h"

namespace testsupport {

namespace {

// Each random byte becomes two lowercase hex digits, high nibble first: 0xA7 gives "a7", so
// RandomHex(12) yields 24 characters.
std::string RandomHex(size_t bytes) {
  std::random_device rd;
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < bytes; i++) {
    const unsigned v = rd() & 0xFF;
    out += digits[v >> 4];
    out += digits[v & 15];
  }
  return out;
}

// FTW_DEPTH visits entries before their directory, so each directory is already empty when remove
// reaches it; FTW_PHYS removes symbolic links themselves instead of following them.
void RemoveTree(const std::string& path) {
  nftw(path.c_str(), [](const char* f, const struct stat*, int, struct FTW*) { return remove(f); }, 16,
       FTW_DEPTH | FTW_PHYS);
}

struct TChildSetup {
  bool dropPrivileges = false;
  uid_t uid = 0;
  gid_t gid = 0;
  std::string output;         // file for stdout and stderr, or empty
  int outputFd = -1;          // or a descriptor
  bool dieWithParent = false;
  std::vector<std::pair<std::string, std::string>> env;
};

// Starts argv[0] with its arguments as the child's program.
pid_t Spawn(const std::vector<std::string>& argv, const TChildSetup& setup) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t parent = getpid();
  fflush(nullptr);
  const pid_t pid = fork();
  // The parent gets the child's pid, or -1 when fork fails, and returns at once; everything below
  // runs only in the child.
  if (pid != 0) return pid;
  // The child: only async-signal-safe work until exec.
  int fd = setup.outputFd;
  // A named file takes precedence over outputFd; appending lets initdb and then postgres write to
  // the same server.log.
  if (!setup.output.empty()) fd = open(setup.output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd >= 0) {
    dup2(fd, 1);
    dup2(fd, 2);
  }
  int devnull = open("/dev/null", O_RDONLY);
  if (devnull >= 0) dup2(devnull, 0);
  if (setup.dropPrivileges) {
    // Groups are cleared and set before the user, because once setuid gives up root the process
    // can no longer change them. Exit code 126 reports the failure through Wait.
    if (setgroups(0, nullptr) != 0 || setgid(setup.gid) != 0 || setuid(setup.uid) != 0) _exit(126);
  }
  if (setup.dieWithParent) {
    // Set after the change of user, which would clear it.
    prctl(PR_SET_PDEATHSIG, SIGINT);
    // If the parent died before prctl ran, the death signal will never arrive, so the child leaves
    // at once.
    if (getppid() != parent) _exit(0);
  }
  for (const auto& [k, v] : setup.env) setenv(k.c_str(), v.c_str(), 1);
  // execv does no PATH search, so argv[0] must be a full path; reaching _exit means exec failed,
  // which Wait reports as 127.
  execv(args[0], args.data());
  _exit(127);
}

// Returns the child's exit code, or -1 when waitpid fails or a signal ended the child.
int Wait(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TPostgresServer::TPostgresServer() : TPostgresServer(TOptions{}) {}
TPostgresServer::TPostgresServer(TOptions options) : options_(options) {}

TPostgresServer::~TPostgresServer() {
  Stop();
  if (!folder_.empty()) RemoveTree(folder_);
}

std::string TPostgresServer::BinDir() {
  glob_t g{};
  std::vector<std::string> found;
  if (glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &g) == 0)
    for (size_t i = 0; i < g.gl_pathc; i++) found.emplace_back(g.gl_pathv[i]);
  globfree(&g);
  if (found.empty()) return "";
  // The newest version: compare the numbers in the path.
  std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
    // Skipping the 20 characters of "/usr/lib/postgresql/" makes atoi read the version:
    // "/usr/lib/postgresql/16/bin/initdb" sorts as 16, so 16 ranks above 9, which a text
    // comparison would not do.
    return std::atoi(a.c_str() + 20) < std::atoi(b.c_str() + 20);
  });
  const std::string& initdb = found.back();
  return initdb.substr(0, initdb.size() - std::string("/initdb").size());
}

std::string TPostgresServer::LogTail() const {
  std::ifstream in(folder_ + "/server.log");
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  // Error messages carry only the last 2000 characters: a 5000-character log yields characters
  // 3000 to 4999.
  return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

void TPostgresServer::Start() {
  if (Running()) return;
  bin_ = BinDir();
  if (bin_.empty()) throw std::runtime_error("PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb)");
  if (folder_.empty()) {
    char tmpl[] = "/tmp/velmora-pg-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) throw std::runtime_error("no temporary folder for PostgreSQL");
    folder_ = tmpl;
  }
  if (geteuid() == 0) {
    const passwd* pw = getpwnam("postgres");
    if (pw == nullptr) pw = getpwnam("nobody");
    if (pw == nullptr) throw std::runtime_error("running as root and no user to run PostgreSQL as");
    dropPrivileges_ = true;
    runUid_ = pw->pw_uid;
    runGid_ = pw->pw_gid;
    if (chown(folder_.c_str(), runUid_, runGid_) != 0) throw std::runtime_error("cannot hand the folder to PostgreSQL");
  }
  // The port is free only when it is chosen, not reserved. It also names the socket file
  // .s.PGSQL.<port>, so it is needed even without TCP.
  port_ = UnusedLoopbackPort();
  superPassword_ = RandomHex(12);
  const std::string pwfile = folder_ + "/superuser.pw";
  {
    std::ofstream out(pwfile);
    out << superPassword_ << "\n";
  }
  // Only the owner may read the password file, and it lasts only until initdb has read it.
  chmod(pwfile.c_str(), 0600);
  if (dropPrivileges_ && chown(pwfile.c_str(), runUid_, runGid_) != 0)
    throw std::runtime_error("cannot hand the password file to PostgreSQL");

  TChildSetup setup;
  setup.dropPrivileges = dropPrivileges_;
  setup.uid = runUid_;
  setup.gid = runGid_;
  setup.output = folder_ + "/server.log";
  const int rc = Wait(Spawn({bin_ + "/initdb", "-D", folder_ + "/data", "-U", superUser_, "--auth=scram-sha-256",
                             "--pwfile=" + pwfile, "-E", "UTF8", "--no-locale", "--no-sync"},
                            setup));
  unlink(pwfile.c_str());
  if (rc != 0) throw std::runtime_error("initdb failed:\n" + LogTail());

  setup.dieWithParent = true;
  // -k puts the Unix socket in the folder, and an empty listen_addresses turns TCP off. Durability
  // is switched off because the cluster is thrown away.
  pid_ = Spawn({bin_ + "/postgres", "-D", folder_ + "/data", "-k", folder_, "-p", std::to_string(port_), "-c",
                std::string("listen_addresses=") + (options_.Tcp ? "127.0.0.1" : ""), "-c", "fsync=off", "-c",
                "synchronous_commit=off", "-c", "full_page_writes=off", "-c", "max_connections=30"},
               setup);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    int status = 0;
    // A server that has already exited is reaped here and its pid cleared, so a later Stop has
    // nothing to signal.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("PostgreSQL stopped while starting:\n" + LogTail());
    }
    TChildSetup probe;
    probe.output = "/dev/null";
    // pg_isready exits 0 once the socket accepts connections; it is retried every 50 milliseconds
    // for up to 60 seconds.
    if (Wait(Spawn({bin_ + "/pg_isready", "-q", "-h", folder_, "-p", std::to_string(port_)}, probe)) == 0) break;
    if (std::chrono::steady_clock::now() > deadline) {
      Stop();
      throw std::runtime_error("PostgreSQL did not start in time:\n" + LogTail());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void TPostgresServer::Pause() {
  // Only the postmaster is stopped; sessions that are already open keep running.
  if (pid_ > 0) kill(pid_, SIGSTOP);
}

void TPostgresServer::Resume() {
  if (pid_ > 0) kill(pid_, SIGCONT);
}

int TPostgresServer::QueuedConnections() const {
  // The system's table of Unix sockets: "Num RefCount Protocol Flags Type St Inode Path". A
  // connection the server has not accepted yet carries the server's path in the state 02
  // (connecting).
  const std::string socket = folder_ + "/.s.PGSQL." + std::to_string(port_);
  std::ifstream table("/proc/net/unix");
  int count = 0;
  // The header line and sockets without a path never match the socket's path, so they are not
  // counted.
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string num, refs, protocol, flags, type, state, inode, path;
    if (fields >> num >> refs >> protocol >> flags >> type >> state >> inode >> path && path == socket &&
        state == "02")
      ++count;
  }
  return count;
}

void TPostgresServer::Stop() {
  if (pid_ <= 0) return;
  Resume();  // a held server cannot shut down
  kill(pid_, SIGINT);  // fast shutdown: ends the sessions and stops
  // Checks every 20 milliseconds for up to 30 seconds, then kills the server outright and reaps
  // it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) != pid_) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  pid_ = -1;
}

std::string TPostgresServer::RunPsql(const std::string& database, const std::string& sql, bool tuplesOnly) const {
  if (!Running()) throw std::runtime_error("PostgreSQL is not running");
  char tmpl[] = "/tmp/velmora-psql-XXXXXX";
  const int fd = mkstemp(tmpl);
  if (fd < 0) throw std::runtime_error("no file for psql's output");
  const std::string script = std::string(tmpl) + ".sql";
  {
    std::ofstream out(script);
    out << sql << "\n";
  }
  TChildSetup setup;
  setup.outputFd = fd;
  setup.env = {{"PGPASSWORD", superPassword_}, {"PGCONNECT_TIMEOUT", "10"}};
  // -X skips any psqlrc file, and ON_ERROR_STOP makes psql exit non-zero at the first failing
  // statement.
  std::vector<std::string> argv = {bin_ + "/psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", folder_, "-p",
                                   std::to_string(port_), "-U", superUser_, "-d", database, "-f", script};
  // -At (unaligned, tuples only) goes right after the program path, so rows come back as "1|alice"
  // with no headers or footers.
  if (tuplesOnly) argv.insert(argv.begin() + 1, "-At");
  const int rc = Wait(Spawn(argv, setup));
  // The output is read back by name only after psql has exited, through the file its inherited
  // descriptor wrote.
  std::ifstream in(tmpl);
  std::stringstream s;
  s << in.rdbuf();
  close(fd);
  unlink(tmpl);
  unlink(script.c_str());
  if (rc != 0) throw std::runtime_error("psql failed:\n" + s.str());
  return s.str();
}

namespace {

// A quoted SQL text or name: the quote doubled inside, as PostgreSQL reads it.
std::string Quoted(const std::string& s, char quote) {
  std::string out(1, quote);
  for (char c : s) {
    if (c == quote) out += quote;
    out += c;
  }
  return out + quote;
}

}  // namespace

void TPostgresServer::AddLogin(const std::string& user, const std::string& password) const {
  Execute("postgres", "CREATE ROLE " + Quoted(user, '"') + " LOGIN PASSWORD " + Quoted(password, '\'') + ";");
}

void TPostgresServer::Execute(const std::string& database, const std::string& sql) const {
  RunPsql(database, sql, false);
}

std::string TPostgresServer::Query(const std::string& database, const std::string& sql) const {
  return RunPsql(database, sql, true);
}

}  // namespace testsupport
