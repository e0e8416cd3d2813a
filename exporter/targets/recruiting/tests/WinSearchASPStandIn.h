#pragma once
// The hosted WinSearch file-import service on 127.0.0.1 for the tests, over TLS with the test
// certificates, at "/FileImportService.asmx". Every request must sign in at the HTTP layer as
// HTTPUser with Password (by the methods given), carry the SOAPAction of the namespace and the
// operation, and name the namespace on its operation element; otherwise it is refused (401, or
// a Fault). Ping answers an empty response; SubmitFile decodes its file and answers "OK" or
// the reply set for that call. A stalled operation answers nothing until the stand-in is freed.
//
// Set everything up before Start; the handlers run on the server's threads.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "testing/support/loopbackhttp.h"
#include "testing/support/stallgate.h"

namespace winsearchasptest {

inline constexpr const char* kServicePath = "/FileImportService.asmx";
inline constexpr const char* kNamespace = "http://winsearch.test/FileImport/";

struct Call {
  std::string Operation;   // "Ping", "SubmitFile"
  std::string SoapAction;  // quotes removed
  std::string Description; // fileDescription
  std::string File;        // inputFile, decoded
  bool Decoded = false;    // inputFile was valid base64
  bool Taken = false;      // a SubmitFile answered "OK" (any letter case)
};

class TWinSearchASPStandIn {
public:
  TWinSearchASPStandIn();
  ~TWinSearchASPStandIn();
  TWinSearchASPStandIn(const TWinSearchASPStandIn&) = delete;
  TWinSearchASPStandIn& operator=(const TWinSearchASPStandIn&) = delete;

  std::string HTTPUser = "WINSEARCHASP\\ann";
  std::string Password = "s3cret-pw";
  int SignInMethods = testsupport::kBasicSignIn | testsupport::kDigestSignIn;
  // The reply of the n-th SubmitFile call (from 1); others "OK".
  std::map<int, std::string> Replies;
  // The whole answer of the n-th SubmitFile call (from 1) in place of the service's: a Fault, a
  // page, or an answer cut after CutAfter bytes of its body. The file is not taken.
  std::map<int, testsupport::HttpTestResponse> Answers;
  // This operation is held at Stall until the stand-in is freed and answers nothing.
  std::string StallOn;
  // This operation waits at Stall until the gate opens, then is answered as usual.
  std::string HoldOn;
  testsupport::TStallGate Stall;

  int StartTls(const std::string& CertFile, const std::string& KeyFile);
  std::string Url() const;

  std::vector<Call> Calls() const;
  int CountOf(const std::string& Operation) const;
  std::vector<Call> Submitted() const;
  // Every request as it arrived, those refused at sign-in included.
  std::vector<testsupport::RecordedRequest> Recorded() const { return server_.Recorded(); }

private:
  void Answer(const testsupport::HttpTestRequest& Request, testsupport::HttpTestResponse& Response);

  testsupport::TLoopbackHttpServer server_;
  mutable std::mutex lock_;
  std::vector<Call> calls_;
  int submits_ = 0;
};

// A user name no earlier test used: connections stay cached for the whole process.
std::string FreshUser();

}  // namespace winsearchasptest
