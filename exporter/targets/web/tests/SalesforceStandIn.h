#pragma once
// A Salesforce enterprise SOAP service on 127.0.0.1 for the tests, started by the test in its
// own process (over TLS with the test CA, or plain). The login answers a session id and a
// server address on this same server; every later call is refused with a Fault unless its
// SessionHeader carries the current session. describeGlobal, describeSObject, query (reading
// the name literal of the account look-up as SOQL does) and create (one RESULT per sObjects
// element, with a new Id, or failed on demand) answer from what it holds. Faults, answers
// without Body and a stalled create come on demand; every envelope is recorded.
//
// Set everything up before Start; the handlers run on the server's threads.

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "testing/support/advsettings.h"
#include "testing/support/loopbackhttp.h"

namespace sftest {

inline constexpr const char* kLoginPath = "/services/Soap/c/9.0";

struct Call {
  std::string Operation;  // as the element is named: "login", "describeGlobal", ...
  std::string Envelope;   // as it arrived
  std::string SessionId;  // of its SessionHeader, empty when none
  bool Refused = false;   // answered with the invalid-session Fault
};

struct SentObject {
  std::string Type;  // "Account", "Contact", "Lead"
  std::string Xml;   // the sObjects element exactly as sent
  std::string Name;  // its Name, else its LastName
  std::map<std::string, std::string> Fields;  // element name -> text
};

class TSalesforceStandIn {
public:
  TSalesforceStandIn();
  ~TSalesforceStandIn();

  std::string UserName = "ann@example.com";
  std::string Password = "secret";
  bool PasswordExpired = false;
  // The serverUrl the login answers; empty: this server's "/services/Soap/c/9.0/00D1".
  std::string ServerUrl;
  // The maxBatchSize element's text; not sent when HasMaxBatchSize is false.
  std::string MaxBatchSize = "200";
  bool HasMaxBatchSize = true;
  std::vector<std::string> Types = {"Account", "Contact", "Lead", "Opportunity"};
  std::map<std::string, bool> Createable = {{"Account", true}, {"Contact", true}, {"Lead", true}};
  // Existing Accounts by name -> Id; created Accounts join them.
  std::map<std::string, std::string> Accounts;
  // A created object of that Name (or LastName) is answered success false, with this message
  // in its errors (none when the message is empty), and without Id.
  std::map<std::string, std::string> FailCreate;
  // The operation answers a Fault with this faultstring (status 500).
  std::map<std::string, std::string> FaultOn;
  // The operation answers an envelope without Body.
  std::vector<std::string> NoBodyOn;
  // create waits until the stand-in is freed (or 30 s) before it answers.
  bool StallCreate = false;
  // The n-th create (from 1) is answered with this status and page (HTML, say) in place of an
  // envelope; it creates nothing.
  std::map<int, std::pair<int, std::string>> CreatePages;
  // The n-th create (from 1) answers a Fault with this faultstring (status 500), or its answer
  // is cut after this many bytes of its body, or it waits until the stand-in is freed (or 30 s)
  // and answers nothing. None of them creates anything: the server failed before it committed.
  std::map<int, std::string> CreateFaults;
  std::map<int, long> CreateCuts;
  std::set<int> CreateStalls;

  int Start();
  int StartTls(const std::string& certFile, const std::string& keyFile);
  std::string LoginUrl() const { return server_.Url(kLoginPath); }

  std::vector<Call> Calls() const;
  std::vector<std::string> Operations() const;
  int CountOf(const std::string& Operation) const;
  // The objects of each create request, in order.
  std::vector<std::vector<SentObject>> Creates() const;
  // How many objects the creates made (Accounts, Contacts and Leads).
  int CreatedCount() const;
  // The Id the n-th created object got ("001..." for Accounts).
  testsupport::TLoopbackHttpServer& Server() { return server_; }

private:
  void Install();
  std::string Answer(const std::string& envelope, int& status, long& cutAfter);

  testsupport::TLoopbackHttpServer server_;
  mutable std::mutex lock_;
  std::condition_variable released_;
  bool stopping_ = false;
  std::vector<Call> calls_;
  std::vector<std::vector<SentObject>> creates_;
  std::string session_;  // the current session
  int nextSession_ = 1;
  int nextId_ = 1;
  int created_ = 0;
};

// The text of a SOQL string literal that starts at Query[At] (the opening quote); At ends after
// the closing quote. False for a literal that does not close.
bool ReadSoqlLiteral(const std::string& Query, std::size_t& At, std::string& Text);

}  // namespace sftest

namespace sftest {

using TAdvKeys = testsupport::TAdvancedSettings;

// A user name no earlier test used: connections stay cached for the whole process.
std::string FreshUserName();

}  // namespace sftest
