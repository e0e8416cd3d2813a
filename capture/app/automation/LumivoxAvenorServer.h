#pragma once
// The program's own hub entry with its three capture verbs, and what the switches "REGSERVER"
// and "UNREGSERVER" do: the hub entry in the machine hive, the class entries of the five served
// classes and of the type library, and the bus activation file, then the broadcast that the
// hub list changed. The program ends after either switch.

#include <functional>
#include <string>
#include <vector>

#include "capture/app/zanAvenorCommon.h"

class TLumivoxAvenorServerDefinition : public TAvenorServerDefinition {
 public:
  std::string ClassID() const override;
  std::string ServerKey() const override { return "Lumivox"; }
  std::string ServerName() const override { return "Lumivox"; }
  std::string Version() const override { return "1.0"; }
  void AddVerbs(TAvenorVerbList& Verbs) const override;
};

struct TLumivoxRegistration {
  // The program's absolute path, for the class entries and the activation file.
  std::string ExePath;
  // Sends the registered message named Message to every program of the session; unset: none.
  std::function<void(const std::string& Message)> Broadcast;
  // Where failures are reported (the error output).
  std::function<void(const std::string& Text)> ReportError;
};

// With "REGSERVER" (else "UNREGSERVER"), "-" or "/" before it in any case, registers (else
// unregisters) the program and answers true with the exit status in Status; without either
// switch does nothing and answers false. A part that cannot be written is reported and makes
// the status non-zero; the other parts are still done.
bool HandleLumivoxRegistration(const std::vector<std::string>& Args, const TLumivoxRegistration& Registration,
                               int& Status);
