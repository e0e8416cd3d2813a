/*
 * Supplies RESUMate's details to the shared path-and-login page: its label, file filter,
 * extension, login caption and a proposed database. It copies the path, password and remember flag
 * between that page and a TResumateConfiguration; any other configuration type is left untouched.
 */
#include "exporter/targets/recruiting/pages/ResumateSubwiz.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "exporter/targets/recruiting/Tova_Resumate.h"
#include "platform/fileutils.h"

TResumateSubwizard::TResumateSubwizard(QWidget* Owner) : TPathLoginSubwizard(Owner) {
  setObjectName("ResumateSubwizard");
}

std::string TResumateSubwizard::GetStepDescription() { return "Specify database filename"; }

void TResumateSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TResumateConfiguration*>(Configuration);
  if (!config) return;
  SetPath(config->Path->Value);
  SetPassword(config->P->Password);
  SetRememberPassword(config->P->Remember);
}

void TResumateSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TResumateConfiguration*>(Configuration);
  if (!config) return;
  config->Path->Value = GetPath();
  config->P->Password = GetPassword();
  config->P->Remember = GetRememberPassword();
}

std::string TResumateSubwizard::GetPathLabel() { return "RESUMate database"; }

std::string TResumateSubwizard::GetDefaultPath() {
  std::string path;
  // A path is proposed only when the lookup succeeds, returns non-empty text and the file exists.
  // In any other case the default is empty.
  if (FindResumateDatabasePath(path) && !path.empty() && fileutils::FileExists(path)) return path;
  return "";
}

// Description and pattern are separated by "|".
std::string TResumateSubwizard::GetFileFilter() { return "*.rdb|*.rdb"; }

std::string TResumateSubwizard::GetDefaultExtension() { return "rdb"; }

std::string TResumateSubwizard::GetLoginLabel() { return "Login information (leave blank if it doesn't apply)"; }

void TResumateSubwizard::CustomizeControls() {
  FileMustExist = true;
  // No user name: the password row takes the first row of the login block.
  lblUsername->hide();
  ebUsername->hide();
}
