#pragma once
// The diagnostics dialog: saves the contact table with the raw clipboard contents of the last
// capture as a diagnostic snapshot, or loads one in place of the contact table.

#include <QDialog>

#include <functional>
#include <string>

class QAction;
class QFileDialog;
class QPushButton;

class TDiagnosticsForm : public QDialog {
  Q_OBJECT
public:
  static constexpr const char* SnapshotFileFilter = "Lumivox Diagnostic Snapshot (*.cvxml)|*.cvxml|All files (*.*)|*.*";

  explicit TDiagnosticsForm(QWidget* Parent = nullptr);

  // "LV-Snapshot-" + the date as mm-dd-yyyy + ".cvxml".
  static std::string DefaultSnapshotFileName();
  // The name the save dialog proposes: the first save's choice once there was one.
  const std::string& SaveFileName() const { return FSaveFileName; }

  // The snapshot routines; tests put recorders here.
  std::function<void(const std::string&)> SaveSnapshot;
  std::function<void(const std::string&)> LoadSnapshot;

  QAction* actSaveDiagSnapshot;
  QAction* actLoadDiagSnapshot;
  QPushButton* btnSaveDiagSnapshot;
  QPushButton* btnLoadDiagSnapshot;
  QPushButton* btnCancel;
  QFileDialog* SaveDialog;
  QFileDialog* OpenDialog;

private:
  void SaveDiagSnapshotExecute();
  void LoadDiagSnapshotExecute();
  // Runs the routine; an error is shown and the dialog stays open.
  void Run(const std::function<void(const std::string&)>& Routine, const std::string& FileName);

  std::string FSaveFileName;
};

// Shows the program's diagnostics dialog (one for the whole run, so that its file names last).
void ShowDiagnostics(QWidget* Parent = nullptr);
