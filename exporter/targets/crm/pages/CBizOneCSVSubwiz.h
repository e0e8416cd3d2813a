#pragma once
// The page of target 12 "cBizOne CSV": the import file, with its recent names, and whether the
// file starts with the column names.

#include <functional>
#include <string>

#include "exporter/forms/WizardBase_cxPC.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QPushButton;
class QStackedWidget;

class TCBizOneCSVSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TCBizOneCSVSubwizard(QWidget* Owner);

  QStackedWidget* pcMain;
  QWidget* tsPath;
  QLabel* lblPath;
  QComboBox* cbPath;
  QPushButton* btnBrowse;
  QCheckBox* chkIncludeHeader;
  QFileDialog* SaveDialog;

  // Shows the save dialog; the dialog's exec unless a test puts its own here.
  std::function<bool(QFileDialog& Dialog)> ExecuteDialog;

  void AfterLoaded() override;
  void Start() override;
  // One page: Next finishes.
  void NextPage() override;
  bool IsPageComplete(QWidget* Page) override;
  std::string GetStepDescription() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;

public slots:
  void btnBrowseClick();
  void EditBoxChange();
};
