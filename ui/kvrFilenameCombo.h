#pragma once
// A file-name picker: a list of recently used names beside a Browse button, into which a name
// can also be typed or pasted. Until a name is set, item 0 holds a placeholder text (shown as
// the grey hint of the empty edit) and the file name reads empty; a name set from outside that
// is not in the list shows as a temporary item 0 until the user picks a stored entry; a typed
// name is the file name as it stands. The list is kept by the page that owns the combo, as its
// history. The panel's size follows its font: the combo takes the width the button leaves.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

#include "ui/IHistoryListControl.h"

class QComboBox;
class QFileDialog;
class QPushButton;

// PlaceholderState: item 0 is the placeholder text (-1), a name set but not taken from the
// list (1), or an ordinary entry like the rest (0).
inline constexpr int8_t fpsPlaceholder = -1;
inline constexpr int8_t fpsNone = 0;
inline constexpr int8_t fpsTemporary = 1;

inline constexpr int FilenameHistoryMax = 24;
inline constexpr const char* DefaultEmptySelectionText = "---Click Browse to specify a filename---";

using TFilenameChangedEvent = std::function<void(QObject* Sender)>;
using TCustomBrowseEvent = std::function<void(QObject* Sender, std::string& Filename, bool& Accept)>;

class TkvrCustomFilenameCombo : public QWidget, public IHistoryListControl {
  Q_OBJECT
public:
  explicit TkvrCustomFilenameCombo(QWidget* Parent = nullptr);
  ~TkvrCustomFilenameCombo() override;

  // The name typed or picked; "" when nothing is selected or the placeholder shows untouched.
  std::string Filename() const;
  // Selects the name (adding it as a temporary item 0 when it is not listed); "" shows the
  // placeholder. Always ends by firing OnFilenameChanged.
  void SetFilename(const std::string& Name);

  std::string EmptySelectionText() const { return FEmptySelectionText; }
  void SetEmptySelectionText(const std::string& Text);
  std::string BrowseButtonCaption() const;
  void SetBrowseButtonCaption(const std::string& Caption);
  int8_t PlaceholderState() const { return FPlaceholderState; }

  // The entries without the placeholder, the shown name on top, at most 24. A temporary name
  // becomes an ordinary entry, as it is stored from now on.
  void SaveHistory(TStringList& Items) override;
  // The entries become the list; the shown name stays shown.
  void LoadHistory(const TStringList& Items) override;

  // The user pressed Browse: OnCustomBrowse when set, else Browse.
  void BrowseClick();

  TFilenameChangedEvent OnFilenameChanged;
  TCustomBrowseEvent OnCustomBrowse;

  QComboBox* cbFilename;
  QPushButton* btnBrowse;

protected:
  // Lets the user choose a name, starting from Filename; true with the choice.
  virtual bool Browse(std::string& Filename) = 0;

private:
  void ComboActivated(int Index);
  void FilenameChanged();
  void SetItem0(const std::string& Text);
  // With the placeholder as item 0 the edit stays empty, so that the hint shows and typing
  // starts on a clean line.
  void ClearPlaceholderText();

  std::string FEmptySelectionText = DefaultEmptySelectionText;
  int8_t FPlaceholderState = fpsNone;
};

// The message for a path whose folder is missing: for a file (PathIsFolder false) the folder
// that would hold it, for a folder the folder itself; "" when that folder exists or the path is
// blank. The message names the folder: The folder "/x/y" does not exist.
std::string MissingFolderMessage(const std::string& Path, bool PathIsFolder);

// The combo with its own save dialog, a child named "SaveDialog".
class TkvrFilenameCombo : public TkvrCustomFilenameCombo {
  Q_OBJECT
public:
  explicit TkvrFilenameCombo(QWidget* Parent = nullptr);

  QFileDialog* SaveDialog() const { return FSaveDialog; }

protected:
  // Puts the name into the save dialog and runs it.
  bool Browse(std::string& Filename) override;

private:
  QFileDialog* FSaveDialog;
};
