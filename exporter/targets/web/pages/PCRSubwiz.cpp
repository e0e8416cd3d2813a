/*
 * Settings page for the desktop PCRecruiter target, built on the simple path page. It supplies
 * that page's caption, step text, file kind, filter and default extension, and moves the path to
 * and from a PCRecruiter configuration.
 */
#include "exporter/targets/web/pages/PCRSubwiz.h"

#include "exporter/targets/web/Tova_PCRecruiter.h"

TPCRecruiterSubwizard::TPCRecruiterSubwizard(QWidget* Owner) : TSimplePathSubwizard(Owner) {
  setObjectName("PCRecruiterSubwizard");
}

std::string TPCRecruiterSubwizard::GetStepDescription() { return "Specify filename of database"; }

std::string TPCRecruiterSubwizard::GetPathCaption() { return "PCRecruiter MDB file"; }

int TPCRecruiterSubwizard::GetPathKind() { return pkFile; }

// Captions and patterns alternate, separated by '|': database files first, then all files.
std::string TPCRecruiterSubwizard::GetFilter() {
  return "Microsoft Access Databases (*.mdb)|*.mdb|All Files (*.*)|*.*";
}

std::string TPCRecruiterSubwizard::GetDefaultExt() { return "mdb"; }

void TPCRecruiterSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  if (auto* config = dynamic_cast<TPCRecruiterConfiguration*>(Configuration)) SetPath(config->Path->Value);
}

void TPCRecruiterSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  if (auto* config = dynamic_cast<TPCRecruiterConfiguration*>(Configuration)) config->Path->Value = GetPath();
}
