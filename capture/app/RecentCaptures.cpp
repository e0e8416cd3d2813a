/*
 * Builds the names of recent-capture files from the captured contacts, the source address and the
 * local time, and writes, reads back and deletes those files in the per-user folder. SaveCapture
 * gets the name from CaptureName, which combines Label, a sanitised normalised host and DatePart.
 * It then picks the engine's HTML, CSV or plain text by input kind, and LoadCapture recovers that
 * kind from the extension.
 */
#include "capture/app/RecentCaptures.h"

#include <cstdio>

#include "capture/parser/engine/LumivoxEngine.h"
#include "components/records/zanContact.h"
#include "components/records/zanFileUtils.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "components/contacts/zanNormalizeSettings.h"
#include "platform/fileutils.h"

namespace {

bool IsAsciiLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::string DatePart(const std::tm& t) {
  char buffer[64];
  // Time parts are joined by hyphens rather than colons, and the whole stamp sits in brackets.
  // %.4d and %.2d pad with zeros, so an hour of 9 shows as 09.
  std::snprintf(buffer, sizeof buffer, "(%.4d-%.2d-%.2d %.2d-%.2d-%.2d)", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  return buffer;
}

std::string Label(const TzanContactList& Contacts) {
  for (int i = 0; i < Contacts.Count(); ++i) {
    const TzanContact& contact = *Contacts.Items(i);
    if (!contact.Company.empty()) {
      // A company that sanitises to nothing, such as "&&", falls through to the person's name,
      // then to the next contact.
      if (std::string label = SanitizeCaptureName(contact.Company); !label.empty()) return label;
    }
    const std::string name = contact.Name.First + " " + contact.Name.Last;
    // The joined name always holds at least the separating blank, so a size of 1 means both parts
    // are empty.
    if (name.size() > 1) {
      if (std::string label = SanitizeCaptureName(name); !label.empty()) return label;
    }
  }
  return {};
}

}  // namespace

std::string SanitizeCaptureName(std::string_view Text) {
  std::string plain(Text);
  // Each byte is tested alone, so every byte of a non-ASCII character becomes a blank. "Acme,
  // Inc." becomes "Acme  Inc ", then "Acme Inc" after collapsing and trimming, then "Acme-Inc".
  for (char& c : plain)
    if (!IsAsciiLetterOrDigit(c)) c = ' ';
  std::string result = CollapseBlanks(plain);
  for (char& c : result)
    if (c == ' ') c = '-';
  return result;
}

TRecentCaptureManager::TRecentCaptureManager(TComponent* AOwner)
    : TComponent(AOwner), Now(LocalNow), FURLNormalizer(std::make_unique<TURLNormalizer>()) {
  FFolder = fileutils::IncludeTrailingPathDelimiter(fileutils::IncludeTrailingPathDelimiter(GetUserDataPath()) +
                                                    "Recent Captures");
  fileutils::ForceDirectories(fileutils::ExcludeTrailingPathDelimiter(FFolder));
  FURLNormalizer->Protocol = 1;
  FURLNormalizer->WWW = 1;
  FURLNormalizer->TrailingSlash = 1;
  FURLNormalizer->PathPortion = 1;
}

TRecentCaptureManager::~TRecentCaptureManager() = default;

std::string TRecentCaptureManager::CaptureName(const TzanContactList& Contacts, const std::string& SourceURL,
                                               const std::tm& Time) const {
  // Each part is cut to 30 characters after sanitising, so a cut can leave a trailing hyphen. With
  // no host the name is label + " @ " + date, and with neither part it is just the date.
  std::string name = Label(Contacts).substr(0, 30);
  std::string host;
  if (!SourceURL.empty()) host = SanitizeCaptureName(FURLNormalizer->Normalize(SourceURL)).substr(0, 30);
  if (!host.empty()) name = name.empty() ? host : name + " @ " + host;
  const std::string date = DatePart(Time);
  return name.empty() ? date : name + " @ " + date;
}

bool TRecentCaptureManager::SaveCapture(const TCaptureEngine& Engine, std::string& FileName) {
  const std::string name = CaptureName(Engine.Contacts(), Engine.SourceURL(), Now());

  const std::string* content = &Engine.LastText();
  const char* extension = ".txt";
  if (Engine.InputKind() == cikHTML) {
    content = &Engine.LastHTML();
    extension = ".html";
  } else if (Engine.InputKind() == cikCSV) {
    content = &Engine.LastCSV();
    extension = ".csv";
  }
  FileName = FFolder + name + extension;
  WriteStringToFile(FileName, *content);
  return true;
}

bool TRecentCaptureManager::LoadCapture(const std::string& FileName, std::string& Text, uint8_t& Kind) {
  // Cleared first so that a missing file answers with empty text; in that case Kind is left
  // untouched.
  Text.clear();
  if (!fileutils::FileExists(FileName)) return false;
  const std::string name = LowerCase(fileutils::ExtractFileName(FileName));
  auto endsWith = [&](std::string_view ext) {
    return name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
  };
  // Only these two exact extensions count, so a ".htm" file loads as plain text.
  Kind = endsWith(".html") ? cikHTML : endsWith(".csv") ? cikCSV : cikText;
  Text = ReadFileToString(FileName);
  return true;
}

void TRecentCaptureManager::Prune(const std::vector<std::string>& Keep) {
  // Each listed path is compared with every kept name, both sides lower-cased, so the work grows
  // with the number of files times the number of kept names.
  TFileSearch search(fileutils::ExcludeTrailingPathDelimiter(FFolder), "*.*", faDirectory);
  for (int i = 0; i < search.Count(); ++i) {
    if (search.IsDirectory(i)) continue;
    const std::string& path = search.GetFullPath(i);
    bool kept = false;
    for (const std::string& keep : Keep)
      if (LowerCase(keep) == LowerCase(path)) {
        kept = true;
        break;
      }
    if (kept) continue;
    std::remove(fileutils::ToSystemName(path).c_str());
  }
}
