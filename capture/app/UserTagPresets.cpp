/*
 * Builds the built-in tag presets on first request into a function-local list, and frees them on
 * demand.
 */
#include "capture/app/UserTagPresets.h"

namespace {

std::unique_ptr<TUserTagPresetList>& PresetList() {
  static std::unique_ptr<TUserTagPresetList> List;
  return List;
}

// Each preset holds a single group. Many sets whether several of its tags may be chosen together,
// and the tags are added in the order given.
std::unique_ptr<TUserTagPreset> MakePreset(const char* Name, bool Many, std::initializer_list<const char*> Tags) {
  auto Preset = std::make_unique<TUserTagPreset>();
  Preset->Name = Name;
  auto Group = std::make_unique<TUserTagSchemeGroup>();
  Group->Many = Many;
  for (const char* Tag : Tags) Group->AddTag(Tag);
  Preset->Scheme->Groups.push_back(std::move(Group));
  return Preset;
}

}  // namespace

const TUserTagPresetList& GetUserTagPresets() {
  auto& List = PresetList();
  if (!List) {
    List = std::make_unique<TUserTagPresetList>();
    List->push_back(MakePreset("REA", true, {"Investor", "Agent", "Personal", "Tenant", "Vendor", "Prospect"}));
  }
  return *List;
}

// Reset leaves the list null, so a later GetUserTagPresets builds it again.
void FreeUserTagPresets() { PresetList().reset(); }
