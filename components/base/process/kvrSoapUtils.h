#pragma once
// The SOAP client object of the targets: the request hook (a target may rewrite each request
// just before it is sent, since some services want an envelope no generated client produces),
// the call itself over platform/soap, the after-execute capture of the raw answer, and the
// envelope writer and reply reader the targets build their calls on.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/exception.h"
#include "platform/http.h"
#include "platform/stream.h"

class TElement;

// (method name, request stream positioned at its start); whatever it leaves in the stream is sent.
using TRequestStreamEvent = std::function<void(const std::string& MethodName, TStream& Request)>;
// (method name, the answer exactly as it arrived, positioned at its start).
using TAfterExecuteEvent = std::function<void(const std::string& MethodName, TStream& Response)>;

// A Fault the service answered: its message is the faultstring.
class ERemotableException : public Exception {
public:
  ERemotableException(std::string faultCode, std::string faultString, std::string detail)
      : Exception(faultString), FaultCode(std::move(faultCode)), FaultString(std::move(faultString)),
        Detail(std::move(detail)) {}
  const char* ClassName() const override { return "ERemotableException"; }

  std::string FaultCode;
  std::string FaultString;
  // SoapFaultDetail of the detail element (names upper-cased, no namespace prefixes, as the
  // reply reader gives them); empty when there is none.
  std::string Detail;
};

// The call failed without a Fault: no whole answer (StatusCode 0; a time-out, a refused
// connection or a cut answer, which the message tells), or a whole answer whose HTTP status is
// not 2xx, which the message names too.
class ESOAPHTTPException : public Exception {
public:
  ESOAPHTTPException(std::string message, long statusCode)
      : Exception(std::move(message)), StatusCode(statusCode) {}
  const char* ClassName() const override { return "ESOAPHTTPException"; }

  long StatusCode;
};

namespace soap {
struct Settings;
}

class TkvrHTTPRIO {
public:
  virtual ~TkvrHTTPRIO() = default;

  // Where and how the calls go.
  std::string URL;
  std::string Service;
  std::string Port;
  std::string UserName;  // HTTP sign-in
  std::string Password;
  http::ProxySettings Proxy;
  std::shared_ptr<http::CookieJar> Cookies;
  long TimeoutMs = 0;  // 0: the process default
  // The SOAPAction of a call is this prefix followed by the method name; with no prefix the
  // action is empty ("").
  std::string SoapActionPrefix;

  // The request hook; none by default.
  TRequestStreamEvent OnRequestStream;
  // The SOAP client's own before-execute event, raised after the hook.
  TRequestStreamEvent OnBeforeExecute;
  // The raw answer of every call that got one, before it is read.
  TAfterExecuteEvent OnAfterExecute;

  // Just before a request is sent: the stream is rewound, handed to the hook (when set) and
  // rewound again; then the client's own before-execute step runs.
  virtual void DoBeforeExecute(const std::string& MethodName, TStream& Request);

  // Sends the request (after DoBeforeExecute) and returns the answer's text. A Fault raises
  // ERemotableException; any other failure ESOAPHTTPException: an error status with an answer
  // that is no SOAP envelope names the status, and a 2xx answer that is no SOAP envelope (an
  // HTML page, say) names the status and the start of its text.
  std::string Execute(const std::string& MethodName, const std::string& Request);
  // A plain GET of the URL on the same settings; ESOAPHTTPException when it fails.
  std::string Fetch();
  // Where and how a request of these settings goes: the URL, the sign-in, the proxy, the
  // cookies and the time-out, for a caller that posts its own envelope.
  soap::Settings SoapSettings() const;

  // The HTTP status and status line of the last answer Execute or Fetch got (0 and empty when
  // none came), for the message about an envelope that holds no answer the caller knows.
  long LastStatus = 0;
  std::string LastStatusLine;
};

// An envelope of SOAP 1.1 around the body's (and the header's) elements, without white space.
std::string SoapEnvelope(const std::string& bodyXml, const std::string& headerXml = std::string());
// Whether the text is a SOAP envelope: a well-formed document whose root is Envelope in the
// envelope namespace of SOAP 1.1 or of SOAP 1.2. Names count as written (unless anyCase, for a
// service known to write its names in any case); the namespace is always compared exactly, so
// an HTML page is none whatever its names. A text that is not well-formed gives the scanner's
// message in xmlError (when asked for).
bool IsSoapEnvelope(std::string_view text, std::string* xmlError = nullptr, bool anyCase = false);
// ESOAPHTTPException for an answer with status 2xx whose text is no answer the caller knows:
// "Unexpected response from the server (HTTP status 200 (OK)): " and the start of the text
// (detail, when the text shows nothing).
[[noreturn]] void RaiseUnexpectedReply(long status, const std::string& statusLine, const std::string& text,
                                       const std::string& detail = std::string());
// The same for the last answer of the client.
[[noreturn]] void RaiseUnexpectedReply(const TkvrHTTPRIO& client, const std::string& text);

// The answer parsed with names upper-cased and namespace prefixes dropped; raises EXML when it
// is not well-formed.
std::unique_ptr<TElement> ReadSoapReply(const std::string& text);
// The BODY element of a parsed answer, nullptr when it has none.
TElement* SoapReplyBody(TElement& root);
// The detail of a Fault as ERemotableException keeps it: the compact XML of the element's
// children, or its text. A detail the XML writer cannot rebuild (a name it refuses, such as one
// with a byte above 0x7F, which the reader takes) is kept as the texts of its elements joined by
// spaces, so the Fault still carries the server's faultstring and not the writer's complaint.
std::string SoapFaultDetail(const TElement& Detail);
// Raises ERemotableException when the parsed answer holds a Fault.
void RaiseSoapFault(TElement& root);
