#pragma once
// The page of target 66, SmartSearch: the login (client number, user name, password), checked
// when the login sheet is left; whether people become contacts or candidates; then the
// service's code lists and folders, whose chosen values go with every exported record. The
// unattended run skips the record-type sheet and uses the stored type.

#include <string>

#include "exporter/forms/WizardBase_cxPC.h"
#include "exporter/targets/web/Tova_SmartSearch.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QStackedWidget;

class TSmartSearchSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TSmartSearchSubwizard(QWidget* Owner);

  QStackedWidget* pcMain;
  QWidget* tsLogin;
  QLineEdit* ebClientNumber;
  QLineEdit* ebUsername;
  QLineEdit* ebPassword;
  QCheckBox* chkRememberPassword;
  QWidget* tsRecordType;
  QGroupBox* rgrpPersonType;
  QRadioButton* rbPersonType[2];
  QWidget* tsGroups;
  QGroupBox* grpContactGroups;
  QStackedWidget* pcPersonCodes;
  QWidget* tsContactCodes;
  QComboBox* cbContactSource;
  QComboBox* cbContactStatus;
  QWidget* tsCandidateCodes;
  QComboBox* cbCandidateSource;
  QComboBox* cbCandidateSubsource;
  QComboBox* cbCandidateStatus;
  QComboBox* cbFolder;
  QGroupBox* grpBusinessGroups;
  QComboBox* cbBusinessSource;
  QComboBox* cbBusinessStatus;

  void Start() override;
  void AutoAdvance() override;
  void NextPage() override;
  bool IsPageComplete(QWidget* Page) override;
  std::string GetStepDescription() override;
  void PageEnter(QWidget* Page, bool GoingBack) override;
  void PageLeave(QWidget* Page, bool GoingBack) override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;

  // The trimmed text is a whole number of 0 or more.
  static bool IsValidClientNumber(const std::string& Text);
  // The text trimmed, or empty when it is no valid client number.
  void SetClientNumber(const std::string& Text);
  int PersonTypeIndex() const;
  void SetPersonTypeIndex(int Index);
  // The caption and code sheet of the chosen record type.
  void ApplyRecordType();
  bool CandidateMode() const { return PersonTypeIndex() == 1; }
  // Signs in (a new connection logs in and loads the folders); raises a failed login.
  void LoginNow();
  void LoadCodeLists();
  void FillCodeCombos();
  // "(none selected)" first, then the descriptions in case-insensitive order; the item of the
  // chosen code is chosen.
  static void FillCodeCombo(QComboBox* Combo, const TSmartSearchCodeList& List, const std::string& ChosenCode);
  // Private folders first, then after an empty line the others, each group by name.
  void FillFolderCombo(const TSmartSearchFolderList& Folders);
  // The codes of the combos of the current mode and the two business combos.
  void StoreSelectedCodes();
  // The code of the chosen item: empty for "(none selected)", no item, or typed text that
  // matches none.
  static std::string SelectedCode(QComboBox* Combo);

  std::string ContactSource, ContactStatus, BusinessSource, BusinessStatus, CandidateSource, CandidateSubSource,
      CandidateStatus;

private:
  TSmartSearchConnection* Connection();
};
