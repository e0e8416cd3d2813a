#pragma once
// The user's choice of one normaliser scheme per program: the scheme list and the selected
// scheme. The selection is stored as the scheme's identity (its file's full path, empty for the
// disabled scheme) through two overridable operations; each program's descendant keeps it in
// its own registry key. A stored identity that names no scheme selects the disabled scheme.
//
// Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "platform/classes.h"

class TNormalizerScheme;
class TNormalizerSchemeList;

class TNormalizerSettings : public TComponent {
public:
  using TLoadSelectionEvent = std::function<void(TNormalizerSettings* Sender, bool& Found, std::string& Identity)>;
  using TSaveSelectionEvent = std::function<void(TNormalizerSettings* Sender, const std::string& Identity)>;

  using TComponent::TComponent;

  // The list every operation uses: made by CreateSchemeList and read (Reload) on first use,
  // which is where errors creating the scheme folders come out.
  TNormalizerSchemeList* SchemeList();

  // The scheme of the stored identity; the disabled scheme when none has it, and also when the
  // one that has it is not listed (a scheme the lists show as disabled is never applied).
  void LoadSelection();
  // Stores the selected scheme's identity (empty for none and for the disabled scheme).
  void SaveSelection();
  // Nothing is stored until SaveSelection.
  void SetScheme(TNormalizerScheme* Value) { FScheme = Value; }
  TNormalizerScheme* Scheme() const { return FScheme; }
  // The first scheme with that GUID becomes the selection; unchanged when there is none.
  void SelectSchemeByGUID(const std::string& GUID);
  // When a scheme with that GUID is not yet activated: records the activation, rescans and
  // answers true; otherwise false and nothing changes.
  bool ActivateTargetScheme(const std::string& GUID, const std::string& Note);
  void GetRemoteURLs(TStringList& List);
  // After a change the list is rescanned and the selection found again by its identity (the
  // disabled scheme when it is gone). True when anything changed.
  bool SetRemoteURLs(const TStringList& List);

  TLoadSelectionEvent OnLoadSelection;
  TSaveSelectionEvent OnSaveSelection;

protected:
  // OnLoadSelection when assigned (Found starts false); else false with an empty identity.
  virtual bool DoLoadSelection(std::string& Identity);
  virtual void DoSaveSelection(const std::string& Identity);
  // A new list owned by the settings.
  virtual TNormalizerSchemeList* CreateSchemeList();

private:
  TNormalizerSchemeList* FOwnList = nullptr;  // a component of the settings
  TNormalizerSchemeList* FActiveList = nullptr;
  TNormalizerScheme* FScheme = nullptr;
};

// One entry of a scheme chooser: the text it shows and its scheme.
struct TNormalizerSchemeItem {
  std::string Text;
  TNormalizerScheme* Scheme = nullptr;
};

// Every listed scheme in list order: "--Custom--" for the Custom scheme, "Normalizer disabled"
// for the disabled one, the scheme's name for any other. Index: the position of the selected
// scheme among them, -1 when it is not among them.
void FillSchemeItems(std::vector<TNormalizerSchemeItem>& Items, int& Index, TNormalizerSettings& Settings);
