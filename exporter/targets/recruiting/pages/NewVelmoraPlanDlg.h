#pragma once
// The small dialog that asks for the name of a new Tamrin folder or a new Orvant plan and, when
// a folder is selected in the calling page, whether the new one becomes its sub-folder. The two
// entry points dress the one form for either product; creating the folder is the caller's
// business.

#include <string>

#include "exporter/forms/NewNameDlg.h"

class TdlgNewVelmoraPlan : public TNewNameDialog {
  Q_OBJECT
public:
  explicit TdlgNewVelmoraPlan(QWidget* Parent = nullptr);

  // The name box by this dialog's name.
  QLineEdit* ebPlanName;
  // Holds the OK action.
  QObject* MainActionList;

  std::string PlanName() const { return TypedName(); }
  void SetPlanName(const std::string& Name) { SetTypedName(Name); }
};

// The dialog for a new Orvant plan: the sub-plan box (when ParentName is not empty) shows
// MakeSub as passed in. On OK, Name and MakeSub take the dialog's values and the answer is
// true; otherwise they stay as they were.
bool AskNewOrvantPlan(const std::string& ParentName, std::string& Name, bool& MakeSub);
// The same for a new Tamrin folder; its sub-folder box starts unchecked.
bool AskNewTamrinFolder(const std::string& ParentName, std::string& Name, bool& MakeSub);
