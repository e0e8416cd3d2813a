#pragma once
// The exporter's per-user data folder and the local database it keeps there for the SugarCRM
// target (tables "ProspectLists" and "Servers").

#include <string>

// HKCU "Software\Velmora Technologies\Exporter\Paths", value "UserData"; when empty, the
// per-user application-data folder + "/Velmora Technologies/Exporter", written back to that
// value. The folder is created in every case. No trailing delimiter is added.
std::string GetExporterUserDataFolder();
// The user data folder + "/SugarCRM/" (with the trailing delimiter), created, with its local
// tables made by EnsureUserDatabase.
std::string GetSugarCRMDataFolder();
// Creates those of the two tables whose files are missing in Folder; tables that exist are
// never touched. Errors of the table creation propagate.
void EnsureUserDatabase(const std::string& Folder);
