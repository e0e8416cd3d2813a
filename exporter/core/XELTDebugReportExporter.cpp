/*
 * Writes a text report of every contact in the adapter list. Execute walks each root contact and
 * its sub-contacts, and WriteReportContact turns each one into labelled lines through
 * WriteReportField, which escapes the value. The collected lines are joined with newlines and
 * saved by SaveReport. ReportLines exists only while Execute runs and is dropped on success and on
 * error alike. Statistics and the position go to the host as the walk goes, and a cancel between
 * root contacts ends the walk but still saves what was written.
 */
#include "exporter/core/XELTDebugReportExporter.h"

#include "components/base/process/kvrSysUtils.h"
#include "components/base/text/zanPhoneTypes.h"
#include "exporter/core/LegacyTypes.h"
#include "platform/classes.h"
#include "platform/privatetemp.h"

// Each byte is handled alone, so a multi-byte UTF-8 character shows as several codes: "é" becomes
// "[195][169]". Escaping "[" and "\" keeps a literal bracket apart from a code, so "a[b" followed
// by LF becomes "a\[b[10]".
std::string EscapeReportText(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (char ch : Text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '[') out += "\\[";
    else if (c == '\\') out += "\\\\";
    else if (c < 32 || c > 126) out += "[" + std::to_string(c) + "]";
    else out += ch;
  }
  return out;
}

namespace {

// Dots part the sub-contacts of one root; colons part root contacts.
const std::string DotSeparator(40, '.');
const std::string ColonSeparator(40, ':');

// Only the first "%d" is replaced, so Numbered("Phone %d Ext", 2) gives "Phone 2 Ext". A format
// without "%d" comes back unchanged.
std::string Numbered(const char* Format, int N) {
  std::string s = Format;
  const size_t at = s.find("%d");
  if (at != std::string::npos) s.replace(at, 2, std::to_string(N));
  return s;
}

}  // namespace

void TXELTDebugReportExporter::WriteReportField(int Indent, const std::string& Label, const std::string& Value) {
  // Indent is a count of TABs. The label is written as given and only the value is escaped, so a
  // value with line breaks still takes one line.
  ReportLines->Add(std::string(static_cast<size_t>(Indent), '\t') + Label + ":  " + EscapeReportText(Value));
}

void TXELTDebugReportExporter::WriteReportNameValues(int Indent, const std::string& Word,
                                                      IXELT1Adapter_NameValueList* List) {
  // A null or empty list writes nothing, not even a count line.
  if (!List || List->Count() == 0) return;
  const int count = List->Count();
  WriteReportField(Indent, Word + " count", std::to_string(count));
  for (int i = 0; i < count; i++) {
    std::string name, value;
    List->GetNameByIndex(i, name);
    List->GetValueByIndex(i, value);
    // Entries go one level deeper than their count line. The name is escaped as well, because it
    // sits inside the label.
    WriteReportField(Indent + 1, Word + " [" + EscapeReportText(name) + "]", value);
  }
}

void TXELTDebugReportExporter::WriteReportContact(int Indent, IXELT1Adapter_Contact* Contact) {
  auto field = [&](const char* Label, const std::string& Value) { WriteReportField(Indent, Label, Value); };
  // Contact type 1 reads as Company, and any other value reads as Person.
  field("Record Type", Contact->Get_ContactType() == 1 ? "Company" : "Person");
  field("Full Name", Contact->Get_FullName());
  field("Title", Contact->Get_Title());
  field("Department", Contact->Get_Department());
  field("Company Name", Contact->Get_CompanyName());
  field("Website", Contact->Get_Website());
  field("Notes", Contact->Get_Notes());
  field("Source URL", Contact->Get_SourceURL());
  field("SIC", Contact->Get_SIC());
  field("Biography", Contact->Get_Biography());
  field("User 1", Contact->Get_User1());
  field("User 2", Contact->Get_User2());
  field("User 3", Contact->Get_User3());
  field("User 4", Contact->Get_User4());
  field("Position", std::to_string(Contact->Get_Position()));
  field("Created By", Contact->Get_CreatedBy());
  field("Group Name", Contact->Get_GroupName());
  field("Context", Contact->Get_Context());
  field("ReferenceOnly", Contact->Get_ReferenceOnly() != 0 ? "Yes" : "No");

  TInterfaceRef<IXELT1Adapter_AddressList> addresses = Contact->AddressList();
  const int addressCount = addresses->Count();
  field("Address Count", std::to_string(addressCount));
  // Numbers count from 1 while Item takes an index from 0. A null item writes nothing but still
  // uses its number, so the numbers that appear keep their list positions.
  for (int n = 1; n <= addressCount; n++) {
    TInterfaceRef<IXELT1Adapter_Address> address;
    addresses->Item(n - 1, address);
    if (!address) continue;
    WriteReportField(Indent, Numbered("Address %d Line 1", n), address->Get_Line1());
    WriteReportField(Indent, Numbered("Address %d Line 2", n), address->Get_Line2());
    WriteReportField(Indent, Numbered("Address %d City", n), address->Get_City());
    WriteReportField(Indent, Numbered("Address %d State", n), address->Get_State());
    WriteReportField(Indent, Numbered("Address %d Zip", n), address->Get_Zip());
    WriteReportField(Indent, Numbered("Address %d Country", n), address->Get_Country());
  }

  TInterfaceRef<IXELT1Adapter_PhoneList> phones = Contact->PhoneList();
  const int phoneCount = phones->Count();
  field("Phone Count", std::to_string(phoneCount));
  for (int n = 1; n <= phoneCount; n++) {
    TInterfaceRef<IXELT1Adapter_Phone> phone;
    phones->Item(n - 1, phone);
    if (!phone) continue;
    WriteReportField(Indent, Numbered("Phone %d", n), phone->Get_Base());
    WriteReportField(Indent, Numbered("Phone %d Ext", n), phone->Get_Extension());
    WriteReportField(Indent, Numbered("Phone %d Type", n), PhoneTypeName(phone->Get_PhoneType()));
  }

  TInterfaceRef<IXELT1Adapter_EmailList> emails = Contact->EmailList();
  const int emailCount = emails->Count();
  field("Email Count", std::to_string(emailCount));
  for (int n = 1; n <= emailCount; n++) {
    TInterfaceRef<IXELT1Adapter_Email> email;
    emails->Item(n - 1, email);
    if (email) WriteReportField(Indent, Numbered("Email %d", n), email->Get_Text());
  }

  WriteReportNameValues(Indent, "Custom", Contact->CustomFields().Get());
  WriteReportNameValues(Indent, "Extended", Contact->ExtendedFields().Get());
  WriteReportNameValues(Indent, "Meta", Contact->MetaFields().Get());
  // The empty line ends the contact's block.
  ReportLines->Add("");
}

void TXELTDebugReportExporter::Execute() {
  ReportLines = std::make_unique<TStringList>();
  try {
    ReportStage(1, true);
    int c = 0;
    // Without an adapter list nothing is walked, and an empty report is still saved.
    const int count = AdapterList ? AdapterList->Count() : 0;
    for (int j = 0; j < count; j++) {
      IXELT1Adapter_ContactRef contact;
      AdapterList->Item(j, contact);
      WriteReportContact(0, contact.Get());
      IncrementStat(contact->Get_ContactType() == 1 ? stCompanies : stPeople);
      TInterfaceRef<IXELT1Adapter_ContactList> children = contact->ContactList();
      const int childCount = children->Count();
      if (childCount > 0) ReportLines->Add(DotSeparator);
      for (int k = 0; k < childCount; k++) {
        IXELT1Adapter_ContactRef child;
        children->Item(k, child);
        WriteReportContact(1, child.Get());
        // Sub-contacts count as people whatever their own type.
        IncrementStat(stPeople);
        c++;
        // c counts every contact written, sub-contacts first. A root with two sub-contacts sets
        // positions 1 and 2 for them and 3 for itself, and each SetStat of stPosition also reports
        // progress to the host.
        SetStat(stPosition, c);
        if (k < childCount - 1) ReportLines->Add(DotSeparator);
      }
      if (j < count - 1) ReportLines->Add(ColonSeparator);
      c++;
      SetStat(stPosition, c);
      // This is checked only after a root's whole group is written. Breaking still falls through
      // to saving the lines written so far.
      if (!CanContinue()) break;
    }
    std::string text;
    for (int i = 0; i < ReportLines->Count(); i++) text += ReportLines->Strings(i) + "\n";
    ReportPath = SaveReport(text);
  } catch (...) {
    ReportLines.reset();
    throw;
  }
  ReportLines.reset();
}

std::string TXELTDebugReportExporter::SaveReport(const std::string& Text) {
  const std::string path = privatetemp::WritePrivateTempFile(XELTInputReportFileName, Text);
  // The desktop's opener starts the text editor with the path as its one argument; its own
  // failure is not the export's.
  ShellOpen(path);
  return path;
}
