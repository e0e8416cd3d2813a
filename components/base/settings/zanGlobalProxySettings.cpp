#include "components/base/settings/zanGlobalProxySettings.h"

#include "components/base/settings/kvrIEUtils.h"
#include "components/base/codecs/StoredPassword.h"
#include "components/base/text/kvrStrUtils.h"
#include "platform/dataprotect.h"
#include "platform/registry.h"

const char* const ProxySettingsKey = "Software\\Velmora Technologies\\Global Settings\\Proxy\\HTTP";

bool LoadProxySettings(bool& Enabled, std::string& Server, std::string& Port, std::string& Password,
                       std::string& UserName) {
  Enabled = false;
  Server.clear();
  Port.clear();
  Password.clear();
  UserName.clear();

  TRegistry reg(KEY_READ);
  reg.SetRootKey(HKEY_CURRENT_USER);
  if (!reg.OpenKeyReadOnly(ProxySettingsKey)) {
    std::string host;
    int port = 0;
    GetSystemProxyFor("http", host, port);
    if (!host.empty()) {
      Enabled = true;
      Server = host;
      if (port > 0) Port = std::to_string(port);
    }
    return false;
  }

  bool result = true;
  auto readString = [&reg, &result](const char* name, std::string& out) {
    if (reg.ValueExists(name))
      out = reg.ReadString(name);
    else
      result = false;
  };
  std::string useProxy;
  readString("UseProxy", useProxy);
  Enabled = StrToIntDef(useProxy, 0) > 0;
  readString("Server", Server);
  readString("Port", Port);
  readString("U", UserName);
  if (reg.ValueExists("P")) {
    // A damaged or truncated value, or one sealed under another user's key.
    if (!OpenPasswordBlob(reg.ReadBinaryData("P"), Password)) {
      Password.clear();
      result = false;
    }
  } else {
    result = false;
  }
  return result;
}

bool SaveProxySettings(bool Enabled, const std::string& Server, const std::string& Port,
                       const std::string& Password, const std::string& UserName) {
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  if (!reg.OpenKey(ProxySettingsKey, true)) return false;
  std::string blob;
  try {
    blob = SealPasswordBlob(Password);
  } catch (const EDataProtectError&) {  // no key of the user's to be had: as a failed write
    return false;
  }
  try {
    reg.WriteString("UseProxy", Enabled ? "1" : "0");
    reg.WriteString("Server", Server);
    reg.WriteString("Port", Port);
    reg.WriteString("U", UserName);
    reg.WriteBinaryData("P", blob);
  } catch (const ERegistryException&) {
    return false;
  }
  return true;
}

void TProxySettings::Assign(const TPersistent* Source) {
  if (const auto* src = dynamic_cast<const TProxySettings*>(Source)) {
    Enabled = src->Enabled;
    Server = src->Server;
    Port = src->Port;
    UserName = src->UserName;
    Password = src->Password;
    return;
  }
  TPersistent::Assign(Source);
}

bool TProxySettings::Load() { return LoadProxySettings(Enabled, Server, Port, Password, UserName); }

bool TProxySettings::Save() const { return SaveProxySettings(Enabled, Server, Port, Password, UserName); }

int ProxyPortNumber(const std::string& Port) { return StrToIntDef(Port, 0); }
