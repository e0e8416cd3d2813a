/*
 * Implements the target configurations: the base answers the capability questions negatively, the
 * path and file configurations add their properties and readiness rules, and the password property
 * keeps its remember flag and its sealed password as separate values, both in the registry and in
 * the text form. Saving always writes the flag and writes the sealed password only when it is
 * remembered. Loading clears both fields first and restores them only when the flag is true and
 * the stored value opens, so a missing or damaged value ends as no password. The remaining
 * functions hand history-list and string-enumeration work to the shared settings helpers.
 */
#include "exporter/core/Tova_ConnectorConfig.h"

#include <string.h>

#include <algorithm>
#include <typeinfo>

#include "components/base/codecs/StoredPassword.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/settings/zanHistoryList.h"
#include "platform/classes.h"
#include "platform/registry.h"
#include "platform/stream.h"

// ---- TConnectorConfiguration ------------------------------------------------------------------

bool TConnectorConfiguration::IsComplete(bool) const { return false; }

int TConnectorConfiguration::JumpMode() const { return 0; }

// A class that overrides IsComplete changes this answer too, unless it overrides this as well.
bool TConnectorConfiguration::CanJumpWithSettings() const { return IsComplete(true); }

void TConnectorConfiguration::Assign(const TPersistent* Source) {
  auto* other = dynamic_cast<const TConnectorConfiguration*>(Source);
  // typeid makes the match exact, so a subclass source goes to the base conversion; equal property
  // counts let the index-by-index copy assume both made the same properties in the same order.
  if (other && typeid(*other) == typeid(*this) && other->PropertyCount() == PropertyCount()) {
    if (other == this) return;
    for (int i = 0; i < PropertyCount(); ++i) Properties(i)->Assign(other->Properties(i));
    return;
  }
  TPersistentConfiguration::Assign(Source);
}

// ---- TSimplePathConfiguration -----------------------------------------------------------------

void TSimplePathConfiguration::CreateProperties() { CreateProperty(Path, "Path"); }

// Example: a blank Path answers true for reuse and false otherwise.
bool TSimplePathConfiguration::IsComplete(bool ForReuse) const { return ForReuse || !Path->IsBlank(); }

void TSimplePathConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TSimplePathConfiguration*>(Source)) {
    // Only the value is copied; TargetID and ProfileName stay.
    Path->Value = other->Path->Value;
    return;
  }
  TConnectorConfiguration::Assign(Source);
}

// ---- TSimpleTargetFileConfiguration -----------------------------------------------------------

void TSimpleTargetFileConfiguration::CreateProperties() {
  // Base first, so Path is property 0 and AutoOpen property 1, the order the index-wise Assign
  // relies on.
  TSimplePathConfiguration::CreateProperties();
  CreateProperty(AutoOpen, "AutoOpen");
  AutoOpen->Value = true;
}

bool TSimpleTargetFileConfiguration::IsComplete(bool ForReuse) const { return ForReuse; }

void TSimpleTargetFileConfiguration::Assign(const TPersistent* Source) {
  auto* other = dynamic_cast<const TSimpleTargetFileConfiguration*>(Source);
  // Set before the path part: a source of another class leaves AutoOpen false and then goes on to
  // the path or base assignment.
  AutoOpen->Value = other && other->AutoOpen->Value;
  TSimplePathConfiguration::Assign(Source);
}

// ---- TConnectorPasswordProperty ---------------------------------------------------------------

TConnectorPasswordProperty::~TConnectorPasswordProperty() {
  // explicit_bzero overwrites the plaintext and cannot be dropped as a dead store, so the password
  // does not stay in freed memory.
  if (!Password.empty()) explicit_bzero(Password.data(), Password.size());
}

void TConnectorPasswordProperty::SaveToRegistry(TRegistry& Reg) {
  // The flag is a registry boolean like every other one.
  TPersistentBooleanProperty flag;
  flag.Name = SaveFlagName();
  flag.Value = Remember;
  flag.SaveToRegistry(Reg);
  // Not remembered: the flag is stored as false and any earlier sealed value is removed, so no
  // password stays in the registry.
  if (!Remember) {
    if (Reg.ValueExists(Name)) Reg.DeleteValue(Name);
    return;
  }
  // Always sealed under the user's key, also a password that was read in the old form.
  Reg.WriteBinaryData(Name, SealPasswordBlob(Password));
}

void TConnectorPasswordProperty::LoadFromRegistry(TRegistry& Reg) {
  TPersistentBooleanProperty flag;
  flag.Name = SaveFlagName();
  flag.LoadFromRegistry(Reg);  // false unless the value is there and reads as true
  // Cleared before anything else so that every early return leaves no password and not remembered.
  Remember = false;
  Password.clear();
  if (!flag.Value) return;
  // Whatever is wrong with the stored value (missing, another type, damaged, another key's),
  // it comes back as no password rather than as an error, so the user is asked for it again.
  try {
    // A value of another type is left unread.
    if (Reg.GetDataType(Name) != rdBinary) return;
    std::string password;
    // Remember becomes true only together with a password that opened.
    if (OpenPasswordBlob(Reg.ReadBinaryData(Name), password)) {
      Password = std::move(password);
      Remember = true;
    }
  } catch (const Exception&) {
    Password.clear();
  }
}

// Both values are written either way; the empty text overwrites a sealed one stored before.
void TConnectorPasswordProperty::SaveTo(const TPropertyWriter& Writer) {
  if (Remember) {
    Writer(this, Name, SealPasswordText(Password));
    Writer(this, SaveFlagName(), "1");
  } else {
    Writer(this, Name, "");
    Writer(this, SaveFlagName(), "0");
  }
}

void TConnectorPasswordProperty::LoadFrom(const TPropertyReader& Reader) {
  Remember = false;
  Password.clear();
  std::string text;
  bool found = false;
  Reader(this, SaveFlagName(), text, found);
  // PersistentTextToBool decides what counts as true; a missing or false flag ends loading with
  // both fields already cleared.
  if (!found || !PersistentTextToBool(text)) return;
  text.clear();
  found = false;
  Reader(this, Name, text, found);
  std::string password;
  if (found && OpenPasswordText(text, password)) {
    Password = std::move(password);
    Remember = true;
  }
}

// The base removes the value under Name; the flag is removed here.
void TConnectorPasswordProperty::DeleteFromRegistry(TRegistry& Reg) {
  TPersistentProperty::DeleteFromRegistry(Reg);
  if (Reg.ValueExists(SaveFlagName())) Reg.DeleteValue(SaveFlagName());
}

// A remembered password is copied in plain, so the copy holds the same secret in memory.
void TConnectorPasswordProperty::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TConnectorPasswordProperty*>(Source)) {
    Password = other->Password;
    Remember = other->Remember;
    return;
  }
  TPersistentProperty::Assign(Source);
}

// ---- String enumerations and history lists ----------------------------------------------------

void GetStringEnum(TStringEnum*& Variable, std::string_view Name) { Variable = RegisterStringEnum(Name); }

void ReadRegistryStringList(TRegistry& Reg, TStringList& List) { ReadHistoryList(Reg, List); }

void WriteRegistryStringList(TRegistry& Reg, const TStringList& List, int Maximum) {
  WriteHistoryList(Reg, List, Maximum);
}

bool AddToRecentList(const std::string& Text, TStringList& List, int Maximum) {
  return PromoteHistoryItem(Text, List, Maximum);
}
