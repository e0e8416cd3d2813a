#pragma once
// The settings of one export target. Every target keeps them in a configuration made of
// persistent properties, which the profile store (XELTExportConfig) loads from and saves into
// the target's own registry key; the three questions below let the export run, the wizard and
// the record jump decide what a target can do with what is stored.
//
// Logins keep their password in a TConnectorPasswordProperty: plain in memory only, stored
// sealed under the user's own key (StoredPassword: a binary value in the registry, a text in
// the text form), and never written in the clear anywhere, so no message or log line can carry
// it. A stored value that cannot be read back (another user's, a damaged one) loads as no
// password and not remembered, so the user is asked for it as for a missing one. Values of the
// old form under the installation's key are read, and written sealed on the next save.
//
// The same unit has the small registry routines of the wizard pages' history lists.

#include <cstdint>
#include <string>
#include <string_view>

#include "components/base/settings/zanPersistent.h"

class TRegistry;
class TStringList;

class TConnectorConfiguration : public TPersistentConfiguration {
public:
  // With ForReuse false: the settings suffice to export without the target's wizard page.
  // With ForReuse true: the stored settings may be used again without asking (for example, the
  // password is remembered). The base answers false to both.
  virtual bool IsComplete(bool ForReuse) const;
  // True when IsComplete(false) may sign in or wait on a database, file or program: the export
  // run then asks it on a worker while the main thread goes on serving. The base answers false.
  virtual bool IsCompleteSignsIn() const { return false; }
  // 0 the target opens no records (the base); 1 a record may always be opened; 2 only when the
  // profile's last export to the target did not fail and CanJumpWithSettings answers true.
  virtual int JumpMode() const;
  // The base answers IsComplete(true).
  virtual bool CanJumpWithSettings() const;

  // From a configuration of the same class: every property, in order. Anything else is the
  // conversion error. The target id and the profile name stay as they are.
  void Assign(const TPersistent* Source) override;

  // The export-target id of the configuration's entry, set by whoever creates it.
  int32_t TargetID = 0;
  // The profile its settings were last loaded from; empty when none.
  std::string ProfileName;
};

// A target that writes one file or folder: the text property "Path".
class TSimplePathConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TSimplePathConfiguration)
  // Always reusable; ready without the page when the path is not blank.
  bool IsComplete(bool ForReuse) const override;
  // From another path configuration: "Path"; else the base assignment.
  void Assign(const TPersistent* Source) override;

  TPersistentStringProperty* Path = nullptr;

protected:
  void CreateProperties() override;
};

// A file target: after "Path", the boolean "AutoOpen" (open the output's folder after the
// export), true by default.
class TSimpleTargetFileConfiguration : public TSimplePathConfiguration {
public:
  VELMORA_NEW_INSTANCE(TSimpleTargetFileConfiguration)
  // Its argument: a file target always shows its page, and its settings are always reusable.
  bool IsComplete(bool ForReuse) const override;
  // "AutoOpen" from another file configuration, else false; then "Path" as a path configuration.
  void Assign(const TPersistent* Source) override;

  TPersistentBooleanProperty* AutoOpen = nullptr;

protected:
  void CreateProperties() override;
};

// A password with its remember flag. The flag is stored under "save_" + Name, the password under
// Name: in the registry a sealed binary value (absent when not remembered), in the text form the
// sealed text (empty when not remembered).
class TConnectorPasswordProperty : public TPersistentProperty {
public:
  VELMORA_NEW_INSTANCE(TConnectorPasswordProperty)
  ~TConnectorPasswordProperty() override;

  std::string SaveFlagName() const { return "save_" + Name; }

  void SaveToRegistry(TRegistry& Reg) override;
  // A flag that is not set, a missing value or one that does not decrypt: no password and not
  // remembered.
  void LoadFromRegistry(TRegistry& Reg) override;
  void SaveTo(const TPropertyWriter& Writer) override;
  // Remembered only when the flag reads as true and the text decodes.
  void LoadFrom(const TPropertyReader& Reader) override;
  // Deletes both values.
  void DeleteFromRegistry(TRegistry& Reg) override;
  // From another password property: both fields; else the conversion error.
  void Assign(const TPersistent* Source) override;

  bool Remember = false;
  std::string Password;
};

// Registers Name in the process-wide string-enumeration register and keeps its value in
// Variable; target units define the choices of their settings with it when they start.
void GetStringEnum(TStringEnum*& Variable, std::string_view Name);

// History lists of the open key: "Count" and one text "Item" + index per entry, from 0.
// Reading clears the list first; missing items are skipped, so the list may come out shorter.
void ReadRegistryStringList(TRegistry& Reg, TStringList& List);
// Writes at most Maximum entries when Maximum is above 0, else the whole list.
void WriteRegistryStringList(TRegistry& Reg, const TStringList& List, int Maximum);
// Moves Text to the top of List (inserting it when absent; the list's own comparison decides),
// then cuts the list to Maximum entries when Maximum is above 0. False, and nothing changed,
// when Text is empty or already first.
bool AddToRecentList(const std::string& Text, TStringList& List, int Maximum);
