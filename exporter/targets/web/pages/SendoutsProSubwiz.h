#pragma once
// The page of Sendouts Pro: the login (tested with the service before going on), the kind of
// records, the batch description and import template, the duplicate handling of that kind,
// and the user's agreement to the notice on import charges.
//
// DupSettings carries the duplicate settings of both kinds while the user moves between the
// steps: switching the kind and coming back to the duplicate step shows that kind's own.

#include <memory>
#include <string>

#include "exporter/forms/WizardBase_cxPC.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class TSendoutsProExportConfiguration;

class TSendoutsProSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TSendoutsProSubwizard(QWidget* Owner);
  ~TSendoutsProSubwizard() override;

  QStackedWidget* pcMain;
  QWidget* tsLogin;
  QLineEdit* ebClientID;
  QLineEdit* ebUsername;
  QLineEdit* ebPassword;
  QCheckBox* chkRememberPassword;
  QWidget* tsRecordType;
  QGroupBox* rgRecordType;
  QWidget* tsBatchDesc;
  QComboBox* ebBatchDescription;
  QCheckBox* chkRememberBatchDescription;
  QComboBox* ebTemplateName;
  QWidget* tsDuplicateChecking;
  QLabel* lblDuplicateChecking;
  QGroupBox* rgDuplicateFields;
  QGroupBox* rgDuplicateAction;
  QWidget* pnlCompanyDuplicates;
  QGroupBox* rgCompanyDuplicateAction;
  QWidget* tsNotice;
  QCheckBox* chkAgree;

  std::unique_ptr<TSendoutsProExportConfiguration> DupSettings;

  // The checked item of a radio group, -1 when none; checking an index outside it does nothing.
  static int ItemIndex(const QGroupBox* Group);
  static void SetItemIndex(QGroupBox* Group, int Index);
  bool CandidateMode() const;

  void Start() override;
  // The page never goes on by itself.
  void AutoAdvance() override;
  // The login is tested first; the notice step finishes.
  void NextPage() override;
  // Login: client id and user name not blank; notice: agreed; the others always.
  bool IsPageComplete(QWidget* Page) override;
  std::string GetStepDescription() override;
  // The first blank of client id and user name, else the password.
  void ResolveFocusControl(QWidget* Page, QWidget*& Control) override;
  void AfterLoaded() override;
  // The duplicate step shows, and leaves back, the settings of the current kind.
  void PageEnter(QWidget* Page, bool GoingBack) override;
  void PageLeave(QWidget* Page, bool GoingBack) override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;

protected:
  void FormCreate() override;

private:
  void EnsureDupSettings();
  // The duplicate step's texts and company panel for the kind.
  void RecordKindChanged();
  void FillDuplicatePage();
  void StoreDuplicatePage();
};
