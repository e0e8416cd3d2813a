#pragma once
// The URL normaliser: rewrites a web address by the four URL options of a scheme (the
// protocol, a leading "www.", the slash after the host and the path behind it).
//
// The address is cut into four parts: the scheme (before the first colon), the host (up to
// the first "/" after it), the slash and the path (everything after that slash). The options
// change the parts and the parts are joined again, a kept scheme followed by "://".

#include <string>
#include <string_view>

class TURLNormalizerSettings;

// The worker of one call of TURLNormalizerSettings::NormalizeURL. It keeps the settings only
// while Execute runs.
class TNormalizeURL {
public:
  // With every option 0 the text comes back unchanged.
  std::string Execute(const TURLNormalizerSettings& Settings, std::string_view Text);

  // Cuts the trimmed text into Scheme, Host, Slash and Path. A colon followed by nothing but
  // digits up to the first "/" (or the end) is a port ("acme.com:8080/x"), not the end of a
  // scheme.
  void SplitURL(std::string_view Text);
  // URL.WWW on the host.
  void ApplyWWW();

  std::string Scheme;
  std::string Host;
  std::string Slash;
  std::string Path;

private:
  const TURLNormalizerSettings* FSettings = nullptr;
};
