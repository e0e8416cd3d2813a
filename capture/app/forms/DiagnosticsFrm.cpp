/*
 * Builds the diagnostics dialog: a Save Snapshot and a Load Snapshot action, each shown as a
 * button, plus Cancel. Either action first asks for a file in its own file dialog, which is kept
 * and reused on later clicks. Run then passes that path to the routine held in SaveSnapshot or
 * LoadSnapshot. A routine that throws Exception leaves the dialog open with the message shown;
 * otherwise the dialog closes as accepted. ShowDiagnostics keeps a single form alive between
 * calls, so the remembered save name persists for the rest of the run.
 */
#include "capture/app/forms/DiagnosticsFrm.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "capture/parser/snapshots/LVESnapshotLoader.h"
#include "capture/parser/snapshots/LVESnapshots.h"
#include "platform/exception.h"
#include "ui/kvrFileDialogs.h"
#include "ui/uiStrings.h"

namespace {

QFileDialog* NewFileDialog(QWidget* Parent, const char* Name, QFileDialog::AcceptMode Mode) {
  auto* Dialog = new QFileDialog(Parent);
  Dialog->setObjectName(Name);
  Dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  Dialog->setAcceptMode(Mode);
  // A save may name a file that does not exist yet; an open only accepts an existing file.
  Dialog->setFileMode(Mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  Dialog->setNameFilter(ToQtFileFilter(TDiagnosticsForm::SnapshotFileFilter));
  // A typed name without a suffix gets ".cvxml" appended by the dialog.
  Dialog->setDefaultSuffix("cvxml");
  return Dialog;
}

// The button shows the action's text, and a click triggers the action, so button and action run
// the same handler.
QPushButton* ActionButton(QWidget* Parent, QAction* Action, const char* Name) {
  auto* Button = new QPushButton(Action->text(), Parent);
  Button->setObjectName(Name);
  QObject::connect(Button, &QPushButton::clicked, Action, &QAction::trigger);
  return Button;
}

}  // namespace

std::string TDiagnosticsForm::DefaultSnapshotFileName() {
  // Month, day and four-digit year, each zero-padded and joined by dashes, between the fixed
  // prefix and the snapshot suffix.
  return "LV-Snapshot-" + QDate::currentDate().toString("MM-dd-yyyy").toStdString() + ".cvxml";
}

// The routines default to SaveDiagnosticSnapshot and LoadDiagnosticSnapshot; callers may replace
// them before an action is triggered.
TDiagnosticsForm::TDiagnosticsForm(QWidget* Parent)
    : QDialog(Parent), SaveSnapshot(SaveDiagnosticSnapshot), LoadSnapshot(LoadDiagnosticSnapshot) {
  setObjectName("DiagnosticsForm");
  setWindowTitle("Diagnostics");

  actSaveDiagSnapshot = new QAction("Save Snapshot", this);
  actSaveDiagSnapshot->setObjectName("actSaveDiagSnapshot");
  actLoadDiagSnapshot = new QAction("Load Snapshot", this);
  actLoadDiagSnapshot->setObjectName("actLoadDiagSnapshot");
  connect(actSaveDiagSnapshot, &QAction::triggered, this, [this] { SaveDiagSnapshotExecute(); });
  connect(actLoadDiagSnapshot, &QAction::triggered, this, [this] { LoadDiagSnapshotExecute(); });

  btnSaveDiagSnapshot = ActionButton(this, actSaveDiagSnapshot, "btnSaveDiagSnapshot");
  btnLoadDiagSnapshot = ActionButton(this, actLoadDiagSnapshot, "btnLoadDiagSnapshot");
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  SaveDialog = NewFileDialog(this, "SaveDialog", QFileDialog::AcceptSave);
  OpenDialog = NewFileDialog(this, "OpenDialog", QFileDialog::AcceptOpen);

  auto* Layout = new QHBoxLayout(this);
  Layout->addWidget(btnSaveDiagSnapshot);
  Layout->addWidget(btnLoadDiagSnapshot);
  Layout->addWidget(btnCancel);
}

// Only Exception is caught here; any other exception type leaves this method without a message and
// without closing the dialog.
void TDiagnosticsForm::Run(const std::function<void(const std::string&)>& Routine, const std::string& FileName) {
  try {
    Routine(FileName);
  } catch (const Exception& E) {
    QMessageBox::critical(this, QApplication::applicationDisplayName(), ToQString(E.Message));
    return;
  }
  accept();
}

void TDiagnosticsForm::SaveDiagSnapshotExecute() {
  // Proposes the name chosen last time, or the dated default before any save has been chosen.
  SaveDialog->selectFile(ToQString(FSaveFileName.empty() ? DefaultSnapshotFileName() : FSaveFileName));
  if (SaveDialog->exec() != QDialog::Accepted || SaveDialog->selectedFiles().isEmpty()) return;
  // The name is kept before the routine runs, so a failed save still proposes the same file next
  // time.
  FSaveFileName = FromQString(SaveDialog->selectedFiles().first());
  Run(SaveSnapshot, FSaveFileName);
}

void TDiagnosticsForm::LoadDiagSnapshotExecute() {
  // Unlike a save, a load does not remember the chosen file.
  if (OpenDialog->exec() != QDialog::Accepted || OpenDialog->selectedFiles().isEmpty()) return;
  Run(LoadSnapshot, FromQString(OpenDialog->selectedFiles().first()));
}

void ShowDiagnostics(QWidget* Parent) {
  // QPointer turns null when the form is deleted, for example together with its parent, and a new
  // form is then made. Otherwise the existing form is reused and a later call's Parent is ignored.
  static QPointer<TDiagnosticsForm> Form;
  if (!Form) Form = new TDiagnosticsForm(Parent);
  Form->exec();
}
