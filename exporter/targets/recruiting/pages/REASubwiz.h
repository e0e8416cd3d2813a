#pragma once
// The pages of target 85, REA: the SQL Server instance and the login of the REA database, then
// the REA team that will own the exported records. Leaving the login page connects and
// initialises the login (once per login in a run of the program) and lists its teams. The page
// also names the normaliser scheme meant for REA.

#include <memory>
#include <string>

#include "exporter/forms/WizardBase_cxPC.h"
#include "exporter/forms/XELTWizardPageIntf.h"
#include "exporter/targets/recruiting/Tova_REA.h"
#include "platform/classes.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QWidget;

inline constexpr const char* REANormalizerSchemeGUID = "{0054414B-CB78-47EE-84F6-FEF52F2F79BB}";

class TREASubwizard : public TcxPageControlSubwizard, public INormalizerSchemeRequest {
  Q_OBJECT
public:
  explicit TREASubwizard(QWidget* Owner);
  ~TREASubwizard() override;

  QStackedWidget* pcMain;
  QWidget* tsLogin;
  QLabel* Label4;
  QLabel* Label2;
  QComboBox* cbServerName;
  QLabel* Label5;
  QLineEdit* ebUsername;
  QLabel* Label6;
  QLineEdit* ebPassword;
  QCheckBox* chkRememberPassword;
  QWidget* tsTeam;
  QLabel* cxLabel1;
  QComboBox* cbTeams;

  // The SQL Server instances of the network, and the REA client's server when they lack it.
  TStringList ServerList;
  TREAConnectionSettings ClientSettings;
  // The group key of the chosen team; empty for "<everyone>".
  std::string SelectedTeamKey;
  TREAUserConnection* UserConnection = nullptr;  // the cache's

  void PageLeave(QWidget* Page, bool GoingBack) override;
  void AfterLoaded() override;
  void ResolveFocusControl(QWidget* Page, QWidget*& Control) override;
  void AfterHistoryLoaded() override;
  void NextPage() override;
  // The servers of the network (2 s at most) and the REA client's settings; always true.
  bool Prepare() override;
  void Start() override;
  // Login: server and user name not blank; team: a team selected.
  bool IsPageComplete(QWidget* Page) override;
  std::string GetStepDescription() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;

  std::string GetNormalizerSchemeGUID() override { return REANormalizerSchemeGUID; }

  // The REA client's server; else the one item of the list ending in "\REA9".
  void PrefillServerName();
  // Logs in (errors propagate: the wizard shows them and stays), lists the teams, goes on.
  void LoginNext();
  void FillTeams(const TREAUserConnection& Connection);
  void RememberSelectedTeam();
  // "No team is selected", or the team's missing right to add; else finishes.
  void TeamNext();
  // The team of the selected item, or null.
  TREAUserTeamConnection* SelectedTeam() const;

  void EditBoxChange();

private:
  std::string ServerText() const;
};
