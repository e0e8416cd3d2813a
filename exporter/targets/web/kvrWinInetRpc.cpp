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
  FLastStatus = reply.Status;
  FLastStatusLine = reply.StatusLine;
  return body;
}

const TRpcResult& TWinInetRpcCaller::Execute(const std::string& Request) {
  const std::string answer = Post(Request);
  FResult = ParseRpcResponse(answer);
  if (FResult.IsNoAnswer())
    FResult.SetNoAnswer(UnexpectedReplyMessage(FLastStatus, FLastStatusLine, answer, FResult.ErrorText()));
  return FResult;
}

std::string BeginMethodCall(std::string_view MethodName) { return RpcMethodCallBegin(MethodName); }
std::string StringParam(std::string_view Text) { return RpcParam(TRpcValue::String(Text)); }
std::string IntParam(int32_t Value) { return RpcParam(TRpcValue::Int(Value)); }
std::string ValueParam(const TRpcValue& Value) { return RpcParam(Value); }
std::string EndMethodCall() { return RpcMethodCallEnd(); }
