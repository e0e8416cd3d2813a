#pragma once
// The export-state XML document the capture program hands to the exporter: a writer that builds
// the document's element tree contact by contact and renders it in the compact form, with no
// white space between tags.
//
// A person added with a company name is linked to its company only when the document is
// assembled (by the first save): it then joins the first company of that name (letter case
// ignored), or a reference company made up for it at the end of the list.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "components/base/settings/zanSimpleXML.h"
#include "platform/classes.h"
#include "platform/stream.h"

class TXELTXMLWriter;

class TXELTXMLWriterContact : public TObject {
public:
  // Makes the contact's "CONTACT" element with its "CONTACT_TYPE"; it stays apart from the
  // document until assembly.
  TXELTXMLWriterContact(TXELTXMLWriter& Writer, bool IsCompany, TXELTXMLWriterContact* Parent);
  ~TXELTXMLWriterContact() override;

  // A new person under this contact, with this contact's company name. Raises EXML on a contact
  // that has a parent itself.
  TXELTXMLWriterContact* AddSubContact();

  // Each adds its element when the text is not empty.
  void SetCompanyName(std::string_view Text);
  void SetTitle(std::string_view Text);
  void SetDepartment(std::string_view Text);
  void SetWebsite(std::string_view Text);
  void SetContext(std::string_view Text);
  void SetSourceURL(std::string_view Text);
  // "NAME" with the parts that are not empty; nothing when all are.
  void SetName(std::string_view Prefix, std::string_view First, std::string_view Middle, std::string_view Last,
               std::string_view Suffix);
  void SetReferenceOnly(bool Value);

  void AddPhone(std::string_view Base, std::string_view Extension, std::string_view TypeText);
  void AddEmail(std::string_view Text);
  void AddAddress(std::string_view Line1, std::string_view Line2, std::string_view City, std::string_view State,
                  std::string_view Zip, std::string_view Country);
  // One "ITEM" ("NAME", "VALUE"; the value also when empty) in "EXTENDED" or "CUSTOM".
  void AddExtended(std::string_view Name, std::string_view Value);
  void AddCustom(std::string_view Name, std::string_view Value);

  bool IsCompany() const { return FIsCompany; }
  TXELTXMLWriterContact* Parent() const { return FParent; }
  const std::vector<TXELTXMLWriterContact*>& SubContacts() const { return FSubContacts; }
  const std::string& CompanyName() const { return FCompanyName; }
  // The contact's element, in the document or (before assembly) still apart.
  TElement& Element() const { return *FNode; }

private:
  friend class TXELTXMLWriter;

  void AddField(const char* Name, std::string_view Text);
  static TElement* Container(TElement& Parent, TElement*& Slot, const char* Name);
  static void AddItem(TElement& List, std::string_view Name, std::string_view Value);

  TXELTXMLWriter& FWriter;
  TXELTXMLWriterContact* FParent;
  bool FIsCompany;
  std::unique_ptr<TElement> FElement;  // owned until assembly moves it into the document
  TElement* FNode;
  std::vector<TXELTXMLWriterContact*> FSubContacts;
  std::string FCompanyName;
  bool FPendingCompanyLink = false;
  TElement* FPhones = nullptr;
  TElement* FEmails = nullptr;
  TElement* FAddresses = nullptr;
  TElement* FExtended = nullptr;
  TElement* FCustom = nullptr;
  TElement* FName = nullptr;
};

class TXELTXMLWriter : public TObject {
public:
  static constexpr const char* FileType = "Xelt Export State XML";
  static constexpr const char* FileVersion = "1.2";
  static constexpr const char* Prologue = "<?xml version=\"1.0\" ?>";

  TXELTXMLWriter();
  ~TXELTXMLWriter() override;
  TXELTXMLWriter(const TXELTXMLWriter&) = delete;
  TXELTXMLWriter& operator=(const TXELTXMLWriter&) = delete;

  // "SOURCE" under "HEADER", made on first use; the text trimmed.
  void SetSource(std::string_view Text);
  // A new top-level company, entered in the company-name index under Name (no check for an
  // existing one).
  TXELTXMLWriterContact* AddCompany(std::string_view Name);
  // A new top-level person; with a company name it waits for its company until assembly.
  TXELTXMLWriterContact* AddPerson(std::string_view CompanyName);

  // Assemble (once), then the prologue and the root.
  std::string SaveToString();
  void SaveToStream(TStream& Stream);

  // The contacts that stand (or, before assembly, will stand) directly under "CONTACTS".
  const std::vector<TXELTXMLWriterContact*>& TopLevel() const { return FTopLevel; }

private:
  friend class TXELTXMLWriterContact;

  TXELTXMLWriterContact* NewContact(bool IsCompany, TXELTXMLWriterContact* Parent);
  TXELTXMLWriterContact* FindCompany(std::string_view Name) const;
  void Assemble();

  std::unique_ptr<TElement> FRoot;
  TElement* FHeader;
  TElement* FSource = nullptr;
  TElement* FContacts;
  std::vector<std::pair<std::string, TXELTXMLWriterContact*>> FCompanyIndex;
  std::vector<TXELTXMLWriterContact*> FTopLevel;
  std::vector<std::unique_ptr<TXELTXMLWriterContact>> FAllContacts;
  bool FAssembled = false;
};
