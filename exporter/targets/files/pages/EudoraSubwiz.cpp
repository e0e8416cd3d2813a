/*
 * Builds the Eudora page: one sheet with a path box, a browse button that opens a folder dialog,
 * and a warning group, the box's text being its only setting. On start an empty box is preset from
 * Eudora's own settings, the sheet is complete once the box is not blank, and Next finishes the
 * subwizard since there is no second sheet.
 */
#include "exporter/targets/files/pages/EudoraSubwiz.h"

#include <QGroupBox>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/base/settings/kvrMemIniFile.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/files/Exporter_Eudora.h"
#include "platform/fileutils.h"
#include "platform/registry.h"
#include "ui/kvrFileDialogs.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

std::string LocateEudoraNicknameFolder() {
  TRegistry reg(KEY_READ);
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKeyReadOnly("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Eudora.exe")) return {};
  if (!reg.ValueExists("Path")) return {};
  // The App Paths folder gets a trailing delimiter, so the ini name can be appended directly.
  const std::string folder = fileutils::IncludeTrailingPathDelimiter(reg.ReadString("Path"));
  const std::string ini = folder + "deudora.ini";
  if (!fileutils::FileExists(ini)) return {};
  TkvrMemIniFile file;
  file.LoadFromFile(ini);
  const std::string data = file.ReadString("Settings", "DataFolder", "");
  // An empty DataFolder ends the search with an empty result, just as a missing key, value or ini
  // does.
  if (data.empty()) return {};
  // Example: DataFolder "C:\Mail" gives "C:\Mail\Nickname\" with "\" as the path delimiter.
  return fileutils::IncludeTrailingPathDelimiter(data) + "Nickname" + std::string(1, fileutils::PathDelim);
}

TEudoraSubwizard::TEudoraSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  pcMain = pagekit::AddPageControl(this, "EudoraSubwizard");
  tsPath = pagekit::NewSheet(pcMain, "tsPath");
  auto* sheet = pagekit::NewColumn(tsPath, 16, 16);

  lblPath = pagekit::AddLabel(tsPath, sheet, "lblPath", "Eudora Address Book Path");
  cbPath = pagekit::NewFilenameBox(tsPath, "cbPath", "&Browse..", "");
  sheet->addWidget(cbPath);
  // Every change of the text re-evaluates the buttons, so Next follows whether the box is blank.
  cbPath->OnFilenameChanged = [this](QObject*) { UpdateButtons(); };
  // Browse picks a folder, not a file; on cancel Accept is false and Filename keeps its old value.
  cbPath->OnCustomBrowse = [this](QObject*, std::string& Filename, bool& Accept) {
    std::string chosen;
    Accept = FolderDialog->Execute("", chosen);
    if (Accept) Filename = chosen;
    UpdateButtons();
  };
  grpWarning = new QGroupBox("Warning", tsPath);
  grpWarning->setObjectName("grpWarning");
  sheet->addWidget(grpWarning);
  sheet->addStretch(1);
  auto* warnings = new QVBoxLayout(grpWarning);
  lblWarning1 = new QLabel(
      "Make sure your Eudora address book is not currently open, or the exported data could be lost.", grpWarning);
  lblWarning1->setObjectName("lblWarning1");
  lblWarning1->setWordWrap(true);
  warnings->addWidget(lblWarning1);
  lblWarning2 = new QLabel("You may have to restart Eudora after the export before you can see the new data.",
                           grpWarning);
  lblWarning2->setObjectName("lblWarning2");
  lblWarning2->setWordWrap(true);
  warnings->addWidget(lblWarning2);
  FolderDialog = new TSelectFolderDialog(this);
  FolderDialog->SetTitle("Select Location of Eudora Address Book");
}

void TEudoraSubwizard::AfterLoaded() {
  TcxPageControlSubwizard::AfterLoaded();
  // History is registered only after the base class has done its own loading.
  RegisterHistoryControl(cbPath, "Address Book Path", 24);
}

void TEudoraSubwizard::Start() {
  // Only a blank box is preset, so a path loaded from the configuration or typed earlier wins over
  // the lookup.
  if (IsBlank(cbPath->Filename())) cbPath->SetFilename(LocateEudoraNicknameFolder());
  Reset();
  ShowPage(tsPath);
}

void TEudoraSubwizard::NextPage() { Finish(); }

// Complete on any non-blank text; the path is not checked to exist here.
bool TEudoraSubwizard::IsPageComplete(QWidget*) { return IsNotBlank(cbPath->Filename()); }

std::string TEudoraSubwizard::GetStepDescription() { return "Enter location of address book"; }

void TEudoraSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  if (auto* config = dynamic_cast<TEudoraConfiguration*>(Configuration)) cbPath->SetFilename(config->Path->Value);
}

void TEudoraSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  if (auto* config = dynamic_cast<TEudoraConfiguration*>(Configuration)) config->Path->Value = cbPath->Filename();
}
