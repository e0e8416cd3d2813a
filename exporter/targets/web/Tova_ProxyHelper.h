#pragma once
// The proxy the user set once for all web targets, given to a request. Every web target whose
// requests go through a proxy at all takes it from here, by one rule: when the stored settings
// were read, their switch is on and the server is not empty, the request gets the server, the
// port when it is a number above 0 (else the request keeps its own), the user name and the
// password. Otherwise the request is left as it is: no proxy of ours, and the environment's
// proxy variables apply.

namespace http {
struct ProxySettings;
}

// Reads the connector environment's GetProxySettings; raises nothing.
void ApplyProxySettings(http::ProxySettings& Proxy);
