#pragma once
// The pages of target 3 "GoldMine": the system directory, the database (a named alias or a
// local base directory typed in), the contact set, the GoldMine login, the SQL login where the
// database or contact set is on SQL, and the optional values of GoldMine's user fields. A local
// database runs system directory, database, contact set, login, (SQL login), (mapping); a
// server alias runs system directory, database, login, (SQL login), contact set, (mapping).
// The contact sets and user fields are read behind the wait window, under its time-out.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exporter/forms/WizardBase_cxPC.h"
#include "platform/classes.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QHeaderView;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class TGoldmineAliasNode;
class TGoldMineContactSetNode;
class TGoldmineFieldMappingWidget;
class TGoldmineParameterSysDir;

// The saved line and value history of one user field while the mapping page is built.
class TFieldMappingHistoryNode : public TStringList {
public:
  std::string Key;
  std::string Value;
  bool IsMapped = false;
};

class TGoldmineSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TGoldmineSubwizard(QWidget* Owner);
  ~TGoldmineSubwizard() override;

  QStackedWidget* pcMain;
  QWidget* tsSystemPath;
  QLabel* Label4;
  QLabel* Label1;
  QComboBox* ebSystemPath;
  QPushButton* btnSystemPathBrowse;
  QWidget* tsAlias;
  QLabel* Label16;
  QLabel* Label15;
  QComboBox* cbDatabase;
  QWidget* pnlBaseDir;
  QGroupBox* grpBaseDir;
  QLabel* Label5;
  QLabel* Label9;
  QComboBox* cbBaseDir;
  QPushButton* btnBaseDirBrowse;
  QWidget* tsContactSet;
  QLabel* Label10;
  QLabel* Label6;
  QComboBox* cbContactSet;
  QWidget* tsLogin;
  QLabel* Label11;
  QLabel* Label7;
  QLineEdit* ebUsername;
  QLabel* Label8;
  QLineEdit* ebPassword;
  QCheckBox* chkRememberPassword;
  QWidget* tsSQLLogin;
  QLabel* Label12;
  QLabel* Label13;
  QLineEdit* ebSQLUsername;
  QLabel* Label14;
  QLineEdit* ebSQLPassword;
  QCheckBox* chkSQLRememberPassword;
  QWidget* tsFieldMapping;
  QLabel* Label18;
  QLabel* Label17;
  QHeaderView* FieldMappingHeader;
  QScrollArea* sbFieldMapping;
  QWidget* sbFieldMappingContents;
  QCheckBox* chkRememberCustomFieldsSetup;
  QPushButton* btnClearAll;
  QAction* actClearAllCustom;
  QFileDialog* OpenDialog;

  // Shows the browse dialog; the dialog's exec unless a test puts its own here.
  std::function<bool(QFileDialog& Dialog)> ExecuteDialog;

  void AfterLoaded() override;
  void AcceptHistoryItem(QWidget* Control, std::string& Text, bool& Accept) override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
  void Start() override;
  std::string GetStepDescription() override;
  void PageEnter(QWidget* Page, bool GoingBack) override;
  void PageLeave(QWidget* Page, bool GoingBack) override;
  void ResolveFocusControl(QWidget* Page, QWidget*& Control) override;
  // The unattended run passes the login pages only where the password is remembered.
  bool CanAutoAdvance(QWidget* Page) override;
  // Whether the page's input allows Next.
  bool IsPageComplete(QWidget* Page) override;
  std::string GetIncompleteReason(QWidget* Page) override;
  void NextPage() override;

  void FillSystemDirs();
  // Raises ETovaConnector "No GoldMine databases found" when the directory has none.
  void FillDatabases();
  // Reads the database's contact sets behind the wait window; its error reaches the host.
  void FillContactSets();
  void BuildFieldRows();
  void RebuildRows();
  TGoldmineFieldMappingWidget* AddRow();
  void CollectFieldRows(bool SaveHistory);
  void FieldMappingOrFinish();

  // The selected database node and contact set; null when none.
  TGoldmineAliasNode* SelectedNode() const;
  TGoldMineContactSetNode* SelectedContactSet() const;

  TGoldmineParameterSysDir* SysDir = nullptr;
  std::string ContactSetPath;
  std::string BasePath;
  std::string AliasName;
  TStringList CustomFieldLines;
  std::vector<std::string> FieldKeys;
  std::vector<std::string> FieldCaptions;
  std::vector<TGoldmineFieldMappingWidget*> Rows;

public slots:
  void EditBoxChange();
  void cbDatabaseChange();
  void btnSystemPathBrowseClick();
  void btnBaseDirBrowseClick();
  void actClearAllCustomExecute();

private:
  void UpdateBaseDirPanel();
  // The folder chosen with the browse dialog, with a trailing delimiter; empty when cancelled.
  std::string BrowseForFile(const std::string& FileName, const std::string& Folder, const QString& Filter);
  std::string RowHistoryKey(const std::string& FieldKey) const;
};
