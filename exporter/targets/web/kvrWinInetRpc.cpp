#include "exporter/targets/web/kvrWinInetRpc.h"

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
  return PostRpcCall(request, Request);
}

const TRpcResult& TWinInetRpcCaller::Execute(const std::string& Request) {
  const std::string answer = Post(Request);
  FResult = ParseRpcResponse(answer);
  return FResult;
}

std::string BeginMethodCall(std::string_view MethodName) { return RpcMethodCallBegin(MethodName); }
std::string StringParam(std::string_view Text) { return RpcParam(TRpcValue::String(Text)); }
std::string IntParam(int32_t Value) { return RpcParam(TRpcValue::Int(Value)); }
std::string ValueParam(const TRpcValue& Value) { return RpcParam(Value); }
std::string EndMethodCall() { return RpcMethodCallEnd(); }
