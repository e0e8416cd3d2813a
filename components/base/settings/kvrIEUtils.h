#pragma once
// The system's own proxy setting, offered when the user never stored proxy settings of ours.
// On this platform it is the environment's proxy variables, the ones curl and most programs
// follow, presented as the old internet settings presented their proxy list.

#include <string>

// The system's proxy list: "host:port" when one proxy serves every protocol, else entries
// "protocol=host:port" joined by ";"; empty when the system names no proxy. Built from
// http_proxy and https_proxy (or HTTPS_PROXY); the upper-case HTTP_PROXY is not read, as curl
// does not read it either. A no_proxy (or NO_PROXY) of "*" means no proxy at all. Scheme,
// credentials and path of the variables' addresses are left out.
std::string GetWinInetProxyList();

// Host and port of the system proxy for protocol ("http"): host empty and port 0 when there is
// none, or when the entry has no port.
void GetSystemProxyFor(const std::string& Protocol, std::string& Host, int& Port);
