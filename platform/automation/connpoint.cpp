#include "platform/automation/connpoint.h"

HRESULT TConnectionPoint::Advise(IInterface* Sink, uint32_t& Cookie) {
  Cookie = 0;
  if (!Sink) return E_POINTER_HRESULT;
  if (FSink) return CONNECT_E_ADVISELIMIT;
  void* events = nullptr;
  if (Sink->QueryInterface(FEventsIID, &events) != S_OK || !events) return CONNECT_E_CANNOTCONNECT;
  // The query counted a reference through the interface it answered; the sink's own identity
  // gives it back.
  Sink->_Release();
  TInterfaceRef<IDispatch> dispatch = Supports<IDispatch>(Sink);
  if (!dispatch) return CONNECT_E_CANNOTCONNECT;
  FSink = dispatch;
  // Cookies are never 0 and never repeat the last one, so a stale cookie cannot disconnect a
  // later sink.
  if (++FLastCookie == 0) ++FLastCookie;
  FCookie = FLastCookie;
  Cookie = FCookie;
  return S_OK;
}

HRESULT TConnectionPoint::Unadvise(uint32_t Cookie) {
  if (!FSink || Cookie == 0 || Cookie != FCookie) return CONNECT_E_NOCONNECTION;
  FCookie = 0;
  FSink.Reset();
  return S_OK;
}
