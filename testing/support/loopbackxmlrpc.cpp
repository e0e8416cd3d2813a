/*
 * Builds XML-RPC response and fault texts, reads a request body into a method name and parameter
 * values, and serves a POST route that does this for each request. The service and its route share
 * one Impl; the route appends every call to it under the mutex, including calls that failed to
 * read, and Calls() hands back a copy of that list. Parse failures never leave ReadXmlRpcCall as
 * exceptions; they end up in the call's Error.
 */
#include "testing/support/loopbackxmlrpc.h"

#include <mutex>
#include <utility>

#include "components/base/settings/zanSimpleXML.h"

namespace testsupport {

std::string XmlRpcResponse(const std::string& ValueXml) {
  return "<?xml version=\"1.0\"?><methodResponse><params><param>" + ValueXml + "</param></params></methodResponse>";
}

std::string XmlRpcFault(int Code, const std::string& Text) {
  return "<?xml version=\"1.0\"?><methodResponse><fault><value><struct>"
         "<member><name>faultCode</name><value><int>" +
         std::to_string(Code) +
         "</int></value></member>"
         "<member><name>faultString</name><value><string>" +
         EncodeXMLText(Text) + "</string></value></member></struct></value></fault></methodResponse>";
}

XmlRpcTestCall ReadXmlRpcCall(const std::string& Body) {
  XmlRpcTestCall call;
  try {
    // Any Exception thrown while parsing or reading values is caught below, and its message
    // becomes Error.
    std::unique_ptr<TElement> root = ParseXMLString(Body, xoKeepContent);
    if (!root || root->Name != "methodCall") {
      call.Error = "no methodCall";
      return call;
    }
    if (!root->TryGetChildText("methodName", call.Method) || call.Method.empty()) {
      call.Error = "no methodName";
      return call;
    }
    if (TElement* params = root->FindFirst("params")) {
      for (int i = 0; i < params->ChildCount(); ++i) {
        TElement* param = params->GetChild(i);
        // Children other than param are skipped. A param without a value stops reading, and the
        // parameters read before it are kept.
        if (param->Name != "param") continue;
        TElement* value = param->FindFirst("value");
        if (!value) {
          call.Error = "a param without value";
          return call;
        }
        call.Params.push_back(ReadRpcValue(*value));
      }
    }
  } catch (const Exception& e) {
    call.Error = e.Message;
  }
  return call;
}

struct TXmlRpcTestService::Impl {
  mutable std::mutex lock;
  Answer reply;
  std::vector<XmlRpcTestCall> calls;
};

TXmlRpcTestService::TXmlRpcTestService(TLoopbackHttpServer& Server, const std::string& Path, Answer Reply)
    : impl_(std::make_shared<Impl>()) {
  impl_->reply = std::move(Reply);
  std::shared_ptr<Impl> impl = impl_;
  Server.Post(Path, [impl](const HttpTestRequest& request, HttpTestResponse& response) {
    XmlRpcTestCall call = ReadXmlRpcCall(request.Body);
    call.Request = request;
    Answer reply;
    {
      std::lock_guard<std::mutex> guard(impl->lock);
      impl->calls.push_back(call);
      // The answer function is copied under the lock and called outside it, so SetAnswer can swap
      // it while a request is being answered.
      reply = impl->reply;
    }
    response.ContentType = "text/xml";
    // A call that failed to read is still recorded above; it is answered 400 with the error text
    // as the body.
    if (!call.Error.empty()) {
      response.Status = 400;
      response.Body = call.Error;
      return;
    }
    response.Body = reply ? reply(call) : XmlRpcResponse("<value><string></string></value>");
  });
}

TXmlRpcTestService::~TXmlRpcTestService() = default;

void TXmlRpcTestService::SetAnswer(Answer Reply) {
  std::lock_guard<std::mutex> guard(impl_->lock);
  impl_->reply = std::move(Reply);
}

std::vector<XmlRpcTestCall> TXmlRpcTestService::Calls() const {
  std::lock_guard<std::mutex> guard(impl_->lock);
  return impl_->calls;
}

}  // namespace testsupport
