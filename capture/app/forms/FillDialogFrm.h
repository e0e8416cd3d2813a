#pragma once
// The fill/clear dialog: a target field, a scope, and a value expression (or the user tags to
// set). The main window performs the fill or clear; "<*>" in the expression stands for the
// field's existing value.

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "capture/app/UserTags.h"
#include "capture/app/forms/FindDialogFrm.h"  // TFieldChoice

class QCheckBox;
class QComboBox;
class QMenu;
class QPushButton;
class QTabBar;
class QWidget;
class TStringList;
class TUserTagChecklistBox;
class TUserTagManager;

class TFillDialogForm : public QDialog {
  Q_OBJECT
public:
  static constexpr int HistoryLimit = 24;

  explicit TFillDialogForm(QWidget* Parent = nullptr);
  ~TFillDialogForm() override;

  // The targets (plus the user-tags line when tags are allowed and the manager's scheme has
  // groups), sorted without regard to case, and the gallery of field names.
  void Setup(const std::vector<TFieldChoice>& Fields, const std::vector<std::string>& GalleryNames,
             bool AllowUserTags, const std::string& UserTagsFieldName, TUserTagManager* Manager);

  std::string FieldName() const;
  std::string Expression() const;
  bool EmptyOnly() const;
  bool IsClearMode() const;
  bool SelectedRecordsOnly() const;
  void SetExpression(const std::string& Text);
  void SetClearMode(bool Value);
  void SetSelectedRecordsOnly(bool Value);
  // The line with that text, or no selection when there is none.
  void SelectField(const std::string& Name);
  // Whether the user-tags line is offered, and whether it is the chosen target.
  bool UserTagsOffered() const { return FUserTagsIndex >= 0; }
  bool UserTagsSelected() const;

  // The ticks of the tags panel's check list.
  void SetUserTagState(const TUserTagValueState& State);
  void GetUserTagState(TUserTagValueState& State) const;
  TUserTagChecklistBox* UserTagList() const { return FUserTagList; }

  void LoadHistory();
  void SaveHistory();
  const TStringList& History() const { return *FHistory; }
  QMenu* GalleryMenu() const { return FGallery; }

  void accept() override;
  void reject() override;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  void UpdatePanels();
  void FocusFirstControl();
  void GalleryChosen(bool ExistingValue, const QString& Caption);
  void RefillHistoryList();

  std::unique_ptr<TStringList> FHistory;
  int FUserTagsIndex = -1;
  QTabBar* tcMode;
  QComboBox* cbTargetField;
  QComboBox* cbScope;
  QWidget* pnlValue;
  QWidget* pnlExpression;
  QWidget* pnlUserTags;
  TUserTagChecklistBox* FUserTagList;
  QComboBox* cbExpression;
  QPushButton* btnGallery;
  QCheckBox* chkEmptyOnly;
  QMenu* FGallery;
  QPushButton* btnOK;
  QPushButton* btnCancel;
};
