#pragma once
// The contact adapters of the older exporter family: a live view of one export's contact tree
// through small reference-counted interfaces, the same operations as the automation contact
// interfaces without their dispatch part. Every read goes to the record at that moment and
// the writes change the record. Companies carry their people as child adapters.
//
// The list is built once per export, after the tree has been filled and normalised, and is
// then read (and possibly written) on the export thread while the preparing thread waits;
// nothing is locked, so the tree must not change while an export uses its adapters.
//
// The change operations of the four lists (Add, Delete, Clear, ...) and RemoveValue change
// nothing: the tree, not the adapters, decides which records and items exist.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/interfaces.h"

class TTovaContact;
class TTovaContactTree;

class IXELT1Adapter_Contact;
class IXELT1Adapter_Address;
class IXELT1Adapter_Phone;
class IXELT1Adapter_Email;
class IXELT1Adapter_AddressList;
class IXELT1Adapter_PhoneList;
class IXELT1Adapter_EmailList;
class IXELT1Adapter_NameValueList;

using IXELT1Adapter_ContactRef = TInterfaceRef<IXELT1Adapter_Contact>;

class IXELT1Adapter_ContactList : public IInterface {
public:
  virtual int32_t Count() = 0;
  virtual void Delete(int32_t Index) = 0;
  virtual void Clear() = 0;
  virtual void Add(IXELT1Adapter_ContactRef& Contact) = 0;
  virtual void AddPerson(IXELT1Adapter_ContactRef& Contact) = 0;
  virtual void AddCompany(IXELT1Adapter_ContactRef& Contact) = 0;
  virtual void AddPersonEx(std::string_view Name, IXELT1Adapter_ContactRef& Contact) = 0;
  virtual void AddCompanyEx(std::string_view Name, IXELT1Adapter_ContactRef& Contact) = 0;
  virtual void AddExisting(IXELT1Adapter_Contact* Contact) = 0;
  // The list index error outside 0..Count-1.
  virtual void Item(int32_t Index, IXELT1Adapter_ContactRef& Contact) = 0;

protected:
  ~IXELT1Adapter_ContactList() = default;
};

class IXELT1Adapter_Contact : public IInterface {
public:
  virtual std::string Get_NamePrefix() = 0;
  virtual void Set_NamePrefix(std::string_view Value) = 0;
  virtual std::string Get_FirstName() = 0;
  virtual void Set_FirstName(std::string_view Value) = 0;
  virtual std::string Get_MiddleName() = 0;
  virtual void Set_MiddleName(std::string_view Value) = 0;
  virtual std::string Get_LastName() = 0;
  virtual void Set_LastName(std::string_view Value) = 0;
  virtual std::string Get_NameSuffix() = 0;
  virtual void Set_NameSuffix(std::string_view Value) = 0;
  // Read composed from the name parts; write parsed into them.
  virtual std::string Get_FullName() = 0;
  virtual void Set_FullName(std::string_view Value) = 0;
  virtual std::string Get_Title() = 0;
  virtual void Set_Title(std::string_view Value) = 0;
  virtual std::string Get_Department() = 0;
  virtual void Set_Department(std::string_view Value) = 0;
  // The first web address.
  virtual std::string Get_Website() = 0;
  virtual void Set_Website(std::string_view Value) = 0;
  // 1 for a company, else 0; writing anything but 1 makes the record a person.
  virtual int32_t Get_ContactType() = 0;
  virtual void Set_ContactType(int32_t Value) = 0;
  virtual int32_t Get_Position() = 0;
  virtual void Set_Position(int32_t Value) = 0;
  virtual std::string Get_Context() = 0;
  virtual void Set_Context(std::string_view Value) = 0;
  virtual std::string Get_Notes() = 0;
  virtual void Set_Notes(std::string_view Value) = 0;
  virtual std::string Get_Biography() = 0;
  virtual void Set_Biography(std::string_view Value) = 0;
  virtual std::string Get_User1() = 0;
  virtual void Set_User1(std::string_view Value) = 0;
  virtual std::string Get_User2() = 0;
  virtual void Set_User2(std::string_view Value) = 0;
  virtual std::string Get_User3() = 0;
  virtual void Set_User3(std::string_view Value) = 0;
  virtual std::string Get_User4() = 0;
  virtual void Set_User4(std::string_view Value) = 0;
  virtual std::string Get_CreatedBy() = 0;
  virtual void Set_CreatedBy(std::string_view Value) = 0;
  virtual std::string Get_CompanyName() = 0;
  virtual void Set_CompanyName(std::string_view Value) = 0;
  // An automation boolean: -1 or 0; any non-zero write sets the flag.
  virtual int16_t Get_ReferenceOnly() = 0;
  virtual void Set_ReferenceOnly(int16_t Value) = 0;
  virtual std::string Get_SourceURL() = 0;
  virtual void Set_SourceURL(std::string_view Value) = 0;
  virtual std::string Get_SIC() = 0;
  virtual void Set_SIC(std::string_view Value) = 0;
  virtual std::string Get_GroupName() = 0;
  virtual void Set_GroupName(std::string_view Value) = 0;

  // The children, empty until the list builder fills it; the same list on every call.
  virtual TInterfaceRef<IXELT1Adapter_ContactList> ContactList() = 0;
  // The adapter itself, seen as its address, phone and e-mail lists.
  virtual TInterfaceRef<IXELT1Adapter_AddressList> AddressList() = 0;
  virtual TInterfaceRef<IXELT1Adapter_PhoneList> PhoneList() = 0;
  virtual TInterfaceRef<IXELT1Adapter_EmailList> EmailList() = 0;
  // Over the record's own lists; valid while the contact adapter lives.
  virtual TInterfaceRef<IXELT1Adapter_NameValueList> CustomFields() = 0;
  virtual TInterfaceRef<IXELT1Adapter_NameValueList> ExtendedFields() = 0;
  virtual TInterfaceRef<IXELT1Adapter_NameValueList> MetaFields() = 0;
  // The wrapped record, for code that needs more than the adapter offers.
  virtual TTovaContact* _Obj() = 0;
  // The text of an exporter field id (1 to 102); empty for one the record does not serve.
  virtual std::string FieldByID(int32_t FieldID) = 0;

protected:
  ~IXELT1Adapter_Contact() = default;
};

class IXELT1Adapter_AddressList : public IInterface {
public:
  virtual int32_t Count() = 0;
  virtual void Delete(int32_t Index) = 0;
  virtual void Clear() = 0;
  virtual void Add(TInterfaceRef<IXELT1Adapter_Address>& Address) = 0;
  virtual void AddEx(std::string_view Line1, std::string_view Line2, std::string_view City,
                     std::string_view State, std::string_view Zip, std::string_view Country,
                     TInterfaceRef<IXELT1Adapter_Address>& Address) = 0;
  virtual void AddExisting(IXELT1Adapter_Address* Address) = 0;
  // A new adapter below Count, none at or above it; a negative index is the list index error.
  virtual void Item(int32_t Index, TInterfaceRef<IXELT1Adapter_Address>& Address) = 0;

protected:
  ~IXELT1Adapter_AddressList() = default;
};

class IXELT1Adapter_Address : public IInterface {
public:
  virtual std::string Get_Line1() = 0;
  virtual void Set_Line1(std::string_view Value) = 0;
  virtual std::string Get_Line2() = 0;
  virtual void Set_Line2(std::string_view Value) = 0;
  virtual std::string Get_City() = 0;
  virtual void Set_City(std::string_view Value) = 0;
  virtual std::string Get_State() = 0;
  virtual void Set_State(std::string_view Value) = 0;
  // The postal code.
  virtual std::string Get_Zip() = 0;
  virtual void Set_Zip(std::string_view Value) = 0;
  virtual std::string Get_Country() = 0;
  virtual void Set_Country(std::string_view Value) = 0;

protected:
  ~IXELT1Adapter_Address() = default;
};

class IXELT1Adapter_PhoneList : public IInterface {
public:
  virtual int32_t Count() = 0;
  virtual void Delete(int32_t Index) = 0;
  virtual void Clear() = 0;
  virtual void Add(TInterfaceRef<IXELT1Adapter_Phone>& Phone) = 0;
  virtual void AddEx(std::string_view Text, TInterfaceRef<IXELT1Adapter_Phone>& Phone) = 0;
  virtual void AddExisting(IXELT1Adapter_Phone* Phone) = 0;
  virtual void AddSpecial(std::string_view Text, int32_t PhoneType,
                          TInterfaceRef<IXELT1Adapter_Phone>& Phone) = 0;
  virtual void Item(int32_t Index, TInterfaceRef<IXELT1Adapter_Phone>& Phone) = 0;

protected:
  ~IXELT1Adapter_PhoneList() = default;
};

class IXELT1Adapter_Phone : public IInterface {
public:
  // 0 to 6; values outside store 0.
  virtual int32_t Get_PhoneType() = 0;
  virtual void Set_PhoneType(int32_t Value) = 0;
  // Number and extension; a write splits the text and may reformat it.
  virtual std::string Get_Text() = 0;
  virtual void Set_Text(std::string_view Value) = 0;
  virtual std::string Get_Base() = 0;
  virtual void Set_Base(std::string_view Value) = 0;
  virtual std::string Get_Extension() = 0;
  virtual void Set_Extension(std::string_view Value) = 0;

protected:
  ~IXELT1Adapter_Phone() = default;
};

class IXELT1Adapter_EmailList : public IInterface {
public:
  virtual int32_t Count() = 0;
  virtual void Delete(int32_t Index) = 0;
  virtual void Clear() = 0;
  virtual void Add(TInterfaceRef<IXELT1Adapter_Email>& Email) = 0;
  virtual void AddEx(std::string_view Text, TInterfaceRef<IXELT1Adapter_Email>& Email) = 0;
  virtual void AddExisting(IXELT1Adapter_Email* Email) = 0;
  // A new adapter below Count, none at or above it; a negative index fails at the first Text.
  virtual void Item(int32_t Index, TInterfaceRef<IXELT1Adapter_Email>& Email) = 0;

protected:
  ~IXELT1Adapter_EmailList() = default;
};

class IXELT1Adapter_Email : public IInterface {
public:
  // The record's e-mail at the adapter's index, read anew each time; the list index error once
  // the record has no e-mail there.
  virtual std::string Get_Text() = 0;
  virtual void Set_Text(std::string_view Value) = 0;

protected:
  ~IXELT1Adapter_Email() = default;
};

// The record's name/value list, hooks included.
class IXELT1Adapter_NameValueList : public IInterface {
public:
  virtual int32_t Count() = 0;
  virtual void SetValue(std::string_view Name, std::string_view Value) = 0;
  virtual void GetValue(std::string_view Name, std::string& Value) = 0;
  virtual bool ValueExists(std::string_view Name) = 0;
  virtual void GetNameByIndex(int32_t Index, std::string& Name) = 0;
  virtual void GetValueByIndex(int32_t Index, std::string& Value) = 0;
  // Does nothing.
  virtual void RemoveValue(std::string_view Name) = 0;
  virtual bool Get_CaseSensitive() = 0;
  virtual void Set_CaseSensitive(bool Value) = 0;
  virtual int32_t IndexOfName(std::string_view Name) = 0;

protected:
  ~IXELT1Adapter_NameValueList() = default;
};

// The adapter list of a tree: its roots in root order, each record's children under it.
TInterfaceRef<IXELT1Adapter_ContactList> BuildAdapterContactList(const TTovaContactTree& Tree);

void GetAdapterCustomFields(IXELT1Adapter_Contact* Contact, TInterfaceRef<IXELT1Adapter_NameValueList>& List);
void GetAdapterExtendedFields(IXELT1Adapter_Contact* Contact, TInterfaceRef<IXELT1Adapter_NameValueList>& List);
void GetAdapterMetaFields(IXELT1Adapter_Contact* Contact, TInterfaceRef<IXELT1Adapter_NameValueList>& List);

// True with the value when the contact's extended fields hold the name; else false and "".
bool TryGetExtendedFieldValue(IXELT1Adapter_Contact* Contact, std::string_view Name, std::string& Value);
// The value, "" when absent. The extended-field accessors read adapter contacts through it.
std::string GetExtendedFieldValue(IXELT1Adapter_Contact* Contact, std::string_view Name);
inline std::string GetExtendedFieldValue(const IXELT1Adapter_ContactRef& Contact, std::string_view Name) {
  return GetExtendedFieldValue(Contact.Get(), Name);
}
// The contact's own field when it has the name (even empty), else the parent's (the person's
// company); without a parent, false.
bool TryGetExtendedFieldOrParent(IXELT1Adapter_Contact* Contact, IXELT1Adapter_Contact* Parent,
                                 std::string_view Name, std::string& Value);
std::string GetExtendedFieldOrParent(IXELT1Adapter_Contact* Contact, IXELT1Adapter_Contact* Parent,
                                     std::string_view Name);
// An address, e-mail or phone, or one of Title, Department, Website, Context, Notes and the four
// user fields; names and company name do not count.
bool AdapterContactHasDetails(IXELT1Adapter_Contact* Contact);
// The contact's address at Index; empty when there is none (or no contact).
TInterfaceRef<IXELT1Adapter_Address> AdapterAddressAt(IXELT1Adapter_Contact* Contact, int32_t Index);
// The full text of the contact's first phone of either kind (Kind2 -1 for one kind only); ""
// when it has none.
std::string FirstAdapterPhoneText(IXELT1Adapter_Contact* Contact, int32_t Kind1, int32_t Kind2 = -1);
