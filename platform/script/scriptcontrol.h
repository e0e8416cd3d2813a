#pragma once
// The script control: one script engine that a host fills with code and whose procedures it
// calls by name, with the surface of the old Script Control (Language, Reset, AddCode,
// Procedures, Run, the Error object and its error event).
//
// "JScript" runs on Duktape. Automation objects handed to a procedure appear to the script as
// JavaScript objects whose properties and methods are the objects' members by name; a
// collection with a _NewEnum member is walked with JScript's `new Enumerator(collection)`
// (atEnd, item, moveNext, moveFirst). Texts are UTF-8 inside the engine and Windows-1252 in
// the variants, converted at this edge. No other language has an engine here: setting one
// fails with EOleException.
//
// A failure of AddCode (a syntax error or an error of the code run at load) and of Run (a
// run-time error) fills the Error object, fires the error event and raises EOleException with
// the error's description. The engine gives no column numbers; Column is 0.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/oleerror.h"
#include "platform/automation/variant.h"

// What the control reports about the last error.
struct TScriptError {
  int32_t Number = 0;
  std::string Source;
  std::string Description;
  // The source line the error lies on (empty when not known).
  std::string Text;
  // 1-based line in the code added since the last reset; 0 when not known.
  int32_t Line = 0;
  int32_t Column = 0;

  void Clear() { *this = TScriptError(); }
};

// A procedure the code defines: its name as the code spells it, its number of arguments and
// whether it gives a value (a JScript function always may).
struct TScriptProcedure {
  std::string Name;
  int32_t NumArgs = 0;
  bool HasReturnValue = false;
};

// Result codes of the control's own failures.
constexpr int32_t SCRIPT_E_LANGUAGE = static_cast<int32_t>(0x800A01ADu);  // cannot create the engine
constexpr int32_t SCRIPT_E_NOLANGUAGE = static_cast<int32_t>(0x800A0C2Au);
constexpr int32_t SCRIPT_E_NOPROCEDURE = static_cast<int32_t>(0x800A0023u);

class TScriptControl {
public:
  TScriptControl();
  ~TScriptControl();
  TScriptControl(const TScriptControl&) = delete;
  TScriptControl& operator=(const TScriptControl&) = delete;

  // "JScript" (any case) starts a fresh engine; any other name raises EOleException
  // 'Scripting language "NAME" is not available' and leaves the control without a language.
  void SetLanguage(std::string_view Language);
  const std::string& Language() const { return FLanguage; }

  // The window that would own the engine's dialogs; the engine shows none, so it is only kept.
  void SetSitehWnd(std::uintptr_t Handle) { FSitehWnd = Handle; }
  std::uintptr_t SitehWnd() const { return FSitehWnd; }

  // Drops all code and the engine's state; the language stays.
  void Reset();
  // Compiles Code (Windows-1252) and runs its global part.
  void AddCode(std::string_view Code);
  // The procedures of the code added since the last reset, in the order the code made them.
  const std::vector<TScriptProcedure>& Procedures() const { return FProcedures; }
  // Calls the procedure (name as the code spells it) with Args, the first argument first;
  // answers its result.
  Variant Run(std::string_view ProcedureName, const std::vector<Variant>& Args);

  TScriptError& Error() { return FError; }
  // Fired after Error is filled, before the failure is raised.
  std::function<void()> OnError;

  struct TEngine;

private:
  void NeedEngine(const char* What);
  [[noreturn]] void RaiseEngineError(bool Compiling);
  void ReadProcedures();

  std::string FLanguage;
  std::uintptr_t FSitehWnd = 0;
  std::unique_ptr<TEngine> FEngine;
  // The lines of the code added since the last reset, for the error's source text.
  std::vector<std::string> FLines;
  std::vector<TScriptProcedure> FProcedures;
  TScriptError FError;
};
