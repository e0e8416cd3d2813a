#pragma once
// The "New Marketing List" dialog of the Dynamics CRM page: the name and member type of a list
// to be created in the CRM, with its optional purpose, source and description.

#include <QDialog>

#include <string>

#include "exporter/targets/web/Tova_DynamicsCRM.h"

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;

class TDynamicsCrmNewListForm : public QDialog {
  Q_OBJECT
public:
  explicit TDynamicsCrmNewListForm(QWidget* Parent = nullptr);

  QLineEdit* ebListName;
  QComboBox* cbMemberType;  // "Account", "Contact", "Lead"
  QLineEdit* ebPurpose;
  QLineEdit* ebSource;
  QLineEdit* ebDescription;
  QAction* actOK;
  QPushButton* btnOK;
  QPushButton* btnCancel;

  // Item 1 contact, item 2 lead, anything else (no selection too) account.
  TDynamicsCrmMemberKind MemberKind() const;
  void SetMemberKind(TDynamicsCrmMemberKind Kind);
  // "&OK" only for a name that is not blank.
  void UpdateActions();

protected:
  void showEvent(QShowEvent* Event) override;
};

// The dialog with the five values; on OK they take the values typed (untrimmed) and the answer
// is true; otherwise they stay as they were.
bool ShowNewMarketingListDialog(std::string& Name, TDynamicsCrmMemberKind& MemberKind, std::string& Purpose,
                                std::string& Description, std::string& Source);
