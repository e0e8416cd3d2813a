/*
 * Forwards each question to a global prompt pointer it does not own, and answers No, cancelled or
 * Abort when none is installed.
 */
#include "capture/app/LumivoxPrompt.h"

namespace {

ILumivoxPrompt* GPrompt = nullptr;

}  // namespace

void SetLumivoxPrompt(ILumivoxPrompt* Prompt) { GPrompt = Prompt; }
ILumivoxPrompt* LumivoxPrompt() { return GPrompt; }

bool ConfirmYesNo(std::string_view Text) { return GPrompt && GPrompt->ConfirmYesNo(Text); }

int32_t ShowAccumulatorDialog(int32_t ItemCount) {
  if (!GPrompt) return 0;
  // A negative count is passed as 0, and any answer outside 0 to 3, say 7, becomes 0.
  const int32_t choice = GPrompt->ShowAccumulatorDialog(ItemCount < 0 ? 0 : ItemCount);
  return choice >= 0 && choice <= 3 ? choice : 0;
}

bool WarningAbortIgnore(std::string_view Text) { return GPrompt && GPrompt->WarningAbortIgnore(Text); }

void ShowError(std::string_view Text) {
  if (GPrompt) GPrompt->ShowError(Text);
}
