#pragma once
// A SmartSearch integration service on 127.0.0.1 for the tests, started by the test in its own
// process (over TLS with the test CA, or plain) at "/Velmora/Velmora.asmx". It reads the
// xmlData argument of every call and checks its Login element against the account; a wrong
// login is answered "ERROR: Invalid login". VerifyLogin answers LoginReply; LoadList answers
// the text held for the list (ITEM and FOLDER lists, or "ERROR: ..."); AddRecord answers
// "Record added" or the reply set for that call. Faults, stalled and cut answers come on
// demand; every document is recorded.
//
// Set everything up before Start; the handlers run on the server's threads.

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testing/support/advsettings.h"
#include "testing/support/loopbackhttp.h"

namespace smartsearchtest {

inline constexpr const char* kServicePath = "/Velmora/Velmora.asmx";

struct Call {
  std::string Operation;   // "VerifyLogin", "LoadList", "AddRecord"
  std::string SoapAction;  // as the header came, quotes removed
  std::string List;        // the List argument of LoadList
  std::string XmlData;     // the xmlData argument, as the client sent it (unescaped)
  bool LoginAccepted = false;
  bool Kept = true;  // an AddRecord answered by a page, a fault, a cut or no answer keeps nothing
  std::string Body;  // the request as it arrived
};

// <Items><ITEM><Code>c</Code><Desc>d</Desc></ITEM>...</Items>
std::string ItemList(const std::vector<std::pair<std::string, std::string>>& Items);
// <Folders><FOLDER><Name>n</Name><Type>t</Type></FOLDER>...</Folders>
std::string FolderList(const std::vector<std::pair<std::string, std::string>>& Folders);

class TSmartSearchStandIn {
public:
  TSmartSearchStandIn();
  ~TSmartSearchStandIn();

  std::string ClientNumber = "1001";
  std::string UserName = "ann";
  std::string Password = "secret";
  std::string LoginReply = "OK";
  // The reply of LoadList per list name; a list not held is answered "ERROR: Unknown list".
  std::map<std::string, std::string> Lists;
  // The reply of the n-th AddRecord call (from 1); others "Record added".
  std::map<int, std::string> AddRecordReplies;
  // The n-th AddRecord call (from 1) is answered by this status and body as they stand (an HTML
  // page, say), not by an envelope; it keeps no record.
  std::map<int, std::pair<int, std::string>> AddRecordPages;
  // The n-th AddRecord call (from 1) answers a Fault with this faultstring (status 500), or its
  // answer is cut after this many bytes of its body, or it gets no answer until the stand-in is
  // freed (or 30 s). None of them keeps its record: the server failed before it committed it.
  std::map<int, std::string> AddRecordFaults;
  std::map<int, long> AddRecordCuts;
  std::set<int> AddRecordStalls;
  // The operation answers a Fault with this faultstring (status 500).
  std::map<std::string, std::string> FaultOn;
  // The operation waits until the stand-in is freed (or 30 s) and answers nothing.
  std::string StallOn;
  // The operation's answer is cut after this many bytes of its body.
  std::map<std::string, long> CutOn;

  int Start();
  int StartTls(const std::string& certFile, const std::string& keyFile);
  // host:port, the value of the service-host key.
  std::string Host() const;

  std::vector<Call> Calls() const;
  int CountOf(const std::string& Operation) const;
  // The xmlData of every AddRecord call, in order.
  std::vector<std::string> AddedRecords() const;
  // How many AddRecord calls with an accepted login were not answered by a page.
  int KeptRecords() const;

private:
  void Install();
  void Answer(const testsupport::HttpTestRequest& Request, testsupport::HttpTestResponse& Response);

  testsupport::TLoopbackHttpServer server_;
  mutable std::mutex lock_;
  std::condition_variable released_;
  bool stopping_ = false;
  std::vector<Call> calls_;
  int addRecords_ = 0;
};

using TAdvKeys = testsupport::TAdvancedSettings;

// A client number no earlier test used: connections stay cached for the whole process.
std::string FreshClientNumber();

}  // namespace smartsearchtest
