/*
 * Turns the adapter contacts into an export-state XML tree and saves it as one line per tag.
 * Export builds the HEADER and walks the top-level contacts through ExportContact, which recurses
 * into SUBCONTACTS and collects each contact's names into FNames. Only after the walk is the CHECK
 * code made from those names and added to the header. RenderStateXMLLines then turns the tree into
 * lines, and the joined text is written to the configured path.
 */
#include "exporter/targets/files/Exporter_StateXML.h"

#include <cstdint>

#include "components/base/text/zanPhoneTypes.h"
#include "components/records/VersionInfo.h"
#include "components/records/zanStrAdv.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "exporter/core/AdapterWalk.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "platform/classes.h"

std::string StateXMLCheckCode(std::string_view Text) {
  // Takes the first six hex digits of the digest and upper-cases only the letters, so "3fa9c2"
  // becomes "3FA9C2".
  std::string hex = MD5HexOfString(Text).substr(0, 6);
  for (char& c : hex)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  return hex;
}

namespace {

// An element without children goes on one line with its escaped text. An element with children
// gets its start tag, each child rendered by recursion, then its end tag, each on its own line;
// its own Text is not written.
void RenderElementLines(const TElement& Element, TStringList& Lines) {
  const std::string start = "<" + Element.Name + ">";
  const std::string end = "</" + Element.Name + ">";
  if (Element.ChildCount() == 0) {
    Lines.Add(start + EscapeXMLText(Element.Text) + end);
    return;
  }
  Lines.Add(start);
  for (int i = 0; i < Element.ChildCount(); i++) RenderElementLines(*Element.GetChild(i), Lines);
  Lines.Add(end);
}

// The element Word under Parent when List has items, and each item that is there handed to Add
// with that element; nothing for an empty list or none.
template <class TItem, class TList, class F>
void AddItemsElement(TElement* Parent, const char* Word, TList* List, F&& Add) {
  // A null or empty list adds no element at all, so no empty ADDRESSES, EMAILS, PHONES or
  // SUBCONTACTS tag appears.
  if (!List || List->Count() <= 0) return;
  TElement* element = Parent->AddElement(Word);
  const int32_t count = List->Count();
  for (int32_t i = 0; i < count; i++) {
    TInterfaceRef<TItem> item;
    List->Item(i, item);
    // A null item is skipped while the list element stays, so a list holding only null items
    // leaves an empty element.
    if (item) Add(element, item.Get());
  }
}

// One ITEM (NAME, VALUE) per entry, under Word, when the list has entries.
void AddNameValues(TElement* Contact, const char* Word, IXELT1Adapter_NameValueList* List) {
  if (!List || List->Count() <= 0) return;
  TElement* element = Contact->AddElement(Word);
  const int32_t count = List->Count();
  for (int32_t i = 0; i < count; i++) {
    // Each entry starts from fresh strings, so nothing carries over from the previous entry.
    std::string name, value;
    List->GetNameByIndex(i, name);
    List->GetValueByIndex(i, value);
    TElement* item = element->AddElement("ITEM");
    item->AddElement("NAME", name);
    item->AddElement("VALUE", value);
  }
}

}  // namespace

void RenderStateXMLLines(const TElement& Root, TStringList& Lines) {
  Lines.Add("<?xml version=\"1.0\" ?>");
  RenderElementLines(Root, Lines);
}

void TXELTStateXMLExporter::ExportContact(IXELT1Adapter_Contact* Contact, TElement* Parent) {
  // Contact type 1 counts as a company; every other type is written as a person.
  const bool company = Contact->Get_ContactType() == 1;
  if (company) {
    CompaniesExported++;
    // A company adds its company name to FNames and a person its first and last names, in visiting
    // order. The check code depends on both the texts and that order.
    FNames->Add(Contact->Get_CompanyName());
  } else {
    PeopleExported++;
    FNames->Add(Contact->Get_FirstName());
    FNames->Add(Contact->Get_LastName());
  }

  TElement* c = Parent->AddElement("CONTACT");
  TElement* name = c->AddElement("NAME");
  name->AddElement("PREFIX", Contact->Get_NamePrefix());
  name->AddElement("FIRST", Contact->Get_FirstName());
  name->AddElement("MIDDLE", Contact->Get_MiddleName());
  name->AddElement("LAST", Contact->Get_LastName());
  name->AddElement("SUFFIX", Contact->Get_NameSuffix());
  c->AddElement("CONTACT_TYPE", company ? "Company" : "Person");
  c->AddElement("TITLE", Contact->Get_Title());
  c->AddElement("DEPARTMENT", Contact->Get_Department());
  c->AddElement("COMPANY_NAME", Contact->Get_CompanyName());
  c->AddElement("WEBSITE", Contact->Get_Website());
  c->AddElement("SOURCE_URL", Contact->Get_SourceURL());
  c->AddElement("SIC_CODE", Contact->Get_SIC());
  c->AddElement("BIOGRAPHY", Contact->Get_Biography());
  c->AddElement("NOTES", Contact->Get_Notes());
  c->AddElement("POSITION", std::to_string(Contact->Get_Position()));
  c->AddElement("CONTEXT", Contact->Get_Context());
  c->AddElement("CREATED_BY", Contact->Get_CreatedBy());
  c->AddElement("GROUP_NAME", Contact->Get_GroupName());
  c->AddElement("USER1", Contact->Get_User1());
  c->AddElement("USER2", Contact->Get_User2());
  c->AddElement("USER3", Contact->Get_User3());
  c->AddElement("USER4", Contact->Get_User4());
  // Any nonzero value is written as true.
  c->AddElement("REFERENCE_ONLY", Contact->Get_ReferenceOnly() != 0 ? "true" : "false");

  AddItemsElement<IXELT1Adapter_Address>(
      c, "ADDRESSES", Contact->AddressList().Get(), [](TElement* List, IXELT1Adapter_Address* Address) {
        TElement* a = List->AddElement("ADDRESS");
        a->AddElement("LINE1", Address->Get_Line1());
        a->AddElement("LINE2", Address->Get_Line2());
        a->AddElement("CITY", Address->Get_City());
        a->AddElement("STATE", Address->Get_State());
        a->AddElement("ZIP", Address->Get_Zip());
        a->AddElement("COUNTRY", Address->Get_Country());
      });
  AddItemsElement<IXELT1Adapter_Email>(c, "EMAILS", Contact->EmailList().Get(),
                                       [](TElement* List, IXELT1Adapter_Email* Email) {
                                         List->AddElement("EMAIL", Email->Get_Text());
                                       });
  AddItemsElement<IXELT1Adapter_Phone>(
      c, "PHONES", Contact->PhoneList().Get(), [](TElement* List, IXELT1Adapter_Phone* Phone) {
        TElement* p = List->AddElement("PHONE");
        p->AddElement("BASE", Phone->Get_Base());
        p->AddElement("EXTENSION", Phone->Get_Extension());
        p->AddElement("TYPE", PhoneTypeName(Phone->Get_PhoneType()));
      });

  AddNameValues(c, "CUSTOM", Contact->CustomFields().Get());
  AddNameValues(c, "EXTENDED", Contact->ExtendedFields().Get());
  AddNameValues(c, "META", Contact->MetaFields().Get());

  // The contact is counted and progress reported after its own fields but before its SUBCONTACTS,
  // so a company counts ahead of its people.
  FContactCount++;
  DoProgress(FContactCount, ProgressKindRecords);

  // Recursion puts each child CONTACT inside the parent's SUBCONTACTS element and adds its names
  // to FNames after the parent's names.
  AddItemsElement<IXELT1Adapter_Contact>(
      c, "SUBCONTACTS", Contact->ContactList().Get(),
      [this](TElement* List, IXELT1Adapter_Contact* Child) { ExportContact(Child, List); });
}

void TXELTStateXMLExporter::Export() {
  FNames = std::make_unique<TStringList>();
  FContactCount = 0;
  // The try block frees FNames whether the export ends normally or with an exception, and the
  // exception is rethrown.
  try {
    DoStage(esExporting, true);
    TElement content("CONTENT");
    TElement* header = content.AddElement("HEADER");
    header->AddElement("FILE_TYPE", StateXMLFileType);
    header->AddElement("FILE_VERSION", StateXMLFileVersion);
    header->AddElement("SOURCE", SourceName);

    int32_t major = 0, minor = 0, release = 0, build = 0;
    // When the version cannot be read, all four parts are written as 0.
    if (!GetProgramVersionParts(major, minor, release, build)) major = minor = release = build = 0;
    TElement* version = header->AddElement("XELT_VERSION");
    // Only the low 16 bits of each part go out, so 65537 would be written as 1.
    version->AddElement("MAJOR", std::to_string(major & 0xFFFF));
    version->AddElement("MINOR", std::to_string(minor & 0xFFFF));
    version->AddElement("RELEASE", std::to_string(release & 0xFFFF));
    version->AddElement("BUILD", std::to_string(build & 0xFFFF));

    TElement* contacts = content.AddElement("CONTACTS");
    ForEachAdapterContact(AdapterList.Get(),
                          [&](IXELT1Adapter_Contact* contact) { ExportContact(contact, contacts); });
    contacts->RemoveEmptyChildren();

    // The check code is added last in the header, after the walk has filled FNames, over
    // FNames->Text() as the list produces it.
    header->AddElement("CHECK", StateXMLCheckCode(FNames->Text()));

    TStringList lines;
    RenderStateXMLLines(content, lines);
    // Without a path configuration the path is empty.
    auto* file = dynamic_cast<TSimplePathConfiguration*>(TargetConfiguration);
    // Through a temporary file renamed into place: a failed save keeps the old file whole.
    WriteStringToFile(file ? file->Path->Value : std::string(), lines.Text());
  } catch (...) {
    FNames.reset();
    throw;
  }
  FNames.reset();
}
