#pragma once
// A stand-in of the Bullhorn profile import on 127.0.0.1, at its one path. Over http it runs on
// the raw server, so every posted body is kept as it arrived and read back into its parts in
// order; over https on the loopback server (requests recorded, bodies not taken apart). Each
// post is answered by the answer of its number, else an XML reply with STATUS SUCCESS.

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "testing/support/loopbackhttp.h"
#include "testing/support/multipartreader.h"

namespace bullhorntest {

struct TProfilePost {
  std::string ContentType;
  std::string Body;
  std::vector<testsupport::MultipartPart> Parts;  // in order; empty over https

  bool Has(const std::string& Name) const;
  // The value of the first part of that name, empty when none.
  std::string Value(const std::string& Name) const;
  // The part names in order, joined by ",".
  std::string Names() const;
};

struct TBullhornAnswer {
  enum TKind { Xml, Html, Nothing };
  TKind Kind = Xml;
  std::string Status = "SUCCESS";
  std::string Message;
  int StallMs = 0;  // wait this long before answering
  int CutTo = -1;   // send only this many body bytes of the declared length
  int HttpStatus = 200;
  bool Silent = false;  // never answer, until the stand-in is freed (or a minute has passed)
};

// <RESPONSE><STATUS>status</STATUS><STATUSMESSAGE>message</STATUSMESSAGE></RESPONSE>
std::string BullhornReplyXml(const std::string& Status, const std::string& Message);

class TBullhornStandIn {
public:
  TBullhornStandIn();
  ~TBullhornStandIn();

  std::map<int, TBullhornAnswer> Answers;  // by post number from 1

  // Serves over http, or https with the certificate; the host name to put in the settings
  // ("127.0.0.1:port").
  std::string Start(bool Tls = false, const std::string& CertFile = {}, const std::string& KeyFile = {});

  std::vector<TProfilePost> Posts() const;
  std::vector<testsupport::RecordedRequest> Recorded() const;

private:
  std::string Respond(const testsupport::RecordedRequest& Request, int& Status, int& StallMs, int& CutTo,
                      std::string& ContentType);
  // Holds a Silent answer until the stand-in is freed.
  void WaitUntilFreed();

  mutable std::mutex lock_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::vector<TProfilePost> posts_;
  bool tls_ = false;
  std::unique_ptr<testsupport::TRawHttpServer> raw_;
  std::unique_ptr<testsupport::TLoopbackHttpServer> server_;
};

}  // namespace bullhorntest
