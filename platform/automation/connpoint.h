#pragma once
// A connection point for one events interface that takes a single sink: the client advises
// its sink (an object that implements the events interface) and receives a cookie, the server
// fires events through the sink's IDispatch, and the client unadvises with the cookie. While a
// sink is connected, another Advise fails with CONNECT_E_ADVISELIMIT. The point holds one
// counted reference to the sink.

#include <cstdint>

#include "platform/automation/dispatch.h"

class TConnectionPoint {
public:
  explicit TConnectionPoint(const TGUID& EventsIID) : FEventsIID(EventsIID) {}
  TConnectionPoint(const TConnectionPoint&) = delete;
  TConnectionPoint& operator=(const TConnectionPoint&) = delete;

  const TGUID& ConnectionInterface() const { return FEventsIID; }

  // S_OK with a new cookie; E_POINTER for a null sink, CONNECT_E_CANNOTCONNECT for a sink
  // without the events interface or without IDispatch, CONNECT_E_ADVISELIMIT while a sink is
  // connected.
  HRESULT Advise(IInterface* Sink, uint32_t& Cookie);
  // S_OK and the sink released; CONNECT_E_NOCONNECTION for a cookie that is not the connected
  // sink's.
  HRESULT Unadvise(uint32_t Cookie);

  // The connected sink, null when none.
  IDispatch* Sink() const { return FSink.Get(); }
  bool Connected() const { return static_cast<bool>(FSink); }

private:
  TGUID FEventsIID;
  TInterfaceRef<IDispatch> FSink;
  uint32_t FCookie = 0;
  uint32_t FLastCookie = 0;
};

// {B196B284-BAB4-101A-B69C-00AA00341D07}
inline constexpr TGUID IID_IConnectionPointContainer = {
    0xB196B284u, 0xBAB4u, 0x101Au, {0xB6u, 0x9Cu, 0x00u, 0xAAu, 0x00u, 0x34u, 0x1Du, 0x07u}};

// What an object with events answers, so that a transport (the automation bus) can find the
// point a client's sink connects to without knowing the object's class.
class IConnectionPointContainer : public virtual IInterface {
public:
  static constexpr const TGUID& InterfaceID = IID_IConnectionPointContainer;

  // The point for the events interface EventsIID; null when the object has none.
  virtual TConnectionPoint* FindConnectionPoint(const TGUID& EventsIID) = 0;

protected:
  ~IConnectionPointContainer() = default;
};
