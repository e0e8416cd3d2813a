#pragma once
// The clipboard, in place of the Windows clipboard functions. A backend keeps the content by
// format name: the registered formats "HTML Format", "CSV" and "CSV_H" and the plain text
// format. The desktop keeps text as UTF-8, so every format's data is UTF-8 in the backend
// ("HTML Format" is UTF-8 on Windows too); the routines of this namespace are the edge where
// it becomes the program's Windows-1252 and back, characters the code page lacks becoming "?".
//
// The capture program installs the desktop's clipboard (ui/ has it, on QClipboard) at
// start-up; tests install TMemoryClipboard. Without a backend the clipboard cannot be opened.
// Like the Windows clipboard, it is used from the main thread only.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace clipboard {

inline constexpr std::string_view FormatHTML = "HTML Format";
inline constexpr std::string_view FormatCSV = "CSV";
inline constexpr std::string_view FormatCSVHeader = "CSV_H";
// The plain text format of the system.
inline constexpr std::string_view FormatText = "CF_TEXT";

class TClipboardBackend {
public:
  virtual ~TClipboardBackend() = default;

  // Takes the clipboard for this program; false while another holder keeps it.
  virtual bool Open() = 0;
  virtual void Close() = 0;
  virtual bool HasFormat(std::string_view Format) const = 0;
  // The format's UTF-8 data; empty when it is absent or cannot be read.
  virtual std::string GetData(std::string_view Format) const = 0;
  // Writing, between Open and Close: Empty drops every format, SetData adds one.
  virtual void Empty() = 0;
  virtual void SetData(std::string_view Format, std::string_view Utf8) = 0;
  // Whether the content was put there by this program (GetClipboardOwner is one of its own
  // windows), by these routines or by a window's own copy command.
  virtual bool OwnedByThisProgram() const = 0;
};

// Installs the backend every routine below uses; null removes it.
void SetBackend(std::shared_ptr<TClipboardBackend> Backend);
std::shared_ptr<TClipboardBackend> Backend();

// One attempt to open; false without a backend.
bool Open();
void Close();
bool IsFormatAvailable(std::string_view Format);
// The format's text in Windows-1252; empty when it is absent or cannot be read.
std::string GetText(std::string_view Format);
void Empty();
// Puts Windows-1252 text under the format.
void SetText(std::string_view Format, std::string_view Text);
// The content came from this program; false without a backend.
bool OwnedByThisProgram();

// The clipboard of the tests: formats held in memory, readable only while it is open, and a
// switch that makes another program hold it.
class TMemoryClipboard : public TClipboardBackend {
public:
  bool Open() override;
  void Close() override;
  bool HasFormat(std::string_view Format) const override;
  std::string GetData(std::string_view Format) const override;
  void Empty() override;
  void SetData(std::string_view Format, std::string_view Utf8) override;
  // What the program wrote (Empty, SetData) is its own; what the test puts is another program's.
  bool OwnedByThisProgram() const override;

  // Filling and reading from the test, open or not: another program's content.
  void Put(std::string_view Format, std::string_view Utf8);
  void Remove(std::string_view Format);
  std::string Peek(std::string_view Format) const;
  // While held elsewhere, every Open fails.
  void HoldElsewhere(bool Held);

  bool IsOpen() const;
  // Calls of Open, failed ones included; successful ones.
  int OpenAttempts() const;
  int OpenCount() const;
  // GetData calls made while the clipboard was not open (they answer nothing).
  int ReadsWhileClosed() const;

private:
  mutable std::mutex FLock;
  std::map<std::string, std::string, std::less<>> FFormats;
  bool FOpen = false;
  bool FHeldElsewhere = false;
  bool FOwnContent = false;
  int FOpenAttempts = 0;
  int FOpenCount = 0;
  mutable int FReadsWhileClosed = 0;
};

}  // namespace clipboard
