/*
 * Rewrites one web address by the URL options. SplitURL cuts the trimmed text into Scheme, Host,
 * Slash and Path. Execute changes those parts by Protocol, PathPortion and TrailingSlash, and
 * ApplyWWW adjusts the host. Execute then joins the parts again. FSettings is set only while
 * Execute runs, so ApplyWWW works only when called from inside it.
 */
#include "components/contacts/zanNormalizeURL.h"

#include <algorithm>

#include "components/base/text/kvrStrUtils.h"
#include "components/contacts/zanNormalizeSettings.h"
#include "components/contacts/zanNormalizerConfig.h"

namespace {

bool StartsWithWWW(std::string_view host) { return host.size() >= 4 && SameText(host.substr(0, 4), "www."); }

// The text after a colon up to the first "/" is a port number.
bool IsPortAfter(std::string_view text, size_t colon) {
  const std::string_view rest = text.substr(colon + 1);
  const std::string_view port = rest.substr(0, rest.find('/'));
  return !port.empty() && std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void TNormalizeURL::SplitURL(std::string_view Text) {
  const std::string_view trimmed = TrimView(Text);
  std::string_view rest = trimmed;
  Scheme.clear();
  const size_t colon = trimmed.find(':');
  // Only the first colon is looked at. When a port follows it, no scheme is taken, so all of
  // "acme.com:8080/x" up to the slash stays in Host.
  if (colon != std::string_view::npos && !IsPortAfter(trimmed, colon)) {
    Scheme = trimmed.substr(0, colon);
    rest = trimmed.substr(colon + 1);
    if (rest.starts_with("//")) rest.remove_prefix(2);
  }
  const size_t slash = rest.find('/');
  Host = rest.substr(0, slash);
  // Slash records whether any slash followed the host: "acme.com/" keeps its slash with an empty
  // Path, while "acme.com" has neither.
  Slash = slash == std::string_view::npos ? "" : "/";
  Path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
}

void TNormalizeURL::ApplyWWW() {
  if (FSettings->WWW == ncRemove) {
    if (StartsWithWWW(Host)) Host.erase(0, 4);
  } else if (FSettings->WWW == ncAdd) {
    if (!StartsWithWWW(Host) && std::count(Host.begin(), Host.end(), '.') == 1) Host.insert(0, "www.");
  }
}

std::string TNormalizeURL::Execute(const TURLNormalizerSettings& Settings, std::string_view Text) {
  if (Settings.IsEmpty()) return std::string(Text);
  // Nothing but blanks: there is no address to rewrite (and no bare "http://" to make).
  if (TrimView(Text).empty()) return {};
  FSettings = &Settings;
  SplitURL(Text);
  if (Settings.Protocol == ncRemove)
    Scheme.clear();
  else if (Settings.Protocol == ncAdd && Scheme.empty())
    Scheme = "http";
  // Truncating runs before the slash step. So "acme.com/a/b" with Truncate and slash Remove ends
  // as "acme.com".
  if (Settings.PathPortion == ncTruncate) Path.clear();
  if (Settings.TrailingSlash == ncRemove) {
    // The slash goes only when no path follows it, since in "acme.com/a" it separates host from
    // path.
    if (Path.empty()) Slash.clear();
  } else if (Settings.TrailingSlash == ncAdd) {
    // Add sets the slash even when the text had neither slash nor path.
    Slash = "/";
  }
  ApplyWWW();
  if (!Scheme.empty() && !Scheme.ends_with("://")) Scheme += "://";
  FSettings = nullptr;
  return Scheme + Host + Slash + Path;
}
