#pragma once
// A sink of ContactExport3's events interface, which has no members: it counts the calls that
// reach it, so that a test can show that none do.

#include <cstdint>

#include "exporter/core/CLS_ContactExport3.h"
#include "platform/automation/dispatch.h"

class TContactExport3Sink : public TAutoIntfObject {
public:
  TContactExport3Sink() : TAutoIntfObject(XELT::DispIntf_IContactExport3Events) {}
  HRESULT Invoke(DISPID, uint16_t, const TDispArgs&, Variant*, TOleErrorInfo*) override {
    ++Calls;
    return S_OK;
  }
  int Calls = 0;
};
