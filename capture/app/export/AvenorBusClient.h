#pragma once
// The hub client's two ends on the session bus: the verb threads make a server's hub object
// through its class entry, each over a bus connection of its own (the bus starts a server that
// is not running), and the hub's registry-changed broadcast reaches the main window as the
// registered message "KVAvenorRegistryUpdated", on which the hub client reloads.

#include <string>

class TAutomationBus;

// Verb threads from now on reach their servers on the bus at Address (empty: the session bus
// of $DBUS_SESSION_BUS_ADDRESS).
void InstallAvenorBusClient(const std::string& Address = std::string());

// From now on every registry-changed broadcast that Bus receives is posted to the main window
// with its two parameters. Made on the main thread.
void WatchAvenorRegistry(TAutomationBus& Bus);
