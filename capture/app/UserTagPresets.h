#pragma once
// The built-in user-tag schemes the user can start from on the user-tags page.

#include <memory>
#include <string>
#include <vector>

#include "capture/app/UserTags.h"

class TUserTagPreset : public TObject {
public:
  std::string Name;
  std::unique_ptr<TUserTagScheme> Scheme = std::make_unique<TUserTagScheme>();
};

using TUserTagPresetList = std::vector<std::unique_ptr<TUserTagPreset>>;

// The presets, built on first use (the keyword manager must exist by then).
const TUserTagPresetList& GetUserTagPresets();
// End of the program, before the keyword manager goes: frees the presets.
void FreeUserTagPresets();
