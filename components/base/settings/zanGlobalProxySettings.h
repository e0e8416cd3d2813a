#pragma once
// The one set of HTTP proxy settings that the web-service targets share, kept per user in the
// registry under HKCU "Software\Velmora Technologies\Global Settings\Proxy\HTTP": "UseProxy"
// ("1"/"0"), "Server", "Port" (as typed), "U" (user name) and "P" (the password, binary, sealed
// under the user's key as StoredPassword writes it; an old stored-string blob is still read).
// Nothing is kept in memory: every load reads the registry again.

#include <string>

#include "platform/classes.h"

extern const char* const ProxySettingsKey;

// Reads the stored settings. True only when the key exists and all five values were read; a
// missing value leaves its output empty (or false), a password that cannot be decoded leaves it
// empty. Enabled is true when "UseProxy" is a whole number above 0. Without the key, the
// system proxy for "http" is offered (enabled, host, port when above 0) and the result is false.
// A value stored with another type than expected raises the registry's data-type error.
bool LoadProxySettings(bool& Enabled, std::string& Server, std::string& Port, std::string& Password,
                       std::string& UserName);

// Writes the five values, creating the key when missing. False when the registry cannot be
// written or the user's key cannot be had; then nothing, or not everything, was saved.
bool SaveProxySettings(bool Enabled, const std::string& Server, const std::string& Port,
                       const std::string& Password, const std::string& UserName);

class TProxySettings : public TPersistent {
public:
  VELMORA_NEW_INSTANCE(TProxySettings)

  // From another TProxySettings: the flag and the four texts.
  void Assign(const TPersistent* Source) override;
  // LoadProxySettings into the fields.
  bool Load();
  // SaveProxySettings of the fields; false when they could not be written.
  bool Save() const;

  bool Enabled = false;
  std::string Server;
  std::string Port;  // as typed; where a number is needed, anything else counts as 0
  std::string UserName;
  std::string Password;
};

// The port text as the HTTP clients take it: its number, 0 when it is not one.
int ProxyPortNumber(const std::string& Port);
