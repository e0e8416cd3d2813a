#pragma once
// The page of target 48, SugarCRM: the server and login (with a connection test), the module
// that receives the people, the lead options, the batch description, the address mapping and
// duplicate checking, and values for the CRM's custom fields. Its target-list step is built
// but no step leads to it. The exporter factory gives the page its data folder.

#include <memory>
#include <string>

#include <QStringList>

#include "components/base/containers/kvrHashMaps.h"
#include "exporter/forms/WizardBase_cxPC.h"
#include "platform/classes.h"
#include "platform/memtable/memtable.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;
class TMemTableModel;
class TSugarCRMProspectListCache;
class TSugarCRMSession;

// The recent values of one custom field, the most recent first.
class TCustomFieldHistoryNode : public TStringHashNode {
public:
  TStringList Values;
};

class TSugarCRMSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TSugarCRMSubwizard(QWidget* Owner);
  ~TSugarCRMSubwizard() override;

  // Where the target-list caches live; set by the exporter factory.
  std::string DataFolder;

  QStackedWidget* pcMain;
  QWidget* tsLogin;
  QComboBox* ebURL;
  QLineEdit* ebUsername;
  QLineEdit* ebPassword;
  QCheckBox* chkRememberPassword;
  QAction* actTestConnection;
  QPushButton* btnTestConnection;
  QWidget* tsModule;
  QComboBox* cbModule;
  QWidget* tsLeadOptions;
  QGroupBox* rgLeadCreateOptions;
  QRadioButton* rbLeadCreate[2];
  QWidget* tsDescription;
  QComboBox* ebDescription;
  QCheckBox* chkRememberDescription;
  QWidget* tsOptions;
  QGroupBox* rgCompanyAddress;
  QRadioButton* rbCompanyAddress[3];
  QGroupBox* rgDuplicateCheckLevel;
  QRadioButton* rbDuplicateCheckLevel[2];
  QWidget* tsCustomFields;
  QTableView* gridCustomFields;
  QCheckBox* chkRememberCustomFieldsSetup;
  QAction* actClearAllCustom;
  QPushButton* btnClearAllCustom;
  QWidget* tsTargetLists;
  QCheckBox* chkTargetListsMineOnly;
  QListWidget* lbTargetLists;
  QPushButton* btnTargetListsRefresh;
  QPushButton* btnTargetListsClear;
  QPushButton* btnTargetListsCreateNew;
  QLabel* lblTargetListsStatus;
  QCheckBox* chkRememberTargetLists;

  memtable::TMemTable tblCustomFields;
  TMemTableModel* CustomFieldsModel;

  void Start() override;
  void AutoAdvance() override;
  void NextPage() override;
  bool IsPageComplete(QWidget* Page) override;
  std::string GetStepDescription() override;
  void PageEnter(QWidget* Page, bool GoingBack) override;
  void PageLeave(QWidget* Page, bool GoingBack) override;
  void ResolveFocusControl(QWidget* Page, QWidget*& Control) override;
  void AfterLoaded() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveHistory() override;

  TSugarCRMSession* GetSession();
  void CheckExportAllowed();
  void LoadModules();
  void FillCustomFieldGrid();
  void CollectCustomFieldValues();
  void OpenTargetListCache();
  void FillTargetLists(const TStringList* Selection);

  // The connection test; raises its failure.
  void actTestConnectionExecute();
  void actClearAllCustomExecute();
  void actTargetListsRefreshExecute();
  void actTargetListsClearExecute();
  void acTargetListsCreateNewExecute();
  void lbTargetListsClick();
  void chkTargetListsMineOnlyClick();

  bool HasCustomFields() const { return FHasCustomFields; }
  // Lines of "module:field=value".
  const TStringList& CustomValues() const { return FCustomValues; }
  const std::string& ChosenModule() const { return FChosenModule; }
  // The custom field's recent values; null when it has none.
  TCustomFieldHistoryNode* FieldHistory(const std::string& Key) const;
  // What the value drop-down of the current row offers.
  const QStringList& ValueItems() const { return FValueItems; }

protected:
  void FormCreate() override;

private:
  void tblCustomFieldsAfterPost();
  void tblCustomFieldsAfterScroll();
  // The deferred focus of the custom-field grid: its value column, while the grid shows.
  void FocusValueColumn();
  void UpdateTargetListsStatus();
  std::string HistoryKeyOf(const std::string& FieldKey) const;
  // Busy cursor and text around a blocking call.
  template <class F>
  void Busy(const char* Text, F&& Call);

  TSugarCRMSession* FSession = nullptr;
  std::string FChosenModule;
  bool FHasCustomFields = false;
  TStringList FCustomValues;
  std::unique_ptr<THashTable> FHistories;
  std::unique_ptr<TSugarCRMProspectListCache> FTargetLists;
  QStringList FValueItems;
};
