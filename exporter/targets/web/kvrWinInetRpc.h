#pragma once
// The XML-RPC caller of the web targets: one method call as an HTTP POST, the answer read into
// a result item (kvrXmlRpc), and the builders of the method-call text that the targets write
// by hand. A caller is used by one thread at a time; each call makes its own request.

#include <cstdint>
#include <string>
#include <string_view>

#include "components/base/process/kvrXmlRpc.h"

class TWinInetRpcCaller {
public:
  std::string HostName;
  int HostPort = 80;
  // The four proxy fields apply only when ProxyName is not empty.
  std::string ProxyName;
  int ProxyPort = 0;
  std::string ProxyUserName;
  std::string ProxyPassword;
  bool SSLEnabled = false;  // https instead of http
  std::string EndPoint;     // the service's path, beginning with "/"

  // "https://" + host + ":" + port + end point with SSL (the port always written); else
  // "http://" + host, ":" + port unless it is 80, and the end point.
  std::string URL() const;

  // POSTs the request text as "text/xml; charset=utf-8" (PostRpcCall) and answers the body. Raises ERpcTransport when no
  // answer comes or its status is 300 or more (after the redirects the HTTP layer follows).
  std::string Post(const std::string& Request);
  // Post, then the answer into the result item, which replaces the previous one; a fault or
  // an answer that is no XML-RPC answer does not raise: test the item's error flag first. The
  // error text of an answer that is none of XML-RPC (an HTML page with status 200, say) names
  // its HTTP status and the start of its text.
  const TRpcResult& Execute(const std::string& Request);
  // The result item of the last Execute.
  const TRpcResult& Result() const { return FResult; }

private:
  TRpcResult FResult;
  long FLastStatus = 0;  // of the answer of the last Post
  std::string FLastStatusLine;
};

// The method-call text: BeginMethodCall, one parameter per argument in order, EndMethodCall,
// joined without white space.
std::string BeginMethodCall(std::string_view MethodName);
// "<param><value><string>" + the text through EncodeXMLText + "</string></value></param>".
std::string StringParam(std::string_view Text);
// "<param><value><int>" + the decimal number + "</int></value></param>".
std::string IntParam(int32_t Value);
// A struct or an array (or any other value) as a parameter.
std::string ValueParam(const TRpcValue& Value);
std::string EndMethodCall();
