#pragma once
// The SOAP transport: an envelope posted as text/xml with its SOAPAction, and a plain GET on
// the same settings (for a service description or a ping). The envelope itself is the
// caller's; this layer only makes its declaration, charset and bytes agree (http::PrepareXml):
// an envelope without a declaration goes declared UTF-8.

#include <memory>
#include <string>

#include "platform/http.h"

namespace soap {

struct Settings {
  std::string Url;
  std::string UserName;  // HTTP sign-in at the server, by the layer's rules
  std::string Password;
  http::ProxySettings Proxy;
  std::shared_ptr<http::CookieJar> Cookies;
  long TotalTimeoutMs = 0;  // 0: the process default
};

// The envelope posted with SOAPAction: "action" (quoted, as SOAP 1.1 asks), as text/xml with
// the charset of its declaration ("text/xml; charset=utf-8" for UTF-8). The answer's
// status and body are there also when it is not 2xx: a Fault comes with status 500.
http::Response Post(const Settings& settings, const std::string& soapAction, const std::string& envelope);
// A GET of the address.
http::Response Get(const Settings& settings);

}  // namespace soap
