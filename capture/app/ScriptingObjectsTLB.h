/*
 * Declares the identifiers, dispatch numbers and abstract interfaces through which scripts reach
 * contacts and contact lists, phones, venues, name-value pairs, plug-in info, capture info and
 * string content. Each interface is an abstract class over IDispatch, and its pure virtual C++
 * methods are the early-bound path. The DispIntf_ descriptors defined in ScriptingObjectsTLB.cpp
 * bind those same methods to a name and to a number from the DispId namespaces here, which gives
 * the late-bound path. Adding or changing a member therefore needs matching edits in three places:
 * the interface class, its DispId namespace and its member table.
 */
#pragma once
// The script objects' share of the capture program's type library Lumivox: the class and
// interface identifiers, the four enumerations, the interfaces (early-bound C++ methods and
// late-bound dispatch through the member tables below) and the member tables with their fixed
// dispatch identifiers. A property's read and write share one identifier; no member has the
// default identifier 0, so a script always names Item; _NewEnum is -4.
//
// Text crosses these interfaces as single-byte Windows-1252, like all text inside the program;
// a script engine converts at its own edge. Members that fail raise; through dispatch the
// failure becomes a failed call whose description is the exception's message.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/automation/dispatch.h"
#include "platform/automation/enumvariant.h"
#include "platform/automation/guid.h"

namespace Lumivox {

// ---- class and interface identifiers -----------------------------------------------------------

inline constexpr TGUID CLSID_Contact = GUIDFromText("{53589C65-DCD8-4C4F-8981-A9EEC62F6375}");
// Each of the eleven classes has a CLSID for the object and an IID for its single interface,
// declared in pairs. The IID is what the matching interface class exposes as InterfaceID and what
// its DispIntf_ descriptor carries.
inline constexpr TGUID IID_IContact = GUIDFromText("{FF870CBF-7DC7-4719-8EE0-B629DD5279E1}");
inline constexpr TGUID CLSID_Contacts = GUIDFromText("{AF98CC1B-6F4E-4495-9BFD-4A39D655837B}");
inline constexpr TGUID IID_IContacts = GUIDFromText("{4214C8A7-A0FD-42AC-AC8A-6C7D4FC093E1}");
inline constexpr TGUID CLSID_Phone = GUIDFromText("{2A212A53-7497-43EA-89BA-CC9186A75204}");
inline constexpr TGUID IID_IPhone = GUIDFromText("{A69A0130-05D6-449E-AF82-0E49A20DF082}");
inline constexpr TGUID CLSID_Phones = GUIDFromText("{6F305502-73AC-40EB-9210-D795B6CD9A71}");
inline constexpr TGUID IID_IPhones = GUIDFromText("{63BAEB4E-F147-4290-AB00-27C41994599B}");
inline constexpr TGUID CLSID_Venue = GUIDFromText("{70D7D015-D08D-4F73-A8B4-405E0636C617}");
inline constexpr TGUID IID_IVenue = GUIDFromText("{22CBCB7B-3176-4E36-8D96-98607FF2C8D2}");
inline constexpr TGUID CLSID_Venues = GUIDFromText("{F4FA634D-8DDF-49E3-9AC8-09145E482989}");
inline constexpr TGUID IID_IVenues = GUIDFromText("{C6200C5C-62BF-499C-83C3-E03D807F1E7B}");
inline constexpr TGUID CLSID_NameValuePair = GUIDFromText("{0CC26A37-CB90-47E9-9F4A-CFCED5E86CE3}");
inline constexpr TGUID IID_INameValuePair = GUIDFromText("{070D7FBB-0B18-4805-953D-C87A9E275765}");
inline constexpr TGUID CLSID_NameValuePairs = GUIDFromText("{1206AE28-1B78-43A3-B21B-F73D261AE9E7}");
inline constexpr TGUID IID_INameValuePairs = GUIDFromText("{E16D39EE-D1C1-4379-8B8B-E8ACAEF12FAF}");
inline constexpr TGUID CLSID_PluginInfo = GUIDFromText("{B07F461B-9258-4A9B-8467-B15AF07B68D7}");
inline constexpr TGUID IID_IPluginInfo = GUIDFromText("{72722A28-59DE-4F74-836B-C1F2556A3341}");
inline constexpr TGUID CLSID_CaptureInfo = GUIDFromText("{E6F78D64-AB51-4775-B06B-F7EC039EB89A}");
inline constexpr TGUID IID_ICaptureInfo = GUIDFromText("{B3CDD1ED-DBB8-488E-A57D-9C4E35951562}");
inline constexpr TGUID CLSID_StringContent = GUIDFromText("{0D4422AD-EAFA-4BEF-BD09-443D50043BEF}");
inline constexpr TGUID IID_IStringContent = GUIDFromText("{511D1D78-5DE8-4760-83B6-B73DFE6B8470}");

// ---- enumerations ------------------------------------------------------------------------------

inline constexpr TGUID GUID_PhoneType = GUIDFromText("{4DD6AB44-33D4-4004-89DC-B3777B7A6059}");
// There is one identifier per enumeration (PhoneType, VenueType, ContactCompareResult,
// SourceDocumentType), and the members of all four are listed by ScriptEnumerationMembers.
inline constexpr TGUID GUID_VenueType = GUIDFromText("{5A011B47-38CE-4384-8DAE-1F3DE785DB16}");
inline constexpr TGUID GUID_ContactCompareResult = GUIDFromText("{3A08E667-5EA5-4F26-AB9D-69A9CEA015A0}");
inline constexpr TGUID GUID_SourceDocumentType = GUIDFromText("{B929BFC9-DEC7-48F3-AF05-1AC769A555EE}");

// The members of the four enumerations (PhoneType, VenueType, ContactCompareResult,
// SourceDocumentType), in that order and each in value order: what a script may name, and
// what the plug-in host declares as constants for a language that cannot read the library.
struct TEnumerationMember {
  // The enumeration's name, shared by every member of that enumeration, for example "PhoneType".
  const char* Enumeration;
  // The constant's script name, unique across all four enumerations, such as "lvPhoneFax".
  const char* Name;
  // Within one enumeration these run from 0 upward without gaps, for example 0 to 5 for VenueType.
  int32_t Value;
};
// Defined in ScriptingObjectsTLB.cpp over a static array of twenty entries, so the span stays
// valid for the life of the program.
std::span<const TEnumerationMember> ScriptEnumerationMembers();

// The values of SourceDocumentType (the other three enumerations' values are those of the
// records: PhoneTypeToText's kinds, VenueType, ContactCompareResult).
enum SourceDocumentType : int32_t {
  // These numbers must match the SourceDocumentType rows of the enumeration table, which spell out
  // 0, 1 and 2 separately. ICaptureInfo's SourceDocumentType property carries them as int32_t.
  lvDocumentText = 0,
  lvDocumentHTML = 1,
  lvDocumentCSV = 2,
};

// ---- dispatch identifiers ----------------------------------------------------------------------

namespace DispIdContact {
// IContact's numbers run from 201 to 234 in the interface's declaration order with no gaps, one
// number per property or method.
inline constexpr DISPID FullName = 201;
inline constexpr DISPID NamePrefix = 202;
inline constexpr DISPID NameFirst = 203;
inline constexpr DISPID NameMiddle = 204;
inline constexpr DISPID NameLast = 205;
inline constexpr DISPID NameSuffix = 206;
inline constexpr DISPID Title = 207;
inline constexpr DISPID Department = 208;
inline constexpr DISPID Company = 209;
inline constexpr DISPID Address1 = 210;
inline constexpr DISPID Address2 = 211;
inline constexpr DISPID City = 212;
inline constexpr DISPID State = 213;
inline constexpr DISPID ZipCode = 214;
inline constexpr DISPID Country = 215;
inline constexpr DISPID WebSite = 216;
inline constexpr DISPID Email = 217;
inline constexpr DISPID Phones = 218;
inline constexpr DISPID Venues = 219;
inline constexpr DISPID Custom = 220;
inline constexpr DISPID Extended = 221;
inline constexpr DISPID Meta = 222;
inline constexpr DISPID Compare = 223;
inline constexpr DISPID Equals = 224;
inline constexpr DISPID Merge = 225;
inline constexpr DISPID Clear = 226;
inline constexpr DISPID ContextPre = 227;
inline constexpr DISPID Context = 228;
inline constexpr DISPID ContextPost = 229;
inline constexpr DISPID SourceURL = 230;
inline constexpr DISPID Extra = 231;
inline constexpr DISPID CopyFrom = 232;
inline constexpr DISPID Object = 233;  // _Object
inline constexpr DISPID Keep = 234;
}  // namespace DispIdContact

namespace DispIdContacts {
// Count and Item take 201 and 202, as in every list interface here.
inline constexpr DISPID Count = 201;
inline constexpr DISPID Item = 202;
// Uses the fixed DISPID_NEWENUM instead of a 2xx number, which leaves 203 free for Add.
inline constexpr DISPID NewEnum = DISPID_NEWENUM;
inline constexpr DISPID Clear = 204;
inline constexpr DISPID Remove = 205;
inline constexpr DISPID Truncate = 206;
inline constexpr DISPID Move = 207;
inline constexpr DISPID Exchange = 208;
inline constexpr DISPID Insert = 209;
// Declared last but numbered 203, filling the gap left by NewEnum. Clear through Insert keep 204
// to 209 whatever Add's position.
inline constexpr DISPID Add = 203;
}  // namespace DispIdContacts

// IPhone and IVenue; IPhones and IVenues (205 is not used there).
namespace DispIdPhone {
// IPhone and IVenue use the same two numbers, so Text is 201 and the type property is 202 on both.
inline constexpr DISPID Text = 201;
inline constexpr DISPID PhoneType = 202;
}  // namespace DispIdPhone
namespace DispIdVenue {
inline constexpr DISPID Text = 201;
inline constexpr DISPID VenueType = 202;
}  // namespace DispIdVenue
namespace DispIdItemList {
// Shared by IPhones and IVenues, so a number changed here changes it in both tables at once.
inline constexpr DISPID Count = 201;
inline constexpr DISPID Item = 202;
inline constexpr DISPID Remove = 203;
inline constexpr DISPID Clear = 204;
// Takes the fifth place in the list's order, so the 2xx run jumps from 204 to 206 for Add.
inline constexpr DISPID NewEnum = DISPID_NEWENUM;
inline constexpr DISPID Add = 206;
}  // namespace DispIdItemList

namespace DispIdNameValuePair {
// Name has only a getter, while Value has both a get and a put under 202.
inline constexpr DISPID Name = 201;
inline constexpr DISPID Value = 202;
}  // namespace DispIdNameValuePair
namespace DispIdNameValuePairs {
// Unlike IContacts, the numbers here follow declaration order from 201 to 208, with _NewEnum last
// at DISPID_NEWENUM.
inline constexpr DISPID Count = 201;
inline constexpr DISPID Item = 202;
inline constexpr DISPID ItemByName = 203;
inline constexpr DISPID GetIfExists = 204;
inline constexpr DISPID Exists = 205;
inline constexpr DISPID Remove = 206;
inline constexpr DISPID RemoveName = 207;
inline constexpr DISPID Clear = 208;
inline constexpr DISPID NewEnum = DISPID_NEWENUM;
}  // namespace DispIdNameValuePairs

namespace DispIdPluginInfo {
// The five string properties of plug-in info, numbered 201 to 205 in declaration order.
inline constexpr DISPID Name = 201;
inline constexpr DISPID Author = 202;
inline constexpr DISPID Version = 203;
inline constexpr DISPID Copyright = 204;
inline constexpr DISPID Description = 205;
}  // namespace DispIdPluginInfo
namespace DispIdCaptureInfo {
// Properties and UserData have only getters, so these two numbers name read-only collection
// properties.
inline constexpr DISPID SourceURL = 201;
inline constexpr DISPID SourceDocumentType = 202;
inline constexpr DISPID Properties = 203;
inline constexpr DISPID UserData = 204;
}  // namespace DispIdCaptureInfo
namespace DispIdStringContent {
// The only member of IStringContent.
inline constexpr DISPID AsString = 201;
}  // namespace DispIdStringContent

// ---- interfaces --------------------------------------------------------------------------------

class IPhone;
// Forward declarations let IContact's method signatures name the list and item interfaces inside
// TInterfaceRef before those interfaces are defined below.
class IPhones;
class IVenue;
class IVenues;
class INameValuePair;
class INameValuePairs;

// The contact record as scripts see it: read-write text fields, read-only references to its phone,
// venue and three name-value collections, comparison and combination methods, and a Keep flag.
// Virtual inheritance from IDispatch means one object implementing several of these interfaces
// holds a single shared IDispatch base.
class IContact : public virtual IDispatch {
public:
  // A reference to the IID, so code written over the interface type can reach its identifier as
  // IContact::InterfaceID. Each interface below repeats this with its own IID.
  static constexpr const TGUID& InterfaceID = IID_IContact;

  virtual std::string Get_FullName() = 0;
  virtual void Set_FullName(std::string_view Value) = 0;
  virtual std::string Get_NamePrefix() = 0;
  virtual void Set_NamePrefix(std::string_view Value) = 0;
  virtual std::string Get_NameFirst() = 0;
  virtual void Set_NameFirst(std::string_view Value) = 0;
  virtual std::string Get_NameMiddle() = 0;
  virtual void Set_NameMiddle(std::string_view Value) = 0;
  virtual std::string Get_NameLast() = 0;
  virtual void Set_NameLast(std::string_view Value) = 0;
  virtual std::string Get_NameSuffix() = 0;
  virtual void Set_NameSuffix(std::string_view Value) = 0;
  virtual std::string Get_Title() = 0;
  virtual void Set_Title(std::string_view Value) = 0;
  virtual std::string Get_Department() = 0;
  virtual void Set_Department(std::string_view Value) = 0;
  virtual std::string Get_Company() = 0;
  virtual void Set_Company(std::string_view Value) = 0;
  virtual std::string Get_Address1() = 0;
  virtual void Set_Address1(std::string_view Value) = 0;
  virtual std::string Get_Address2() = 0;
  virtual void Set_Address2(std::string_view Value) = 0;
  virtual std::string Get_City() = 0;
  virtual void Set_City(std::string_view Value) = 0;
  virtual std::string Get_State() = 0;
  virtual void Set_State(std::string_view Value) = 0;
  virtual std::string Get_ZipCode() = 0;
  virtual void Set_ZipCode(std::string_view Value) = 0;
  virtual std::string Get_Country() = 0;
  virtual void Set_Country(std::string_view Value) = 0;
  virtual std::string Get_WebSite() = 0;
  virtual void Set_WebSite(std::string_view Value) = 0;
  virtual std::string Get_Email() = 0;
  virtual void Set_Email(std::string_view Value) = 0;
  // Phones, Venues, Custom, Extended and Meta have no setters, so a script changes them through
  // the returned collection rather than by assigning a new one.
  virtual TInterfaceRef<IPhones> Get_Phones() = 0;
  virtual TInterfaceRef<IVenues> Get_Venues() = 0;
  virtual TInterfaceRef<INameValuePairs> Get_Custom() = 0;
  virtual TInterfaceRef<INameValuePairs> Get_Extended() = 0;
  virtual TInterfaceRef<INameValuePairs> Get_Meta() = 0;
  // A ContactCompareResult.
  virtual int32_t Compare(TInterfaceRef<IContact> Other) = 0;
  // Equals returns a bool, while Compare returns one of the four ContactCompareResult values, from
  // 0 (lvContactsNotEqual) to 3 (lvContactIsSubset).
  virtual bool Equals(TInterfaceRef<IContact> Other) = 0;
  virtual void Merge(TInterfaceRef<IContact> Other) = 0;
  virtual void Clear() = 0;
  virtual std::string Get_ContextPre() = 0;
  virtual void Set_ContextPre(std::string_view Value) = 0;
  virtual std::string Get_Context() = 0;
  virtual void Set_Context(std::string_view Value) = 0;
  virtual std::string Get_ContextPost() = 0;
  virtual void Set_ContextPost(std::string_view Value) = 0;
  virtual std::string Get_SourceURL() = 0;
  virtual void Set_SourceURL(std::string_view Value) = 0;
  virtual std::string Get_Extra() = 0;
  virtual void Set_Extra(std::string_view Value) = 0;
  virtual void CopyFrom(TInterfaceRef<IContact> Other) = 0;
  // Scripts see this getter as _Object (DispIdContact::Object, 233). It returns an int32_t and has
  // no setter.
  virtual int32_t Get__Object() = 0;
  // Keep is the only boolean property, and its get and put share 234.
  virtual bool Get_Keep() = 0;
  virtual void Set_Keep(bool Value) = 0;

protected:
  // Protected and non-virtual, so code holding only an IContact pointer cannot destroy the object
  // with delete through it. Every interface below declares its destructor the same way.
  ~IContact() = default;
};

// An ordered list of contacts addressed by int32_t index. It supports reordering (Move, Exchange),
// adding at a position (Insert) or at the end (Add), and shrinking to a limit (Truncate).
class IContacts : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_IContacts;

  virtual int32_t Get_Count() = 0;
  virtual TInterfaceRef<IContact> Get_Item(int32_t Index) = 0;
  virtual TInterfaceRef<IEnumVARIANT> Get__NewEnum() = 0;
  virtual void Clear() = 0;
  virtual void Remove(int32_t Index) = 0;
  // The count afterwards.
  virtual int32_t Truncate(int32_t Limit) = 0;
  virtual void Move(int32_t CurIndex, int32_t NewIndex) = 0;
  virtual void Exchange(int32_t Index1, int32_t Index2) = 0;
  // Insert and Add take no contact argument and return an IContact reference, so a script fills in
  // the returned contact's fields after the call.
  virtual TInterfaceRef<IContact> Insert(int32_t Index) = 0;
  virtual TInterfaceRef<IContact> Add() = 0;

protected:
  ~IContacts() = default;
};

// One phone entry: its text and an int32_t PhoneType kind.
class IPhone : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_IPhone;

  virtual std::string Get_Text() = 0;
  virtual void Set_Text(std::string_view Value) = 0;
  // A PhoneType.
  virtual int32_t Get_PhoneType() = 0;
  // Takes a plain int32_t; the named values come from the enumeration table, for example
  // lvPhoneCell is 2.
  virtual void Set_PhoneType(int32_t Value) = 0;

protected:
  ~IPhone() = default;
};

// Unlike IContacts, the phone list has no Insert, Move or Exchange, and its Add builds an entry
// from text and kind in one call.
class IPhones : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_IPhones;

  virtual int32_t Get_Count() = 0;
  virtual TInterfaceRef<IPhone> Get_Item(int32_t Value) = 0;
  virtual void Remove(int32_t Index) = 0;
  virtual void Clear() = 0;
  virtual TInterfaceRef<IEnumVARIANT> Get__NewEnum() = 0;
  virtual TInterfaceRef<IPhone> Add(std::string_view Text, int32_t PhoneType) = 0;

protected:
  ~IPhones() = default;
};

// Same shape as IPhone, with a VenueType kind from 0 (lvVenueNone) to 5 (lvVenueVOIP).
class IVenue : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_IVenue;

  virtual std::string Get_Text() = 0;
  virtual void Set_Text(std::string_view Value) = 0;
  // A VenueType.
  virtual int32_t Get_VenueType() = 0;
  virtual void Set_VenueType(int32_t Value) = 0;

protected:
  ~IVenue() = default;
};

// Mirrors IPhones method for method, and its table uses the same DispIdItemList numbers.
class IVenues : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_IVenues;

  virtual int32_t Get_Count() = 0;
  virtual TInterfaceRef<IVenue> Get_Item(int32_t Value) = 0;
  virtual void Remove(int32_t Index) = 0;
  virtual void Clear() = 0;
  virtual TInterfaceRef<IEnumVARIANT> Get__NewEnum() = 0;
  virtual TInterfaceRef<IVenue> Add(std::string_view Text, int32_t VenueType) = 0;

protected:
  ~IVenues() = default;
};

// A named value whose name has no setter, so only Value can change through this interface.
class INameValuePair : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_INameValuePair;

  virtual std::string Get_Name() = 0;
  virtual std::string Get_Value() = 0;
  virtual void Set_Value(std::string_view Value) = 0;

protected:
  ~INameValuePair() = default;
};

// A collection of pairs reached by index or by name. It declares no Add, so a script can read,
// edit and remove pairs but cannot create them here.
class INameValuePairs : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_INameValuePairs;

  virtual int32_t Get_Count() = 0;
  virtual TInterfaceRef<INameValuePair> Get_Item(int32_t Value) = 0;
  // ItemByName, GetIfExists and Exists all look up by name. Only GetIfExists is documented here to
  // return null for a missing name, so a script that may miss a name should use it or check Exists
  // first.
  virtual TInterfaceRef<INameValuePair> ItemByName(std::string_view Name) = 0;
  // Null when the name is not there.
  virtual TInterfaceRef<INameValuePair> GetIfExists(std::string_view Name) = 0;
  virtual bool Exists(std::string_view Name) = 0;
  virtual void Remove(int32_t Index) = 0;
  virtual void RemoveName(std::string_view Name) = 0;
  virtual void Clear() = 0;
  virtual TInterfaceRef<IEnumVARIANT> Get__NewEnum() = 0;

protected:
  ~INameValuePairs() = default;
};

// Five read-write strings describing a plug-in.
class IPluginInfo : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_IPluginInfo;

  virtual std::string Get_Name() = 0;
  virtual void Set_Name(std::string_view Value) = 0;
  virtual std::string Get_Author() = 0;
  virtual void Set_Author(std::string_view Value) = 0;
  virtual std::string Get_Version() = 0;
  virtual void Set_Version(std::string_view Value) = 0;
  virtual std::string Get_Copyright() = 0;
  virtual void Set_Copyright(std::string_view Value) = 0;
  virtual std::string Get_Description() = 0;
  virtual void Set_Description(std::string_view Value) = 0;

protected:
  ~IPluginInfo() = default;
};

// Describes where captured text came from: its URL, a SourceDocumentType code (0 text, 1 HTML, 2
// CSV) and two name-value collections.
class ICaptureInfo : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_ICaptureInfo;

  virtual std::string Get_SourceURL() = 0;
  virtual void Set_SourceURL(std::string_view Value) = 0;
  // A SourceDocumentType.
  virtual int32_t Get_SourceDocumentType() = 0;
  virtual void Set_SourceDocumentType(int32_t Value) = 0;
  // These have no setters, so a script edits the entries inside the returned collections.
  virtual TInterfaceRef<INameValuePairs> Get_Properties() = 0;
  virtual TInterfaceRef<INameValuePairs> Get_UserData() = 0;

protected:
  ~ICaptureInfo() = default;
};

// Wraps one string as the read-write AsString property.
class IStringContent : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_IStringContent;

  virtual std::string Get_AsString() = 0;
  virtual void Set_AsString(std::string_view Value) = 0;

protected:
  ~IStringContent() = default;
};

// ---- member tables -----------------------------------------------------------------------------

extern const TDispInterface DispIntf_IContact;
// Defined in ScriptingObjectsTLB.cpp; each one joins an interface above with its IID and its
// member table.
extern const TDispInterface DispIntf_IContacts;
extern const TDispInterface DispIntf_IPhone;
extern const TDispInterface DispIntf_IPhones;
extern const TDispInterface DispIntf_IVenue;
extern const TDispInterface DispIntf_IVenues;
extern const TDispInterface DispIntf_INameValuePair;
extern const TDispInterface DispIntf_INameValuePairs;
extern const TDispInterface DispIntf_IPluginInfo;
extern const TDispInterface DispIntf_ICaptureInfo;
extern const TDispInterface DispIntf_IStringContent;

}  // namespace Lumivox
