#pragma once
// The page of target 32, Mobile Marketer via Excel: the optional code and keywords written into
// every row, and whether to remember them so later exports skip the page.

#include <string>

#include "exporter/forms/WizardBase_cxPC.h"

class QCheckBox;
class QLabel;
class QStackedWidget;
class TkvrFilenameCombo;

class TMobileMarketerExcelSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TMobileMarketerExcelSubwizard(QWidget* Owner);

  QStackedWidget* pcMain;
  QWidget* tsCode;
  QLabel* Label2;
  QLabel* Label1;
  TkvrFilenameCombo* ebCode;
  QLabel* Label3;
  TkvrFilenameCombo* ebKeywords;
  QCheckBox* chkRememberCode;

  void AfterLoaded() override;
  void Start() override;
  void NextPage() override;
  // An unattended run passes the page only when the code is remembered.
  bool CanAutoAdvance(QWidget* Page) override;
  std::string GetStepDescription() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
};
