/*
 * Writes the contacts as LDIF entries for Thunderbird's address book. BeginExport only checks that
 * the destination's directory exists and is writable. Export walks each top-level contact and its
 * people, and AddEntry appends one entry for each contact with a non-empty full name to the
 * writer's text, which is flushed after every entry. A person's entry takes its work address,
 * company name and work URL from its parent contact.
 */
#include "exporter/targets/files/Exporter_ThunderbirdLDIF.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "components/base/text/kvrStrUtils.h"
#include "components/base/codecs/zanEncoding.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "exporter/core/AdapterWalk.h"
#include "exporter/core/LegacyTypes.h"
#include "platform/codepage.h"
#include "platform/fileutils.h"
#include "platform/stream.h"

namespace {

// LDIF's SAFE-STRING: no NUL, CR or LF anywhere, no blank, colon or "<" first, ASCII only. A
// trailing blank is sent base64 as well, since readers strip it.
bool IsSafeLDIFValue(std::string_view Value) {
  // An empty value counts as safe, and AddLine never sends one anyway; only the dn can be written
  // empty, as "dn: ".
  if (Value.empty()) return true;
  const char first = Value.front();
  if (first == ' ' || first == ':' || first == '<') return false;
  if (Value.back() == ' ') return false;
  for (const char c : Value) {
    const auto b = static_cast<unsigned char>(c);
    // Any byte of 128 or more fails the test, so accented Windows-1252 text always goes out
    // base64.
    if (b == 0 || b == '\r' || b == '\n' || b >= 0x80) return false;
  }
  return true;
}

std::string FirstEmail(IXELT1Adapter_Contact* Contact, int32_t Index) {
  TInterfaceRef<IXELT1Adapter_EmailList> list = Contact->EmailList();
  // Index is zero-based; a contact with fewer than Index + 1 emails gives an empty string, which
  // AddLine then drops.
  if (!list || list->Count() <= Index) return {};
  TInterfaceRef<IXELT1Adapter_Email> email;
  list->Item(Index, email);
  return email ? email->Get_Text() : std::string();
}

TInterfaceRef<IXELT1Adapter_Address> FirstAddress(IXELT1Adapter_Contact* Contact) {
  TInterfaceRef<IXELT1Adapter_Address> address;
  TInterfaceRef<IXELT1Adapter_AddressList> list = Contact->AddressList();
  if (list && list->Count() > 0) list->Item(0, address);
  return address;
}

// The attribute line of LDIFAttributeLine, appended to Out.
void AddAttributeLine(std::string& Out, std::string_view Name, std::string_view Value) {
  Out += Name;
  if (IsSafeLDIFValue(Value)) {
    Out += ": ";
    Out += Value;
  } else {
    Out += ":: ";
    Out += Base64EncodeString(codepage::Cp1252ToUtf8(Value));
  }
  Out += "\r\n";
}

void AddLine(std::string& Out, std::string_view Name, std::string_view Value) {
  if (!Value.empty()) AddAttributeLine(Out, Name, Value);
}

// The text of the first phone of either kind, from the kinds and texts of all its phones.
struct TPhoneTexts {
  explicit TPhoneTexts(IXELT1Adapter_Contact* Contact) {
    // Each phone's kind and text are copied once per entry, in list order, so each First call is a
    // plain scan.
    ForEachAdapterPhone(Contact, [this](IXELT1Adapter_Phone* phone) {
      Phones.emplace_back(phone->Get_PhoneType(), phone->Get_Text());
    });
  }
  std::string_view First(int32_t Kind1, int32_t Kind2 = -1) const {
    // The default Kind2 of -1 makes this a one-kind search. The first phone matching either kind
    // wins, so First(0, 3) gives whichever of kind 0 or 3 comes first in the list.
    for (const auto& [kind, text] : Phones)
      if (kind == Kind1 || kind == Kind2) return text;
    return {};
  }
  std::vector<std::pair<int32_t, std::string>> Phones;
};

void AddAddress(std::string& Out, IXELT1Adapter_Address* Address, const char* const (&Names)[6]) {
  AddLine(Out, Names[0], Address->Get_Line1());
  AddLine(Out, Names[1], Address->Get_Line2());
  AddLine(Out, Names[2], Address->Get_City());
  AddLine(Out, Names[3], Address->Get_State());
  AddLine(Out, Names[4], Address->Get_Zip());
  AddLine(Out, Names[5], Address->Get_Country());
}

}  // namespace

std::string LDIFAttributeLine(std::string_view Name, std::string_view Value) {
  std::string line;
  AddAttributeLine(line, Name, Value);
  return line;
}

std::string EscapeLDIFNameValue(std::string_view Value) {
  std::string out;
  for (size_t i = 0; i < Value.size(); i++) {
    const char c = Value[i];
    // strchr also finds the string's terminating NUL, so the NUL test keeps a zero byte from
    // counting as reserved.
    const bool reserved = std::strchr(",+\"\\<>;=", c) != nullptr && c != '\0';
    const bool edge = (i == 0 && (c == '#' || c == ' ')) || (i + 1 == Value.size() && c == ' ');
    if (reserved || edge) out += '\\';
    out += c;
  }
  return out;
}

std::string ThunderbirdDNValue(std::string_view FullName, std::string_view Mail) {
  std::string name(FullName);
  for (char& c : name)
    if (c == ',') c = ' ';
  // Commas are turned into blanks first, so the cn part never holds a comma to escape.
  name = CollapseBlanks(name);
  if (!name.empty()) {
    std::string dn = "cn=" + EscapeLDIFNameValue(name);
    if (!Mail.empty()) dn += ",mail=" + EscapeLDIFNameValue(Mail);
    return dn;
  }
  // Without a name the dn falls back to the mail alone, and with neither it is empty.
  if (!Mail.empty()) return "mail=" + EscapeLDIFNameValue(Mail);
  return {};
}

std::string TThunderbirdLDIFExporter::RenderEntry(IXELT1Adapter_Contact* Contact, IXELT1Adapter_Contact* Company) {
  std::string out;
  AddEntry(out, Contact, Company);
  return out;
}

void TThunderbirdLDIFExporter::AddEntry(std::string& Out, IXELT1Adapter_Contact* Contact,
                                        IXELT1Adapter_Contact* Company) {
  static const char* const HomeNames[6] = {"homeStreet", "mozillaHomeStreet2", "mozillaHomeLocalityName",
                                           "mozillaHomeState", "mozillaHomePostalCode", "mozillaHomeCountryName"};
  static const char* const WorkNames[6] = {"street", "mozillaWorkStreet2", "l", "st", "postalCode", "c"};
  const std::string mail = FirstEmail(Contact, 0);
  const std::string mail2 = FirstEmail(Contact, 1);
  const std::string fullName = Contact->Get_FullName();

  std::string& out = Out;
  // The dn uses the first email and the comma-free, collapsed full name, while the cn line below
  // keeps the full name as given.
  AddAttributeLine(out, "dn", ThunderbirdDNValue(fullName, mail));
  for (const char* objectClass : {"top", "person", "organizationalPerson", "inetOrgPerson", "mozillaAbPersonAlpha"})
    AddLine(out, "objectclass", objectClass);
  AddLine(out, "sn", Contact->Get_LastName());
  AddLine(out, "cn", fullName);
  AddLine(out, "mail", mail);
  AddLine(out, "mozillaSecondEmail", mail2);
  AddLine(out, "modifytimestamp", "0Z");
  const TPhoneTexts phones(Contact);
  AddLine(out, "telephoneNumber", phones.First(0, 3));
  AddLine(out, "homePhone", phones.First(6));
  AddLine(out, "fax", phones.First(1));
  AddLine(out, "pager", phones.First(4));
  AddLine(out, "mobile", phones.First(2));
  if (TInterfaceRef<IXELT1Adapter_Address> home = FirstAddress(Contact)) AddAddress(out, home.Get(), HomeNames);
  // Only a person under a company gets work address lines, taken from the company's first address;
  // the contact's own first address always goes out as the home address.
  if (Company)
    if (TInterfaceRef<IXELT1Adapter_Address> work = FirstAddress(Company)) AddAddress(out, work.Get(), WorkNames);
  AddLine(out, "title", Contact->Get_Title());
  AddLine(out, "department", Contact->Get_Department());
  // A person's company line comes from its parent, and a top-level contact's from itself.
  AddLine(out, "company", Company ? Company->Get_CompanyName() : Contact->Get_CompanyName());
  if (Company) AddLine(out, "mozillaWorkUrl", Company->Get_Website());
  AddLine(out, "mozillaHomeUrl", Contact->Get_Website());
  std::string description = Contact->Get_Biography();
  // Notes stand in only when the biography is empty, so the two are never written together.
  if (description.empty()) description = Contact->Get_Notes();
  // Always base64, as Thunderbird's own files carry it; the bytes are the UTF-8 text.
  if (!description.empty()) {
    out += "description:: ";
    out += Base64EncodeString(codepage::Cp1252ToUtf8(description));
    out += "\r\n";
  }
  out += "\r\n";
}

std::string TThunderbirdLDIFExporter::PathOfFile() const {
  auto* config = dynamic_cast<TSimplePathConfiguration*>(TargetConfiguration);
  return config ? config->Path->Value : std::string();
}

void TThunderbirdLDIFExporter::BeginExport() {
  TXELT1_ExporterBase::BeginExport();
  // The file itself is written when the walk ends; a destination that cannot be created still
  // stops the export here, before any work.
  const std::string path = PathOfFile();
  std::string dir = fileutils::ExtractFileDir(path);
  if (dir.empty()) dir = ".";
  const std::string name = fileutils::ExtractFileName(path);
  int error = 0;
  // An empty file name is reported as EISDIR, a missing directory as ENOENT, and an unwritable one
  // with the errno set by access.
  if (name.empty())
    error = EISDIR;
  else if (!fileutils::DirectoryExists(dir))
    error = ENOENT;
  else if (::access(codepage::Cp1252ToUtf8(dir).c_str(), W_OK) != 0)
    error = errno;
  if (error != 0) throw EFCreateError("Cannot create file \"" + path + "\". " + std::strerror(error));
}

void TThunderbirdLDIFExporter::Export() {
  TXELT1_ExporterBase::Export();
  DoStage(esExporting, true);
  // Written as it is made; an error on the way leaves the old file as it was.
  TTextFileWriter file(PathOfFile());
  std::string& text = file.Text;
  int32_t position = 0;
  bool go = true;
  const int32_t count = AdapterList ? AdapterList->Count() : 0;
  for (int32_t i = 0; i < count && go; i++) {
    IXELT1Adapter_ContactRef contact;
    AdapterList->Item(i, contact);
    if (!contact) continue;
    // A contact with an empty full name gets no entry, but it still advances the progress position
    // and its people are still walked.
    if (!contact->Get_FullName().empty()) {
      AddEntry(text, contact.Get(), nullptr);
      file.Flush();
      PeopleExported++;
    }
    DoProgress(++position, ProgressKindRecords);
    // A stop here skips this contact's people and ends the outer loop.
    if (!CheckContinue()) break;
    TInterfaceRef<IXELT1Adapter_ContactList> people = contact->ContactList();
    const int32_t peopleCount = people ? people->Count() : 0;
    for (int32_t j = 0; j < peopleCount; j++) {
      IXELT1Adapter_ContactRef person;
      people->Item(j, person);
      if (!person) continue;
      if (!person->Get_FullName().empty()) {
        AddEntry(text, person.Get(), contact.Get());
        file.Flush();
        PeopleExported++;
      }
      DoProgress(++position, ProgressKindRecords);
      // Clearing go ends the outer loop too, since break only leaves the people loop.
      if (!CheckContinue()) {
        go = false;
        break;
      }
    }
  }
  // Finish runs once the walk ends, also after a stop, so a cancelled export still writes the
  // entries made so far.
  file.Finish();
}
