/*
 * Gives a CSV target's file step a fixed caption, a single .csv filter and csv as the default
 * extension.
 */
#include "exporter/targets/files/pages/TrevinSubwiz.h"


TTrevinSubwizard::TTrevinSubwizard(QWidget* Owner) : TSimpleTargetFileSubwizardOf(Owner) {
  setObjectName("TrevinSubwizard");
}

std::string TTrevinSubwizard::GetPathCaption() { return "Filename"; }
std::string TTrevinSubwizard::GetFilter() { return "CSV files (Comma delimited) (*.csv)|*.csv"; }
std::string TTrevinSubwizard::GetDefaultExt() { return "csv"; }
