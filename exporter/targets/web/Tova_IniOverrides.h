#pragma once
// The exporter's optional overrides file, "XELT_Overrides.ini", made by hand: its switches
// turn on target-specific behaviour without changing the stored target settings. The bare file
// name is looked up in one fixed folder, the program's own; nothing in the program writes it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/inifiles.h"

inline constexpr char OverridesIniFileName[] = "XELT_Overrides.ini";

// A new ini object for the overrides file, which the caller owns; none when making it fails
// (no program folder to look in). Making it does not touch the disk; each read reads the file
// as it is then, and a missing file reads as empty.
std::unique_ptr<TCustomIniFile> OpenOverridesIniFile();

// The folder the bare name is looked up in, with a trailing delimiter; empty when it is not
// known.
std::string OverridesIniFolder();

// For tests only (the program never calls it): the folder to look in instead of the program's;
// an empty text stands for a program folder that cannot be found, nullopt restores the
// program's.
void SetOverridesIniFolder(std::optional<std::string> Folder);

// The switch rule of the overrides file: on when the value, trimmed and upper-cased, is "1",
// "TRUE", "Y" or "YES"; anything else is off.
bool IsOverrideValueOn(std::string_view Value);

// The switch of the section and key (the read with an empty default, then the rule above); off
// without an ini object.
bool ReadOverrideSwitch(TCustomIniFile* Ini, std::string_view Section, std::string_view Key);
