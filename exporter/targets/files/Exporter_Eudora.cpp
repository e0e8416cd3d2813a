/*
 * Builds an Eudora nickname file and its table of contents from the adapter's contacts.
 * EudoraNicknameEntry turns one contact into two text lines and a TOC record. The record's byte
 * offsets must match where those lines will sit in the nickname file. BeginExport decides between
 * appending to an existing valid pair and writing a new one, and it records how many bytes the
 * nickname file already holds. WriteEntry builds each entry at the running offset, and Export
 * walks companies and their people and then writes or appends both accumulated buffers.
 */
#include "exporter/targets/files/Exporter_Eudora.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "components/base/codecs/zanStreamUtils.h"
#include "exporter/core/AdapterWalk.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/XELTTargetHooks.h"
#include "exporter/targets/files/AddressParts.h"
#include "platform/codepage.h"
#include "platform/fileutils.h"
#include "platform/stream.h"

namespace {

// Angle brackets delimit the fields written by AddField, so any inside a value become parentheses
// to keep the note line parseable.
std::string FieldValue(std::string_view Value) {
  std::string out(Value);
  for (char& c : out) {
    if (c == '<') c = '(';
    if (c == '>') c = ')';
  }
  return out;
}

// Appends "<Tag:Value>" only when Value is non-empty, so absent data leaves no empty tag behind.
void AddField(std::string& Out, const char* Tag, std::string_view Value) {
  if (Value.empty()) return;
  Out += "<";
  Out += Tag;
  Out += ":";
  Out += FieldValue(Value);
  Out += ">";
}

// Writes the low 32 bits little-endian, four bytes in all. For example, 300 (0x12C) becomes 2C 01
// 00 00, and a value past 32 bits is truncated.
void AppendInt32(std::string& Out, int64_t Value) {
  const auto v = static_cast<uint32_t>(static_cast<int32_t>(Value));
  for (int i = 0; i < 4; i++) Out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Paths are held in CP1252 and converted to UTF-8 for the system calls.
std::string Native(const std::string& Path) { return codepage::Cp1252ToUtf8(Path); }

}  // namespace

std::string EudoraWarningText() {
  return "Make sure your Eudora address book is not currently open, or \r\n"
         "the exported data could be lost.\r\n"
         "\r\n"
         "You may have to restart Eudora after the export before you can \r\n"
         "see the new data.";
}

// Companies are named by company name and people by full name; a contact with no such name yields
// an empty entry, which WriteEntry skips.
TEudoraEntry EudoraNicknameEntry(IXELT1Adapter_Contact* Contact, int64_t Offset) {
  TEudoraEntry entry;
  const bool company = Contact->Get_ContactType() == 1;
  const std::string name = company ? Contact->Get_CompanyName() : Contact->Get_FullName();
  if (name.empty()) return entry;

  std::string addresses;
  if (TInterfaceRef<IXELT1Adapter_EmailList> emails = Contact->EmailList()) {
    const int32_t count = emails->Count();
    for (int32_t i = 0; i < count; i++) {
      TInterfaceRef<IXELT1Adapter_Email> email;
      emails->Item(i, email);
      if (!email) continue;
      if (!addresses.empty()) addresses += ",";
      addresses += email->Get_Text();
    }
  }
  // The separating space is added only when there are addresses, so listOffset points exactly at
  // the first address.
  std::string alias = "alias \"" + name + "\"";
  if (!addresses.empty()) alias += " ";
  // Example: with Offset 100, name "Ann" and addresses "a@x,b@y", the prefix `alias "Ann" ` is 12
  // bytes, so listOffset is 112. The alias line is then 21 bytes, `note "Ann" ` adds 11, and
  // noteOffset comes to 132.
  const int64_t listOffset = Offset + static_cast<int64_t>(alias.size());
  alias += addresses + "\r\n";

  const TAddressParts address = FirstAddressParts(Contact);
  const std::string& line1 = address.Line1;
  const std::string& line2 = address.Line2;
  // The two street lines are joined by the byte 0x03 only when both are present; otherwise
  // whichever exists stands alone.
  const std::string street = !line1.empty() && !line2.empty() ? line1 + '\x03' + line2 : line1 + line2;

  std::string fields;
  AddField(fields, "name", Contact->Get_FullName());
  AddField(fields, "first", Contact->Get_FirstName());
  AddField(fields, "last", Contact->Get_LastName());
  // A company's address, numbers and web site go under the tags ending in 2 ("address2" and so
  // on), a person's under the plain ones; the main phone is the first of kinds 0 and 3 for a
  // company, 0 and 6 for a person.
  const std::string place = company ? "2" : "";
  AddField(fields, ("address" + place).c_str(), street);
  AddField(fields, ("city" + place).c_str(), address.City);
  AddField(fields, ("state" + place).c_str(), address.State);
  AddField(fields, ("zip" + place).c_str(), address.Zip);
  AddField(fields, ("country" + place).c_str(), address.Country);
  AddField(fields, ("phone" + place).c_str(), FirstAdapterPhoneText(Contact, 0, company ? 3 : 6));
  AddField(fields, ("fax" + place).c_str(), FirstAdapterPhoneText(Contact, 1));
  AddField(fields, ("mobile" + place).c_str(), FirstAdapterPhoneText(Contact, 2));
  AddField(fields, ("web" + place).c_str(), Contact->Get_Website());
  if (!company) AddField(fields, "title", Contact->Get_Title());
  AddField(fields, "company", Contact->Get_CompanyName());
  if (!company) AddField(fields, "phone2", FirstAdapterPhoneText(Contact, 3));
  const std::string notePrefix = "note \"" + name + "\" ";
  const int64_t noteOffset = Offset + static_cast<int64_t>(alias.size() + notePrefix.size());
  const std::string note = notePrefix + fields + "\r\n";

  entry.Nickname = alias + note;
  // The record holds the name line, then the address offset and length, then the note offset and
  // length. The note length counts the trailing CR LF, hence the +2.
  entry.TocRecord = name + "\r\n";
  AppendInt32(entry.TocRecord, listOffset);
  AppendInt32(entry.TocRecord, static_cast<int64_t>(addresses.size()));
  AppendInt32(entry.TocRecord, noteOffset);
  AppendInt32(entry.TocRecord, static_cast<int64_t>(fields.size() + 2));
  return entry;
}

// Cancelling the warning throws ECancelExport before any path is computed or any file is touched.
void TEudoraAddressBookExporter::BeginExport() {
  TXELT1_ExporterBase::BeginExport();
  if (!ConfirmWarning("Warning", EudoraWarningText())) throw ECancelExport("Export canceled");
  auto* config = dynamic_cast<TSimplePathConfiguration*>(TargetConfiguration);
  Folder = fileutils::IncludeTrailingPathDelimiter(config ? config->Path->Value : std::string());
  BaseName = "Imported from " + (SourceName.empty() ? std::string("Ombrel") : SourceName);
  TocPath = Folder + BaseName + ".toc";
  NicknamePath = Folder + BaseName + ".txt";

  Appending = false;
  FStartOffset = 0;
  // Appending requires both files to exist and the TOC to begin with the same two header bytes
  // that Export writes for a new pair; anything else is overwritten as new.
  if (fileutils::FileExists(NicknamePath) && fileutils::FileExists(TocPath)) {
    const std::string toc = ReadFileToString(TocPath);
    Appending = toc.size() >= 2 && toc[0] == '\x2A' && toc[1] == '\0';
  }
  if (Appending) {
    // Both must take writing before anything is written.
    for (const std::string* path : {&NicknamePath, &TocPath})
      if (::access(Native(*path).c_str(), W_OK) != 0)
        throw EFOpenError("Cannot open file \"" + *path + "\". " + std::strerror(errno));
    // New entries go after the existing text, so their offsets start at the current nickname file
    // size.
    FStartOffset = static_cast<int64_t>(ReadFileToString(NicknamePath).size());
  } else if (!fileutils::DirectoryExists(Folder) || ::access(Native(Folder).c_str(), W_OK) != 0) {
    // When DirectoryExists fails without setting errno, ENOENT supplies the message text.
    throw EFCreateError("Cannot create file \"" + NicknamePath + "\". " + std::strerror(errno ? errno : ENOENT));
  }
  FNicknameText.clear();
  FTocText.clear();
}

void TEudoraAddressBookExporter::WriteEntry(IXELT1Adapter_Contact* Contact) {
  const TEudoraEntry entry =
      EudoraNicknameEntry(Contact, FStartOffset + static_cast<int64_t>(FNicknameText.size()));
  // Entries without a name are neither written nor counted.
  if (entry.Nickname.empty()) return;
  FNicknameText += entry.Nickname;
  FTocText += entry.TocRecord;
  if (Contact->Get_ContactType() == 1)
    CompaniesExported++;
  else
    PeopleExported++;
}

void TEudoraAddressBookExporter::Export() {
  TXELT1_ExporterBase::Export();
  DoStage(esExporting, false);
  int32_t position = 0;
  ForEachAdapterContact(AdapterList.Get(), [&](IXELT1Adapter_Contact* contact) {
    // Reference-only contacts are skipped but still advance the progress count, so progress covers
    // every visited contact.
    if (contact->Get_ReferenceOnly() == 0) WriteEntry(contact);
    DoProgress(++position, ProgressKindRecords);
    ForEachAdapterPerson(contact, [&](IXELT1Adapter_Contact* child) {
      if (child->Get_ReferenceOnly() == 0) WriteEntry(child);
      DoProgress(++position, ProgressKindRecords);
    });
  });

  if (!Appending) {
    WriteStringToFile(NicknamePath, FNicknameText);
    // A new TOC starts with its two header bytes, followed by the records.
    WriteStringToFile(TocPath, std::string("\x2A\0", 2) + FTocText);
    return;
  }
  // Appended in place: Eudora keeps its own entries in the same pair.
  for (const auto& [path, text] : {std::pair{&NicknamePath, &FNicknameText}, std::pair{&TocPath, &FTocText}}) {
    if (text->empty()) continue;
    // Append mode writes after whatever the files hold now; an empty buffer leaves its file
    // untouched.
    std::FILE* file = std::fopen(Native(*path).c_str(), "ab");
    if (!file) throw EFOpenError("Cannot open file \"" + *path + "\". " + std::strerror(errno));
    int error = std::fwrite(text->data(), 1, text->size(), file) == text->size() ? 0 : errno;
    // A close error is reported only when the write itself succeeded, so the first errno wins.
    if (std::fclose(file) != 0 && error == 0) error = errno;
    if (error != 0) throw FileWriteError(*path, error);
  }
}
