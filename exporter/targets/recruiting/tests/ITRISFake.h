#pragma once
// A stand-in for ITRIS's integration component, registered under its class id: it records the
// calls in order ("Init", "AddFieldValue NAME=value", "IsFieldSupported NAME", "Push",
// "Connect", "Disconnect", "GetErrorText") and answers Push with "REF1", "REF2", ...

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "exporter/targets/recruiting/ITEC_VelmoraAPI_TLB.h"
#include "platform/automation/comobj.h"
#include "platform/automation/oleerror.h"

namespace itrisfake {

struct TXeltState {
  std::vector<std::string> Calls;
  std::set<std::string> Unsupported;  // field names IsFieldSupported answers false for
  bool ConnectSucceeds = true;
  std::string ErrorText;
  // A call whose line starts with this text fails with E_FAIL.
  std::string FailOn;
  int Pushes = 0;
  int Objects = 0;
  // Run after each Push, e.g. to cancel the export.
  std::function<void(int)> OnPush;
};

class TFakeXelt : public TAutoIntfObject, public IXelt {
public:
  TFakeXelt(std::shared_ptr<TXeltState> State, const TDispInterface& Intf)
      : TAutoIntfObject(Intf), FState(std::move(State)) {}

  HRESULT Init() override { return Record("Init"); }
  HRESULT Push(std::string& Result) override {
    if (Record("Push") != S_OK) return E_FAIL_HRESULT;
    Result = "REF" + std::to_string(++FState->Pushes);
    if (FState->OnPush) FState->OnPush(FState->Pushes);
    return S_OK;
  }
  HRESULT IsFieldSupported(const std::string& FieldName, int16_t& Supported) override {
    if (Record("IsFieldSupported " + FieldName) != S_OK) return E_FAIL_HRESULT;
    Supported = FState->Unsupported.count(FieldName) ? 0 : -1;
    return S_OK;
  }
  HRESULT AddFieldValue(const std::string& FieldName, const std::string& Value) override {
    return Record("AddFieldValue " + FieldName + "=" + Value);
  }
  HRESULT Connect(int16_t& Success) override {
    if (Record("Connect") != S_OK) return E_FAIL_HRESULT;
    Success = FState->ConnectSucceeds ? -1 : 0;
    return S_OK;
  }
  HRESULT Disconnect() override { return Record("Disconnect"); }
  HRESULT GetErrorText(std::string& Text) override {
    Text = FState->ErrorText;
    return Record("GetErrorText");
  }

private:
  HRESULT Record(const std::string& Line) {
    FState->Calls.push_back(Line);
    if (!FState->FailOn.empty() && Line.compare(0, FState->FailOn.size(), FState->FailOn) == 0) return E_FAIL_HRESULT;
    return S_OK;
  }
  std::shared_ptr<TXeltState> FState;
};

inline const TDispInterface& XeltInterface() {
  static const TDispInterface intf = {"IXelt", IID_IXelt, nullptr, {}, &DispCast<IXelt>};
  return intf;
}
// The component's default interface, from which IXelt is asked for.
inline const TDispInterface& XeltDefaultInterface() {
  static const TDispInterface intf = {"_Xelt", IID_XeltDefault, &XeltInterface(), {}, &DispCast<IDispatch>};
  return intf;
}

// Registers the stand-in for the life of the object.
class TXeltRegistration {
public:
  TXeltRegistration() : State(std::make_shared<TXeltState>()) {
    auto state = State;
    RegisterComClass(CLASS_CoXelt, [state] {
      ++state->Objects;
      return TInterfaceRef<IDispatch>(new TFakeXelt(state, XeltDefaultInterface()));
    });
  }
  ~TXeltRegistration() { UnregisterComClass(CLASS_CoXelt); }
  TXeltRegistration(const TXeltRegistration&) = delete;
  TXeltRegistration& operator=(const TXeltRegistration&) = delete;

  // The calls since the last Take, and forgets them.
  std::vector<std::string> Take() {
    std::vector<std::string> calls;
    calls.swap(State->Calls);
    return calls;
  }

  std::shared_ptr<TXeltState> State;
};

}  // namespace itrisfake
