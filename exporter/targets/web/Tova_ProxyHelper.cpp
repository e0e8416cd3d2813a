/*
 * Copies the stored proxy into a request's proxy settings. The request is left untouched when the
 * settings can't be read, are switched off or name no server.
 */
#include "exporter/targets/web/Tova_ProxyHelper.h"

#include <string>

#include "components/base/settings/zanGlobalProxySettings.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "platform/http.h"

void ApplyProxySettings(http::ProxySettings& Proxy) {
  bool useProxy = false;
  std::string server, port, user, password;
  try {
    if (!GetConnectorEnvironment().GetProxySettings(useProxy, server, port, user, password)) return;
  } catch (const Exception&) {
    // An unreadable setting is no proxy of ours.
    return;
  }
  server = Trim(server);
  if (!useProxy || server.empty()) return;
  Proxy.Host = server;
  // A port that is not a positive number keeps the request's own port, but the host and
  // credentials are still set.
  const int number = ProxyPortNumber(port);
  if (number > 0) Proxy.Port = number;
  Proxy.UserName = user;
  Proxy.Password = password;
}
