#pragma once
// The SOAP transport: an envelope posted as text/xml in UTF-8 with its SOAPAction, and a plain
// GET on the same settings (for a service description or a ping). The envelope itself is the
// caller's; this layer neither writes nor reads XML.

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

// The envelope posted with SOAPAction: "action" (quoted, as SOAP 1.1 asks). The answer's
// status and body are there also when it is not 2xx: a Fault comes with status 500.
http::Response Post(const Settings& settings, const std::string& soapAction, const std::string& envelope);
// A GET of the address.
http::Response Get(const Settings& settings);

}  // namespace soap
