/*
 * Gives a CSV target's file step fixed strings. The default is ContactsToImport.csv in the folder
 * FixedLayoutDocumentsPath builds, and one filter entry accepts both .txt and .csv.
 */
#include "exporter/targets/files/pages/OutlookExpressCSVSubwiz.h"

#include "exporter/targets/files/FixedLayoutCSV.h"

TOutlookExpressCSVSubwizard::TOutlookExpressCSVSubwizard(QWidget* Owner) : TSimpleTargetFileSubwizardOf(Owner) {
  setObjectName("OutlookExpressCSVSubwizard");
}

std::string TOutlookExpressCSVSubwizard::GetPathCaption() { return "Filename"; }
std::string TOutlookExpressCSVSubwizard::GetDefaultPath() { return FixedLayoutDocumentsPath("ContactsToImport.csv"); }
// The text before the bar is the description and the text after it is the pattern list.
std::string TOutlookExpressCSVSubwizard::GetFilter() {
  return "Outlook Express Importable CSV (Comma delimited) (*.txt; *.csv)|*.txt;*.csv";
}
std::string TOutlookExpressCSVSubwizard::GetDefaultExt() { return "csv"; }
