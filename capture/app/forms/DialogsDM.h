#pragma once
// The dialogs data module: the open dialogs for a capture from a file and for loading a
// snapshot, and the save dialog for snapshots.

#include <QObject>

#include <functional>
#include <string>

class QWidget;

class TdmDialogs : public QObject {
  Q_OBJECT
public:
  explicit TdmDialogs(QObject* Parent = nullptr);

  // Each asks the user; true with the chosen file, false when the user cancels. The capture
  // dialog starts in the user's documents folder, not in the program's working folder.
  bool ExecuteCaptureFromFile(QWidget* Parent, std::string& FileName);
  bool ExecuteSnapshotLoad(QWidget* Parent, std::string& FileName);
  // The save dialog starts on SnapshotSaveFileName and keeps the chosen name there.
  bool ExecuteSnapshotSave(QWidget* Parent, std::string& FileName);
  std::string SnapshotSaveFileName;

  // Stands in for the desktop's dialog (tests): the dialog's object name ("dlgCaptureFromFile",
  // "dlgSnapshotLoad", "dlgSnapshotSave") in, the file out; empty for a cancel.
  std::function<std::string(const char* DialogName)> OnExecute;

private:
  bool Run(QWidget* Parent, const char* Name, const char* Caption, const char* Filter, bool Save,
           std::string& FileName, const std::string& Initial = std::string(),
           const std::string& Folder = std::string());
};

// The one module, made on first request.
TdmDialogs* GetDialogsModule();
