/*
 * Gives an LDIF target's file step a fixed caption, filter and extension, and a default file in a
 * special folder. It also moves the path to and from its own configuration type; any other type is
 * passed over unchanged.
 */
#include "exporter/targets/files/pages/ThunderbirdLDIFSubwiz.h"

#include "components/base/process/kvrSysUtils.h"
#include "exporter/targets/files/Exporter_ThunderbirdLDIF.h"
#include "platform/fileutils.h"

TThunderbirdLDIFSubwizard::TThunderbirdLDIFSubwizard(QWidget* Owner) : TSimplePathSubwizard(Owner) {
  setObjectName("ThunderbirdLDIFSubwizard");
}

std::string TThunderbirdLDIFSubwizard::GetPathCaption() { return "Filename"; }

std::string TThunderbirdLDIFSubwizard::GetDefaultPath() {
  return fileutils::IncludeTrailingPathDelimiter(GetSpecialFolderPath(5)) + "ContactsToImport.ldif";
}

// Both .ldi and .ldif are listed, while the default extension is ldif.
std::string TThunderbirdLDIFSubwizard::GetFilter() { return "LDIF (*.ldi; *.ldif)|*.ldi;*.ldif"; }

std::string TThunderbirdLDIFSubwizard::GetDefaultExt() { return "ldif"; }

void TThunderbirdLDIFSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  // Only the Path field moves between the page and the configuration.
  if (auto* config = dynamic_cast<TThunderbirdLDIFExportConfiguration*>(Configuration)) SetPath(config->Path->Value);
}

void TThunderbirdLDIFSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  if (auto* config = dynamic_cast<TThunderbirdLDIFExportConfiguration*>(Configuration)) config->Path->Value = GetPath();
}
