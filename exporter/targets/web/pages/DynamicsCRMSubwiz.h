#pragma once
// The page of target 60, Microsoft Dynamics CRM: the sign-in, the organisation, and then
// either the options of the standard export (people as contacts or leads, opportunities,
// marketing lists, merge policy, default currency) or, with the Orvant add-on installed in the
// organisation, the Orvant plan and what goes into it. Every step works on the cached
// connection of the login values; the exporter reuses it.

#include <string>

#include "exporter/forms/WizardBase_cxPC.h"
#include "exporter/targets/web/Tova_DynamicsCRM.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QIcon;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;

class TDynamicsCRMSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TDynamicsCRMSubwizard(QWidget* Owner);

  QStackedWidget* pcMain;
  QWidget* tsLogin;
  QComboBox* cbAuthMethod;
  QComboBox* ebServerURL;
  QLineEdit* ebUsername;
  QLineEdit* ebPassword;
  QCheckBox* chkRememberPassword;
  QWidget* tsOrganization;
  QComboBox* cbOrganization;
  QWidget* tsDestination;
  QGroupBox* rgDestination;  // 0 standard, 1 Orvant plan
  QButtonGroup* bgDestination;
  QWidget* tsPeople;
  QGroupBox* rgContactExportMode;  // 0 contacts, 1 leads, 2 automatic
  QButtonGroup* bgContactExportMode;
  QGroupBox* gbLeadOptions;
  QComboBox* ebLeadTopic;
  QWidget* tsCompanies;
  QCheckBox* chkCreateOpportunities;
  QGroupBox* gbOpportunityOptions;
  QComboBox* ebOpportunityTopic;
  QWidget* tsMarketingLists;
  QTreeWidget* treeMarketingLists;  // check, name, hidden id
  QAction* actRefreshLists;
  QAction* actCreateNewList;
  QAction* actClearSelection;
  QCheckBox* chkRememberLists;
  QWidget* tsMergePolicy;
  QRadioButton* rbCreateNew;
  QRadioButton* rbMergeKeepExisting;
  QRadioButton* rbMergeOverwrite;
  QRadioButton* rbNoCheck;
  QButtonGroup* bgMergePolicy;
  QWidget* tsGeneralOptions;
  QComboBox* cbDefaultCurrency;
  QWidget* tsOrvantPluginPlan;
  QTreeWidget* treeOrvantPlans;  // name, hidden id
  QAction* actRefreshPlans;
  QAction* actCreateNewPlan;
  QWidget* tsOrvantPluginOptions;
  QGroupBox* rgOrvantRecordsToExport;  // 0 companies only, 1 companies and contacts
  QButtonGroup* bgOrvantRecordsToExport;

  // Page state besides the controls.
  TDynamicsCrmMemberKind NewListMemberKind = mkAccount;
  std::string RememberedOrganization;
  std::string RememberedLists;  // ";"-separated ids
  std::string RememberedCurrency;
  std::string RememberedPlan;
  bool Corporate = false;

  // The four icons of the trees: 0 contact list, 1 account list, 2 lead list, 3 plan.
  static QIcon TreeIcon(int Index);

  void AfterLoaded() override;
  void Start() override;
  std::string GetStepDescription() override;
  bool IsPageComplete(QWidget* Page) override;
  bool CanAutoAdvance(QWidget* Page) override;
  void ResolveFocusControl(QWidget* Page, QWidget*& Control) override;
  void PageEnter(QWidget* Page, bool GoingBack) override;
  void PageLeave(QWidget* Page, bool GoingBack) override;
  void NextPage() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;

  TDynamicsCrmConnection* GetConnection();
  void Login();
  void SignIn();
  void ApplyOrganization(bool GoingBack);
  void GoToOptions();
  void FillMarketingLists();
  std::string SelectedListIds() const;
  void FillOrvantPlans();
  std::string SelectedPlanId() const;
  void FillCurrencies();
  std::string GetCurrencyId() const;
  void CheckOrvantExport();

  void ClearListSelection();
  void RefreshLists();
  void CreateNewList();
  void CreateNewPlan();
  void RefreshPlans();
  void UpdateLeadOptions();
  void UpdateOpportunityOptions();

protected:
  void FormCreate() override;

private:
  // The sign-in mode entry of cbAuthMethod's selection; the first when none.
  const TDynamicsCrmAuthMethodMeta* SelectedAuthMethod() const;
  void FocusPlans();
};
