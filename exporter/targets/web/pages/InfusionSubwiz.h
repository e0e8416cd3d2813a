#pragma once
// The page of Infusion CRM: the API URL and key (checked by connecting when the user goes on),
// the contact type given to every record, and the account's contact groups and active
// campaigns to put the records in.
//
// The page connects on the first departure from the URL sheet and keeps that connection; the
// key is passed to it again on every departure. The selection texts hold what the settings had
// until the groups sheet has been shown and left.

#include <string>

#include "exporter/forms/WizardBase_cxPC.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class TInfusionCRMConnection;

class TInfusionSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TInfusionSubwizard(QWidget* Owner);
  ~TInfusionSubwizard() override;

  QStackedWidget* pcMain;
  QWidget* tsURL;
  QLineEdit* ebURL;
  QLineEdit* ebAPIKey;
  QCheckBox* chkRememberAPIKey;
  QWidget* tsContactType;
  QGroupBox* rgContactType;
  QWidget* tsGroups;
  QListWidget* lbContactGroups;
  QListWidget* lbCampaigns;
  QCheckBox* chkRememberContactGroups;
  QCheckBox* chkRememberCampaigns;
  QAction* actClearContactGroups;
  QAction* actClearCampaigns;

  // None until the URL sheet has been left forward with a URL that passed the check.
  TInfusionCRMConnection* Connection = nullptr;
  std::string ContactGroupIds;  // ";"-joined
  std::string CampaignIds;      // ";"-joined

  // The checked item of the contact types, 0 ("None") to 7.
  int ContactTypeIndex() const;
  void SetContactTypeIndex(int Index);

  void Start() override;
  void NextPage() override;
  // The unattended run: finishes only when both selections are empty or both remembered.
  void AutoAdvance() override;
  // The URL sheet needs a URL and a key; the others are always complete.
  bool IsPageComplete(QWidget* Page) override;
  std::string GetStepDescription() override;
  void PageEnter(QWidget* Page, bool GoingBack) override;
  void PageLeave(QWidget* Page, bool GoingBack) override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;

  // The connection for the URL (made and checked once), given the key; any failure raises
  // ETovaConnector with the message that asks to check the URL.
  void ConnectPage();
  // The campaigns and groups of the server, loaded once, behind the wait box.
  void LoadListsOfServer();
  void FillLists();
  void CollectSelections();

private:
  // Leaving the URL sheet forward: connect and read the lists, before the sheet changes, so
  // that a failure leaves the page where it was.
  void LeaveURLPage();
};
