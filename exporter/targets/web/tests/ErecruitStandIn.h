#pragma once
// A stand-in of the erecruit REST services on 127.0.0.1: the id list, authenticate (one id
// accepted, a session cookie set), the user's entities and the import, which both want the
// cookie. Over http it runs on the raw server, so every import body is kept as it arrived and
// read back into its three fields; over https on the loopback server (without import bodies).

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "testing/support/loopbackhttp.h"

namespace erecruittest {

struct ImportCall {
  std::string ContentType;
  std::string Body;
  std::string CreatedByID, EntityID, BatchXML;
};

struct AuthCall {
  std::string UserName, Password, EntityID;
};

struct StandInAnswer {
  int Status = 200;
  std::string Body;
  std::vector<std::pair<std::string, std::string>> Headers;
  bool Gzip = false;
  int CutTo = -1;   // send only this many body bytes of the declared length
  int StallMs = 0;  // wait this long before answering
  bool Silent = false;  // no answer at all until the stand-in is freed (or 30 s)
};

class TErecruitStandIn {
public:
  std::vector<std::string> IDs = {"100", "200", "300"};
  std::string AcceptedID = "300";
  std::string AcceptMessage = "0|12345";
  std::string RefuseMessage = "20|User";
  std::vector<std::pair<std::string, std::string>> Entities = {{"E1", "First"}, {"E2", "Second"}, {"E3", "Third"}};
  int IDLookupStatus = 200;
  std::string IDLookupBody;       // when set, answered in place of the list
  std::string EntitiesBody;       // when set, answered in place of the list
  bool GzipAuthenticate = false;
  std::map<int, StandInAnswer> ImportAnswers;  // by import number from 1; else a MessageResponse
  static constexpr const char* kCookie = "ersid";
  static constexpr const char* kCookieValue = "s-42";

  TErecruitStandIn() = default;
  ~TErecruitStandIn();  // frees a silent answer, then stops
  TErecruitStandIn(const TErecruitStandIn&) = delete;
  TErecruitStandIn& operator=(const TErecruitStandIn&) = delete;

  // Serves over http (tls false) or https; the Base URL of the service.
  std::string Start(bool tls = false, const std::string& certFile = {}, const std::string& keyFile = {});

  std::vector<AuthCall> Authentications() const;
  std::vector<ImportCall> Imports() const;
  std::vector<testsupport::RecordedRequest> Recorded() const;

  StandInAnswer Answer(const std::string& Method, const std::string& Path, const std::string& Cookie,
                       const std::string& Body, const std::string& ContentType);

private:
  mutable std::mutex lock_;
  std::vector<AuthCall> auths_;
  std::vector<ImportCall> imports_;
  bool tls_ = false;
  std::condition_variable released_;
  bool stopping_ = false;
  std::unique_ptr<testsupport::TRawHttpServer> raw_;
  std::unique_ptr<testsupport::TLoopbackHttpServer> server_;
};

std::string ListResponse(const std::string& data);
std::string ErrorResponse(const std::string& message);
std::string MessageResponse(const std::string& message);

}  // namespace erecruittest
