#pragma once
// The questions the program's units that are not windows put to the user. The forms library
// answers them with message boxes and dialogs; tests answer them from a script. Without an
// installed prompt nothing is asked: a confirmation counts as No and a dialog as cancelled, so
// no unattended run changes data it was not told to.

#include <cstdint>
#include <string_view>

class ILumivoxPrompt {
public:
  virtual ~ILumivoxPrompt() = default;
  // A confirmation box with Yes and No; true for Yes.
  virtual bool ConfirmYesNo(std::string_view Text) = 0;
  // The accumulator's dialog over ItemCount rows: 0 cancelled, 1 send, 2 recall, 3 clear.
  virtual int32_t ShowAccumulatorDialog(int32_t ItemCount) = 0;

  // A warning box with Abort and Ignore; true for Ignore. A prompt that does not show one
  // answers Abort.
  virtual bool WarningAbortIgnore(std::string_view Text) {
    (void)Text;
    return false;
  }
  // An error box with one OK button; a prompt that shows none tells nobody.
  virtual void ShowError(std::string_view Text) { (void)Text; }
};

// Not owned; null removes it.
void SetLumivoxPrompt(ILumivoxPrompt* Prompt);
ILumivoxPrompt* LumivoxPrompt();

// Through the installed prompt, or the unattended answers above.
bool ConfirmYesNo(std::string_view Text);
int32_t ShowAccumulatorDialog(int32_t ItemCount);
bool WarningAbortIgnore(std::string_view Text);
void ShowError(std::string_view Text);
