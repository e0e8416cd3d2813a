/*
 * Points the COATS page at its customer table: a file picker offering only "Arcustmr.dbf", with
 * the chosen path moved to and from a COATS configuration's "Path"; other configuration types are
 * left untouched.
 */
#include "exporter/targets/files/pages/COATSSubwiz.h"

#include "exporter/targets/files/Exporter_COATS.h"

TCOATSSubwizard::TCOATSSubwizard(QWidget* Owner) : TSimplePathSubwizard(Owner) { setObjectName("COATSSubwizard"); }

std::string TCOATSSubwizard::GetStepDescription() { return "Specify data folder"; }

std::string TCOATSSubwizard::GetPathCaption() { return "Data folder"; }

// The kind is a file although the caption says folder: the user picks the table itself.
int TCOATSSubwizard::GetPathKind() { return pkFile; }

std::string TCOATSSubwizard::GetFilter() { return "Arcustmr.dbf|Arcustmr.dbf"; }

void TCOATSSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  if (auto* config = dynamic_cast<TCOATSConfiguration*>(Configuration)) SetPath(config->Path->Value);
}

void TCOATSSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  if (auto* config = dynamic_cast<TCOATSConfiguration*>(Configuration)) config->Path->Value = GetPath();
}
