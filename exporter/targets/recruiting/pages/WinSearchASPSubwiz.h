#pragma once
// The pages of target 62, WinSearch ASP: the login sheet of the simple login page (its proxy
// area left empty), then the sheet with the optional batch description and its history. The
// pages never contact the service: the login is first tried when the export connects, so an
// empty password is taken as it is.

#include <string>

#include "exporter/forms/SimpleLoginSubwiz.h"

class QComboBox;
class QLabel;

class TWinSearchASPSubwizard : public TSimpleLoginSubwizard {
  Q_OBJECT
public:
  explicit TWinSearchASPSubwizard(QWidget* Owner);

  QWidget* Panel1;
  QWidget* tsExtraParams;
  QLabel* lblDescriptionNote;
  QLabel* lblDescription;
  QComboBox* ebBatchDescription;

  // The history "Description", 24 values.
  void AfterLoaded() override;
  // The framework's unattended run: on while the pages are complete.
  void AutoAdvance() override;
  void NextPage() override;
  // The login sheet needs a user name other than blanks and TABs; the description sheet nothing.
  bool IsPageComplete(QWidget* Page) override;
  // "Enter username and password" and "Enter export description".
  std::string GetStepDescription() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;

protected:
  // The description's length limit.
  void FormCreate() override;
};
