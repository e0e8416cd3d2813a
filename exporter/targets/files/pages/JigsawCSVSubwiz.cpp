/*
 * Supplies the Jigsaw CSV file page's caption, default path, file filter and extension; the
 * generic file page base builds the controls and handles everything else.
 */
#include "exporter/targets/files/pages/JigsawCSVSubwiz.h"

#include "exporter/targets/files/FixedLayoutCSV.h"

TJigsawCSVSubwizard::TJigsawCSVSubwizard(QWidget* Owner) : TSimpleTargetFileSubwizardOf(Owner) {
  setObjectName("JigsawCSVSubwizard");
}

std::string TJigsawCSVSubwizard::GetPathCaption() { return "Filename"; }
std::string TJigsawCSVSubwizard::GetDefaultPath() { return FixedLayoutDocumentsPath("ContactsToImport.csv"); }
std::string TJigsawCSVSubwizard::GetFilter() { return "Jigsaw Importable CSV (Comma delimited) (*.csv)|*.csv"; }
std::string TJigsawCSVSubwizard::GetDefaultExt() { return "csv"; }
