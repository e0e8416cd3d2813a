#pragma once
// The advanced editor: one row per advanced setting of the store, in the store's order, with
// its status ("default" or, in bold, "user set"), type and value. Modify toggles a boolean and
// asks for an integer or a string; Reset goes back to the default (which removes the stored
// value); Copy Value puts the value on the clipboard. Every edit is stored at once through the
// store. The rows read the preferences whenever they are drawn, so a value that a query read
// again from the registry shows at the next redraw.

#include <QMainWindow>

#include <string>

class QAction;
class QMenu;
class QTreeView;
class TConfigPreference;
class TConfigPreferenceValue;
class TConfigEditorModel;
class TXELT_AdvancedConfig;

// The caption's version suffix: " - version %d.%d.%d.%d" with the program's version, empty
// when it cannot be read.
std::string ProgramVersionSuffix();

// An integer typed into the editor: trimmed, then its leading ASCII digits (a sign is not
// taken, so "-5" gives 0; no digits give 0; a number beyond the integer range gives the
// largest integer).
int32_t ParseEditorInteger(const std::string& Text);

class TConfigEditor : public QMainWindow {
  Q_OBJECT
public:
  TConfigEditor(TXELT_AdvancedConfig* Config, QWidget* Owner);
  ~TConfigEditor() override;

  // The preference of the selected row; null when none is selected.
  TConfigPreference* SelectedPreference() const;
  // Selects the row of a preference's index in the store.
  void SelectRow(int Index);

  // The row actions; each works on the selected row and does nothing without one.
  void ModifySelected();
  void ResetSelected();
  void CopySelectedValue();
  // Creates the vendor application-data folder when missing and opens it in the shell.
  void OpenLogsDirectory();
  // The popup's modify entry: "Toggle" for a boolean row, "&Modify" otherwise.
  void UpdatePopupCaptions();

  QTreeView* tlPreferences;
  QMenu* pmRows;
  QAction* actCopyValue;
  QAction* actModify;
  QAction* actReset;
  QAction* actOpenLogs;
  QAction* actExit;

private:
  // Stores NewValue; on success it becomes the current value and the row is redrawn.
  void Commit(TConfigPreference* Pref, const TConfigPreferenceValue& NewValue);
  void ShowRowMenu(const QPoint& Pos);

  TXELT_AdvancedConfig* FConfig;
  TConfigEditorModel* FModel;
};

// An editor window over the store, owned by Owner.
TConfigEditor* CreateAdvancedConfigEditor(TXELT_AdvancedConfig* Config, QWidget* Owner);
