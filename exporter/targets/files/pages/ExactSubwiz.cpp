/*
 * Backs the Exact page: a folder picker whose default comes from the folder of the program Exact
 * registered for the user, with the chosen path moved to and from an Exact configuration's "Path".
 */
#include "exporter/targets/files/pages/ExactSubwiz.h"

#include "exporter/targets/files/Exporter_Exact.h"
#include "platform/fileutils.h"
#include "platform/registry.h"

std::string LocateExactFolder() {
  TRegistry reg(KEY_READ);
  reg.SetRootKey(HKEY_CURRENT_USER);
  if (!reg.OpenKeyReadOnly("Software\\Dorrance\\LocalExact")) return {};
  // The folder part keeps its trailing delimiter.
  return fileutils::ExtractFilePath(reg.ReadString("exe"));
}

TExactSubwizard::TExactSubwizard(QWidget* Owner) : TSimplePathSubwizard(Owner) { setObjectName("ExactSubwizard"); }

std::string TExactSubwizard::GetStepDescription() { return "Specify location of Exact"; }

std::string TExactSubwizard::GetPathCaption() { return "LocalExact path"; }

// The registry is read again on each call; nothing is cached between calls.
std::string TExactSubwizard::GetDefaultPath() { return LocateExactFolder(); }

// A folder kind, which matches the default: ExtractFilePath yields the folder, not the program
// file.
int TExactSubwizard::GetPathKind() { return pkFolder; }

// Other configuration types are ignored, so the page keeps its current path.
void TExactSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  if (auto* config = dynamic_cast<TExactConfiguration*>(Configuration)) SetPath(config->Path->Value);
}

void TExactSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  if (auto* config = dynamic_cast<TExactConfiguration*>(Configuration)) config->Path->Value = GetPath();
}
