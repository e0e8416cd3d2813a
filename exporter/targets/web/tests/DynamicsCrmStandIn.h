#pragma once
// Both services of a Dynamics CRM 4.0 server on 127.0.0.1 for the tests, started by the test
// itself (over TLS with the test CA), behind Basic sign-in.
//
// The discovery service answers the policy, two organisations ("Sales", "Support") and a CRM
// ticket. The CRM service refuses a request without the CrmAuthenticationToken header, answers
// WhoAmI and the privilege requests, and otherwise works on an entity store: Create (dynamic
// entities and typed business entities such as list), Update by the record's own id, Execute of
// CreateRequest (dynamic target) and AddMemberListRequest, and Fetch, which reads the FetchXML
// it receives and answers the stored records of its entity that meet the filter's "eq"
// conditions (and/or, nested), at most the count asked, with the requested attributes that hold
// a value. References (Lookup, Customer) with a type must name a stored record; a list member
// must exist and be of the list's member type. Faults (with a description in their detail), a
// stalled answer and an answer cut short come on demand.
//
// To add an entity: seed its records with Seed, or let the exporter create them; its own id is
// the attribute named by the entity's name and "id". Set everything up before Start; the
// handlers run on the server's threads.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "testing/support/loopbackhttp.h"

namespace crmtest {

inline const std::string kUser = "jo";
inline const std::string kPassword = "s3cret";
inline const std::string kServicePath = "/org/MSCrmServices/2007/CrmService.asmx";
inline const std::string kAD = "/MSCRMServices/2007/AD/CrmDiscoveryService.asmx";
inline const std::string kProbePage =
    "<html><body><a href=\"/MSCRMServices/2007/AD/CrmDiscoveryService.asmx?WSDL\">x</a>";
// The faultstring of the CRM's faults.
inline const std::string kFaultString = "Server was unable to process request.";

// The text between the first Open and the next Close; empty when either is missing.
std::string Between(const std::string& Text, const std::string& Open, const std::string& Close);
std::string XmlUnescape(std::string Text);
std::string XmlEscape(const std::string& Text);
// <ExecuteResponse xmlns="ns"><Response xsi:type="type">fields</Response></ExecuteResponse> in an envelope.
std::string ExecuteAnswer(const char* Ns, const std::string& Type, const std::string& Fields);
// The CRM's maximum-length text for an attribute of an entity.
std::string MaxLengthDescription(const std::string& Attribute, const std::string& Entity, int Limit);

// One stored record; Values in the order they were first set.
struct Record {
  std::string Id;
  std::vector<std::pair<std::string, std::string>> Values;
  std::string Value(const std::string& Name) const;
  void Set(const std::string& Name, const std::string& Value);
};

// One call of the CRM service that reached the store, in arrival order.
struct ServiceCall {
  std::string Operation;    // "Fetch", "Create", "Update" or "Execute"
  std::string RequestType;  // Execute's request type
  std::string Entity;       // the entity fetched, created or updated
  std::string Body;         // the body element as sent (for Fetch: the query, unescaped)
  bool Refused = false;     // answered with a fault, stalled or cut
};

// What goes wrong, and when: the At-th call (1-based) of the operation on the entity (empty:
// any entity; for Execute the request type may stand in its place).
// Page: the call is answered with Status and Description as they stand (an HTML page, say).
enum class Mishap { Fault, Stall, Cut, Page };
struct MishapRule {
  std::string Operation;
  std::string Entity;
  int At = 1;
  Mishap Kind = Mishap::Fault;
  std::string Description;  // the fault detail's description; a page's body
  int Status = 200;         // of a page
  long CutAfter = 40;       // of a cut answer: the body's bytes sent before the connection closes
};

class CrmStandIn {
public:
  CrmStandIn();
  ~CrmStandIn();
  CrmStandIn(const CrmStandIn&) = delete;
  CrmStandIn& operator=(const CrmStandIn&) = delete;

  testsupport::TLoopbackHttpServer server;
  std::map<std::string, std::pair<int, std::string>> probes;  // GET path: status and body; others 404
  std::string crmServiceUrl;  // empty: this server's CRM service
  std::atomic<bool> faultOnOrganizations{false};
  std::vector<std::string> organizations{"Sales", "Support"};  // each with FriendlyName name + " Ltd"
  std::vector<std::string> fetches;  // the queries as they arrived, unescaped
  std::vector<MishapRule> mishaps;

  // The privileges the organisation defines (name, id) and those the user holds (depth, id),
  // as the privilege requests answer them. At start: the plan entity's three and the company
  // entity's read privilege, of which the user holds plan create and read and company read.
  std::vector<std::pair<std::string, std::string>> privilegeSet;
  std::vector<std::pair<std::string, std::string>> userPrivileges;
  // All three entities of the Orvant add-on defined; the user holds their nine privileges with
  // the depth given (empty: none of them).
  void DefineOrvantAddOn(const std::string& Depth);
  // Entity -> attribute -> the most characters a created or updated value may have; a longer
  // one is answered with the CRM's length fault.
  std::map<std::string, std::map<std::string, int>> maxLengths;

  // The store, by entity name. Seeded with two active currencies and one without id, the
  // marketing lists {L-1} (contacts), {L-2} (leads), {L-3} (accounts) and {L-4} (no member
  // type), and one Orvant plan.
  std::map<std::string, std::vector<Record>> entities;
  // Ids handed out by Create before the counted ones ("{" entity "-" n "}").
  std::map<std::string, std::deque<std::string>> nextIds;
  // List id -> member ids, in the order they were added.
  std::map<std::string, std::vector<std::string>> listMembers;

  // Routes and sign-in; call before Start.
  void Install();
  void Start(const std::string& CertFile, const std::string& KeyFile);
  // Adds a record; answers its id (the given one, or a counted one when empty).
  std::string Seed(const std::string& Entity, std::vector<std::pair<std::string, std::string>> Values,
                   std::string Id = {});
  // A copy of the stored records of an entity (thread-safe).
  std::vector<Record> Stored(const std::string& Entity) const;
  const Record* Find(const std::string& Entity, const std::string& Id) const;  // not locked: after the run
  std::vector<ServiceCall> Calls() const;

  // The signed-in requests: each first arrives without sign-in and is refused.
  std::vector<testsupport::RecordedRequest> SignedIn() const;
  std::vector<testsupport::RecordedRequest> ServiceRequests() const;
  std::vector<std::string> Gets() const;
  int Posts(const std::string& RequestType) const;

private:
  void Discovery(const testsupport::HttpTestRequest& Req, testsupport::HttpTestResponse& Res);
  void Service(const testsupport::HttpTestRequest& Req, testsupport::HttpTestResponse& Res);
  // Under the lock: the answer of one store call; false when the call is refused (Res filled).
  bool Mishapped(ServiceCall& Call, testsupport::HttpTestResponse& Res, std::unique_lock<std::mutex>& Guard);
  std::string NewId(const std::string& Entity);
  Record* FindLocked(const std::string& Entity, const std::string& Id);
  std::string Store(ServiceCall& Call, const std::string& EntityXml, bool Update, testsupport::HttpTestResponse& Res);
  std::string AddMember(const std::string& Fields, testsupport::HttpTestResponse& Res);
  std::string Fetch(const std::string& Query, testsupport::HttpTestResponse& Res);

  mutable std::mutex lock_;
  std::condition_variable released_;
  bool stopping_ = false;
  std::vector<ServiceCall> calls_;
  std::map<std::string, int> counted_;   // operation "|" entity -> calls so far
  std::map<std::string, int> idCounts_;  // entity -> ids handed out
};

}  // namespace crmtest
