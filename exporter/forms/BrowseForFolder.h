#pragma once
// The shell's folder dialog as the database windows use it: a title, a preselected folder, an
// optional root, and the selected folder shown as status text while the user browses.

#include <string>

class QWidget;

// True with the chosen folder in Folder when the user confirms; Folder is empty otherwise.
// A trailing delimiter of InitialFolder is dropped. A root that exists is offered as the
// dialog's place to start from. The other windows of the program are disabled meanwhile.
bool BrowseForFolder(const std::string& Title, const std::string& InitialFolder, const std::string& Root,
                     std::string& Folder, bool ShowStatus, QWidget* Parent = nullptr);
