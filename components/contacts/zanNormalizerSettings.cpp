/*
 * Keeps one scheme list per settings object and the selected scheme as a pointer into it. The list
 * is made and read on the first call of SchemeList, which every other operation goes through. The
 * selection is stored and restored by identity through the two selection events. After an
 * operation that rescans the list, the selection is found again by identity. FillSchemeItems turns
 * the listed schemes into chooser entries.
 */
#include "components/contacts/zanNormalizerSettings.h"

#include "components/contacts/zanNormalizerScheme.h"
#include "components/contacts/zanNormalizerSchemeList.h"

TNormalizerSchemeList* TNormalizerSettings::SchemeList() {
  // The list is made and read only once; later calls return the same list, so CreateSchemeList
  // runs at most once per settings object.
  if (!FActiveList) {
    FOwnList = CreateSchemeList();
    FActiveList = FOwnList;
    FActiveList->Reload();
  }
  return FActiveList;
}

void TNormalizerSettings::LoadSelection() {
  TNormalizerSchemeList* list = SchemeList();
  std::string identity;
  // A missing handler or a failed load leaves an empty identity, and FindByIdentity answers that
  // with the disabled scheme.
  if (!DoLoadSelection(identity)) identity.clear();
  TNormalizerScheme* scheme = list->FindByIdentity(identity);
  FScheme = scheme && scheme->IsListed() ? scheme : list->DisabledScheme();
}

void TNormalizerSettings::SaveSelection() {
  // Called only so that the list exists and has been read before the identity is stored.
  SchemeList();
  DoSaveSelection(FScheme ? FScheme->GetIdentity() : std::string());
}

void TNormalizerSettings::SelectSchemeByGUID(const std::string& GUID) {
  std::vector<TNormalizerScheme*> found;
  SchemeList()->FindByGUID(GUID, found);
  // The match is not checked with IsListed, unlike in LoadSelection.
  if (!found.empty()) FScheme = found.front();
}

bool TNormalizerSettings::ActivateTargetScheme(const std::string& GUID, const std::string& Note) {
  TNormalizerSchemeList* list = SchemeList();
  std::vector<TNormalizerScheme*> found;
  list->FindByGUID(GUID, found);
  bool pending = false;
  // True when any match is not yet activated; no match at all gives false, so nothing is written.
  for (const TNormalizerScheme* scheme : found) pending = pending || !scheme->Activated;
  if (!pending) return false;
  list->WriteActivation(GUID, Note);
  list->Rescan();
  return true;
}

void TNormalizerSettings::GetRemoteURLs(TStringList& List) { SchemeList()->GetRemoteURLs(List); }

bool TNormalizerSettings::SetRemoteURLs(const TStringList& List) {
  TNormalizerSchemeList* list = SchemeList();
  // The selected scheme may be freed by the change; only its identity is kept across it.
  const bool hadSelection = FScheme != nullptr;
  const std::string identity = hadSelection ? FScheme->GetIdentity() : std::string();
  if (!list->SetRemoteURLs(List)) return false;
  list->Rescan();
  if (hadSelection) {
    TNormalizerScheme* scheme = list->FindByIdentity(identity);
    FScheme = scheme ? scheme : list->DisabledScheme();
  }
  return true;
}

bool TNormalizerSettings::DoLoadSelection(std::string& Identity) {
  Identity.clear();
  if (!OnLoadSelection) return false;
  bool found = false;
  OnLoadSelection(this, found, Identity);
  return found;
}

void TNormalizerSettings::DoSaveSelection(const std::string& Identity) {
  if (OnSaveSelection) OnSaveSelection(this, Identity);
}

TNormalizerSchemeList* TNormalizerSettings::CreateSchemeList() { return new TNormalizerSchemeList(this); }

void FillSchemeItems(std::vector<TNormalizerSchemeItem>& Items, int& Index, TNormalizerSettings& Settings) {
  Items.clear();
  Index = -1;
  TNormalizerSchemeList* list = Settings.SchemeList();
  for (int i = 0; i < list->Count(); ++i) {
    TNormalizerScheme* scheme = list->Schemes(i);
    if (!scheme->IsListed()) continue;
    TNormalizerSchemeItem item;
    item.Scheme = scheme;
    if (scheme == list->CustomScheme()) item.Text = "--Custom--";
    else if (scheme == list->DisabledScheme()) item.Text = "Normalizer disabled";
    else item.Text = scheme->GetName();
    // Taken before the push, so Index is the new item's position; it stays -1 when the selected
    // scheme is null or unlisted.
    if (scheme == Settings.Scheme()) Index = static_cast<int>(Items.size());
    Items.push_back(std::move(item));
  }
}
