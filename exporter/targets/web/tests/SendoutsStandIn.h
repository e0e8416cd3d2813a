#pragma once
// A Sendouts service on 127.0.0.1 for the tests, started by the test in its own process, at
// "/Velmora.asmx". Every call must carry the SOAP action of its operation (the namespace
// followed by the name), else it gets a Fault. CheckCredentialsHash recomputes the hash of its
// one account and answers true or false; ImportXml reads the document out of sXML, parses it
// and records the batch, and answers ImportXmlResult true, or false with an ErrorMsg for the
// batches named in RefuseBatch. Faults, a stalled import and a cut answer come on demand.
//
// Set everything up before Start; the handlers run on the server's threads.

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "testing/support/loopbackhttp.h"

namespace sendoutstest {

inline constexpr const char* kNamespace = "http://sendouts.test/velmora/";

struct Call {
  std::string Operation;   // the element inside the Body, as named
  std::string SoapAction;  // the header as sent, quotes included
  std::string Envelope;    // as it arrived
};

struct Record {
  std::string Kind;  // "Company", "Candidate" (hiring managers sit in their company)
  std::string Name;  // a company's Name, a person's FirstName and LastName
  std::string Xml;   // the element, compact
  std::vector<std::string> HiringManagers;  // of a company: FirstName and LastName of each
};

struct Batch {
  std::string Document;                       // sXML as the service read it
  std::map<std::string, std::string> Header;  // File_Type, File_Version, Source
  std::map<std::string, std::string> Params;  // the children of Params
  std::vector<std::string> ParamOrder;        // their names in order
  std::vector<Record> Records;
  bool Accepted = false;
};

class TSendoutsStandIn {
public:
  TSendoutsStandIn();
  ~TSendoutsStandIn();

  std::string ClientID = "Acme Staffing";
  std::string UserName = "ann";
  std::string Password = "Secret";
  // Batch number (from 1) -> the ErrorMsg of its refusal.
  std::map<int, std::string> RefuseBatch;
  // Operation -> the faultstring it answers with (status 500).
  std::map<std::string, std::string> FaultOn;
  // ImportXml waits until the stand-in is freed (or 30 s) before it answers.
  bool StallImport = false;
  // ImportXml's answer is cut after this many of its bytes.
  long CutImportAfter = -1;
  // Batch number (from 1) -> this status and page (HTML, say) in place of an envelope; the
  // batch is not kept.
  std::map<int, std::pair<int, std::string>> PageOn;
  // Batch number (from 1) -> the faultstring of a Fault (status 500) in place of its answer;
  // the batch is not kept.
  std::map<int, std::string> FaultOnBatch;
  // Batch number (from 1) -> its answer cut after this many bytes, as a server that fails
  // while it answers: the batch is not kept.
  std::map<int, long> CutBatchAfter;
  // Batch number (from 1) whose import is never answered (until the stand-in is freed, or
  // 30 s); the batch is not kept.
  int SilentOnBatch = 0;

  int Start();
  // The base address the advanced key takes.
  std::string BaseUrl() const { return server_.Url("/"); }

  std::vector<Call> Calls() const;
  std::vector<std::string> Operations() const;
  int CountOf(const std::string& Operation) const;
  std::vector<Batch> Batches() const;

  // The hash of the stand-in's own computation.
  static std::string Hash(const std::string& ClientID, const std::string& UserName, const std::string& Password);

private:
  std::string Answer(const testsupport::HttpTestRequest& Request, int& Status, long& CutAfter);

  testsupport::TLoopbackHttpServer server_;
  mutable std::mutex lock_;
  std::condition_variable released_;
  bool stopping_ = false;
  std::vector<Call> calls_;
  std::vector<Batch> batches_;
};

}  // namespace sendoutstest
