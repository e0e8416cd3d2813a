/*
 * Reads each address from one install key under the local machine root and trims it, falling back
 * to a built-in default when the key, the value or its text is missing or empty.
 */
#include "capture/app/LumivoxWebAddresses.h"

#include "components/base/text/kvrStrUtils.h"
#include "platform/exception.h"
#include "platform/registry.h"

namespace {

std::string ReadAddress(const char* Name, const char* Default) {
  try {
    TRegistry Reg(KEY_READ);
    Reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (Reg.OpenKeyReadOnly(kWebAddressesKey) && Reg.ValueExists(Name)) {
      std::string Value = Trim(Reg.ReadString(Name));
      if (!Value.empty()) return Value;
    }
  } catch (const Exception&) {
    // An unreadable install setting counts as unset.
  }
  return Default;
}

}  // namespace

std::string GetUpdateServerURL() {
  std::string Url = ReadAddress("UpdateServer", "https://download.velmora.com");
  while (!Url.empty() && Url.back() == '/') Url.pop_back();
  return Url;
}

std::string GetUpdateIndexURL() { return GetUpdateServerURL() + "/updater.info"; }

// Unlike the server and home addresses, these three values keep any trailing slash.
std::string GetVersionServiceURL() { return ReadAddress("VersionService", "https://www.velmora.com/apps.dll"); }

std::string GetDownloadPageURL() { return ReadAddress("DownloadPage", "https://www.velmora.com/lumivox/download/"); }

std::string GetSamplePageURL() { return ReadAddress("SamplePage", "https://www.velmora.com/lumivox/sample/"); }

std::string GetWebsiteURL() {
  std::string Url = ReadAddress("WebSite", "https://www.velmora.com");
  while (!Url.empty() && Url.back() == '/') Url.pop_back();
  return Url;
}
