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
