#pragma once
// The page of target 1, ACT! 2004 or earlier: the database file with the group that receives
// the contacts, then an optional login.

#include <functional>
#include <string>

#include "exporter/forms/WizardBase_cxPC.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

class TACTSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TACTSubwizard(QWidget* Owner);
  ~TACTSubwizard() override;

  QStackedWidget* pcMain;
  QWidget* tsDatabase;
  QLabel* lblDatabase;
  QComboBox* cbDatabase;
  QPushButton* btnDatabaseBrowse;
  QLabel* lblGroupName;
  QComboBox* cbTargetGroup;
  QCheckBox* chkRememberDatabase;
  QWidget* tsLogin;
  QLabel* lblLogin;
  QLabel* lblUsername;
  QLineEdit* ebUsername;
  QLabel* lblPassword;
  QLineEdit* ebPassword;
  QCheckBox* chkRememberPassword;
  QFileDialog* SaveDialog;

  // Shows the dialog; true when a file was chosen. Tests answer in its place.
  std::function<bool(QFileDialog& Dialog)> ExecuteDialog;

  // A blank database takes ACT!'s last database, then the database page shows.
  void Start() override;
  std::string GetStepDescription() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
  void NextPage() override;
  // The database page needs a database text; the file itself is checked by the settings.
  bool IsPageComplete(QWidget* Page) override;
  void ResolveFocusControl(QWidget* Page, QWidget*& Control) override;
  void AfterLoaded() override;

  void btnDatabaseBrowseClick();
  void EditBoxChange();
};
