#pragma once
// Vetoes on targets. A client can forbid a target with a rule text "<id>;<message>"; when the
// user then picks that target in the wizard, the message is shown in an error box and the choice
// is refused by the silent abort, which the wizard's event handling swallows. Each export object
// keeps its own manager.
//
// The error box is a window of the program; this unit reaches it through a hook the program
// sets (tests set one that records the message). Without a hook nothing is shown, and the abort
// still refuses the choice.
//
// The boxes and questions of the targets (error, information, OK/Cancel warning, Yes/No) all
// go through such hooks. The program's hooks open modal windows, which only the main thread
// may do, and a target's export body runs on the export thread: called from any other thread,
// each of the four runs its hook on the main thread (mainthread::Send) and waits for it, so the
// caller gets the user's answer as if it had asked itself.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/classes.h"

class TIntToObjectHash;

// Shows a modal error box with one OK button and returns when the user has closed it.
using TShowErrorHook = std::function<void(const std::string& Message)>;
void SetShowErrorHook(TShowErrorHook Hook);
// Shows Message through the hook, when one is set.
void ShowErrorBox(const std::string& Message);

class TTargetSelectHook : public TObject {
public:
  // Runs when the user selects the hook's target; raising refuses the selection.
  virtual void Fire() = 0;
};

class TTargetProhibitHook : public TTargetSelectHook {
public:
  static constexpr const char* DefaultMessage = "Action not allowed";

  explicit TTargetProhibitHook(std::string_view Message = {}) : HookMessage(Message) {}
  // Shows HookMessage (the default message when it is empty), then raises EAbort.
  [[noreturn]] void Fire() override;

  std::string HookMessage;
};

class TTargetSelectHookManager : public TObject {
public:
  TTargetSelectHookManager();
  TTargetSelectHookManager(const TTargetSelectHookManager&) = delete;
  TTargetSelectHookManager& operator=(const TTargetSelectHookManager&) = delete;
  ~TTargetSelectHookManager() override;

  // "<id>;<message>": the id before the first ";" (trimmed, 0 when no number), the message
  // after it (trimmed; it may hold ";" itself). A text without ";" or an id that is not above 0
  // is ignored.
  void AddProhibitRule(std::string_view Text);
  void AddProhibitHook(int32_t TargetID, std::string_view Message);
  // The manager owns the hook; one stored earlier under the id is freed.
  void SetHook(int32_t TargetID, std::unique_ptr<TTargetSelectHook> Hook);
  // Null when the target has none.
  TTargetSelectHook* FindHook(int32_t TargetID) const;

private:
  std::unique_ptr<TIntToObjectHash> FHooks;
};

// Shows a modal warning box with OK and Cancel; true when the user chose OK. Targets ask
// through it before they touch another program's files.
using TConfirmHook = std::function<bool(const std::string& Caption, const std::string& Message)>;
void SetConfirmHook(TConfirmHook Hook);
// The hook's answer; true without a hook, as a run without a user has no one to ask.
bool ConfirmWarning(const std::string& Caption, const std::string& Message);

// Shows a modal information box with one OK button and returns when the user has closed it.
using TShowInformationHook = std::function<void(const std::string& Message)>;
void SetShowInformationHook(TShowInformationHook Hook);
// Shows Message through the hook, when one is set.
void ShowInformationBox(const std::string& Message);

// The icon of a Yes/No question.
enum class TQuestionIcon { Question, Information, Warning, Error };
// Asks a modal question with Yes and No; true when the user chose Yes. An empty caption is the
// program's title.
using TYesNoHook =
    std::function<bool(const std::string& Caption, const std::string& Message, TQuestionIcon Icon)>;
void SetYesNoHook(TYesNoHook Hook);
// The hook's answer; No without a hook, so that nothing is done that no one agreed to.
bool AskYesNo(const std::string& Caption, const std::string& Message, TQuestionIcon Icon = TQuestionIcon::Question);
