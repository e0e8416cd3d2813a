#pragma once
// The diagnostic trace of the exporter's connectors and targets: one line per entry,
//   "mm/dd/yy hh:nn:ss" ": " <one TAB per indent level> <text> CR LF
// written as single bytes, unchanged. Every public write is framed by its own open and close
// of the target under the writer's lock, so each write is on disk at once, the lines of one
// write stay together, and other programs may read, move or delete the file between writes.
//
// Log lines never carry a password or token: callers that log a request or a login put it
// through MaskPassword first.

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/classes.h"

class TLogWriter : public TObject {
public:
  TLogWriter();
  ~TLogWriter() override;
  TLogWriter(const TLogWriter&) = delete;
  TLogWriter& operator=(const TLogWriter&) = delete;

  // Each is one complete write; a muted writer returns at once.
  void Log(std::string_view Text);
  // The text, then a line of as many "-" as it has characters.
  void LogHeading(std::string_view Text);
  void LogStrings(const TStringList& Lines);
  // Lines First .. First+Count-1, cut to the list; nothing at all (not even an open) when
  // that range is empty.
  void LogStringRange(const TStringList& Lines, int First, int Count);
  // Count empty lines; a count of 0 or less still opens and closes the target.
  void WriteBlankLines(int Count);

  void Indent();
  void Outdent();
  int IndentLevel() const { return FIndentLevel; }

  virtual bool IsMuted() const { return false; }
  // Removes what was written; false when it could not be removed. The base has nothing to remove.
  virtual bool Clear() { return true; }

protected:
  // The time-stamp prefix, "mm/dd/yy hh:nn:ss: ", of the current local time.
  virtual std::string GetLinePrefix();
  virtual std::string GetIndentText(int Level);
  virtual void WriteLine(const std::string& Line) = 0;
  virtual void Open() {}
  virtual void Close() {}

  bool FOpen = false;

private:
  template <typename Emit>
  void Framed(Emit emit);
  void EmitLine(std::string_view Text);

  int FIndentLevel = 0;
  bool FTimeStamps = true;
  std::mutex FLock;
};

// Appends to a text file that it opens and closes around every write.
class TLogFileWriter : public TLogWriter {
public:
  // Creates nothing on disk but the folder SetFileName may create.
  explicit TLogFileWriter(const std::string& FileName);
  ~TLogFileWriter() override;

  // An empty name becomes the program's file name + ".log"; a name without a folder part goes
  // into GetVendorAppDataPath, which is created then with its parents; a name with a folder
  // part is used as it stands.
  void SetFileName(const std::string& Name);
  const std::string& FileName() const { return FFileName; }

  // Deletes the file (meant for a closed writer); true when no file is left, false when the
  // deletion failed.
  bool Clear() override;

protected:
  void WriteLine(const std::string& Line) override;
  void Open() override;
  void Close() override;

private:
  std::string FFileName;
  std::FILE* FFile = nullptr;
};

// The writer of a target whose logging is off: no file, no lock, nothing written.
class TLogDoNothingWriter : public TLogWriter {
public:
  bool IsMuted() const override { return true; }

protected:
  std::string GetLinePrefix() override { return {}; }
  void WriteLine(const std::string&) override {}
};

// The per-user application-data folder + "Velmora Technologies/" (not created here).
std::string GetVendorAppDataPath();

// What a log line shows in place of a password or token.
constexpr const char* LogPasswordMask = "********";
// Text with every occurrence of a non-empty password replaced by LogPasswordMask.
std::string MaskPassword(std::string_view Text, std::string_view Password);

// What a message shown to the user shows in place of a password or token.
constexpr const char* MessageSecretMask = "***";
// The shortest secret a message masks: shorter ones are mostly pieces of ordinary words (the
// "p" of "port"), and masking them would garble the message while hiding next to nothing.
constexpr std::size_t MessageSecretMinLength = 4;
// Replaces every occurrence of each secret of MessageSecretMinLength characters or more in
// Text by MessageSecretMask.
void MaskSecretsInMessage(std::string& Text, std::initializer_list<std::string_view> Secrets);
