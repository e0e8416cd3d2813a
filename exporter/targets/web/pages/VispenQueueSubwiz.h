#pragma once
// The page of target 84, Vispen Queue: the login sheet of the simple login page (with its
// proxy container left empty), then the options sheet with the message subject and its
// history. Next on the login sheet logs in, or takes the cached login, which the export that
// follows reuses.

#include <string>

#include "exporter/forms/SimpleLoginSubwiz.h"

class QComboBox;
class QLabel;

class TVispenQueueSubwizard : public TSimpleLoginSubwizard {
  Q_OBJECT
public:
  explicit TVispenQueueSubwizard(QWidget* Owner);

  QWidget* tsOptions;
  QLabel* lblSubject;
  QComboBox* cbSubject;

  void AfterLoaded() override;
  // Both the user name and the password other than blanks and TABs on the login sheet.
  bool IsPageComplete(QWidget* Page) override;
  // "Login" and "Options".
  std::string GetStepDescription() override;
  void NextPage() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;

  // Logs in with the sheet's user name and password; raises the login's failure.
  void CheckLogin();
};
