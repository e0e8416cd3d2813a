#include "components/base/settings/kvrIEUtils.h"

#include "components/base/text/kvrStrUtils.h"
#include "platform/shell.h"

namespace {

// "http://user:secret@proxy:3128/" -> "proxy:3128".
std::string ProxyEntry(std::string value) {
  value = Trim(value);
  if (int p = Pos("://", value)) value.erase(0, static_cast<size_t>(p) + 2);
  const size_t slash = value.find('/');
  if (slash != std::string::npos) value.erase(slash);
  const size_t at = value.rfind('@');
  if (at != std::string::npos) value.erase(0, at + 1);
  return value;
}

std::string EnvOf(const char* lower, const char* upper) {
  std::string v = shell::GetEnv(lower);
  if (v.empty() && upper) v = shell::GetEnv(upper);
  return v;
}

}  // namespace

std::string GetWinInetProxyList() {
  if (Trim(EnvOf("no_proxy", "NO_PROXY")) == "*") return std::string();
  const std::string http = ProxyEntry(EnvOf("http_proxy", nullptr));
  const std::string https = ProxyEntry(EnvOf("https_proxy", "HTTPS_PROXY"));
  if (http.empty() && https.empty()) return std::string();
  if (http == https) return http;
  std::string list;
  if (!http.empty()) list = "http=" + http;
  if (!https.empty()) list += (list.empty() ? "https=" : ";https=") + https;
  return list;
}

void GetSystemProxyFor(const std::string& Protocol, std::string& Host, int& Port) {
  Host.clear();
  Port = 0;
  std::string list = GetWinInetProxyList();
  if (list.empty()) return;
  const std::string key = Protocol + "=";
  if (int p = Pos(key, list)) {
    Delete(list, 1, p + static_cast<int>(key.size()) - 1);
    if (int semi = Pos(";", list)) list = Copy(list, 1, semi - 1);
  } else if (Pos("=", list)) {
    // Entries for other protocols only: none of them is the proxy for this one.
    return;
  }
  if (int colon = Pos(":", list)) {
    Port = StrToIntDef(Copy(list, colon + 1, static_cast<int>(list.size())), 0);
    Host = Copy(list, 1, colon - 1);
  }
}
