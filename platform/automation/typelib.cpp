/*
 * Searches a type library's entries in order: by name ignoring ASCII case, by GUID, or for an
 * enumeration member's value. Each search returns the first match.
 */
#include "platform/automation/typelib.h"

#include "platform/ansicase.h"

const TTypeLibEntry* TTypeLibrary::Find(std::string_view EntryName) const {
  for (const TTypeLibEntry& entry : Entries)
    if (AsciiSameText(entry.Name, EntryName)) return &entry;
  return nullptr;
}

const TTypeLibEntry* TTypeLibrary::Find(const TGUID& Guid) const {
  for (const TTypeLibEntry& entry : Entries)
    if (entry.Guid == Guid) return &entry;
  return nullptr;
}

// Entries that are not enumerations are skipped; when nothing matches, Value is left as it was and
// the result is false.
bool TTypeLibrary::FindEnumValue(std::string_view MemberName, int32_t& Value) const {
  for (const TTypeLibEntry& entry : Entries) {
    if (entry.Kind != TTypeLibEntryKind::Enumeration) continue;
    for (const TTypeLibEnumMember& member : entry.EnumMembers)
      if (AsciiSameText(member.Name, MemberName)) {
        Value = member.Value;
        return true;
      }
  }
  return false;
}
