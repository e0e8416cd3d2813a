#pragma once
// File dialogs as the pages use them: Windows-style filters turned into Qt's, and a dialog that
// picks a folder.

#include <QFileDialog>

#include <string>
#include <string_view>

// "Desc|*.a;*.b|Other|*.c" as "Desc (*.a *.b);;Other (*.c)". Brackets a description already
// shows ("XML File (*.xml)") give way to the pattern part; a description without patterns is
// dropped.
QString ToQtFileFilter(std::string_view Filter);

// Picks an existing folder; the title is the dialog's caption.
class TSelectFolderDialog : public QFileDialog {
  Q_OBJECT
public:
  explicit TSelectFolderDialog(QWidget* Parent = nullptr);

  void SetTitle(const std::string& Title);
  // Starts in Folder, or in the user's home folder when it does not exist; true with the
  // chosen folder when the user confirms.
  bool Execute(const std::string& Folder, std::string& Chosen);
};
