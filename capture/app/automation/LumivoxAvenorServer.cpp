/*
 * Defines the program's hub entry (its class ID and three capture verbs) and carries out the two
 * registration switches. HandleLumivoxRegistration first looks for a switch; with one, it writes
 * or removes the hub entry and sends the broadcast, then handles the class entry of each served
 * class, then the type library and the activation file. Each failed part goes to ReportError and
 * sets Status to 1, and the remaining parts still run.
 */
#include "capture/app/automation/LumivoxAvenorServer.h"

#include "capture/app/Lumivox_TLB.h"
#include "capture/app/automation/LumivoxServer.h"
#include "platform/ansicase.h"
#include "platform/automation/guid.h"
#include "platform/dbus/BusRegistration.h"

namespace {

// The bus name that the class entries and the activation file point clients to.
constexpr const char* kBusName = "com.velmora.Lumivox";

// Args[0] is the program path and is skipped. An argument matches when it starts with "-" or "/"
// and the rest equals Name in any ASCII case. For example, "/RegServer" matches "regserver", while
// "regserver" without a sign does not.
bool HasSwitch(const std::vector<std::string>& Args, std::string_view Name) {
  for (size_t i = 1; i < Args.size(); ++i) {
    const std::string& a = Args[i];
    // A lone "-" or "/" has size 1 and never matches.
    if (a.size() > 1 && (a[0] == '-' || a[0] == '/') && AsciiSameText(std::string_view(a).substr(1), Name)) return true;
  }
  return false;
}

}  // namespace

// The hub entry names the Avenor served class, the one that runs the verbs.
std::string TLumivoxAvenorServerDefinition::ClassID() const { return GUIDToString(Lumivox::CLSID_Avenor); }

// All three verbs share one caption and one hint. Each is listed under its own data kind: Text,
// HTML or CSV.
void TLumivoxAvenorServerDefinition::AddVerbs(TAvenorVerbList& Verbs) const {
  const char* const caption = "Capture contacts";
  const char* const hint = "Capture contacts with Lumivox";
  Verbs.push_back(std::make_unique<TAvenorVerb>("CaptureFromText", "Text", hint, caption));
  Verbs.push_back(std::make_unique<TAvenorVerb>("CaptureFromHTML", "HTML", hint, caption));
  Verbs.push_back(std::make_unique<TAvenorVerb>("CaptureFromCSV", "CSV", hint, caption));
}

bool HandleLumivoxRegistration(const std::vector<std::string>& Args, const TLumivoxRegistration& Registration,
                               int& Status) {
  // If both switches are given, "regserver" wins and the program registers.
  const bool reg = HasSwitch(Args, "regserver");
  if (!reg && !HasSwitch(Args, "unregserver")) return false;
  // Status stays 0 unless some part fails. A missing ReportError only silences the report; the
  // status is still set.
  Status = 0;
  auto fail = [&](const std::string& Text) {
    if (Registration.ReportError) Registration.ReportError(Text);
    Status = 1;
  };

  // The hub entry, then the broadcast, whether or not the entry could be written.
  if (!UpdateAvenorRegistry(TLumivoxAvenorServerDefinition(), reg))
    fail(reg ? "The hub server list cannot be written (administrator rights are needed)"
             : "The hub server list cannot be changed (administrator rights are needed)");
  // Sent even when the hub entry failed, so listeners reread whatever state the hub now has.
  if (Registration.Broadcast) Registration.Broadcast(AvenorRegistryUpdatedMessage);

  // The served classes, the type library and the activation file.
  for (const TLumivoxServedClass& c : LumivoxServedClasses()) {
    // Classes are handled in the table order of LumivoxServedClasses.
    if (reg) {
      if (!RegisterBusClass({c.ProgID, c.CLSID, c.Description, kBusName, Registration.ExePath, Lumivox::LIBID_Lumivox}))
        fail(std::string("The class entry of ") + c.ProgID + " cannot be written");
    } else if (!UnregisterBusClass(c.ProgID, c.CLSID)) {
      fail(std::string("The class entry of ") + c.ProgID + " cannot be removed");
    }
  }
  if (reg) {
    // The type library is registered as version "1.0".
    if (!RegisterBusTypeLib(Lumivox::LIBID_Lumivox, "1.0", "Lumivox Library", Registration.ExePath))
      fail("The type library entry cannot be written");
    // The bus starts the program with "-automation" when a client asks for the bus name.
    if (!WriteBusServiceFile(kBusName, Registration.ExePath, "-automation"))
      fail("The bus activation file cannot be written");
  } else {
    if (!UnregisterBusTypeLib(Lumivox::LIBID_Lumivox)) fail("The type library entry cannot be removed");
    if (!RemoveBusServiceFile(kBusName)) fail("The bus activation file cannot be removed");
  }
  // True means only that a switch was handled; Status tells whether every part worked.
  return true;
}
