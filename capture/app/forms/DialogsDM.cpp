/*
 * Shows the program's file dialogs for a capture from a file, a snapshot load and a snapshot save.
 * Each Execute method passes its name, caption, filter and start values to Run. Run either asks
 * the OnExecute hook or shows a modal QFileDialog. FileName changes only when a non-empty file is
 * chosen. GetDialogsModule creates one shared module on first use.
 */
#include "capture/app/forms/DialogsDM.h"

#include <QApplication>
#include <QFileDialog>

#include "components/base/process/kvrSysUtils.h"
#include "ui/kvrFileDialogs.h"
#include "ui/uiStrings.h"

namespace {
// Reset to null by the destroyed handler, so a deleted module is never handed out again.
TdmDialogs* DialogsDMInstance = nullptr;
constexpr const char* kSnapshotFilter = "Snapshot Files (*.cvxml)|*.cvxml|All Files|*.*";
}  // namespace

TdmDialogs::TdmDialogs(QObject* Parent) : QObject(Parent) { setObjectName("dmDialogs"); }

bool TdmDialogs::Run(QWidget* Parent, const char* Name, const char* Caption, const char* Filter, bool Save,
                     std::string& FileName, const std::string& Initial, const std::string& Folder) {
  std::string chosen;
  // With the hook set, no dialog is shown, and Parent, Caption, Filter, Folder and Initial all go
  // unused; the hook's string alone is the result.
  if (OnExecute) {
    chosen = OnExecute(Name);
  } else {
    QFileDialog dialog(Parent, Caption);
    dialog.setObjectName(Name);
    dialog.setNameFilter(ToQtFileFilter(Filter));
    dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Only a save gets the default suffix. Folder and Initial are applied only when non-empty,
    // leaving the dialog's own defaults otherwise.
    if (Save) dialog.setDefaultSuffix("cvxml");
    if (!Folder.empty()) dialog.setDirectory(ToQString(Folder));
    if (!Initial.empty()) dialog.selectFile(ToQString(Initial));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    chosen = FromQString(dialog.selectedFiles().front());
  }
  // An empty result, from the hook or the dialog, counts as a cancel and leaves FileName as it
  // was.
  if (chosen.empty()) return false;
  FileName = chosen;
  return true;
}

bool TdmDialogs::ExecuteCaptureFromFile(QWidget* Parent, std::string& FileName) {
  // No file is preselected; the dialog opens in the folder GetMyDocumentsPath returns.
  return Run(Parent, "dlgCaptureFromFile", "Capture from File",
             "Text and Web Files|*.txt;*.htm;*.html;*.csv|All Files|*.*", false, FileName, std::string(),
             GetMyDocumentsPath());
}

bool TdmDialogs::ExecuteSnapshotLoad(QWidget* Parent, std::string& FileName) {
  // Starts with no folder and no preselected file.
  return Run(Parent, "dlgSnapshotLoad", "Load Snapshot", kSnapshotFilter, false, FileName);
}

bool TdmDialogs::ExecuteSnapshotSave(QWidget* Parent, std::string& FileName) {
  // Preselects the last saved name, which is empty until the first successful save.
  if (!Run(Parent, "dlgSnapshotSave", "Save Snapshot", kSnapshotFilter, true, FileName, SnapshotSaveFileName))
    return false;
  // Only a confirmed choice replaces the remembered name.
  SnapshotSaveFileName = FileName;
  return true;
}

TdmDialogs* GetDialogsModule() {
  if (!DialogsDMInstance) {
    // Parented to the application object, so it is deleted along with it.
    DialogsDMInstance = new TdmDialogs(qApp);
    QObject::connect(DialogsDMInstance, &QObject::destroyed, [] { DialogsDMInstance = nullptr; });
  }
  return DialogsDMInstance;
}
