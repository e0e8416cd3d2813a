#pragma once
// Automation across processes on the D-Bus session bus. One TAutomationBus is one connection
// to the bus; it serves the objects this process hands out and calls the objects of others,
// so the server and its clients use the same class.
//
// On the bus:
// - a server owns a well-known name and offers its class factory at FactoryPath: the method
//   CreateObject(s) takes a ProgID ("XELT.ContactExport1", any case) or a CLSID in its braced
//   form and answers the object path of a new object (every request makes a new object);
// - every object handed out has its own path under ObjectRoot and answers the interface
//   ObjectInterface: Invoke(s name, i dispid, q flags, av args) -> v (by name when name is not
//   empty, else by dispid), InvokeByRef with the same arguments -> (v result, av args), which
//   passes every argument by reference and answers their values after the call (a member's
//   out values; the C++ client uses it when an argument is a Variant::Ref and writes the
//   values back), GetIDsOfNames(s) -> (i hr, i dispid), AddRef(), Release(),
//   Supports(s iid) -> b, and for an object with events Advise(s iid, v sink) -> u cookie, the
//   sink being the caller's own object (so), and Unadvise(s iid, u cookie); a peer that leaves
//   the bus loses its sinks;
// - values are D-Bus basic values (i, n, y, x, d, b, s in UTF-8, ay for bytes, av for arrays),
//   an object of the called side as its object path (o), an object of the caller's own as the
//   struct (so) of its bus name and path, which the called side calls back (late-bound, and
//   through the interfaces whose wrappers are registered (platform/automation/dispwrapper.h)
//   when the caller's object says it Supports them, so that a member taking an interface takes
//   the caller's own object too), and the values
//   without a bus type as a tagged struct (sv): ("empty", ""), ("null", ""), ("nothing", ""),
//   ("date", d);
// - a call whose arguments do not have the member's signature, or whose flags ask for no kind of
//   call (platform/automation/idispatch.h, ValidDispatchFlags), fails with DISP_E_TYPEMISMATCH
//   before any argument is read; a member name or a class name longer than MaxNameLength
//   characters is refused at once, with an error that does not repeat it;
// - a failed call is an error whose message (its one text) is the failure's description and
//   whose name is ErrorName followed by ".C" and the result code in 8 hex digits, ".I" and the
//   interface's IID in 32 hex digits, and, when the failure names a source, ".S" and the
//   source's bytes in hex (at most 80 of them).
//
// References are counted per client connection: every object path a peer receives carries one
// reference for it, which it gives back with Release; a peer that leaves the bus gives back all
// of its references. Calls are served on the thread that made the bus (the main thread), one at
// a time; while that thread waits for the answer of an outgoing call, or pumps its event loop
// during an export, incoming calls are still served. A member called by Invoke may take its call
// and answer it later (platform/automation/deferredcall.h), from any thread: the answer goes out
// from the bus's thread when it comes, and the calls of other clients are served meanwhile.
// InvokeByRef offers no such call, since its out values are answered with it.
//
// A QCoreApplication must exist before a TAutomationBus is made.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/automation/dispatch.h"

namespace automationbus {

inline constexpr const char* FactoryPath = "/com/velmora/Automation/Factory";
inline constexpr const char* ObjectRoot = "/com/velmora/Automation/Object";
inline constexpr const char* FactoryInterface = "com.velmora.Automation.Factory";
inline constexpr const char* ObjectInterface = "com.velmora.Automation.Object";
inline constexpr const char* ErrorName = "com.velmora.Automation.Error";
// The longest member name (Invoke, GetIDsOfNames) and class name (CreateObject) a server takes.
inline constexpr int MaxNameLength = 4096;
// A registered message sent to every program of the session (what a broadcast to all top-level
// windows was) is the signal of that name at BroadcastPath, on BroadcastInterface, with its two
// parameters (t wParam, x lParam).
inline constexpr const char* BroadcastPath = "/com/velmora/Automation/Broadcast";
inline constexpr const char* BroadcastInterface = "com.velmora.Automation.Broadcast";

}  // namespace automationbus

// A failure of the bus itself (no bus, the peer is gone, no answer).
VELMORA_EXCEPTION(EAutomationBusError, EOleError);

class TAutomationBus {
public:
  using TCreate = IDispatch* (*)();

  // On the session bus.
  TAutomationBus();
  // On the bus at Address (a private connection, for tests that play both sides).
  explicit TAutomationBus(const std::string& Address);
  ~TAutomationBus();
  TAutomationBus(const TAutomationBus&) = delete;
  TAutomationBus& operator=(const TAutomationBus&) = delete;

  bool Connected() const;
  std::string UniqueName() const;

  // ---- serving ----
  // A creatable class, found by its ProgID or its CLSID.
  void RegisterClass(const std::string& ProgID, const TGUID& CLSID, TCreate Create);
  // Owns the well-known Name; false when another connection owns it.
  bool RequestName(const std::string& Name);
  void ReleaseName(const std::string& Name);
  // Objects that some peer still holds a reference to.
  int LiveObjectCount() const;
  // Called when the last reference of the last peer is given back (after at least one object
  // was handed out).
  void SetOnLastRelease(std::function<void()> Handler);

  // ---- messages to every program ----
  // Sends the registered message Message (a D-Bus member name) to every program on the bus and
  // waits until the bus has it, so that a program that ends right after loses nothing. False
  // when there is no bus.
  bool Broadcast(const std::string& Message, uint64_t WParam = 0, int64_t LParam = 0);
  // Handler runs on the bus's thread for every broadcast of Message (also this connection's).
  void OnBroadcast(const std::string& Message, std::function<void(uint64_t WParam, int64_t LParam)> Handler);

  // ---- calling ----
  // A new object of the class ProgIDOrCLSID from the server that owns Service. Raises
  // EOleException with the server's description when it cannot make one, EAutomationBusError
  // when no server answers.
  TInterfaceRef<IDispatch> CreateObject(const std::string& Service, const std::string& ProgIDOrCLSID);
  // A new object of the class CLSID from the server its class entry names (BusRegistration.h);
  // the bus starts that server when none runs and its activation file is installed. Raises
  // EOleSysError "Class not registered" (REGDB_E_CLASSNOTREG) when the class has no entry, else
  // as above.
  TInterfaceRef<IDispatch> CreateObject(const TGUID& CLSID);
  // Connects Sink, an object of this process that has the events interface EventsIID, to that
  // events point of Object (an object of a server) and gives the cookie for Unadvise. The server
  // then calls the sink's members by DISPID and waits for each answer. Raises EOleException with
  // the point's code: CONNECT_E_ADVISELIMIT while the point has its one sink,
  // CONNECT_E_NOCONNECTION when Object has no such point, CONNECT_E_CANNOTCONNECT when Sink
  // lacks the interface.
  uint32_t Advise(IDispatch* Object, const TGUID& EventsIID, IDispatch* Sink);
  // Disconnects the sink of Cookie; CONNECT_E_NOCONNECTION for a cookie that is not connected.
  void Unadvise(IDispatch* Object, const TGUID& EventsIID, uint32_t Cookie);

  struct TImpl;

private:
  std::shared_ptr<TImpl> FImpl;
};
