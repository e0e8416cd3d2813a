#pragma once
// The exporter's small privileges file: "xelt_privs.ini" in the maker's common folder. It
// holds the Bullhorn CSV batch size: above 0 the Bullhorn CSV writer splits its rows into
// numbered files of at most that many rows.

#include <string>

// Reads the file when the common folder names one; a missing folder or file, an unreadable file
// or a value that is no integer leave the batch size 0. Never raises.
void LoadInternalPrivileges();
// The same from an explicit folder (start-up passes the common folder).
void LoadInternalPrivilegesFrom(const std::string& Folder);

int GetBullhornCSVBatchSize();
