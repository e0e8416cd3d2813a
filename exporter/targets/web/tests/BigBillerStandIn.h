#pragma once
// A stand-in of the Big Biller import page on 127.0.0.1, over http or https: every document
// posted to the import path is recorded with its content type, and answered by the plan for
// its number (from 1): "OK" unless the plan says otherwise.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "testing/support/loopbackhttp.h"
#include "testing/support/stallgate.h"

namespace bigbillertest {

struct TImportAnswer {
  std::string Body = "OK";
  int Status = 200;
  int StallMs = 0;   // wait this long before answering
  bool Cut = false;  // the head declares the body, the connection closes before it
  bool Held = false;  // held at the stand-in's Stall: no answer until it stops
};

struct TPostedDocument {
  std::string ContentType;
  std::string Body;
  bool Accepted = false;  // answered with a 2xx status and a body that reads as OK
};

class TBigBillerStandIn {
public:
  TBigBillerStandIn();
  ~TBigBillerStandIn();

  std::map<int, TImportAnswer> Answers;  // by document number from 1; set before Start
  testsupport::TStallGate Stall;

  // Serves over http, or https with the certificate files; the port.
  int Start();
  int StartTls(const std::string& CertFile, const std::string& KeyFile);
  void Stop();
  // "127.0.0.1:<port>", the host part of the override and of the vendor key.
  std::string HostAndPort() const;

  std::vector<TPostedDocument> Documents() const;
  // The documents that were taken.
  std::vector<std::string> Accepted() const;
  // Requests on any other path or with another method.
  int StrayRequests() const;

private:
  void Install();

  mutable std::mutex lock_;
  std::vector<TPostedDocument> documents_;
  int stray_ = 0;
  testsupport::TLoopbackHttpServer server_;
};

}  // namespace bigbillertest
