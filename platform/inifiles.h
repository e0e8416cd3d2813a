#pragma once
// The abstract ini-file interface of the class library: sections of name=value lines read and
// written through ReadString/WriteString, with typed reads and writes built on those two.
// Implementations decide where the lines live.

#include <string>
#include <string_view>

#include "platform/classes.h"

class TCustomIniFile : public TObject {
public:
  explicit TCustomIniFile(std::string fileName) : FFileName(std::move(fileName)) {}

  const std::string& FileName() const { return FFileName; }

  virtual std::string ReadString(std::string_view section, std::string_view name,
                                 std::string_view defaultValue) = 0;
  virtual void WriteString(std::string_view section, std::string_view name, std::string_view value) = 0;
  // Names of the section's lines, in order.
  virtual void ReadSection(std::string_view section, TStringList& strings) = 0;
  virtual void ReadSections(TStringList& strings) = 0;
  // The section's lines as stored.
  virtual void ReadSectionValues(std::string_view section, TStringList& strings) = 0;
  virtual void EraseSection(std::string_view section) = 0;
  virtual void DeleteKey(std::string_view section, std::string_view name) = 0;
  virtual void UpdateFile() = 0;

  // The value as a decimal or hexadecimal ("$", "0x") 32-bit integer; the default when it is
  // missing or not such a number.
  int ReadInteger(std::string_view section, std::string_view name, int defaultValue);
  void WriteInteger(std::string_view section, std::string_view name, int value);
  // Any integer other than 0 is true.
  bool ReadBool(std::string_view section, std::string_view name, bool defaultValue);
  void WriteBool(std::string_view section, std::string_view name, bool value);

private:
  std::string FFileName;
};
