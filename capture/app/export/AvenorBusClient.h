#pragma once
// The hub client's two ends on the session bus: the verb threads make a server's hub object
// through its class entry, each over a bus connection of its own (the bus starts a server that
// is not running), and the hub's registry-changed signal reaches the main window as the
// registered message "KVAvenorRegistryUpdated", on which the hub client reloads.

#include <memory>
#include <string>

// The signal that whoever changes the hub's list sends, without arguments. It is taken on any
// object path and interface, by its member name alone.
inline constexpr const char* AvenorSignalPath = "/com/velmora/Avenor";
inline constexpr const char* AvenorSignalInterface = "com.velmora.Avenor";
inline constexpr const char* AvenorSignalMember = "KVAvenorRegistryUpdated";

// Verb threads from now on reach their servers on the bus at Address (empty: the session bus
// of $DBUS_SESSION_BUS_ADDRESS).
void InstallAvenorBusClient(const std::string& Address = std::string());

// While it exists, each registry-changed signal on the bus posts the registered message to the
// main window. Made on the main thread, after the application object.
class TAvenorRegistryWatcher {
public:
  // Address empty: the session bus.
  explicit TAvenorRegistryWatcher(const std::string& Address = std::string());
  ~TAvenorRegistryWatcher();
  TAvenorRegistryWatcher(const TAvenorRegistryWatcher&) = delete;
  TAvenorRegistryWatcher& operator=(const TAvenorRegistryWatcher&) = delete;

  // False when no bus could be reached or the signal could not be subscribed to.
  bool Connected() const;

  struct TImpl;

private:
  std::unique_ptr<TImpl> FImpl;
};
