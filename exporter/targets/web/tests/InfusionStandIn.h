#pragma once
// An Infusion CRM XML-RPC service on 127.0.0.1 over TLS for the tests, started by the test in
// its own process, at "/api/xmlrpc/". It keeps tables of records (structs with an int "Id"):
// "Contact", "Campaign", "ContactGroup", and implements DataService.echo, add, update, load
// and query (limit and page honoured, match values compared as texts) and
// ContactService.addToCampaign and addToGroup. Every call but the echo must carry the key,
// else a fault. Every call is recorded; a test's Override may answer any call itself (a fault,
// an HTTP status, a cut or stalled answer).
//
// Set everything up before Start; the handlers run on the server's threads.

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "components/base/process/kvrXmlRpc.h"
#include "testing/support/loopbackhttp.h"
#include "testing/support/loopbackxmlrpc.h"
#include "testing/support/os_test_helpers.h"
#include "WebTestBed.h"

namespace infusiontest {

// The recorded calls and the answers of the support library, by the short names the stand-in
// and its tests use.
using testsupport::XmlRpcFault;
using testsupport::XmlRpcResponse;
using testsupport::XmlRpcTestCall;

inline constexpr const char* kEndPoint = "/api/xmlrpc/";

// What the service answers instead of its own reply.
struct TAnswer {
  std::string Body;
  int Status = 200;
  long CutAfter = -1;  // the body is cut after this many bytes
  bool Stall = false;  // the answer waits until the stand-in is freed (or 30 s)
};

struct TMembership {
  std::string Kind;  // "campaign" or "group"
  int32_t ContactId = 0;
  int32_t ListId = 0;
};

class TInfusionStandIn {
public:
  TInfusionStandIn();
  ~TInfusionStandIn();

  std::string ApiKey = "KEY-1";
  // The call and how many calls of its method came before it (from 1): an answer of the
  // test's own, or none for the service's.
  std::function<std::optional<TAnswer>(const testsupport::XmlRpcTestCall& Call, int Occurrence)> Override;

  // Adds a record to a table; an Id of the struct is kept, else the next one is given. Answers
  // the Id.
  int32_t AddRecord(const std::string& Table, TRpcValue Fields);
  void AddCampaign(int32_t Id, const std::string& Name, const std::string& Status);
  void AddGroup(int32_t Id, const std::string& Name);

  // Starts over TLS with the certificate and key (for 127.0.0.1); answers the port.
  int Start(const std::string& CertFile, const std::string& KeyFile);
  int Port() const { return server_.Port(); }

  std::vector<testsupport::XmlRpcTestCall> Calls() const;
  std::vector<std::string> Methods() const;
  // A table's records as they stand.
  std::vector<TRpcValue> Records(const std::string& Table) const;
  const TRpcValue* FindRecord(const std::string& Table, int32_t Id) const;
  std::vector<TMembership> Memberships() const;

private:
  std::string Answer(const testsupport::XmlRpcTestCall& Call);
  TRpcValue* Find(const std::string& Table, int32_t Id);

  testsupport::TLoopbackHttpServer server_;
  mutable std::mutex lock_;
  std::condition_variable released_;
  bool stopping_ = false;
  int32_t nextId_ = 1000;
  std::map<std::string, std::vector<TRpcValue>> tables_;
  std::vector<testsupport::XmlRpcTestCall> calls_;
  std::map<std::string, int> occurrences_;
  std::vector<TMembership> memberships_;
};

// The stand-in over TLS with a test CA that requests trust, the connection unit pointed at it
// and no proxy of the environment in between; all undone when freed.
class TInfusionTestSite {
public:
  TInfusionTestSite();
  ~TInfusionTestSite();
  TInfusionTestSite(const TInfusionTestSite&) = delete;
  TInfusionTestSite& operator=(const TInfusionTestSite&) = delete;

  // Starts the service; set it up before.
  void Start();
  // A URL text no connection has been made for yet in this process, ending in "xmlrpc".
  static std::string FreshURL();

private:
  webtest::TNoProxy noProxy;
  webtest::TTrustedTestCa ca_;

public:
  TInfusionStandIn Service;
};

// A call as one line: Method(param, ...), a string as a JSON string (ASCII, "\u00e9" for a byte
// above 127), an int in decimal, a struct as {Name: value, ...}, an array as [value, ...].
// tests/xmlrpc_calls_readback.py writes what Python's xmlrpc.client reads the same way.
std::string CallText(const testsupport::XmlRpcTestCall& Call);
std::string ValueText(const TRpcValue& Value);

}  // namespace infusiontest
