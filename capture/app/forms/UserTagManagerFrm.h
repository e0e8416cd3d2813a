#pragma once
// The "User Tags" page of the options dialog: up to three tag groups, each a rule ("Many" or
// "One") and the tags separated by commas; a reset, and the built-in presets.

#include <QWidget>

#include <array>
#include <memory>

class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TUserTagScheme;

class TUserTagManagerForm : public QWidget {
  Q_OBJECT
public:
  explicit TUserTagManagerForm(QWidget* Parent = nullptr);
  ~TUserTagManagerForm() override;

  // Before the options dialog opens: the scheme to edit.
  void LoadScheme(const TUserTagScheme& Scheme);
  // Raises EUserTagScheme when what the page shows breaks a rule of the scheme.
  void ValidateScheme();
  bool IsModified();
  void CancelChanges() {}
  // Scheme := what the page shows, normalised; true when it differs from the loaded scheme.
  bool GetChangedScheme(TUserTagScheme& Scheme);
  void ShowScheme(const TUserTagScheme& Scheme);
  void ReadScheme(TUserTagScheme& Scheme);
  void ClearControls();

  const TUserTagScheme& LoadedScheme() const { return *FLoadedScheme; }

  // Set by the options dialog when the page was shown.
  bool Visited = false;

  QWidget* pnlControls;
  QAction* actResetTagGroups;
  QAction* actPresets;
  QPushButton* btnResetTagGroups;
  QPushButton* btnPresets;
  QGroupBox* grpTagGroupTemplate;
  QGroupBox* grpTagGroup2;
  QGroupBox* grpTagGroup3;
  QComboBox* cbGroupRuleTemplate;
  QComboBox* cbGroupRule2;
  QComboBox* cbGroupRule3;
  QLineEdit* ebTagListTemplate;
  QLineEdit* ebTagList2;
  QLineEdit* ebTagList3;

private:
  void actPresetsExecute();
  void actResetTagGroupsExecute();

  std::unique_ptr<TUserTagScheme> FLoadedScheme;
  // Group order: group 1 is the "Template" set.
  std::array<QLineEdit*, 3> FTagEdits{};
  std::array<QComboBox*, 3> FRuleCombos{};
};
