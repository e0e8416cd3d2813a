/*
 * Declares the identifiers, interfaces and table objects that the matching source file fills in.
 * Everything before the interfaces is compile-time constant: GUIDFromText turns each braced text
 * into a TGUID during compilation, and inline constexpr gives every including file the same single
 * definition. Each interface class is abstract and derives virtually from IDispatch, so an object
 * that implements several of them keeps one IDispatch base. Implementations supply the C++
 * methods, and the extern TDispInterface objects let those same methods be reached by dispatch
 * name and identifier. Objects hand one another around as TInterfaceRef of these interfaces.
 */
#pragma once
// The capture program's type library Lumivox: its identity, the class, interface and
// enumeration identifiers, the fixed dispatch identifiers of every member, the dual interfaces
// (early-bound C++ methods and late-bound dispatch through the member tables), the member
// tables, and the library table that lists every entry in declaration order. The program
// serves five of the classes on the bus (Capture, ContactRecord, ContactList, Avenor, Main);
// the others are the objects its script plug-ins see, made only by the program itself.
//
// Member identifiers count from 201 in declaration order within each interface, a property's
// read and write sharing one; _NewEnum is -4. Text crosses these interfaces as single-byte
// Windows-1252; the bus converts it at its edge. Members that fail raise; through dispatch the
// failure becomes a failed call whose description is the exception's message.
//
// Names that the exporter's library also has (IContact, IContactList, IPhone ...) are kept
// apart by the namespace.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/automation/dispatch.h"
#include "platform/automation/guid.h"
#include "platform/automation/typelib.h"
#include "platform/propertydecl.h"

namespace Lumivox {

// ---- the library -------------------------------------------------------------------------------

inline constexpr TGUID LIBID_Lumivox = GUIDFromText("{7B40F8B0-64FA-4EA0-9EE3-4480271E6339}");
// LumivoxTypeLibrary reads this together with the minor version. Both are uint16_t, so each part
// of the version ranges from 0 to 65535.
inline constexpr uint16_t LumivoxMajorVersion = 1;
inline constexpr uint16_t LumivoxMinorVersion = 0;

// ---- class and interface identifiers -----------------------------------------------------------

inline constexpr TGUID IID_ICapture = GUIDFromText("{66886E92-E5B1-48E4-A66B-3AFD613FE12E}");
// The prefixes match the entry kinds in the library table: DIID_ for an events interface, IID_ for
// a callable interface, CLSID_ for a class and GUID_ for an enumeration.
inline constexpr TGUID DIID_ICaptureEvents = GUIDFromText("{77CAC88E-6EE5-4E88-8384-5CF63FA2C12B}");
inline constexpr TGUID CLSID_Capture = GUIDFromText("{F41BA881-F94D-4331-99E8-78EE2FA40DC9}");
inline constexpr TGUID IID_IContactRecord = GUIDFromText("{0635DFA8-C9BF-417B-83A2-3B54FAF8CEE9}");
inline constexpr TGUID CLSID_ContactRecord = GUIDFromText("{C2E7CE0C-7423-4880-AD07-A5F8065A0301}");
inline constexpr TGUID IID_IContactList = GUIDFromText("{1E1DF6B1-E46D-4725-BEB2-7E6746FDFDF6}");
inline constexpr TGUID DIID_IContactListEvents = GUIDFromText("{CE77574E-8915-45FD-8511-0423D93866EF}");
inline constexpr TGUID CLSID_ContactList = GUIDFromText("{5A2C4F15-3B47-41B0-BD24-1D7AC59AF639}");
inline constexpr TGUID IID_IAvenor = GUIDFromText("{5155E562-9431-4E92-9272-15084E5BD521}");
inline constexpr TGUID DIID_IAvenorEvents = GUIDFromText("{04D84835-CF05-465C-89C8-370821A5C165}");
inline constexpr TGUID CLSID_Avenor = GUIDFromText("{F7D62657-5FAB-4682-8DD8-1ACFC15E9B69}");
inline constexpr TGUID GUID_PhoneType = GUIDFromText("{4DD6AB44-33D4-4004-89DC-B3777B7A6059}");
inline constexpr TGUID GUID_VenueType = GUIDFromText("{5A011B47-38CE-4384-8DAE-1F3DE785DB16}");
inline constexpr TGUID GUID_ContactCompareResult = GUIDFromText("{3A08E667-5EA5-4F26-AB9D-69A9CEA015A0}");
inline constexpr TGUID IID_IContact = GUIDFromText("{FF870CBF-7DC7-4719-8EE0-B629DD5279E1}");
inline constexpr TGUID CLSID_Contact = GUIDFromText("{53589C65-DCD8-4C4F-8981-A9EEC62F6375}");
inline constexpr TGUID IID_INameValuePair = GUIDFromText("{070D7FBB-0B18-4805-953D-C87A9E275765}");
inline constexpr TGUID CLSID_NameValuePair = GUIDFromText("{0CC26A37-CB90-47E9-9F4A-CFCED5E86CE3}");
inline constexpr TGUID IID_IPhone = GUIDFromText("{A69A0130-05D6-449E-AF82-0E49A20DF082}");
inline constexpr TGUID CLSID_Phone = GUIDFromText("{2A212A53-7497-43EA-89BA-CC9186A75204}");
inline constexpr TGUID IID_INameValuePairs = GUIDFromText("{E16D39EE-D1C1-4379-8B8B-E8ACAEF12FAF}");
inline constexpr TGUID CLSID_NameValuePairs = GUIDFromText("{1206AE28-1B78-43A3-B21B-F73D261AE9E7}");
inline constexpr TGUID IID_IVenue = GUIDFromText("{22CBCB7B-3176-4E36-8D96-98607FF2C8D2}");
inline constexpr TGUID CLSID_Venue = GUIDFromText("{70D7D015-D08D-4F73-A8B4-405E0636C617}");
inline constexpr TGUID IID_IPhones = GUIDFromText("{63BAEB4E-F147-4290-AB00-27C41994599B}");
inline constexpr TGUID CLSID_Phones = GUIDFromText("{6F305502-73AC-40EB-9210-D795B6CD9A71}");
inline constexpr TGUID IID_IVenues = GUIDFromText("{C6200C5C-62BF-499C-83C3-E03D807F1E7B}");
inline constexpr TGUID CLSID_Venues = GUIDFromText("{F4FA634D-8DDF-49E3-9AC8-09145E482989}");
inline constexpr TGUID IID_IContacts = GUIDFromText("{4214C8A7-A0FD-42AC-AC8A-6C7D4FC093E1}");
inline constexpr TGUID CLSID_Contacts = GUIDFromText("{AF98CC1B-6F4E-4495-9BFD-4A39D655837B}");
inline constexpr TGUID IID_IPluginInfo = GUIDFromText("{72722A28-59DE-4F74-836B-C1F2556A3341}");
inline constexpr TGUID CLSID_PluginInfo = GUIDFromText("{B07F461B-9258-4A9B-8467-B15AF07B68D7}");
inline constexpr TGUID GUID_SourceDocumentType = GUIDFromText("{B929BFC9-DEC7-48F3-AF05-1AC769A555EE}");
inline constexpr TGUID IID_ICaptureInfo = GUIDFromText("{B3CDD1ED-DBB8-488E-A57D-9C4E35951562}");
inline constexpr TGUID CLSID_CaptureInfo = GUIDFromText("{E6F78D64-AB51-4775-B06B-F7EC039EB89A}");
inline constexpr TGUID IID_IStringContent = GUIDFromText("{511D1D78-5DE8-4760-83B6-B73DFE6B8470}");
inline constexpr TGUID CLSID_StringContent = GUIDFromText("{0D4422AD-EAFA-4BEF-BD09-443D50043BEF}");
inline constexpr TGUID IID_IMain = GUIDFromText("{7A693C05-A695-4760-9CB8-15D09D3404F0}");
inline constexpr TGUID DIID_IMainEvents = GUIDFromText("{9C46719B-DF6F-4936-B6D8-598D1CBCEA9C}");
inline constexpr TGUID CLSID_Main = GUIDFromText("{AE784EBF-4B36-4E43-B943-9EA3639986B6}");

// ---- enumerations ------------------------------------------------------------------------------

enum PhoneType : int32_t {
  // Each value reaches dispatch as the int32_t of IPhone's PhoneType property. The property's type
  // does not stop a value outside 0 to 6.
  lvPhoneDefault = 0,
  lvPhoneFax = 1,
  lvPhoneCell = 2,
  lvPhoneWork = 3,
  lvPhonePager = 4,
  lvPhoneVoiceMail = 5,
  lvPhoneHome = 6,
};
// Same arrangement as PhoneType: IVenue's VenueType and IVenues::Add take a plain int32_t, not
// this enum.
enum VenueType : int32_t {
  lvVenueNone = 0,
  lvVenueSocial = 1,
  lvVenueSMS = 2,
  lvVenueBlog = 3,
  lvVenueIM = 4,
  lvVenueVOIP = 5,
};
// Each enumeration states int32_t as its underlying type, so its width matches the int32 values
// carried through dispatch on every compiler.
enum ContactCompareResult : int32_t {
  lvContactsNotEqual = 0,
  lvContactsEqual = 1,
  lvContactIsSuperset = 2,
  lvContactIsSubset = 3,
};
// lvDocumentText is 0, so a zero int32 in ICaptureInfo's SourceDocumentType reads as text.
enum SourceDocumentType : int32_t {
  lvDocumentText = 0,
  lvDocumentHTML = 1,
  lvDocumentCSV = 2,
};

// The text fields that a contact record and a script's contact share, with their member
// identifiers: both interfaces start with them, in this order.
#define LUMIVOX_CONTACT_TEXT_FIELDS(X) \
  X(FullName, 201) \
  X(NamePrefix, 202) \
  X(NameFirst, 203) \
  X(NameMiddle, 204) \
  X(NameLast, 205) \
  X(NameSuffix, 206) \
  X(Title, 207) \
  X(Department, 208) \
  X(Company, 209) \
  X(Address1, 210) \
  X(Address2, 211) \
  X(City, 212) \
  X(State, 213) \
  X(ZipCode, 214) \
  X(Country, 215) \
  X(WebSite, 216) \
  X(Email, 217)
// Expands one row of the field list into a DISPID constant in whatever namespace it is used in.
// The two namespaces that feed it LUMIVOX_CONTACT_TEXT_FIELDS therefore get identical numbers,
// e.g. DispIdContact::Email and DispIdContactRecord::Email are both 217.
#define LUMIVOX_DISPID(Name, Id) inline constexpr DISPID Name = Id;
// Drops the identifier and passes only the name to VELMORA_TEXT_PROPERTY, which yields the Get_
// and Set_ members that the source file's tables bind, such as Get_FullName and Set_FullName. A
// new row in the field list therefore adds a property to both interfaces at once.
#define LUMIVOX_TEXT_PROPERTY(Name, Id) VELMORA_TEXT_PROPERTY(Name)

// ---- dispatch identifiers ----------------------------------------------------------------------

namespace DispIdCapture {
inline constexpr DISPID CaptureFromClipboard = 201;
inline constexpr DISPID CaptureFromText = 202;
inline constexpr DISPID CaptureFromHTML = 203;
inline constexpr DISPID CaptureFromCSV = 204;
}  // namespace DispIdCapture
namespace DispIdContactRecord {
// Phone1 continues by hand at 218, right after Email's 217. A new row in the field list would also
// take 218 and clash with Phone1 here and with Phones in DispIdContact. Every hand-numbered
// constant after the list would then have to move up one.
LUMIVOX_CONTACT_TEXT_FIELDS(LUMIVOX_DISPID)
inline constexpr DISPID Phone1 = 218;
inline constexpr DISPID Phone2 = 219;
inline constexpr DISPID Phone3 = 220;
inline constexpr DISPID Phone4 = 221;
inline constexpr DISPID Phone5 = 222;
inline constexpr DISPID Phone6 = 223;
inline constexpr DISPID ContextPre = 224;
inline constexpr DISPID Context = 225;
inline constexpr DISPID ContextPost = 226;
inline constexpr DISPID Extra = 227;
inline constexpr DISPID Clear = 228;
}  // namespace DispIdContactRecord
namespace DispIdContactList {
// Numbered 201 to 221 in declaration order; RecordNumber's read and write share 203.
inline constexpr DISPID CanRead = 201;
inline constexpr DISPID RecordCount = 202;
inline constexpr DISPID RecordNumber = 203;
inline constexpr DISPID MoveFirst = 204;
inline constexpr DISPID MoveNext = 205;
inline constexpr DISPID MovePrev = 206;
inline constexpr DISPID MoveLast = 207;
inline constexpr DISPID IsEOF = 208;
inline constexpr DISPID IsBOF = 209;
inline constexpr DISPID ReplaceCurrent = 210;
inline constexpr DISPID Append = 211;
inline constexpr DISPID Insert = 212;
inline constexpr DISPID DeleteCurrent = 213;
inline constexpr DISPID Clear = 214;
inline constexpr DISPID MergeCurrent = 215;
inline constexpr DISPID LoadCurrent = 216;
inline constexpr DISPID GetBookmark = 217;
inline constexpr DISPID FreeBookmark = 218;
inline constexpr DISPID GotoBookmark = 219;
inline constexpr DISPID BookmarkValid = 220;
inline constexpr DISPID IsEmpty = 221;
}  // namespace DispIdContactList
namespace DispIdAvenor {
inline constexpr DISPID AvenorExec = 201;
}  // namespace DispIdAvenor
namespace DispIdContact {
// Phones continues at 218 after the shared list, on the same footing as Phone1 in
// DispIdContactRecord.
LUMIVOX_CONTACT_TEXT_FIELDS(LUMIVOX_DISPID)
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
// The constant has no underscore, although the dispatch name in the source file's table is
// "_Object".
inline constexpr DISPID Object = 233;
inline constexpr DISPID Keep = 234;
}  // namespace DispIdContact
namespace DispIdNameValuePair {
inline constexpr DISPID Name = 201;
inline constexpr DISPID Value = 202;
}  // namespace DispIdNameValuePair
namespace DispIdPhone {
// IVenue uses the same two numbers, Text at 201 and its type at 202.
inline constexpr DISPID Text = 201;
inline constexpr DISPID PhoneType = 202;
}  // namespace DispIdPhone
namespace DispIdNameValuePairs {
inline constexpr DISPID Count = 201;
inline constexpr DISPID Item = 202;
inline constexpr DISPID ItemByName = 203;
inline constexpr DISPID GetIfExists = 204;
inline constexpr DISPID Exists = 205;
inline constexpr DISPID Remove = 206;
inline constexpr DISPID RemoveName = 207;
inline constexpr DISPID Clear = 208;
// Uses -4 in place of 209, the number its last position would give, so nothing in this namespace
// takes 209.
inline constexpr DISPID NewEnum = -4;
}  // namespace DispIdNameValuePairs
namespace DispIdVenue {
inline constexpr DISPID Text = 201;
inline constexpr DISPID VenueType = 202;
}  // namespace DispIdVenue
namespace DispIdPhones {
inline constexpr DISPID Count = 201;
inline constexpr DISPID Item = 202;
inline constexpr DISPID Remove = 203;
inline constexpr DISPID Clear = 204;
inline constexpr DISPID NewEnum = -4;
// Add keeps 206 even though _NewEnum before it took -4, so 205 is unused. DispIdVenues repeats the
// same numbering.
inline constexpr DISPID Add = 206;
}  // namespace DispIdPhones
namespace DispIdVenues {
inline constexpr DISPID Count = 201;
inline constexpr DISPID Item = 202;
inline constexpr DISPID Remove = 203;
inline constexpr DISPID Clear = 204;
inline constexpr DISPID NewEnum = -4;
inline constexpr DISPID Add = 206;
}  // namespace DispIdVenues
namespace DispIdContacts {
inline constexpr DISPID Count = 201;
inline constexpr DISPID Item = 202;
inline constexpr DISPID NewEnum = -4;
inline constexpr DISPID Clear = 204;
inline constexpr DISPID Remove = 205;
inline constexpr DISPID Truncate = 206;
inline constexpr DISPID Move = 207;
inline constexpr DISPID Exchange = 208;
inline constexpr DISPID Insert = 209;
// Add holds 203 although IContacts declares it last, while Clear through Insert keep 204 to 209.
// The counting rule in the comment above therefore cannot derive the identifiers in this
// namespace.
inline constexpr DISPID Add = 203;
}  // namespace DispIdContacts
namespace DispIdPluginInfo {
inline constexpr DISPID Name = 201;
inline constexpr DISPID Author = 202;
inline constexpr DISPID Version = 203;
inline constexpr DISPID Copyright = 204;
inline constexpr DISPID Description = 205;
}  // namespace DispIdPluginInfo
namespace DispIdCaptureInfo {
inline constexpr DISPID SourceURL = 201;
inline constexpr DISPID SourceDocumentType = 202;
inline constexpr DISPID Properties = 203;
inline constexpr DISPID UserData = 204;
}  // namespace DispIdCaptureInfo
namespace DispIdStringContent {
inline constexpr DISPID AsString = 201;
}  // namespace DispIdStringContent
namespace DispIdMain {
inline constexpr DISPID SysCommand1 = 201;
inline constexpr DISPID SysCommand2 = 202;
}  // namespace DispIdMain

// ---- interfaces --------------------------------------------------------------------------------

class ICapture;
// Forward declarations let an interface name a later one in a TInterfaceRef before its definition,
// as IContact does with IPhones and IVenues.
class IContactRecord;
class IContactList;
class IAvenor;
class IContact;
class INameValuePair;
class IPhone;
class INameValuePairs;
class IVenue;
class IPhones;
class IVenues;
class IContacts;
class IPluginInfo;
class ICaptureInfo;
class IStringContent;
class IMain;

// Starts a capture of a document a client hands over; the capture is finished, its contacts in
// the grid, when the call returns.
class ICapture : public virtual IDispatch {
 public:
  // Lets code that has only the type reach its identifier, e.g. ICapture::InterfaceID is
  // IID_ICapture. It is a reference to the constant, not a copy.
  static constexpr const TGUID& InterfaceID = IID_ICapture;

  virtual void CaptureFromClipboard() = 0;
  // Each document arrives as a string_view, which does not own its text. An implementation that
  // keeps the text past the call has to copy it.
  virtual void CaptureFromText(std::string_view Document) = 0;
  virtual void CaptureFromHTML(std::string_view Document) = 0;
  virtual void CaptureFromCSV(std::string_view Document) = 0;

 protected:
  // The destructor is protected and non-virtual, so no holder of an ICapture pointer can delete
  // the object through it. The object's end is left to the implementing class.
  ~ICapture() = default;
};

// A detached contact record: one text per contacts-table column; every value is kept as
// written. FullName is composed from the name parts and split into them.
class IContactRecord : public virtual IDispatch {
 public:
  static constexpr const TGUID& InterfaceID = IID_IContactRecord;

  // Expands to Get_ and Set_ members for the seventeen shared fields, in the order of their
  // identifiers 201 to 217.
  LUMIVOX_CONTACT_TEXT_FIELDS(LUMIVOX_TEXT_PROPERTY)
  VELMORA_TEXT_PROPERTY(Phone1)
  VELMORA_TEXT_PROPERTY(Phone2)
  VELMORA_TEXT_PROPERTY(Phone3)
  VELMORA_TEXT_PROPERTY(Phone4)
  VELMORA_TEXT_PROPERTY(Phone5)
  VELMORA_TEXT_PROPERTY(Phone6)
  VELMORA_TEXT_PROPERTY(ContextPre)
  VELMORA_TEXT_PROPERTY(Context)
  VELMORA_TEXT_PROPERTY(ContextPost)
  VELMORA_TEXT_PROPERTY(Extra)
  // Empties every field.
  virtual void Clear() = 0;
};

// A cursor over the live contacts table: every list object shares the grid's one cursor.
// Bookmarks are opaque ids that only the list object that handed them out accepts.
class IContactList : public virtual IDispatch {
 public:
  static constexpr const TGUID& InterfaceID = IID_IContactList;

  // CanRead and RecordCount have only getters. RecordNumber, from VELMORA_VALUE_PROPERTY below,
  // has both a getter and a setter.
  virtual bool Get_CanRead() = 0;
  virtual int32_t Get_RecordCount() = 0;
  VELMORA_VALUE_PROPERTY(int32_t, RecordNumber)
  virtual void MoveFirst() = 0;
  virtual void MoveNext() = 0;
  virtual void MovePrev() = 0;
  virtual void MoveLast() = 0;
  virtual bool Get_IsEOF() = 0;
  virtual bool Get_IsBOF() = 0;
  // ReplaceCurrent, Append, Insert, MergeCurrent and LoadCurrent each take a detached
  // IContactRecord rather than separate field values.
  virtual void ReplaceCurrent(TInterfaceRef<IContactRecord> Contact) = 0;
  virtual void Append(TInterfaceRef<IContactRecord> Contact) = 0;
  virtual void Insert(TInterfaceRef<IContactRecord> Contact) = 0;
  virtual void DeleteCurrent() = 0;
  virtual void Clear() = 0;
  virtual void MergeCurrent(TInterfaceRef<IContactRecord> Contact) = 0;
  virtual void LoadCurrent(TInterfaceRef<IContactRecord> Contact) = 0;
  virtual int32_t GetBookmark() = 0;
  virtual void FreeBookmark(int32_t Bookmark) = 0;
  virtual void GotoBookmark(int32_t Bookmark) = 0;
  virtual bool BookmarkValid(int32_t Bookmark) = 0;
  virtual bool Get_IsEmpty() = 0;

 protected:
  ~IContactList() = default;
};

// The hub object: runs a verb on the data handed over.
class IAvenor : public virtual IDispatch {
 public:
  static constexpr const TGUID& InterfaceID = IID_IAvenor;

  // Both inputs are non-owning views, while the result is an owned string that outlives the
  // arguments.
  virtual std::string AvenorExec(std::string_view Command, std::string_view Data) = 0;

 protected:
  ~IAvenor() = default;
};

// A script's view of one captured contact.
class IContact : public virtual IDispatch {
 public:
  static constexpr const TGUID& InterfaceID = IID_IContact;

  LUMIVOX_CONTACT_TEXT_FIELDS(LUMIVOX_TEXT_PROPERTY)
  virtual TInterfaceRef<IPhones> Get_Phones() = 0;
  virtual TInterfaceRef<IVenues> Get_Venues() = 0;
  virtual TInterfaceRef<INameValuePairs> Get_Custom() = 0;
  virtual TInterfaceRef<INameValuePairs> Get_Extended() = 0;
  virtual TInterfaceRef<INameValuePairs> Get_Meta() = 0;
  // Compare returns a plain int32_t whose names are in ContactCompareResult, 0 to 3, while Equals
  // returns a bool.
  virtual int32_t Compare(TInterfaceRef<IContact> Other) = 0;
  virtual bool Equals(TInterfaceRef<IContact> Other) = 0;
  virtual void Merge(TInterfaceRef<IContact> Other) = 0;
  virtual void Clear() = 0;
  VELMORA_TEXT_PROPERTY(ContextPre)
  VELMORA_TEXT_PROPERTY(Context)
  VELMORA_TEXT_PROPERTY(ContextPost)
  VELMORA_TEXT_PROPERTY(SourceURL)
  VELMORA_TEXT_PROPERTY(Extra)
  virtual void CopyFrom(TInterfaceRef<IContact> Other) = 0;
  // Has only a getter, and it is exposed to dispatch as "_Object".
  virtual int32_t Get_Object() = 0;
  // A bool with a getter and a setter, both reached through dispatch identifier 234.
  VELMORA_VALUE_PROPERTY(bool, Keep)

 protected:
  ~IContact() = default;
};

class INameValuePair : public virtual IDispatch {
 public:
  static constexpr const TGUID& InterfaceID = IID_INameValuePair;

  // Only the name has a getter; Value has both a getter and a setter.
  virtual std::string Get_Name() = 0;
  VELMORA_TEXT_PROPERTY(Value)

 protected:
  ~INameValuePair() = default;
};

class IPhone : public virtual IDispatch {
 public:
  static constexpr const TGUID& InterfaceID = IID_IPhone;

  VELMORA_TEXT_PROPERTY(Text)
  VELMORA_VALUE_PROPERTY(int32_t, PhoneType)

 protected:
  ~IPhone() = default;
};

// Positions count from 0.
class INameValuePairs : public virtual IDispatch {
 public:
  static constexpr const TGUID& InterfaceID = IID_INameValuePairs;

  virtual int32_t Get_Count() = 0;
  // Get_Item takes a position, while ItemByName, GetIfExists, Exists and RemoveName take a name.
  virtual TInterfaceRef<INameValuePair> Get_Item(int32_t Value) = 0;
  virtual TInterfaceRef<INameValuePair> ItemByName(std::string_view Name) = 0;
  virtual TInterfaceRef<INameValuePair> GetIfExists(std::string_view Name) = 0;
  virtual bool Exists(std::string_view Name) = 0;
  virtual void Remove(int32_t Index) = 0;
  virtual void RemoveName(std::string_view Name) = 0;
  virtual void Clear() = 0;
  // The enumerator comes back inside a Variant and is reached through dispatch identifier -4.
  virtual Variant Get_NewEnum() = 0;

 protected:
  ~INameValuePairs() = default;
};

class IVenue : public virtual IDispatch {
 public:
  static constexpr const TGUID& InterfaceID = IID_IVenue;

  VELMORA_TEXT_PROPERTY(Text)
  VELMORA_VALUE_PROPERTY(int32_t, VenueType)

 protected:
  ~IVenue() = default;
};

// Positions count from 0.
class IPhones : public virtual IDispatch {
 public:
  static constexpr const TGUID& InterfaceID = IID_IPhones;

  virtual int32_t Get_Count() = 0;
  virtual TInterfaceRef<IPhone> Get_Item(int32_t Value) = 0;
  virtual void Remove(int32_t Index) = 0;
  virtual void Clear() = 0;
  virtual Variant Get_NewEnum() = 0;
  // Takes the phone's text and an int32 type, named by the PhoneType values 0 to 6, and returns an
  // IPhone.
  virtual TInterfaceRef<IPhone> Add(std::string_view Text, int32_t PhoneType) = 0;

 protected:
  ~IPhones() = default;
};

// Positions count from 0.
class IVenues : public virtual IDispatch {
 public:
  static constexpr const TGUID& InterfaceID = IID_IVenues;

  virtual int32_t Get_Count() = 0;
  virtual TInterfaceRef<IVenue> Get_Item(int32_t Value) = 0;
  virtual void Remove(int32_t Index) = 0;
  virtual void Clear() = 0;
  virtual Variant Get_NewEnum() = 0;
  virtual TInterfaceRef<IVenue> Add(std::string_view Text, int32_t VenueType) = 0;

 protected:
  ~IVenues() = default;
};

// The contacts of one capture, as a script sees them; positions count from 0.
class IContacts : public virtual IDispatch {
 public:
  static constexpr const TGUID& InterfaceID = IID_IContacts;

  virtual int32_t Get_Count() = 0;
  virtual TInterfaceRef<IContact> Get_Item(int32_t Index) = 0;
  virtual Variant Get_NewEnum() = 0;
  virtual void Clear() = 0;
  virtual void Remove(int32_t Index) = 0;
  virtual int32_t Truncate(int32_t Limit) = 0;
  virtual void Move(int32_t CurIndex, int32_t NewIndex) = 0;
  virtual void Exchange(int32_t Index1, int32_t Index2) = 0;
  // Insert takes only a position and Add takes nothing; both return an IContact.
  virtual TInterfaceRef<IContact> Insert(int32_t Index) = 0;
  virtual TInterfaceRef<IContact> Add() = 0;

 protected:
  ~IContacts() = default;
};

// What a script plug-in says of itself.
class IPluginInfo : public virtual IDispatch {
 public:
  static constexpr const TGUID& InterfaceID = IID_IPluginInfo;

  VELMORA_TEXT_PROPERTY(Name)
  VELMORA_TEXT_PROPERTY(Author)
  VELMORA_TEXT_PROPERTY(Version)
  VELMORA_TEXT_PROPERTY(Copyright)
  VELMORA_TEXT_PROPERTY(Description)

 protected:
  ~IPluginInfo() = default;
};

// What a script knows of the document being captured.
class ICaptureInfo : public virtual IDispatch {
 public:
  static constexpr const TGUID& InterfaceID = IID_ICaptureInfo;

  VELMORA_TEXT_PROPERTY(SourceURL)
  VELMORA_VALUE_PROPERTY(int32_t, SourceDocumentType)
  virtual TInterfaceRef<INameValuePairs> Get_Properties() = 0;
  virtual TInterfaceRef<INameValuePairs> Get_UserData() = 0;

 protected:
  ~ICaptureInfo() = default;
};

// A text a script may read and replace.
class IStringContent : public virtual IDispatch {
 public:
  static constexpr const TGUID& InterfaceID = IID_IStringContent;

  VELMORA_TEXT_PROPERTY(AsString)

 protected:
  ~IStringContent() = default;
};

// System commands for tests and tools.
class IMain : public virtual IDispatch {
 public:
  static constexpr const TGUID& InterfaceID = IID_IMain;

  // SysCommand1 takes two text views and returns an owned string, while SysCommand2 takes any
  // object that has IDispatch.
  virtual std::string SysCommand1(std::string_view Name, std::string_view Params) = 0;
  virtual void SysCommand2(TInterfaceRef<IDispatch> Command) = 0;

 protected:
  ~IMain() = default;
};

// ---- member tables -----------------------------------------------------------------------------

extern const TDispInterface DispIntf_ICapture;
extern const TDispInterface DispIntf_ICaptureEvents;
extern const TDispInterface DispIntf_IContactRecord;
extern const TDispInterface DispIntf_IContactList;
extern const TDispInterface DispIntf_IContactListEvents;
extern const TDispInterface DispIntf_IAvenor;
extern const TDispInterface DispIntf_IAvenorEvents;
extern const TDispInterface DispIntf_IContact;
extern const TDispInterface DispIntf_INameValuePair;
extern const TDispInterface DispIntf_IPhone;
extern const TDispInterface DispIntf_INameValuePairs;
extern const TDispInterface DispIntf_IVenue;
extern const TDispInterface DispIntf_IPhones;
extern const TDispInterface DispIntf_IVenues;
extern const TDispInterface DispIntf_IContacts;
extern const TDispInterface DispIntf_IPluginInfo;
extern const TDispInterface DispIntf_ICaptureInfo;
extern const TDispInterface DispIntf_IStringContent;
extern const TDispInterface DispIntf_IMain;
extern const TDispInterface DispIntf_IMainEvents;

// The library with every entry in declaration order.
extern const TTypeLibrary LumivoxTypeLibrary;

}  // namespace Lumivox
