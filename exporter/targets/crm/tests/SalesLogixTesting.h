#pragma once
// What the SalesLogix tests share: a writer made of the recording dispatch object that answers
// like the component (its lists preset, LastErrorText set by the calls a test names and
// emptied by LastErrorClear), handed to the target through its creation hook.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "exporter/targets/crm/Tova_SalesLogix.h"
#include "exporter/targets/crm/tests/CrmTestChecks.h"
#include "testing/support/recordingdispatch.h"

namespace slxtarget {

// The stand-in's ADDRESS, CONTACT, ACCOUNT and ACCOUNTSUMMARY tables, as the writer's rows
// define them.
std::string StandInRowTablesSql();

// A password that must never show in a message or a log line.
inline constexpr const char* kMarkerPassword = "Pw-MARKER-7731";

// What the writer reports after each call by name; shared by every object a script makes.
struct TWriterScript {
  std::mutex Lock;
  std::map<std::string, std::string> Reports;
  void Report(const std::string& Member, const std::string& Text) {
    std::lock_guard<std::mutex> guard(Lock);
    Reports[Member] = Text;
  }
  // The member fails as a call (an automation error with this description).
  void Fail(const std::string& Member, const std::string& Description) {
    std::lock_guard<std::mutex> guard(Lock);
    Failures[Member] = Description;
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(Lock);
    Reports.clear();
    Failures.clear();
    Answers.clear();
    Answers["BeginExport"] = Variant::Smallint(0);
    Answers["EndExport"] = Variant::Smallint(0);
    Answers["GetAccountID"] = Variant(std::string());
    Answers["NewRecord"] = Variant(std::string());
    Answers["PostRecord"] = Variant(std::string("AVLMRA000001"));
    Answers["PostListItem"] = Variant(std::string());
  }
  bool FailureOf(const std::string& Member, std::string& Description) {
    std::lock_guard<std::mutex> guard(Lock);
    const auto found = Failures.find(Member);
    if (found == Failures.end()) return false;
    Description = found->second;
    return true;
  }
  std::map<std::string, std::string> Failures;
  // What a method answers whatever its arguments.
  void Answer(const std::string& Member, const Variant& Value) {
    std::lock_guard<std::mutex> guard(Lock);
    Answers[Member] = Value;
  }
  bool AnswerOf(const std::string& Member, Variant& Value) {
    std::lock_guard<std::mutex> guard(Lock);
    const auto found = Answers.find(Member);
    if (found == Answers.end()) return false;
    Value = found->second;
    return true;
  }
  std::map<std::string, Variant> Answers;
  std::string ReportOf(const std::string& Member) {
    std::lock_guard<std::mutex> guard(Lock);
    const auto found = Reports.find(Member);
    return found == Reports.end() ? std::string("\x01") : found->second;
  }
};

class TScriptedWriter : public recording::TRecordingDispatch {
public:
  TScriptedWriter(std::shared_ptr<recording::TRecorder> Recorder, std::shared_ptr<TWriterScript> Script)
      : TRecordingDispatch(Recorder, ""), FRecorder(std::move(Recorder)), FScript(std::move(Script)) {}

  HRESULT GetIDsOfNames(std::string_view Name, DISPID& DispId) override {
    const HRESULT hr = TRecordingDispatch::GetIDsOfNames(Name, DispId);
    std::lock_guard<std::mutex> guard(FLock);
    FNames[DispId] = std::string(Name);
    return hr;
  }
  HRESULT Invoke(DISPID DispId, uint16_t Flags, const TDispArgs& Args, Variant* Result,
                 TOleErrorInfo* ErrorInfo) override {
    const HRESULT hr = TRecordingDispatch::Invoke(DispId, Flags, Args, Result, ErrorInfo);
    if (hr != S_OK) return hr;
    std::string name;
    {
      std::lock_guard<std::mutex> guard(FLock);
      name = FNames[DispId];
    }
    std::string failure;
    if (FScript->FailureOf(name, failure)) {
      if (ErrorInfo) {
        ErrorInfo->SCode = E_FAIL_HRESULT;
        ErrorInfo->Description = failure;
        ErrorInfo->Source = "Dravik";
      }
      return DISP_E_EXCEPTION;
    }
    Variant answer;
    if (Result && FScript->AnswerOf(name, answer)) *Result = answer;
    if (name == "LastErrorClear") FRecorder->Preset("LastErrorText", Variant(std::string()));
    const std::string report = FScript->ReportOf(name);
    if (report != "\x01") FRecorder->Preset("LastErrorText", Variant(report));
    return hr;
  }

private:
  std::shared_ptr<recording::TRecorder> FRecorder;
  std::shared_ptr<TWriterScript> FScript;
  std::mutex FLock;
  std::map<DISPID, std::string> FNames;
};

// Installs a creator of scripted writers for the life of the object and empties the target's
// caches before and after.
class TScriptedWriters {
public:
  TScriptedWriters() {
    ResetSalesLogixCaches();
    Reset();
    SetSLXExportCreator([this]() -> TInterfaceRef<IDispatch> {
      std::shared_ptr<recording::TRecorder> recorder;
      {
        std::lock_guard<std::mutex> guard(FLock);
        Creations++;
        recorder = Recorder;
      }
      // A new object starts without a report.
      recorder->Preset("LastErrorText", Variant(std::string()));
      return TInterfaceRef<IDispatch>(new TScriptedWriter(recorder, Script));
    });
  }
  ~TScriptedWriters() {
    SetSLXExportCreator({});
    ResetSalesLogixCaches();
  }
  TScriptedWriters(const TScriptedWriters&) = delete;
  TScriptedWriters& operator=(const TScriptedWriters&) = delete;

  // A fresh log with the writer's answers of a database with two connections, groups, owners
  // and account managers.
  void Reset() {
    auto recorder = std::make_shared<recording::TRecorder>();
    recorder->Preset("LastErrorText", Variant(std::string()));
    recorder->Preset("LastErrorCode", Variant(0));
    recorder->Preset("GetSlxConnections", Variant(std::string("Main|Archive")));
    recorder->Preset("GetAdHocGroups", Variant(std::string("Key Accounts|West")));
    recorder->Preset("GetSLXOwners", Variant(std::string("*Everyone|Everyone (Read Only)|Sales Team")));
    recorder->Preset("GetSLXAccMgrs", Variant(std::string("*Doe, Jane:jdoe|Smith, John:jsmith")));
    std::lock_guard<std::mutex> guard(FLock);
    Recorder = recorder;
    Creations = 0;
    Script->Clear();
  }
  std::vector<std::string> Log() {
    std::lock_guard<std::mutex> guard(FLock);
    return Recorder->Log();
  }
  int CreationCount() {
    std::lock_guard<std::mutex> guard(FLock);
    return Creations;
  }
  void Preset(const std::string& Member, const Variant& Value) {
    std::lock_guard<std::mutex> guard(FLock);
    Recorder->Preset(Member, Value);
  }

  std::shared_ptr<TWriterScript> Script = std::make_shared<TWriterScript>();

private:
  std::mutex FLock;
  std::shared_ptr<recording::TRecorder> Recorder;
  int Creations = 0;
};

// The class name and message of what Call raised; "" when it raised nothing.
using crmtest::Raised;

}  // namespace slxtarget
