#pragma once
// The main of the xelt program: the Qt application, the bus server, the hidden main window and
// the start-up of XELTProgram. The program and its test variant differ only in the table of
// targets they register.

#include "exporter/core/XELTExporterFactory.h"

int XELTMain(int argc, char** argv, TExporterRegistrationTable Table);
