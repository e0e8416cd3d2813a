/*
 * Sends one XML-RPC call text as an HTTP POST to the address built from host, port, SSL flag and
 * end point, and keeps the answer's status for later messages. Execute then parses the body into
 * the caller's result item, naming the server and the method taken from the request text. An
 * answer that parses to no result gets a message built from that status and the body.
 */
#include "exporter/targets/web/kvrWinInetRpc.h"

#include "components/base/process/kvrReplyText.h"
#include "platform/http.h"

std::string TWinInetRpcCaller::URL() const {
  if (SSLEnabled) return "https://" + HostName + ":" + std::to_string(HostPort) + EndPoint;
  std::string url = "http://" + HostName;
  if (HostPort != 80) url += ":" + std::to_string(HostPort);
  return url + EndPoint;
}

std::string TWinInetRpcCaller::Post(const std::string& Request) {
  http::Request request;
  request.Url = URL();
  request.UserAgent = "XELT";
  if (!ProxyName.empty()) {
    request.Proxy.Host = ProxyName;
    request.Proxy.Port = ProxyPort;
    request.Proxy.UserName = ProxyUserName;
    request.Proxy.Password = ProxyPassword;
  }
  // The layer sends the body as it stands with its length, "Accept: */*" and HTTP/1.1's
  // persistent connection.
  http::Response reply;
  std::string body = PostRpcCall(request, Request, &reply);
  // Kept so that Execute can name the status of this answer when it is no XML-RPC answer.
  FLastStatus = reply.Status;
  FLastStatusLine = reply.StatusLine;
  return body;
}

namespace {

// The method a call text names, empty when it names none.
std::string MethodNameOf(const std::string& Request) {
  const std::string open = "<methodName>";
  const std::size_t start = Request.find(open);
  if (start == std::string::npos) return std::string();
  const std::size_t end = Request.find("</methodName>", start);
  if (end == std::string::npos) return std::string();
  return Request.substr(start + open.size(), end - start - open.size());
}

}  // namespace

const TRpcResult& TWinInetRpcCaller::Execute(const std::string& Request) {
  const std::string answer = Post(Request);
  // The server text follows the same port rule as URL(), so it reads as the address shows it.
  const std::string server = HostPort == 80 && !SSLEnabled ? HostName : HostName + ":" + std::to_string(HostPort);
  FResult = ParseRpcResponse(answer, server, MethodNameOf(Request));
  if (FResult.IsNoAnswer())
    FResult.SetNoAnswer(UnexpectedReplyMessage(FLastStatus, FLastStatusLine, answer, FResult.ErrorText()));
  return FResult;
}

std::string BeginMethodCall(std::string_view MethodName) { return RpcMethodCallBegin(MethodName); }
std::string StringParam(std::string_view Text) { return RpcParam(TRpcValue::String(Text)); }
std::string IntParam(int32_t Value) { return RpcParam(TRpcValue::Int(Value)); }
std::string ValueParam(const TRpcValue& Value) { return RpcParam(Value); }
std::string EndMethodCall() { return RpcMethodCallEnd(); }
