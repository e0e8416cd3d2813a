/*
 * Maps the SOAP settings onto an `http::Request` that always asks for HTTP/1.1. Post adds the
 * quoted SOAPAction header and sends the envelope through `http::PostXml` as text/xml. Get sends
 * the same request as a plain GET.
 */
#include "platform/soap.h"

namespace soap {
namespace {

http::Request RequestOf(const Settings& settings) {
  http::Request r;
  r.Url = settings.Url;
  r.UserName = settings.UserName;
  r.Password = settings.Password;
  r.Proxy = settings.Proxy;
  r.Cookies = settings.Cookies;
  r.TotalTimeoutMs = settings.TotalTimeoutMs;
  r.Http11 = true;
  return r;
}

}  // namespace

http::Response Post(const Settings& settings, const std::string& soapAction, const std::string& envelope) {
  http::Request r = RequestOf(settings);
  r.SetHeader("SOAPAction", "\"" + soapAction + "\"");
  return http::PostXml(r, envelope, "text/xml");
}

http::Response Get(const Settings& settings) { return http::Get(RequestOf(settings)); }

}  // namespace soap
