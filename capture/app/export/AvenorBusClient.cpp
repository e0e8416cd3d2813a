/*
 * Gives every verb thread its own bus connection through an apartment factory, over which it
 * creates server objects by class entry, and passes the hub's registry-changed broadcast on to the
 * main window. The bus address is worked out each time the factory runs, not when it is installed.
 */
#include "capture/app/export/AvenorBusClient.h"

#include <cstdlib>

#include "capture/app/zanAvenorClient.h"
#include "platform/dbus/AutomationBus.h"
#include "platform/mainthread.h"

namespace {

// One verb thread's connection; it leaves the bus when the thread ends.
class TBusApartment : public IAvenorApartment {
public:
  explicit TBusApartment(const std::string& Address) : FBus(Address) {}
  TInterfaceRef<IDispatch> CreateObject(const TGUID& ClassID) override { return FBus.CreateObject(ClassID); }

private:
  TAutomationBus FBus;
};

}  // namespace

void InstallAvenorBusClient(const std::string& Address) {
  SetAvenorApartmentFactory([Address]() -> std::unique_ptr<IAvenorApartment> {
    std::string address = Address;
    // An empty address is looked up in the environment on each call, so a value set after
    // installation still counts; if it is still empty, EAutomationBusError is raised and no
    // apartment is made.
    if (address.empty())
      if (const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS")) address = session;
    if (address.empty()) throw EAutomationBusError("The session bus cannot be reached");
    return std::make_unique<TBusApartment>(address);
  });
}

void WatchAvenorRegistry(TAutomationBus& Bus) {
  Bus.OnBroadcast(AvenorRegistryUpdatedMessage, [](uint64_t WParam, int64_t LParam) {
    // The broadcast's unsigned and signed 64-bit parameters are narrowed to the pointer-sized
    // message parameters before posting.
    mainthread::PostMainWindowMessage(mainthread::RegisterWindowMessage(AvenorRegistryUpdatedMessage),
                                      static_cast<std::uintptr_t>(WParam), static_cast<std::intptr_t>(LParam));
  });
}
