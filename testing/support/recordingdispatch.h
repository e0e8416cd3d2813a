#pragma once
// A fake automation object that answers every member name and logs every call, for testing a
// client of an outside product's object model in the order it makes its calls.
//
// Each object stands for a path from the root ("Workbooks.Add.Worksheets(1)"). A call logs one
// line: the object's path, the member and its arguments in brackets when it has any, and for a
// property write " := " and the value ("Visible := True", "Workbooks.Add.Worksheets(1).Cells(2, 1)
// := 'x'"). Texts are quoted with ', objects show as their path in angle brackets. A write
// stores the value under its line's left side; a read of a stored (or preset) value answers it,
// any other read or method answers a new object for the longer path. A call whose line starts
// with a text of FailOn fails with the member's error "Recorded failure".

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/dispatch.h"

namespace recording {

// The reference count of a test's own IDispatch that has no type information: the object deletes
// itself when its last reference goes.
class TCountedDispatch : public IDispatch {
public:
  virtual ~TCountedDispatch() = default;
  int32_t _AddRef() override { return FRefCount.fetch_add(1) + 1; }
  int32_t _Release() override {
    const int32_t count = FRefCount.fetch_sub(1) - 1;
    if (count == 0) delete this;
    return count;
  }
  const TDispInterface* GetTypeInfo() override { return nullptr; }

private:
  std::atomic<int32_t> FRefCount{0};
};

class TRecorder {
public:
  std::vector<std::string> Log() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FLog;
  }
  void Preset(const std::string& Path, const Variant& Value) {
    std::lock_guard<std::mutex> guard(FLock);
    FValues[Path] = Value;
  }
  void FailOn(const std::string& Prefix) {
    std::lock_guard<std::mutex> guard(FLock);
    FFailOn.push_back(Prefix);
  }

private:
  friend class TRecordingDispatch;
  mutable std::mutex FLock;
  std::vector<std::string> FLog;
  std::map<std::string, Variant> FValues;
  std::vector<std::string> FFailOn;
  std::vector<std::string> FNames;  // DISPID - 1 indexes the names seen
};

class TRecordingDispatch : public TCountedDispatch {
public:
  TRecordingDispatch(std::shared_ptr<TRecorder> Recorder, std::string Path)
      : FRecorder(std::move(Recorder)), FPath(std::move(Path)) {}
  virtual ~TRecordingDispatch() = default;

  const std::string& Path() const { return FPath; }

  HRESULT QueryInterface(const TGUID& IID, void** Obj) override {
    if (!Obj) return E_POINTER_HRESULT;
    *Obj = nullptr;
    if (IID == IID_IInterface) *Obj = static_cast<IInterface*>(this);
    else if (IID == IID_IDispatch) *Obj = static_cast<IDispatch*>(this);
    if (!*Obj) return E_NOINTERFACE;
    _AddRef();
    return S_OK;
  }
  HRESULT GetIDsOfNames(std::string_view Name, DISPID& DispId) override {
    std::lock_guard<std::mutex> guard(FRecorder->FLock);
    auto& names = FRecorder->FNames;
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == Name) {
        DispId = static_cast<DISPID>(i + 1);
        return S_OK;
      }
    names.emplace_back(Name);
    DispId = static_cast<DISPID>(names.size());
    return S_OK;
  }
  HRESULT Invoke(DISPID DispId, uint16_t Flags, const TDispArgs& Args, Variant* Result,
                 TOleErrorInfo* ErrorInfo) override {
    const bool put = (Flags & DISPATCH_PROPERTYPUT) != 0;
    std::string name;
    {
      std::lock_guard<std::mutex> guard(FRecorder->FLock);
      if (DispId < 1 || static_cast<size_t>(DispId) > FRecorder->FNames.size()) return DISP_E_MEMBERNOTFOUND;
      name = FRecorder->FNames[static_cast<size_t>(DispId - 1)];
    }
    const size_t indexCount = put && !Args.empty() ? Args.size() - 1 : Args.size();
    std::string target = (FPath.empty() ? "" : FPath + ".") + name;
    if (indexCount > 0) {
      target += "(";
      for (size_t i = 0; i < indexCount; ++i) target += (i ? ", " : "") + Show(Args[i]);
      target += ")";
    }
    const std::string line = put ? target + " := " + (Args.empty() ? "" : Show(Args.back())) : target;
    std::lock_guard<std::mutex> guard(FRecorder->FLock);
    FRecorder->FLog.push_back(line);
    for (const std::string& prefix : FRecorder->FFailOn)
      if (line.compare(0, prefix.size(), prefix) == 0) {
        if (ErrorInfo) {
          ErrorInfo->SCode = E_FAIL_HRESULT;
          ErrorInfo->Description = "Recorded failure";
          ErrorInfo->Source = "Recording";
        }
        return DISP_E_EXCEPTION;
      }
    if (put) {
      if (!Args.empty()) FRecorder->FValues[target] = Args.back();
      return S_OK;
    }
    const auto stored = FRecorder->FValues.find(target);
    if (Result) *Result = stored != FRecorder->FValues.end() ? stored->second
                                                             : Variant::Dispatch(new TRecordingDispatch(FRecorder, target));
    return S_OK;
  }

  static std::string Show(const Variant& V) {
    switch (V.VarType()) {
      case varEmpty: return "Empty";
      case varBoolean: return V.AsBoolean() ? "True" : "False";
      case varOleStr: return "'" + V.AsString() + "'";
      case varDispatch: {
        auto* object = dynamic_cast<TRecordingDispatch*>(V.AsDispatch());
        return "<" + (object ? object->Path() : std::string("object")) + ">";
      }
      default: return V.AsString();
    }
  }

private:
  std::shared_ptr<TRecorder> FRecorder;
  std::string FPath;
};

// The root object of a recorder (path empty), for a class registry's creation function.
inline TInterfaceRef<IDispatch> NewRecordingRoot(const std::shared_ptr<TRecorder>& Recorder) {
  return TInterfaceRef<IDispatch>(new TRecordingDispatch(Recorder, ""));
}

}  // namespace recording
