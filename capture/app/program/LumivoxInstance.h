#pragma once
// One copy of the capture program per user. The running copy owns the bus name
// "com.velmora.Lumivox" (taken atomically, never queued for) and serves one instance object at
// InstancePath, through which another copy wakes it or sends it a registered message by name.
// The named mutex "VelmoraLumivox_2005_ZAN" only marks that the program runs; without a
// session bus it is also what keeps a second copy of the same user from starting.

#include <cstdint>
#include <memory>
#include <string>

class TAutomationBus;

inline constexpr const char* LumivoxServiceName = "com.velmora.Lumivox";
inline constexpr const char* LumivoxInstancePath = "/com/velmora/Lumivox/Instance";
inline constexpr const char* LumivoxInstanceInterface = "com.velmora.Lumivox.Instance";
inline constexpr const char* LumivoxMutexName = "VelmoraLumivox_2005_ZAN";
// The message that wakes the running copy, and its arguments.
inline constexpr unsigned WM_LV_ACTIVATE = 9219;
inline constexpr std::uintptr_t ActivateWParam = 0;
inline constexpr std::intptr_t ActivateLParam = 513;

// The number of "LumivoxSysCommand" in this process (registered on first use).
unsigned LumivoxSysCommandMessage();

// Creates the marker mutex (kept for the life of the process); true when another process
// already held it.
bool CreateLumivoxMarker();

// The bus side of the running copy.
class TLumivoxInstance {
public:
  TLumivoxInstance();
  ~TLumivoxInstance();
  TLumivoxInstance(const TLumivoxInstance&) = delete;
  TLumivoxInstance& operator=(const TLumivoxInstance&) = delete;

  // False when no session bus could be reached.
  bool BusConnected() const;
  // The automation server of this copy (null without a bus).
  TAutomationBus* Bus() const { return FBus.get(); }
  // Why the bus could not be used, for the start-up log.
  const std::string& BusError() const { return FBusError; }

  // True when another copy runs: it has been woken (9219 with 0 and 513) and this copy ends.
  // False when this copy now owns the name and serves the instance object. Without a bus, the
  // marker decides: MarkerExisted true means another copy runs.
  bool CheckPreviousInstance(bool MarkerExisted);
  // From now on 9219 reaches the main window's hooks; before that the application shows and
  // raises the window itself (ActivateBeforeReady).
  void PublishMainWindowHandle();
  bool MainWindowReady() const { return FReady; }
  // Gives the name back and stops serving the instance object.
  void ReleaseInstanceMapping();

  struct TImpl;

private:
  std::unique_ptr<TAutomationBus> FBus;
  std::unique_ptr<TImpl> FImpl;
  std::string FBusError;
  bool FOwner = false;
  bool FReady = false;
};

// Programs the session bus starts for this copy (the exporter, when an export is asked for
// while none runs) inherit the bus's environment, not this copy's: the display this copy shows
// on (DISPLAY, WAYLAND_DISPLAY and the X authority file, those that are set) goes into the
// bus's activation environment, so that their windows open beside this copy's. False when the
// bus refused it or there is no bus; a program started by hand keeps its own environment.
bool ShareDisplayWithActivatedPrograms();

// Sends "LumivoxSysCommand" with 1 and 0 to the running copy and waits for its answer. Sends
// nothing when none runs or no bus can be reached.
void SendShutdownRequest();

// The handler of the automation server's last-release event: the program never ends because
// its last automation client went away.
class TComLastReleaseHandler {
public:
  void LastRelease(bool& Shutdown);
  // Installs LastRelease on Bus (may be null).
  void Install(TAutomationBus* Bus);
};
