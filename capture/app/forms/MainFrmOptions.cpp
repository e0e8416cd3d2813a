// The main window's options command: the window hands the options dialog working copies of
// what its pages edit, runs it modally, and after OK applies each change to the running
// program inside one update of the settings, so that the rest of the program hears of the new
// settings once.

#include <memory>
#include <string>

#include "capture/app/MainDM.h"
#include "capture/app/ProgramSettings.h"
#include "capture/app/UserTags.h"
#include "capture/app/forms/CustomFieldManageFrm.h"
#include "capture/app/forms/MainFrm.h"
#include "capture/app/forms/OptionsFrm.h"
#include "capture/app/forms/PreprocessorSetupFrm.h"
#include "capture/app/forms/StyleDM.h"
#include "capture/app/forms/UserTagManagerFrm.h"
#include "capture/parser/engine/LumivoxEngine.h"
#include "capture/parser/preprocessor/LVEPreprocessor.h"
#include "components/records/CustomFields.h"
#include "components/contacts/zanNormalizerScheme.h"
#include "components/contacts/zanNormalizerSchemeList.h"
#include "components/contacts/zanNormalizerSettings.h"
#include "platform/exception.h"
#include "platform/mainthread.h"
#include "ui/NormalizerConfigFrm.h"

namespace {

// Whether the scheme is still one of the list's (the user may have deleted it meanwhile).
bool IsListed(TNormalizerSettings& Settings, const TNormalizerScheme* Scheme) {
  TNormalizerSchemeList* List = Settings.SchemeList();
  return List && (List->IndexOf(Scheme) >= 0 || Scheme == List->CustomScheme() || Scheme == List->DisabledScheme());
}

}  // namespace

void TMainForm::CreateOptionsForm(TdmStyle* Style) {
  FOptionsStyle = Style;
  if (!FOptionsForm) {
    FOptionsForm = new TOptionsForm(this, Style, dmMain ? dmMain->GetCustomFields() : nullptr);
    OptionsDialog = FOptionsForm;
  }
  OnShowOptions = [this](int32_t PageFlags) { ShowOptions(PageFlags); };
  OnApplySkin = [this](const std::string& Name) { ApplySkin(Name); };
  OnClearRecentCaptures = [this] { ClearRecentCaptures(); };
  OnFillNormalizerSchemes = [this] { FillNormalizerSchemes(); };
}

void TMainForm::ShowOptions(int32_t PageFlags) {
  if (!FOptionsForm) CreateOptionsForm(FOptionsStyle);
  TOptionsForm& Dialog = *FOptionsForm;
  // A second request while the dialog runs (a posted command, the automation) only shows it.
  if (OptionsOpen) {
    Dialog.raise();
    Dialog.activateWindow();
    return;
  }

  TProgramSettings& Settings = dmMain->GetSettings();
  TUserTagManager& Tags = dmMain->GetUserTagManager();
  TCaptureEngine* Engine = dmMain->GetEngine();
  TNormalizerSettings* Normalizer = Dialog.NormalizerConfigForm->Settings();

  // 1. Working copies; the dialog's page marks start afresh.
  TCustomFieldsConfig FieldsConfig;
  dmMain->GetCustomFields()->SaveToConfig(FieldsConfig);
  TUserTagScheme TagScheme;
  Tags.CopySchemeTo(TagScheme);
  Dialog.ResetVisited();

  // 2. The pages. The scheme editor follows the selection the ribbon may have changed since
  // the last opening.
  Dialog.CustomFieldManageForm->InitFromConfig(FieldsConfig);
  Dialog.UserTagManagerForm->LoadScheme(TagScheme);
  Dialog.PreprocessorSetupForm->SetRunBeforeCapture(Settings.PreprocessorEnabled());
  if (Engine) Dialog.PreprocessorSetupForm->LoadScript(Engine->Preprocessor().Script());
  Dialog.LoadFromSettings(Settings);
  if (Normalizer) Dialog.NormalizerConfigForm->ReloadSchemes();
  TNormalizerScheme* OpenedScheme = Normalizer ? Normalizer->Scheme() : nullptr;
  const std::string OpenedSkin = FOptionsStyle ? FOptionsStyle->GetActiveSkinName() : Dialog.SkinName();
  Dialog.SelectPage(PageFlags);

  // 3. The modal run.
  OptionsOpen = true;
  int Result = QDialog::Rejected;
  try {
    Result = Dialog.exec();
  } catch (...) {
    OptionsOpen = false;
    throw;
  }
  OptionsOpen = false;

  auto refill = [this] {
    if (OnFillNormalizerSchemes) OnFillNormalizerSchemes();
  };
  try {
    if (Result == QDialog::Accepted) {
      // 4. Every change inside one update of the settings.
      Settings.BeginUpdate();
      try {
        // a. The skin.
        const std::string Skin = Dialog.SkinName();
        if (Skin != OpenedSkin) {
          if (OnApplySkin) OnApplySkin(Skin);
          else if (FOptionsStyle) FOptionsStyle->SelectSkin(Skin);
        }
        // b. The custom fields, and their boxes laid out again.
        if (Dialog.CustomFieldManageForm->ApplyToConfig(FieldsConfig)) {
          dmMain->ApplyCustomFieldsConfig(FieldsConfig);
          mainthread::PostMainWindowMessage(WM_LV_CUSTOMFIELDRELAYOUT);
        }
        // c. The tag scheme, only from a page the user saw.
        if (Dialog.UserTagManagerForm->Visited) {
          TUserTagScheme Changed;
          if (Dialog.UserTagManagerForm->GetChangedScheme(Changed)) Tags.SetScheme(Changed);
        }
        // d. Recent captures are forgotten once the user no longer wants them remembered.
        if (!Dialog.RememberRecentCapturesChecked() && Settings.RememberRecentCaptures() && OnClearRecentCaptures)
          OnClearRecentCaptures();
        // e. The preprocessor.
        if (Dialog.PreprocessorSetupForm->Visited) {
          const bool Enabled = Dialog.PreprocessorSetupForm->GetRunBeforeCapture();
          Settings.SetPreprocessorEnabled(Enabled);
          if (Engine) {
            Engine->PreprocessorEnabled = Enabled;
            Dialog.PreprocessorSetupForm->StoreScript(Engine->Preprocessor().Script());
          }
        }
        // f. The normaliser's scheme changes.
        if (Dialog.NormalizerConfigForm->Visited) Dialog.NormalizerConfigForm->SaveChanges();
        // g. The general pages.
        Dialog.StoreToSettings(Settings);
      } catch (...) {
        Settings.EndUpdate();
        throw;
      }
      Settings.EndUpdate();
      // Written now, so that what the user confirmed survives a program that does not end
      // normally.
      Settings.SaveToRegistry();
    } else {
      // 5. The normaliser page drops its changes, and a scheme it selected while the dialog
      // ran is deselected again: the next capture keeps the scheme it had.
      Dialog.NormalizerConfigForm->CancelEditing();
      if (Normalizer && OpenedScheme && Normalizer->Scheme() != OpenedScheme && IsListed(*Normalizer, OpenedScheme))
        Normalizer->SetScheme(OpenedScheme);
    }
  } catch (...) {
    refill();
    throw;
  }
  // 6. Either way the ribbon's scheme list follows.
  refill();
}
