/*
 * Gives a CSV target's file step a fixed caption, a single .csv filter and csv as the extension.
 * Its default path is the empty string.
 */
#include "exporter/targets/files/pages/RezKeeperCSVSubwiz.h"


TRezKeeperCSVSubwizard::TRezKeeperCSVSubwizard(QWidget* Owner) : TSimpleTargetFileSubwizardOf(Owner) {
  setObjectName("RezKeeperCSVSubwizard");
}

std::string TRezKeeperCSVSubwizard::GetPathCaption() { return "Filename"; }
std::string TRezKeeperCSVSubwizard::GetDefaultPath() { return ""; }
std::string TRezKeeperCSVSubwizard::GetFilter() { return "RezKeeper CSV (Comma delimited) (*.csv)|*.csv"; }
std::string TRezKeeperCSVSubwizard::GetDefaultExt() { return "csv"; }
