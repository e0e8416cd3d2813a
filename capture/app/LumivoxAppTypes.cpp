/*
 * Converts the panel setting to and from text: unknown enum values write "Auto", and reading
 * ignores letter case but needs the whole word.
 */
#include "capture/app/LumivoxAppTypes.h"

#include "components/base/text/kvrStrUtils.h"

std::string UserTagsPanelToText(TUserTagsPanelVisibility Value) {
  switch (Value) {
    case TUserTagsPanelVisibility::Show: return "Show";
    case TUserTagsPanelVisibility::Hide: return "Hide";
    default: return "Auto";
  }
}

TUserTagsPanelVisibility TextToUserTagsPanel(std::string_view Text) {
  if (SameText(Text, "Show")) return TUserTagsPanelVisibility::Show;
  if (SameText(Text, "Hide")) return TUserTagsPanelVisibility::Hide;
  return TUserTagsPanelVisibility::Auto;
}
