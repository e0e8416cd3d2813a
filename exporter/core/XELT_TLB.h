/*
 * Interfaces, identifiers and member tables for contact input objects, used early-bound from C++
 * or late-bound by dispatch identifier. Each IID has a matching InterfaceID inside its interface,
 * and the numbers in the DispId namespaces are the ones the wrappers in XELT_TLBDisp.cpp pass for
 * each member. A contact leads through its list getters to address, phone, e-mail and nested
 * contact lists. Each list makes its items through its Add members and hands them out by position.
 * Every interface has a protected non-virtual destructor, so no caller can delete an object
 * through one of these interfaces.
 */
#pragma once
// The exporter's type library XELT, as far as its contact input objects go: the class and
// interface identifiers, the fixed dispatch identifiers of every member, the interfaces (dual:
// early-bound C++ methods and late-bound dispatch through the member tables below), and the
// member tables themselves. A property's read and write share one identifier.
//
// Text crosses these interfaces as single-byte Windows-1252, like all text inside the program;
// the bus transport converts it at its edge. Members that fail raise; through dispatch the
// failure becomes a failed call whose description is the exception's message.

#include <cstdint>
#include <string>
#include <string_view>

#include "exporter/core/ContactProperties.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/guid.h"

namespace XELT {

// ---- class and interface identifiers -----------------------------------------------------------

inline constexpr TGUID CLSID_Contact = GUIDFromText("{267C19C9-4306-4D34-9338-39447DA07FFF}");
// Each interface below points its static InterfaceID at its IID here, so renaming or replacing one
// of these constants must be done on both sides together.
inline constexpr TGUID IID_IContact = GUIDFromText("{BD085C04-9E04-46C7-AF3C-F05C3F0C16A4}");
inline constexpr TGUID CLSID_Contact2 = GUIDFromText("{FC695CDC-3A8D-41A6-A519-96F62ABDDF23}");
inline constexpr TGUID IID_IContact2 = GUIDFromText("{0B5A2997-732E-45BD-B26A-4EC624CC0C24}");
inline constexpr TGUID CLSID_ContactList = GUIDFromText("{DC283E8D-C71E-4ED5-8233-0CF165A093C8}");
inline constexpr TGUID IID_IContactList = GUIDFromText("{242D5B98-3BA8-40A1-907E-D0EE9F91A59F}");
inline constexpr TGUID CLSID_AddressList = GUIDFromText("{5771B0D3-3D69-4D16-B91B-62D202EE59E4}");
inline constexpr TGUID IID_IAddressList = GUIDFromText("{75A31C77-A112-4157-A213-9E674D2414B1}");
inline constexpr TGUID CLSID_Address = GUIDFromText("{F2B24CFD-E938-4E61-95A7-DEBDA7B3CC78}");
inline constexpr TGUID IID_IAddress = GUIDFromText("{8E0BCE1F-639D-42F0-A06C-945BE9844C5E}");
inline constexpr TGUID CLSID_PhoneList = GUIDFromText("{CF8ADB26-36E1-47B5-AAA0-3F4FA5ADFD61}");
inline constexpr TGUID IID_IPhoneList = GUIDFromText("{9DB5AC5B-06EE-445E-BC83-F31C4996A286}");
inline constexpr TGUID CLSID_Phone = GUIDFromText("{BB1F6290-D759-496B-AFAE-90A0CA9E5283}");
inline constexpr TGUID IID_IPhone = GUIDFromText("{DF1FC7DC-4321-461B-8C8B-362F417B503F}");
inline constexpr TGUID CLSID_EmailList = GUIDFromText("{F2ED70ED-E07B-40E8-B354-174A43E48EAF}");
inline constexpr TGUID IID_IEmailList = GUIDFromText("{449238CA-0E56-4173-82F4-EBD06F45A357}");
inline constexpr TGUID CLSID_Email = GUIDFromText("{AD9A294B-754D-4F1A-A16C-6A1FBA0A2D6C}");
inline constexpr TGUID IID_IEmail = GUIDFromText("{C8E50D71-CA6F-4FB6-9B5A-F5716A38C81B}");
inline constexpr TGUID CLSID_NameValueList = GUIDFromText("{1BEF676A-381E-4E48-B611-BC5F9FDD4730}");
inline constexpr TGUID IID_INameValueList = GUIDFromText("{14F1335A-45FF-4528-B994-FE41A3AE7414}");

// ---- dispatch identifiers ----------------------------------------------------------------------

namespace DispIdContact {
// Contact members run from 201 upward in declaration order. The text, integer and bool properties
// end at GroupName, 224. The four list members at 225 to 228 are read-only: IContact declares only
// a Get_ for each.
inline constexpr DISPID NamePrefix = 201;
inline constexpr DISPID FirstName = 202;
inline constexpr DISPID MiddleName = 203;
inline constexpr DISPID LastName = 204;
inline constexpr DISPID NameSuffix = 205;
inline constexpr DISPID FullName = 206;
inline constexpr DISPID Title = 207;
inline constexpr DISPID Department = 208;
inline constexpr DISPID Website = 209;
inline constexpr DISPID ContactType = 210;
inline constexpr DISPID Position = 211;
inline constexpr DISPID Context = 212;
inline constexpr DISPID Notes = 213;
inline constexpr DISPID Biography = 214;
inline constexpr DISPID User1 = 215;
inline constexpr DISPID User2 = 216;
inline constexpr DISPID User3 = 217;
inline constexpr DISPID User4 = 218;
inline constexpr DISPID CreatedBy = 219;
inline constexpr DISPID CompanyName = 220;
inline constexpr DISPID ReferenceOnly = 221;
inline constexpr DISPID SourceURL = 222;
inline constexpr DISPID SIC = 223;
inline constexpr DISPID GroupName = 224;
inline constexpr DISPID ContactList = 225;
inline constexpr DISPID AddressList = 226;
inline constexpr DISPID PhoneList = 227;
inline constexpr DISPID EmailList = 228;
}  // namespace DispIdContact
namespace DispIdContact2 {
// These run from 301 so they can never collide with IContact's 201 to 228. A call through
// IContact2 can reach both sets, because IContact2 inherits IContact and its table names
// IContact's as its parent.
inline constexpr DISPID CustomFields = 301;
inline constexpr DISPID ExtendedFields = 302;
inline constexpr DISPID MetaFields = 303;
// The number behind Get_Obj, which is read-only, so a put on 304 has no setter to reach.
inline constexpr DISPID Obj = 304;
}  // namespace DispIdContact2
namespace DispIdContactList {
// The value, not the order of these lines, is what a caller binds to. The Add family holds 201 to
// 205, then Count is 206, AddExisting 207, Delete 208, Clear 209 and Item 210.
inline constexpr DISPID Count = 206;
inline constexpr DISPID Delete = 208;
inline constexpr DISPID Clear = 209;
inline constexpr DISPID Add = 201;
inline constexpr DISPID AddPerson = 202;
inline constexpr DISPID AddCompany = 203;
inline constexpr DISPID AddPersonEx = 204;
inline constexpr DISPID AddCompanyEx = 205;
inline constexpr DISPID AddExisting = 207;
inline constexpr DISPID Item = 210;
}  // namespace DispIdContactList
namespace DispIdAddressList {
// Address, phone and e-mail lists share the start of their numbering: Add 201, AddEx 202, Count
// 203, AddExisting 204. From there the phone list differs, so code must never assume one list's
// numbers for another.
inline constexpr DISPID Count = 203;
inline constexpr DISPID Delete = 205;
inline constexpr DISPID Clear = 206;
inline constexpr DISPID Add = 201;
inline constexpr DISPID AddEx = 202;
inline constexpr DISPID AddExisting = 204;
inline constexpr DISPID Item = 207;
}  // namespace DispIdAddressList
namespace DispIdPhoneList {
// AddSpecial takes 205 here, which pushes Delete, Clear and Item one higher than in the address
// and e-mail lists: for example Item is 208 here but 207 there.
inline constexpr DISPID Count = 203;
inline constexpr DISPID Delete = 206;
inline constexpr DISPID Clear = 207;
inline constexpr DISPID Add = 201;
inline constexpr DISPID AddEx = 202;
inline constexpr DISPID AddExisting = 204;
inline constexpr DISPID AddSpecial = 205;
inline constexpr DISPID Item = 208;
}  // namespace DispIdPhoneList
namespace DispIdEmailList {
inline constexpr DISPID Count = 203;
inline constexpr DISPID Delete = 205;
inline constexpr DISPID Clear = 206;
inline constexpr DISPID Add = 201;
inline constexpr DISPID AddEx = 202;
inline constexpr DISPID AddExisting = 204;
inline constexpr DISPID Item = 207;
}  // namespace DispIdEmailList
namespace DispIdAddress {
// Six text fields whose order matches the parameters of IAddressList::AddEx.
inline constexpr DISPID Line1 = 201;
inline constexpr DISPID Line2 = 202;
inline constexpr DISPID City = 203;
inline constexpr DISPID State = 204;
inline constexpr DISPID Zip = 205;
inline constexpr DISPID Country = 206;
}  // namespace DispIdAddress
namespace DispIdPhone {
// PhoneType is the only integer among the phone members; the other three are text.
inline constexpr DISPID PhoneType = 201;
inline constexpr DISPID Text = 202;
inline constexpr DISPID Base = 203;
inline constexpr DISPID Extension = 204;
}  // namespace DispIdPhone
namespace DispIdEmail {
inline constexpr DISPID Text = 201;
}  // namespace DispIdEmail
namespace DispIdNameValueList {
// CaseSensitive is a property, so its read and its write both go through 208. The other eight
// numbers are methods.
inline constexpr DISPID Count = 201;
inline constexpr DISPID SetValue = 202;
inline constexpr DISPID GetValue = 203;
inline constexpr DISPID ValueExists = 204;
inline constexpr DISPID GetNameByIndex = 205;
inline constexpr DISPID GetValueByIndex = 206;
inline constexpr DISPID RemoveValue = 207;
inline constexpr DISPID CaseSensitive = 208;
inline constexpr DISPID IndexOfName = 209;
}  // namespace DispIdNameValueList

// ---- interfaces --------------------------------------------------------------------------------

class IContact;
// Declared ahead because IContact's getters return references to these lists before their
// definitions, and each list interface names its item interface before that item is defined.
class IContactList;
class IAddress;
class IAddressList;
class IPhone;
class IPhoneList;
class IEmail;
class IEmailList;
class INameValueList;

// A contact: a person (ContactType 0) or a company (1) with its name parts, fields and four
// sub-lists. Every property keeps what is written; the lists are made on first read and the
// same list is handed out on every later read.
class IContact : public virtual IDispatch {
public:
  // A reference to IID_IContact rather than a copy, so the identifier exists once and the type
  // alone yields its IID.
  static constexpr const TGUID& InterfaceID = IID_IContact;

  // The macro must declare the Get_/Set_ pairs TContactDisp overrides, one pair per DISPID from
  // 201 to 224. Adding a field there also needs its number in DispIdContact and a matching
  // override in the wrapper.
  VELMORA_EXPORT_CONTACT_PROPERTIES(bool)
  virtual TInterfaceRef<IContactList> Get_ContactList() = 0;
  virtual TInterfaceRef<IAddressList> Get_AddressList() = 0;
  virtual TInterfaceRef<IPhoneList> Get_PhoneList() = 0;
  virtual TInterfaceRef<IEmailList> Get_EmailList() = 0;

protected:
  // Protected and non-virtual: deleting an IContact pointer does not compile, so lifetime stays
  // with the holders of TInterfaceRef.
  ~IContact() = default;
};

// The contact of every contact the server makes: three name/value lists more, and the
// contact's identity handle (_Obj), meaningful only to the server.
class IContact2 : public virtual IContact {
public:
  static constexpr const TGUID& InterfaceID = IID_IContact2;

  // Three separate name/value lists, each with its own DISPID from 301 to 303.
  virtual TInterfaceRef<INameValueList> Get_CustomFields() = 0;
  virtual TInterfaceRef<INameValueList> Get_ExtendedFields() = 0;
  virtual TInterfaceRef<INameValueList> Get_MetaFields() = 0;
  // A plain 32-bit integer rather than an interface, so it carries no reference to any object.
  virtual int32_t Get_Obj() = 0;

protected:
  ~IContact2() = default;
};

// Positions of all lists count from 0.
class IContactList : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_IContactList;

  virtual int32_t Get_Count() = 0;
  // Index counts from 0, like every list position here.
  virtual void Delete(int32_t Index) = 0;
  virtual void Clear() = 0;
  virtual TInterfaceRef<IContact> Add() = 0;
  virtual TInterfaceRef<IContact> AddPerson() = 0;
  virtual TInterfaceRef<IContact> AddCompany() = 0;
  // Like AddPerson, but the new contact starts with Name. AddCompanyEx does the same for a
  // company.
  virtual TInterfaceRef<IContact> AddPersonEx(std::string_view Name) = 0;
  virtual TInterfaceRef<IContact> AddCompanyEx(std::string_view Name) = 0;
  // Puts an already made contact into this list instead of creating one.
  virtual void AddExisting(TInterfaceRef<IContact> Contact) = 0;
  virtual TInterfaceRef<IContact> Item(int32_t Index) = 0;

protected:
  ~IContactList() = default;
};

class IAddressList : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_IAddressList;

  virtual int32_t Get_Count() = 0;
  virtual void Delete(int32_t Index) = 0;
  virtual void Clear() = 0;
  virtual TInterfaceRef<IAddress> Add() = 0;
  // Six texts in the order of IAddress's properties. All are text, so a swapped pair still
  // compiles and still dispatches.
  virtual TInterfaceRef<IAddress> AddEx(std::string_view Line1, std::string_view Line2, std::string_view City,
                                        std::string_view State, std::string_view Zip, std::string_view Country) = 0;
  virtual void AddExisting(TInterfaceRef<IAddress> Address) = 0;
  virtual TInterfaceRef<IAddress> Item(int32_t Index) = 0;

protected:
  ~IAddressList() = default;
};

class IAddress : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_IAddress;

  // Expands to the Get_/Set_ pairs for Line1 to Country that TAddressDisp overrides.
  VELMORA_EXPORT_ADDRESS_PROPERTIES

protected:
  ~IAddress() = default;
};

class IPhoneList : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_IPhoneList;

  virtual int32_t Get_Count() = 0;
  virtual void Delete(int32_t Index) = 0;
  virtual void Clear() = 0;
  virtual TInterfaceRef<IPhone> Add() = 0;
  virtual TInterfaceRef<IPhone> AddEx(std::string_view Text) = 0;
  virtual void AddExisting(TInterfaceRef<IPhone> Phone) = 0;
  // Unlike AddEx, sets PhoneType as well as Text when the phone is made.
  virtual TInterfaceRef<IPhone> AddSpecial(std::string_view Text, int32_t PhoneType) = 0;
  virtual TInterfaceRef<IPhone> Item(int32_t Index) = 0;

protected:
  ~IPhoneList() = default;
};

class IPhone : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_IPhone;

  // The first three properties match DispIdPhone's order: PhoneType is an integer, the others are
  // text.
  VELMORA_VALUE_PROPERTY(int32_t, PhoneType)
  VELMORA_TEXT_PROPERTY(Text)
  VELMORA_TEXT_PROPERTY(Base)
  VELMORA_TEXT_PROPERTY(Extension)

protected:
  ~IPhone() = default;
};

class IEmailList : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_IEmailList;

  virtual int32_t Get_Count() = 0;
  virtual void Delete(int32_t Index) = 0;
  virtual void Clear() = 0;
  virtual TInterfaceRef<IEmail> Add() = 0;
  virtual TInterfaceRef<IEmail> AddEx(std::string_view Text) = 0;
  virtual void AddExisting(TInterfaceRef<IEmail> Email) = 0;
  virtual TInterfaceRef<IEmail> Item(int32_t Index) = 0;

protected:
  ~IEmailList() = default;
};

class IEmail : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_IEmail;

  VELMORA_TEXT_PROPERTY(Text)

protected:
  ~IEmail() = default;
};

// Names with single-byte values, in insertion order; names compare without regard to case
// unless CaseSensitive is set.
class INameValueList : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_INameValueList;

  virtual int32_t Get_Count() = 0;
  virtual void SetValue(std::string_view Name, std::string_view Value) = 0;
  // Takes a name, which is matched according to CaseSensitive, while GetValueByIndex takes a
  // 0-based position.
  virtual std::string GetValue(std::string_view Name) = 0;
  virtual bool ValueExists(std::string_view Name) = 0;
  virtual std::string GetNameByIndex(int32_t Index) = 0;
  virtual std::string GetValueByIndex(int32_t Index) = 0;
  virtual void RemoveValue(std::string_view Name) = 0;
  // The pair behind DISPID 208; the setter changes how later name lookups compare.
  virtual bool Get_CaseSensitive() = 0;
  virtual void Set_CaseSensitive(bool Value) = 0;
  // Gives the position of Name, usable with GetNameByIndex and GetValueByIndex.
  virtual int32_t IndexOfName(std::string_view Name) = 0;

protected:
  ~INameValueList() = default;
};

// ---- member tables -----------------------------------------------------------------------------

// The dispatch face of each interface; IContact2's names IContact's as its parent.
extern const TDispInterface DispIntf_IContact;
// Each table lists one interface's members under the numbers in the DispId namespaces above.
extern const TDispInterface DispIntf_IContact2;
extern const TDispInterface DispIntf_IContactList;
extern const TDispInterface DispIntf_IAddressList;
extern const TDispInterface DispIntf_IAddress;
extern const TDispInterface DispIntf_IPhoneList;
extern const TDispInterface DispIntf_IPhone;
extern const TDispInterface DispIntf_IEmailList;
extern const TDispInterface DispIntf_IEmail;
extern const TDispInterface DispIntf_INameValueList;

}  // namespace XELT
