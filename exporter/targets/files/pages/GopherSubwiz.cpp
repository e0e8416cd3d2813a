/*
 * Fills in the Gopher target's path page: the step text, caption, .mdb filter and extension, and a
 * default path under the folder given by GetSpecialFolderPath. LoadConfiguration and
 * SaveConfiguration move that path to and from the ImportFilePath setting of
 * TGopherExportConfiguration. Each of them does nothing for any other configuration type.
 */
#include "exporter/targets/files/pages/GopherSubwiz.h"

#include "components/base/process/kvrSysUtils.h"
#include "exporter/targets/files/Tova_Gopher.h"
#include "platform/fileutils.h"

namespace {
constexpr int ProgramFilesFolder = 38;
}

TGopherSubwizard::TGopherSubwizard(QWidget* Owner) : TSimplePathSubwizard(Owner) { setObjectName("GopherSubwizard"); }

std::string TGopherSubwizard::GetStepDescription() {
  return "Specify location of Gopher's Velmora import file (Go4Velmora.mdb)";
}

std::string TGopherSubwizard::GetPathCaption() { return "Go4Velmora.mdb location"; }

std::string TGopherSubwizard::GetDefaultPath() {
  // The relative part is written with forward slashes and appended after the separator that
  // IncludeTrailingPathDelimiter adds to the folder.
  return fileutils::IncludeTrailingPathDelimiter(GetSpecialFolderPath(ProgramFilesFolder)) + "Go4/mdb/Go4Velmora.mdb";
}

int TGopherSubwizard::GetPathKind() { return pkFile; }

std::string TGopherSubwizard::GetFilter() { return "Microsoft Database Files (*.mdb)|*.mdb"; }

std::string TGopherSubwizard::GetDefaultExt() { return "mdb"; }

void TGopherSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  // A configuration of another type leaves the path field unchanged, because the cast yields null.
  if (auto* config = dynamic_cast<TGopherExportConfiguration*>(Configuration)) SetPath(config->ImportFilePath->Value);
}

void TGopherSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  // Writes back only into a TGopherExportConfiguration, so a save with another configuration type
  // is silently skipped.
  if (auto* config = dynamic_cast<TGopherExportConfiguration*>(Configuration)) config->ImportFilePath->Value = GetPath();
}
