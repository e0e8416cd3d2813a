#pragma once
// The capture program's registry key paths (under HKEY_CURRENT_USER), the development-mode
// switch that moves them, and the help texts of the capture hot key.

#include <memory>
#include <string>

#include "platform/classes.h"

// Set by the capture program's start-up from the switch "devmode" (after "-" or "/", letter
// case ignored), before any key path is used; never changed afterwards.
extern bool DevModeEnabled;
// Sets DevModeEnabled from the program's arguments.
void InitDevMode(int argc, const char* const* argv);

// "Software\Velmora Technologies\Lumivox", or in development mode
// "Software\Velmora Technologies\Internal\Development\Lumivox".
std::string GetAppRegistryKey();
std::string GetAppRegKeySystem();        // + "\System"
std::string GetAppRegKeySettings();      // + "\Settings"
std::string GetAppRegKeyHistoryLists();  // + "\History Lists"
std::string GetAppRegKeyLayout();        // + "\Layout"
std::string GetAppRegKeyExport();        // + "\Export"
std::string GetAppRegKeyGrid();          // + "\Grid"
std::string GetAppRegKeyVersion();       // + "\Version"
std::string GetAppRegKeyDialogs();       // + "\Dialogs"
std::string GetAppRegKeyAppearance();    // + "\Appearance"
std::string GetAppRegKeyRecent();        // + "\Recent"
std::string GetAppRegKeyNormalizer();    // + "\Normalizer"
// The program's advanced settings: one string value per setting, named by its dotted key.
std::string GetAppRegKeyAdvanced();      // + "\Advanced"

// 26 entries, one per letter A to Z; each entry's object is its letter's character code
// (Objects(i) cast to an integer), as the hot-key choice box reads it back.
extern std::unique_ptr<TStringList> HotKeyHelpTexts;
// Start-up step: creates and fills HotKeyHelpTexts (once).
void InitHotKeyHelpTexts();
void FreeHotKeyHelpTexts();
void AddHotKeyHelpText(const std::string& Text, char Letter);
