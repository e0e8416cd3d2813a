#pragma once
// The pages of target 18, CAPS: the CAPS user the records are imported for (only when CAPS lists
// its users) and an optional search code that tags every record, with the choice to remember
// it. The wizard does not run when CAPS's data pump is not installed.

#include <string>

#include "exporter/forms/WizardBase_cxPC.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QStackedWidget;
class QWidget;

class TCAPSSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TCAPSSubwizard(QWidget* Owner);
  ~TCAPSSubwizard() override;

  QStackedWidget* pcMain;
  QWidget* tsUser;
  QLabel* lblUser;
  QComboBox* cboUser;
  QWidget* tsSearchCode;
  QLabel* lblSearchCodeNote;
  QLabel* lblSearchCode;
  QComboBox* ebSearchCode;
  QCheckBox* chkRememberSearchCode;

  // True when the data pump is installed; otherwise the "not installed" error.
  bool Prepare() override;
  void AfterLoaded() override;
  void Start() override;
  void NextPage() override;
  std::string GetStepDescription() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
};
