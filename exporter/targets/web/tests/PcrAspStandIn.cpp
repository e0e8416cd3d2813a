/*
 * Serves the tests an XML-over-HTTP interface at one path. Start registers a handler that passes
 * each request to Answer, which splits the body after its meta element and parses both pieces. It
 * records the request under lock_, then answers by action, steered by the public fields. Reply
 * builds every envelope, Requests, Actions and CountOf read a snapshot of what arrived, and the
 * destructor opens Stall so held imports finish before the server stops.
 */
#include "PcrAspStandIn.h"

#include <memory>

#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"

namespace pcrtest {

namespace {

// Escapes text for XML; Reply applies it to code, message and verbose, but inserts Records raw
// because callers pass markup.
std::string Xs(const std::string& s) { return EncodeXMLText(s); }

}  // namespace

std::string TPcrAspStandIn::Reply(const std::string& Code, const std::string& Message, const std::string& Verbose,
                                  const std::string& Records) {
  return "<response><code>" + Xs(Code) + "</code><message>" + Xs(Message) + "</message><verbose>" + Xs(Verbose) +
         "</verbose><records>" + Records + "</records></response>";
}

TPcrAspStandIn::TPcrAspStandIn() = default;

TPcrAspStandIn::~TPcrAspStandIn() {
  // Opening the gate first lets any import held at Stall return before Stop.
  Stall.Open();
  server_.Stop();
}

int TPcrAspStandIn::Start() {
  server_.Post("/pcrbin/xmlio.exe", [this](const testsupport::HttpTestRequest& req, testsupport::HttpTestResponse& res) {
    // Answer changes these defaults only for a failed database list and for the import.
    int status = 200;
    long cut = -1;
    res.Body = Answer(req, status, cut);
    res.Status = status;
    res.CutAfter = cut;
    res.ContentType = "text/xml";
  });
  return server_.Start();
}

// With the defaults this gives the server's URL of "/pcrbin/default.aspx" followed by
// "?uid=acme.pcr7".
std::string TPcrAspStandIn::SiteUrl(const std::string& Page) const { return server_.Url("/" + Page) + "?uid=" + UID; }

std::vector<Request> TPcrAspStandIn::Requests() const {
  std::lock_guard<std::mutex> g(lock_);
  return requests_;
}

std::vector<std::string> TPcrAspStandIn::Actions() const {
  std::vector<std::string> out;
  for (const Request& r : Requests()) out.push_back(r.Action);
  return out;
}

int TPcrAspStandIn::CountOf(const std::string& Action) const {
  int n = 0;
  // The comparison adds 1 per matching request and 0 otherwise.
  for (const Request& r : Requests()) n += r.Action == Action;
  return n;
}

std::string TPcrAspStandIn::Answer(const testsupport::HttpTestRequest& Http, int& Status, long& CutAfter) {
  Request r;
  r.Body = Http.Body;
  r.ContentType = Http.Header("Content-Type");
  // The meta element ends at its first end tag; the rest is the second piece.
  const std::string endTag = "</meta>";
  const size_t end = r.Body.find(endTag);
  std::unique_ptr<TElement> meta, tail;
  if (end != std::string::npos) {
    r.Meta = r.Body.substr(0, end + endTag.size());
    size_t rest = end + endTag.size();
    // A single CRLF after the meta element is dropped, so the tail begins at the second piece's
    // own text.
    if (r.Body.compare(rest, 2, "\r\n") == 0) rest += 2;
    r.Tail = r.Body.substr(rest);
    try {
      meta = ParseXMLString(r.Meta, 0);
      tail = ParseXMLString(r.Tail, xoKeepContent);
    } catch (const EXML&) {
      meta.reset();
    }
  }
  if (meta) {
    if (TElement* content = meta->FindFirst("content")) r.Action = content->GetChildText("action");
    if (TElement* auth = meta->FindFirst("auth")) {
      r.Database = auth->GetChildText("database");
      r.User = auth->GetChildText("user");
      r.Pass = auth->GetChildText("pass");
    }
  }
  // The request is recorded before any check, so malformed and wrongly typed requests are recorded
  // too.
  std::unique_lock<std::mutex> g(lock_);
  requests_.push_back(r);
  if (!meta || !tail) return Reply("3", "Malformed request", "", "");
  // The header must begin with "text/xml", so "text/xml; charset=utf-8" passes and
  // "application/xml" gets code 4.
  if (r.ContentType.rfind("text/xml", 0) != 0) return Reply("4", "Wrong content type", r.ContentType, "");

  if (r.Action == "getdatabases") {
    // Counts every list request reaching here, failed ones included: with FailDatabaseLists at 2,
    // the first two get 500 and the third its list.
    if (listsAnswered_++ < FailDatabaseLists) {
      Status = 500;
      return "Internal error";
    }
    if (r.Database != UID) return Reply("12", "Unknown customer", r.Database, "");
    std::string records;
    for (const std::string& d : Databases) records += "<database>" + Xs(d) + "</database>";
    if (!SelectedDB.empty()) records += "<selecteddb>" + Xs(SelectedDB) + "</selecteddb>";
    return Reply("0", "", "", records);
  }
  auto account = Accounts.find(r.Database);
  // Sign-in needs the qualified database, the user and the exact password, e.g. "Main.pcr7", "ann"
  // and "Secret".
  const bool signedIn = account != Accounts.end() && account->second.count(r.User) &&
                        account->second.at(r.User) == r.Pass;
  if (r.Action == "sqlquery") {
    if (!signedIn) return Reply("7", "Login failed", "User " + r.User + " cannot log in to " + r.Database, "");
    // The query is only checked for presence, never run, so a signed-in probe with a query gets
    // code 0 and empty records.
    if (tail->Name != "content" || !tail->FindFirst("query")) return Reply("5", "No query", "", "");
    return Reply("0", "", "", "");
  }
  if (r.Action == "import") {
    if (StallImport) {
      // The lock is released while held so other requests and Requests() can proceed, and taken
      // again before the import's fields are read.
      g.unlock();
      Stall.Hold();
      g.lock();
    }
    // The cut applies to every import answer, the replacement reply and faults included.
    CutAfter = CutImportAfter;
    // A replacement reply or status wins over the sign-in and record checks.
    if (!ImportReply.empty() || ImportStatus != 200) {
      Status = ImportStatus;
      return ImportReply;
    }
    if (!signedIn) return Reply("7", "Login failed", "", "");
    if (tail->Name != "RECORDS") return Reply("5", "No records", "", "");
    // The count is the number of child elements of the RECORDS root.
    return Reply("0", "", "", "<imported>" + std::to_string(tail->ChildCount()) + "</imported>");
  }
  return Reply("9", "Unknown action", r.Action, "");
}

}  // namespace pcrtest
