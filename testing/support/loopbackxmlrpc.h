#pragma once
// An XML-RPC service on a TLoopbackHttpServer for the tests of the XML-RPC targets: each POST
// to its path is read as a methodCall, kept in the order received, and answered with what the
// test's function gives for it (a methodResponse or a fault, written by the two helpers below).
// A body that is no methodCall is kept too (with its reading error) and answered with 400.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/base/process/kvrXmlRpc.h"
#include "testing/support/loopbackhttp.h"

namespace testsupport {

// A methodResponse carrying one value, given as the value's XML as it goes inside <param>
// ("<value><int>5</int></value>"), written by the test so that the reader meets it unchanged.
std::string XmlRpcResponse(const std::string& ValueXml);
// A methodResponse holding a fault with that code and text (the text XML-escaped).
std::string XmlRpcFault(int Code, const std::string& Text);

struct XmlRpcTestCall {
  std::string Method;
  std::vector<TRpcValue> Params;
  std::string Error;  // why the body is no methodCall; empty when it is one
  HttpTestRequest Request;  // as received: headers and the body byte for byte
};

// Reads a methodCall; Error tells what is wrong with a body that is none.
XmlRpcTestCall ReadXmlRpcCall(const std::string& Body);

class TXmlRpcTestService {
public:
  using Answer = std::function<std::string(const XmlRpcTestCall& Call)>;

  // Registers the route on the server, which the test starts afterwards. Without an answer
  // function every call gets an empty string value.
  TXmlRpcTestService(TLoopbackHttpServer& Server, const std::string& Path, Answer Reply = {});
  ~TXmlRpcTestService();
  TXmlRpcTestService(const TXmlRpcTestService&) = delete;
  TXmlRpcTestService& operator=(const TXmlRpcTestService&) = delete;

  // Replaces the answer function (between requests).
  void SetAnswer(Answer Reply);
  // The calls received so far, in order.
  std::vector<XmlRpcTestCall> Calls() const;

private:
  struct Impl;
  std::shared_ptr<Impl> impl_;  // shared with the route, which may outlive a stopped test
};

}  // namespace testsupport
