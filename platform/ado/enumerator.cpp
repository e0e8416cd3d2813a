/*
 * Resolves a ProgID to a sources enumerator and implements the built-in SQL Server one. A lookup
 * lower-cases the ProgID and checks a mutex-guarded, process-wide map first, then the one built-in
 * name, and otherwise raises class-not-registered. GetSourcesRowset reads the target address from
 * the registry and sends a one-byte request over a UDP socket. It then polls until the collection
 * window closes or the instance cap is reached; ParseResponse turns each datagram into names, and
 * SourcesRowset turns the names into rows. Settings and socket failures are raised as
 * EOleException with the enumerator's source name.
 */
#include "platform/ado/enumerator.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/ansicase.h"
#include "platform/automation/classfactory.h"
#include "platform/automation/oleerror.h"
#include "platform/registry.h"

namespace ado {

namespace {

// Compared against the lower-cased ProgID, so it must stay in lower case; "SQLOLEDB Enumerator"
// written in any case matches it.
const char kSqlServerEnumerator[] = "sqloledb enumerator";
// Read only by RequestAddress; when the key is absent, both defaults stay in place.
const char kResolutionKey[] = "Software\\Velmora Technologies\\SQL Server Resolution";
const char kDefaultAddress[] = "255.255.255.255";
constexpr int32_t kDefaultPort = 1434;
// Caps the rows taken across all datagrams of one enumeration, so a flood of answers cannot grow
// the result without bound.
constexpr size_t kMaxInstances = 4096;
const char kEnumeratorSource[] = "SQLOLEDB Enumerator";

// The mutex guards every access to the map, which is what lets register, unregister and create be
// called from any thread.
struct TRegisteredEnumerators {
  std::mutex lock;
  std::map<std::string, std::shared_ptr<TSourcesEnumerator>> enumerators;  // by lower-cased ProgID
};

// A function-local static is built on first use, so it is ready even when called during another
// static's initialisation.
TRegisteredEnumerators& RegisteredEnumerators() {
  static TRegisteredEnumerators r;
  return r;
}

// Every enumeration failure carries E_FAIL and the enumerator's source name.
[[noreturn]] void RaiseEnumeration(const std::string& message) {
  throw EOleException(message, E_FAIL_HRESULT, kEnumeratorSource);
}

// The address and port of the setting, or their defaults.
sockaddr_in RequestAddress() {
  std::string address = kDefaultAddress;
  int32_t port = kDefaultPort;
  TRegistry reg(KEY_READ);
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (reg.OpenKeyReadOnly(kResolutionKey)) {
    // An empty Address value falls back to the default instead of failing the parse below.
    if (reg.ValueExists("Address") && !reg.ReadString("Address").empty()) address = reg.ReadString("Address");
    // Port is taken as read and range-checked below, so a Port of 0 or 70000 raises rather than
    // being clamped.
    if (reg.ValueExists("Port")) port = reg.ReadInteger("Port");
  }
  sockaddr_in to{};
  to.sin_family = AF_INET;
  // inet_pton returns 1 only for dotted IPv4 text; a host name such as "localhost" is refused, not
  // resolved.
  if (inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1)
    RaiseEnumeration("The SQL Server resolution address \"" + address + "\" is no IPv4 address");
  if (port < 1 || port > 65535) RaiseEnumeration("The SQL Server resolution port " + std::to_string(port) + " is out of range");
  to.sin_port = htons(static_cast<uint16_t>(port));
  return to;
}

// Owns the descriptor so that every raise after the socket opens still closes it; a failed
// socket() leaves fd_ at -1, which the caller checks.
class TUdpSocket {
public:
  TUdpSocket() : fd_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
  ~TUdpSocket() {
    if (fd_ >= 0) close(fd_);
  }
  TUdpSocket(const TUdpSocket&) = delete;
  TUdpSocket& operator=(const TUdpSocket&) = delete;
  int fd() const { return fd_; }

private:
  int fd_;
};

std::string SocketErrorText() { return std::strerror(errno); }

}  // namespace

TRowSet SourcesRowset(const std::vector<TSourceRow>& rows) {
  TRowSet set;
  set.Columns = {{"SOURCES_NAME", adVarWChar, 128, 0, 0, true},
                 {"SOURCES_PARSENAME", adVarWChar, 128, 0, 0, true},
                 {"SOURCES_DESCRIPTION", adVarWChar, 128, 0, 0, true},
                 {"SOURCES_TYPE", adInteger, 4, 0, 0, true},
                 {"SOURCES_ISPARENT", adBoolean, 2, 0, 0, true}};
  // An empty input still yields the five columns, with no rows.
  for (const TSourceRow& row : rows)
    set.Rows.push_back({Variant(row.Name), Variant(row.ParseName), Variant(row.Description), Variant(row.Type),
                        Variant(row.IsParent)});
  return set;
}

void RegisterEnumerator(const std::string& progID, std::shared_ptr<TSourcesEnumerator> enumerator) {
  TRegisteredEnumerators& r = RegisteredEnumerators();
  std::lock_guard<std::mutex> guard(r.lock);
  // Registering the same ProgID again, in any case, replaces the earlier enumerator.
  r.enumerators[AsciiLowerCase(progID)] = std::move(enumerator);
}

void UnregisterEnumerator(const std::string& progID) {
  TRegisteredEnumerators& r = RegisteredEnumerators();
  std::lock_guard<std::mutex> guard(r.lock);
  r.enumerators.erase(AsciiLowerCase(progID));
}

std::shared_ptr<TSourcesEnumerator> CreateEnumerator(const std::string& progID) {
  const std::string wanted = AsciiLowerCase(progID);
  {
    TRegisteredEnumerators& r = RegisteredEnumerators();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.enumerators.find(wanted);
    // The registered object is shared, so all callers get the same instance; the lock is released
    // before the built-in fallback is made.
    if (it != r.enumerators.end()) return it->second;
  }
  // The built-in enumerator is made anew on each call.
  if (wanted == kSqlServerEnumerator) return std::make_shared<TSqlServerResolutionEnumerator>();
  throw EOleSysError(OleSysErrorMessage(REGDB_E_CLASSNOTREG), REGDB_E_CLASSNOTREG);
}

std::vector<std::string> TSqlServerResolutionEnumerator::ParseResponse(std::string_view datagram) {
  std::vector<std::string> names;
  // Needs the 3-byte header starting with 0x05; the length that follows is little-endian, so the
  // bytes 0x10 0x00 give 16.
  if (datagram.size() < 3 || static_cast<unsigned char>(datagram[0]) != 0x05) return names;
  const size_t size = static_cast<unsigned char>(datagram[1]) | (static_cast<size_t>(static_cast<unsigned char>(datagram[2])) << 8);
  // Written as a subtraction from the checked size so it cannot overflow; a length beyond the
  // bytes received makes the whole datagram malformed, while extra trailing bytes are ignored.
  if (size > datagram.size() - 3) return names;
  std::string_view data = datagram.substr(3, size);
  // Each instance: "ServerName;HOST;InstanceName;NAME;IsClustered;No;Version;...;tcp;1433;;".
  while (!data.empty()) {
    const size_t end = data.find(";;");
    const std::string_view record = data.substr(0, end);
    // A final record without ";;" is still parsed, and parsing then ends.
    data = end == std::string_view::npos ? std::string_view() : data.substr(end + 2);
    std::vector<std::string_view> tokens;
    size_t start = 0;
    // The <= keeps a trailing empty token: "a;b" gives a and b, and "a;" gives a and "". Tokens
    // are then read as key/value pairs, and an odd one left over is ignored.
    while (start <= record.size()) {
      size_t semi = record.find(';', start);
      if (semi == std::string_view::npos) semi = record.size();
      tokens.push_back(record.substr(start, semi - start));
      start = semi + 1;
    }
    std::string_view server, instance;
    for (size_t i = 0; i + 1 < tokens.size(); i += 2) {
      // Keys compare ignoring ASCII case; a repeated key keeps its last value.
      if (AsciiSameText(tokens[i], "ServerName")) server = tokens[i + 1];
      else if (AsciiSameText(tokens[i], "InstanceName")) instance = tokens[i + 1];
    }
    // An instance that lacks either value is dropped without ending the parse.
    if (server.empty() || instance.empty()) continue;
    // ServerName DB1 with InstanceName MSSQLSERVER gives "DB1"; with InstanceName SALES it gives
    // "DB1\SALES".
    names.push_back(AsciiSameText(instance, "MSSQLSERVER") ? std::string(server)
                                                            : std::string(server) + "\\" + std::string(instance));
  }
  return names;
}

TRowSet TSqlServerResolutionEnumerator::GetSourcesRowset() {
  const sockaddr_in to = RequestAddress();
  TUdpSocket sock;
  if (sock.fd() < 0) RaiseEnumeration("The SQL Server enumeration cannot open a socket: " + SocketErrorText());
  const int on = 1;
  // Linux refuses a send to a broadcast address, such as the default one, unless SO_BROADCAST is
  // set.
  if (setsockopt(sock.fd(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0)
    RaiseEnumeration("The SQL Server enumeration cannot broadcast: " + SocketErrorText());
  const unsigned char request = 0x02;  // CLNT_BCAST_EX
  if (sendto(sock.fd(), &request, 1, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 1)
    RaiseEnumeration("The SQL Server enumeration request cannot be sent: " + SocketErrorText());

  std::vector<TSourceRow> rows;
  // 65536 bytes holds any UDP datagram, so recv never truncates an answer.
  std::vector<char> buffer(65536);
  // The window starts after the send, and each poll waits only for the time left, so the total
  // stays within Window however many answers arrive.
  const auto deadline = std::chrono::steady_clock::now() + Window;
  while (rows.size() < kMaxInstances) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{sock.fd(), POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    // A time-out, or any poll error other than EINTR, ends collection and keeps what was gathered.
    if (ready <= 0) break;
    const ssize_t got = recv(sock.fd(), buffer.data(), buffer.size(), 0);
    if (got < 0) {
      // An answer refused by the network (ICMP port unreachable) ends nothing: others may come.
      if (errno == EINTR || errno == ECONNREFUSED || errno == EAGAIN) continue;
      RaiseEnumeration("The SQL Server enumeration cannot receive: " + SocketErrorText());
    }
    for (std::string& name : ParseResponse(std::string_view(buffer.data(), static_cast<size_t>(got)))) {
      if (rows.size() >= kMaxInstances) break;
      TSourceRow row;
      row.Name = name;
      row.ParseName = name;
      row.Description = std::move(name);
      row.Type = DBSOURCETYPE_DATASOURCE;
      rows.push_back(std::move(row));
    }
  }
  // No answers is not an error: the result is an empty rowset.
  return SourcesRowset(rows);
}

}  // namespace ado
