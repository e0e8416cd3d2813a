#pragma once
// The window's export commands, handed to its dispatcher: "ExportAll" and "ExportSelected"
// run the main data module's export with target -1, the user choosing the target in the
// exporter.

class TMainForm;
class TdmMain;

void WireExportCommands(TMainForm& Form, TdmMain& Module);
