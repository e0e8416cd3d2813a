#pragma once
// A hosted PCRecruiter xmlio interface on 127.0.0.1 for the tests, started by the test in its
// own process, at "/pcrbin/xmlio.exe". A body is a "meta" element followed by a second piece
// of text (it is not one document): the stand-in splits it after the meta element, reads both
// pieces, checks "auth" and answers the database list, the login probe and the import with
// "response", "code", "message", "verbose" and "records". Every request is recorded.
//
// Set everything up before Start; the handlers run on the server's threads.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "testing/support/loopbackhttp.h"
#include "testing/support/stallgate.h"

namespace pcrtest {

struct Request {
  std::string Body;         // as it arrived
  std::string ContentType;  // the header as sent
  std::string Meta;         // the meta element's text
  std::string Tail;         // what followed it
  std::string Action;       // meta/content/action
  std::string Database;     // meta/auth/database
  std::string User;
  std::string Pass;
};

class TPcrAspStandIn {
public:
  TPcrAspStandIn();
  ~TPcrAspStandIn();

  // The customer id of the site; auth/database of the list must be this.
  std::string UID = "acme.pcr7";
  std::vector<std::string> Databases = {"Main", "DEFAULT DATABASE", "Archive"};
  std::string SelectedDB = "Archive";
  // Qualified database -> user -> password of the accounts the probe and the import accept.
  std::map<std::string, std::map<std::string, std::string>> Accounts = {
      {"Main.pcr7", {{"ann", "Secret"}}}, {"odbc.pcr7", {{"ann", "Secret"}}}};
  // The first this many database lists are answered 500.
  int FailDatabaseLists = 0;
  // In place of the import's own answer, when set (status 200).
  std::string ImportReply;
  int ImportStatus = 200;
  // The import is held at Stall until the stand-in is freed before it answers.
  bool StallImport = false;
  testsupport::TStallGate Stall;
  // The import's answer is cut after this many of its bytes.
  long CutImportAfter = -1;

  int Start();
  // The address a user opens PCRecruiter with.
  std::string SiteUrl(const std::string& Page = "pcrbin/default.aspx") const;

  std::vector<Request> Requests() const;
  std::vector<std::string> Actions() const;
  int CountOf(const std::string& Action) const;

  static std::string Reply(const std::string& Code, const std::string& Message, const std::string& Verbose,
                           const std::string& Records);

private:
  std::string Answer(const testsupport::HttpTestRequest& Http, int& Status, long& CutAfter);

  testsupport::TLoopbackHttpServer server_;
  mutable std::mutex lock_;
  int listsAnswered_ = 0;
  std::vector<Request> requests_;
};

}  // namespace pcrtest
