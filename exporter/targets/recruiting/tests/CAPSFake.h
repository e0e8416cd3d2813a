#pragma once
// A stand-in for CAPS's data pump, registered under its class name: a configurable build number
// and user list, and a log of the import runs, records and fields it is sent
// ("SessionStart(src, 1, 0)", "StartRecord(1)", "AddField(Name FirstName, Ann)", ...). A call
// whose line starts with FailOn fails; FailOnCount counts the matches to skip first.

#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/targets/recruiting/Tova_CAPS.h"
#include "platform/automation/comobj.h"
#include "platform/automation/oleerror.h"

namespace capsfake {

struct TDataPumpState {
  int BuildNumber = 998;
  std::string UserList;
  std::vector<std::string> Calls;
  std::string FailOn;
  int FailSkip = 0;  // matching calls that still succeed before the failure
  int Objects = 0;
};

class TFakeDataPump : public IDispatch {
public:
  explicit TFakeDataPump(std::shared_ptr<TDataPumpState> State) : FState(std::move(State)) {}
  virtual ~TFakeDataPump() = default;

  HRESULT QueryInterface(const TGUID& IID, void** Obj) override {
    *Obj = nullptr;
    if (IID == IID_IInterface || IID == IID_IDispatch) *Obj = static_cast<IDispatch*>(this);
    if (!*Obj) return E_NOINTERFACE;
    _AddRef();
    return S_OK;
  }
  int32_t _AddRef() override { return ++FCount; }
  int32_t _Release() override {
    const int32_t n = --FCount;
    if (n == 0) delete this;
    return n;
  }
  const TDispInterface* GetTypeInfo() override { return nullptr; }
  HRESULT GetIDsOfNames(std::string_view Name, DISPID& DispId) override {
    for (size_t i = 0; i < std::size(kNames); ++i)
      if (Name == kNames[i]) {
        DispId = static_cast<DISPID>(i + 1);
        return S_OK;
      }
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID DispId, uint16_t, const TDispArgs& Args, Variant* Result, TOleErrorInfo* ErrorInfo) override {
    if (DispId < 1 || static_cast<size_t>(DispId) > std::size(kNames)) return DISP_E_MEMBERNOTFOUND;
    const std::string name = kNames[DispId - 1];
    std::string line = name;
    if (!Args.empty()) {
      line += "(";
      for (size_t i = 0; i < Args.size(); ++i) {
        if (i) line += ", ";
        if (Args[i].IsByRef()) line += "&";
        line += VarToStr(Args[i].Value());
      }
      line += ")";
    }
    FState->Calls.push_back(line);
    if (!FState->FailOn.empty() && line.compare(0, FState->FailOn.size(), FState->FailOn) == 0 &&
        FState->FailSkip-- <= 0) {
      if (ErrorInfo) {
        ErrorInfo->SCode = E_FAIL_HRESULT;
        ErrorInfo->Description = "The data pump refused " + name;
        ErrorInfo->Source = "capsDataPump";
      }
      return DISP_E_EXCEPTION;
    }
    if (Result) {
      if (name == "GetCapsBuildNumber") *Result = Variant(FState->BuildNumber);
      else if (name == "GetCapsUserList") *Result = Variant(FState->UserList);
      else *Result = Variant();
    }
    return S_OK;
  }

private:
  static constexpr const char* kNames[] = {"GetCapsBuildNumber", "GetCapsUserList", "SessionStart", "SessionEnd",
                                           "StartRecord",        "AddField",        "EndRecord"};
  std::shared_ptr<TDataPumpState> FState;
  int32_t FCount = 0;
};

// Registers the stand-in for the life of the object; the probe is forgotten on both ends.
class TDataPumpRegistration {
public:
  TDataPumpRegistration() : State(std::make_shared<TDataPumpState>()) {
    ForgetCAPSPreQuery();
    auto state = State;
    RegisterOleClass(CAPSDataPumpProgID, [state] {
      ++state->Objects;
      return TInterfaceRef<IDispatch>(new TFakeDataPump(state));
    });
  }
  ~TDataPumpRegistration() {
    UnregisterOleClass(CAPSDataPumpProgID);
    ForgetCAPSPreQuery();
  }
  TDataPumpRegistration(const TDataPumpRegistration&) = delete;
  TDataPumpRegistration& operator=(const TDataPumpRegistration&) = delete;

  std::vector<std::string> Take() {
    std::vector<std::string> calls;
    calls.swap(State->Calls);
    return calls;
  }

  std::shared_ptr<TDataPumpState> State;
};

}  // namespace capsfake
