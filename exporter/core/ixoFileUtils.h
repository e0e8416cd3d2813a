#pragma once
// The writability test of a folder.

#include <string>

// With create set, a missing folder is created first (false when that fails); a folder that
// does not exist gives false. Otherwise a file of a fresh name is created in the folder, closed
// and deleted again: true when that worked. No file of the user's is ever touched.
bool IsDirectoryWritable(const std::string& Folder, bool Create);
