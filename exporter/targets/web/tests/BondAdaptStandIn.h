#pragma once
// A Bond Adapt integration web service on 127.0.0.1 for the tests, started by the test in its
// own process. It answers the bowebservice endpoint in both envelope dialects: getVersion, and
// executeBOMessage with the UserAuth message (whose HashCode it takes apart: salt, key byte,
// the SHA-1 of salt and password recomputed, the user name shifted back) and the Import
// message (one RESULT per Data element, its index as attribute and a new reference as its
// MESSAGE). The case and prefixes of its replies, failed statuses, replies without VELMORA,
// wrong counts and indexes, Faults, a stalled and a cut Import come on demand; every call is
// recorded.
//
// Set everything up before Start; the handlers run on the server's threads.

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "testing/support/loopbackhttp.h"

namespace bondtest {

inline constexpr const char* kServicePath = "/WebApp/bowebservice";

struct Call {
  std::string Operation;  // "getVersion" or "executeBOMessage"
  std::string Envelope;   // as it arrived
  std::string String1, String2, String3;
  bool HashAccepted = false;  // of a message with a HashCode
  std::string UserName;       // decoded from the HashCode
};

class TBondAdaptStandIn {
public:
  TBondAdaptStandIn();
  ~TBondAdaptStandIn();

  std::string UserName = "ann";
  std::string Password = "secret";
  std::string Domain = "acme";
  std::string Version = "11.6.4";
  // Replies with lower-case names and the prefix "ns2:" in place of the canonical form.
  bool LowerCaseReplies = false;
  // The text of MaxRecordPerCall in the UserAuth reply; none when HasMaxRecordPerCall is false.
  std::string MaxRecordPerCall = "0";
  bool HasMaxRecordPerCall = true;
  // The STATUS text of a successful result.
  std::string OkStatus = "OK";
  // getVersion answers a Fault.
  bool FailGetVersion = false;

  // Import: a Data element whose Name (a company's) or FamilyName (a person's) is a key here
  // fails with that message.
  std::map<std::string, std::string> FailImport;
  // Import: a Data element of that name gets that text as its reference (may be empty).
  std::map<std::string, std::string> ReferenceFor;
  // Import number (from 1) -> the indexes its results carry, in place of 1..n (as many results
  // as indexes).
  std::map<int, std::vector<int>> IndexesOf;
  // Import number -> a reply whose Integration holds no Velmora.
  std::vector<int> NoVelmoraOn;
  // Import number -> stalls until the stand-in is freed (or 30 s); -> cut after a few bytes.
  // Neither keeps anything: the server failed before it committed the records.
  std::vector<int> StallOn;
  std::vector<int> CutOn;
  long CutBytes = 20;  // of the cut answer's body, sent before the connection closes
  // Import number -> this status and page (HTML, say) in place of an envelope; nothing is kept.
  std::map<int, std::pair<int, std::string>> PageOn;
  // Import number -> a SOAP Fault with this faultstring (status 500); nothing is kept.
  std::map<int, std::string> FaultOn;

  int Start();
  // The endpoint, "http://127.0.0.1:port/WebApp/bowebservice".
  std::string Url() const { return server_.Url(kServicePath); }
  std::string HostAndPort() const;

  std::vector<Call> Calls() const;
  int CountOf(const std::string& Operation) const;
  // The String_3 texts of the Import calls, in order.
  std::vector<std::string> Imports() const;
  // The envelopes of the Import calls as they arrived, in order.
  std::vector<std::string> ImportEnvelopes() const;
  // How many records the Imports kept (answered with the success status and not cut).
  int KeptRecords() const;
  testsupport::TLoopbackHttpServer& Server() { return server_; }

private:
  std::string Answer(const std::string& Envelope, int& Status, long& CutAfter);
  std::string Envelope(const std::string& Operation, const std::string& Result) const;
  std::string ResultDocument(const std::string& Inner) const;

  testsupport::TLoopbackHttpServer server_;
  mutable std::mutex lock_;
  std::condition_variable released_;
  bool stopping_ = false;
  std::vector<Call> calls_;
  int imports_ = 0;
  int kept_ = 0;
  int nextReference_ = 1;
};

// Takes a HashCode apart; false when it is malformed. The salt, key byte, password digest and
// user name come out.
bool DecodeHashCode(const std::string& Hash, std::string& Salt, int& Key, std::string& Digest, std::string& UserName);

}  // namespace bondtest
