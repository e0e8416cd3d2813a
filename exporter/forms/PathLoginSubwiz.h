#pragma once
// The generic page of targets that need a file or a folder and, below it, an optional login:
// a file-name combo with the recent paths, a user name and a password with "Remember
// password". The login is checked only when a user name is given. Like the login page it holds
// no settings of its own; derived pages answer the hooks and move the values in and out.

#include <string>

#include "exporter/forms/SimplePathSubwiz.h"
#include "exporter/forms/WizardBase_cxPC.h"

class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QStackedWidget;
class TSelectFolderDialog;
class TkvrFilenameCombo;

class TPathLoginSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TPathLoginSubwizard(QWidget* Owner);

  QStackedWidget* pcMain;
  QWidget* tsPath;
  QLabel* lblPath;
  TkvrFilenameCombo* cbPath;
  QLabel* lblNote;
  QLabel* lblLogin;
  QLabel* lblUsername;
  QLineEdit* ebUsername;
  QLabel* lblPassword;
  QLineEdit* ebPassword;
  QCheckBox* chkRememberPassword;
  QLabel* lblLoginNote;
  QFileDialog* SaveDialog;
  TSelectFolderDialog* FolderDialog;
  // The chosen file must exist (browsing refuses others, and the page is not complete).
  bool FileMustExist = false;

  // ---- the hooks derived pages answer, called in this order while the page is made ----
  virtual void InitPage();
  virtual void CustomizeControls();
  virtual void SetupSaveDialog(QFileDialog* Dialog);
  virtual void SetupFolderDialog(TSelectFolderDialog* Dialog);
  virtual void AfterPageSetup();
  // ---- and the questions ----
  virtual std::string GetPathLabel();
  virtual std::string GetNoteText();
  virtual std::string GetLoginLabel();
  virtual std::string GetLoginNoteText();
  virtual std::string GetDefaultPath();
  // pkFile or pkFolder.
  virtual int GetPathKind();
  virtual std::string GetFileFilter();
  virtual std::string GetDefaultExtension();
  virtual std::string GetFolderDialogTitle();
  // The trimmed user name is not empty.
  virtual bool IsLoginValid(const std::string& Username, const std::string& Password);
  // With FileMustExist: the file exists; otherwise a character other than space and TAB.
  virtual bool IsPathValid(const std::string& Path);
  // The error box: File "<name>" does not exist.
  virtual void ReportMissingFile(const std::string& Name);

  std::string GetPath() const;
  void SetPath(const std::string& Path);
  std::string GetUsername() const;
  std::string GetPassword() const;
  void SetPassword(const std::string& Value);
  bool GetRememberPassword() const;
  void SetRememberPassword(bool Value);

  void AfterLoaded() override;
  void Start() override;
  // Stops on the page unless it is complete and no password has to be typed (a user name is
  // given without "Remember password").
  void AutoAdvance() override;
  void NextPage() override;
  bool IsPageComplete(QWidget* Page) override;
  std::string GetStepDescription() override;

  void cbPathCustomBrowse(QObject* Sender, std::string& Filename, bool& Accept);

protected:
  void FormCreate() override;

private:
  // The browse test: a name refused when it must exist and does not.
  bool AcceptChosenName(const std::string& Name);
};
