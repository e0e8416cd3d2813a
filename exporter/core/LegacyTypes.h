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

#include "exporter/core/ContactProperties.h"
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

// FullName reads composed from the name parts and writes parsed into them; Website is the first
// web address; ContactType is 1 for a company, else 0, and writing anything but 1 makes the
// record a person; ReferenceOnly is an automation boolean, -1 or 0, and any non-zero write sets
// the flag.
class IXELT1Adapter_Contact : public IInterface {
public:
  VELMORA_EXPORT_CONTACT_PROPERTIES(int16_t)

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

// Zip is the postal code.
class IXELT1Adapter_Address : public IInterface {
public:
  VELMORA_EXPORT_ADDRESS_PROPERTIES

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
  VELMORA_VALUE_PROPERTY(int32_t, PhoneType)
  // Number and extension; a write splits the text and may reformat it.
  VELMORA_TEXT_PROPERTY(Text)
  VELMORA_TEXT_PROPERTY(Base)
  VELMORA_TEXT_PROPERTY(Extension)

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
  VELMORA_TEXT_PROPERTY(Text)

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
