/*
 * Gives a CSV target's file step a fixed caption, a single .csv filter and csv as the extension.
 * Its default path is the empty string, unlike pages that build one from a folder.
 */
#include "exporter/targets/files/pages/SalesForcePersonalCSVSubwiz.h"


TSalesForcePersonalCSVSubwizard::TSalesForcePersonalCSVSubwizard(QWidget* Owner) : TSimpleTargetFileSubwizardOf(Owner) {
  setObjectName("SalesForcePersonalCSVSubwizard");
}

std::string TSalesForcePersonalCSVSubwizard::GetPathCaption() { return "Filename"; }
std::string TSalesForcePersonalCSVSubwizard::GetDefaultPath() { return ""; }
std::string TSalesForcePersonalCSVSubwizard::GetFilter() {
  return "SalesForce Personal CSV (Comma delimited) (*.csv)|*.csv";
}
std::string TSalesForcePersonalCSVSubwizard::GetDefaultExt() { return "csv"; }
