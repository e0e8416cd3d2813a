#pragma once
// A type library as a static table: its identity and its entries in declaration order. An
// interface or events entry names its member table; a class names its default interface and
// its events interface (source), and its ProgID when clients may create it; an enumeration
// lists its members with their values. Servers read the table to register and serve their
// classes; script hosts read the enumerations for their constants.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/automation/dispatch.h"

enum class TTypeLibEntryKind : uint8_t { Interface, Events, CoClass, Enumeration };

struct TTypeLibEnumMember {
  const char* Name;
  int32_t Value;
};

struct TTypeLibEntry {
  const char* Name;
  TTypeLibEntryKind Kind;
  TGUID Guid;
  const char* HelpString;
  // Interface and events entries: the member table (an events interface's table is empty).
  // Class entries: the default interface.
  const TDispInterface* DispIntf = nullptr;
  // Class entries: the events interface, or null.
  const TDispInterface* Source = nullptr;
  // Class entries that clients may create by name: the ProgID; else null.
  const char* ProgID = nullptr;
  // Enumeration entries.
  std::span<const TTypeLibEnumMember> EnumMembers = {};
};

struct TTypeLibrary {
  const char* Name;
  const char* HelpString;
  TGUID LibID;
  uint16_t MajorVersion;
  uint16_t MinorVersion;
  uint32_t LCID;
  std::span<const TTypeLibEntry> Entries;

  // The entry of that name (ignoring ASCII case), or null.
  const TTypeLibEntry* Find(std::string_view Name) const;
  // The entry with that identifier, or null.
  const TTypeLibEntry* Find(const TGUID& Guid) const;
  // The value of the enumeration member of that name (ignoring ASCII case) in any
  // enumeration; false when none has it.
  bool FindEnumValue(std::string_view Name, int32_t& Value) const;
};
