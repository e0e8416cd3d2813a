#pragma once
// Recent captures: the input of every capture that produced contacts, kept as a file of the
// per-user data folder's "Recent Captures", so that the user can capture it again later. The
// main window keeps the list of names; this names, writes, reads back and prunes the files.
//
// A file is named label + " @ " + host + " @ " + "(YYYY-MM-DD hh-mm-ss)" + extension, a missing
// label or host left out with its separator; ".html" holds HTML input, ".csv" CSV input and
// ".txt" any other.

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes.h"

class TCaptureEngine;
class TURLNormalizer;

// Every character that is not an ASCII letter or digit becomes a blank, blanks are collapsed
// and trimmed, and the remaining blanks become "-".
std::string SanitizeCaptureName(std::string_view Text);

class TzanContactList;

class TRecentCaptureManager : public TComponent {
public:
  // Creates the folder with every missing level.
  explicit TRecentCaptureManager(TComponent* AOwner = nullptr);
  ~TRecentCaptureManager() override;

  // Writes the engine's last capture to a file of the folder (replacing one of the same name)
  // and answers its full name; true. A file that cannot be written raises.
  bool SaveCapture(const TCaptureEngine& Engine, std::string& FileName);
  // False when the file does not exist; else its bytes, and the kind by its lower-cased
  // extension (".html" 1, ".csv" 2, any other 0). A file that cannot be read raises.
  bool LoadCapture(const std::string& FileName, std::string& Text, uint8_t& Kind);
  // Deletes every file of the folder whose name is not in Keep (full names, letter case
  // ignored); sub-folders stay, and a file that cannot be deleted is left.
  void Prune(const std::vector<std::string>& Keep);

  // The file name (without folder and extension) of a capture of these contacts from that
  // address, saved at that local time.
  std::string CaptureName(const TzanContactList& Contacts, const std::string& SourceURL, const std::tm& Time) const;

  // The folder, with its delimiter.
  const std::string& Folder() const { return FFolder; }
  // The local time a saved capture is named by; the clock unless a test sets it.
  std::function<std::tm()> Now;

private:
  std::string FFolder;
  std::unique_ptr<TURLNormalizer> FURLNormalizer;
};
