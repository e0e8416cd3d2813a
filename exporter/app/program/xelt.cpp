// The exporter program.
#include "exporter/app/XELTExporterRegistry.h"
#include "exporter/app/program/XELTMain.h"

// Passes XELTMain the program's registration function; main returns XELTMain's exit code.
int main(int argc, char** argv) { return XELTMain(argc, argv, &RegisterXELTExporters); }
