/*
 * Builds the dispatch member tables and the type library description that the header declares, all
 * at compile time. For each interface, a constant array binds each member's dispatch name and
 * fixed identifier to its C++ getter, setter or method. A TDispInterface object then joins that
 * array to the interface's identifier and a cast function. The library entry table points at those
 * TDispInterface objects for every interface, events interface and class. The one exported
 * LumivoxTypeLibrary wraps the entries with the library's identity. Every object here is
 * constant-initialized and none is changed afterwards.
 */
#include "capture/app/Lumivox_TLB.h"

namespace Lumivox {

namespace {

// Each table lists its interface's members in declaration order, a property's read before its
// write.

constexpr TDispMember kCaptureMembers[] = {
    DispMethod<&ICapture::CaptureFromClipboard>("CaptureFromClipboard", DispIdCapture::CaptureFromClipboard),
    DispMethod<&ICapture::CaptureFromText>("CaptureFromText", DispIdCapture::CaptureFromText),
    DispMethod<&ICapture::CaptureFromHTML>("CaptureFromHTML", DispIdCapture::CaptureFromHTML),
    DispMethod<&ICapture::CaptureFromCSV>("CaptureFromCSV", DispIdCapture::CaptureFromCSV),
};
// The pairs for the seventeen shared text fields come first, in the order of
// LUMIVOX_CONTACT_TEXT_FIELDS, at 201 to 217. Phone1 to Extra follow at 218 to 227, then Clear at
// 228. A property's read and write entries carry the same name and identifier, so this table holds
// 55 entries for 28 identifiers.
constexpr TDispMember kContactRecordMembers[] = {
    DispGet<&IContactRecord::Get_FullName>("FullName", DispIdContactRecord::FullName),
    DispPut<&IContactRecord::Set_FullName>("FullName", DispIdContactRecord::FullName),
    DispGet<&IContactRecord::Get_NamePrefix>("NamePrefix", DispIdContactRecord::NamePrefix),
    DispPut<&IContactRecord::Set_NamePrefix>("NamePrefix", DispIdContactRecord::NamePrefix),
    DispGet<&IContactRecord::Get_NameFirst>("NameFirst", DispIdContactRecord::NameFirst),
    DispPut<&IContactRecord::Set_NameFirst>("NameFirst", DispIdContactRecord::NameFirst),
    DispGet<&IContactRecord::Get_NameMiddle>("NameMiddle", DispIdContactRecord::NameMiddle),
    DispPut<&IContactRecord::Set_NameMiddle>("NameMiddle", DispIdContactRecord::NameMiddle),
    DispGet<&IContactRecord::Get_NameLast>("NameLast", DispIdContactRecord::NameLast),
    DispPut<&IContactRecord::Set_NameLast>("NameLast", DispIdContactRecord::NameLast),
    DispGet<&IContactRecord::Get_NameSuffix>("NameSuffix", DispIdContactRecord::NameSuffix),
    DispPut<&IContactRecord::Set_NameSuffix>("NameSuffix", DispIdContactRecord::NameSuffix),
    DispGet<&IContactRecord::Get_Title>("Title", DispIdContactRecord::Title),
    DispPut<&IContactRecord::Set_Title>("Title", DispIdContactRecord::Title),
    DispGet<&IContactRecord::Get_Department>("Department", DispIdContactRecord::Department),
    DispPut<&IContactRecord::Set_Department>("Department", DispIdContactRecord::Department),
    DispGet<&IContactRecord::Get_Company>("Company", DispIdContactRecord::Company),
    DispPut<&IContactRecord::Set_Company>("Company", DispIdContactRecord::Company),
    DispGet<&IContactRecord::Get_Address1>("Address1", DispIdContactRecord::Address1),
    DispPut<&IContactRecord::Set_Address1>("Address1", DispIdContactRecord::Address1),
    DispGet<&IContactRecord::Get_Address2>("Address2", DispIdContactRecord::Address2),
    DispPut<&IContactRecord::Set_Address2>("Address2", DispIdContactRecord::Address2),
    DispGet<&IContactRecord::Get_City>("City", DispIdContactRecord::City),
    DispPut<&IContactRecord::Set_City>("City", DispIdContactRecord::City),
    DispGet<&IContactRecord::Get_State>("State", DispIdContactRecord::State),
    DispPut<&IContactRecord::Set_State>("State", DispIdContactRecord::State),
    DispGet<&IContactRecord::Get_ZipCode>("ZipCode", DispIdContactRecord::ZipCode),
    DispPut<&IContactRecord::Set_ZipCode>("ZipCode", DispIdContactRecord::ZipCode),
    DispGet<&IContactRecord::Get_Country>("Country", DispIdContactRecord::Country),
    DispPut<&IContactRecord::Set_Country>("Country", DispIdContactRecord::Country),
    DispGet<&IContactRecord::Get_WebSite>("WebSite", DispIdContactRecord::WebSite),
    DispPut<&IContactRecord::Set_WebSite>("WebSite", DispIdContactRecord::WebSite),
    DispGet<&IContactRecord::Get_Email>("Email", DispIdContactRecord::Email),
    DispPut<&IContactRecord::Set_Email>("Email", DispIdContactRecord::Email),
    DispGet<&IContactRecord::Get_Phone1>("Phone1", DispIdContactRecord::Phone1),
    DispPut<&IContactRecord::Set_Phone1>("Phone1", DispIdContactRecord::Phone1),
    DispGet<&IContactRecord::Get_Phone2>("Phone2", DispIdContactRecord::Phone2),
    DispPut<&IContactRecord::Set_Phone2>("Phone2", DispIdContactRecord::Phone2),
    DispGet<&IContactRecord::Get_Phone3>("Phone3", DispIdContactRecord::Phone3),
    DispPut<&IContactRecord::Set_Phone3>("Phone3", DispIdContactRecord::Phone3),
    DispGet<&IContactRecord::Get_Phone4>("Phone4", DispIdContactRecord::Phone4),
    DispPut<&IContactRecord::Set_Phone4>("Phone4", DispIdContactRecord::Phone4),
    DispGet<&IContactRecord::Get_Phone5>("Phone5", DispIdContactRecord::Phone5),
    DispPut<&IContactRecord::Set_Phone5>("Phone5", DispIdContactRecord::Phone5),
    DispGet<&IContactRecord::Get_Phone6>("Phone6", DispIdContactRecord::Phone6),
    DispPut<&IContactRecord::Set_Phone6>("Phone6", DispIdContactRecord::Phone6),
    DispGet<&IContactRecord::Get_ContextPre>("ContextPre", DispIdContactRecord::ContextPre),
    DispPut<&IContactRecord::Set_ContextPre>("ContextPre", DispIdContactRecord::ContextPre),
    DispGet<&IContactRecord::Get_Context>("Context", DispIdContactRecord::Context),
    DispPut<&IContactRecord::Set_Context>("Context", DispIdContactRecord::Context),
    DispGet<&IContactRecord::Get_ContextPost>("ContextPost", DispIdContactRecord::ContextPost),
    DispPut<&IContactRecord::Set_ContextPost>("ContextPost", DispIdContactRecord::ContextPost),
    DispGet<&IContactRecord::Get_Extra>("Extra", DispIdContactRecord::Extra),
    DispPut<&IContactRecord::Set_Extra>("Extra", DispIdContactRecord::Extra),
    DispMethod<&IContactRecord::Clear>("Clear", DispIdContactRecord::Clear),
};
// CanRead, RecordCount, IsEOF, IsBOF and IsEmpty have only a read entry. RecordNumber is the one
// property here with a write entry as well, so this table has 22 entries for the 21 identifiers
// 201 to 221.
constexpr TDispMember kContactListMembers[] = {
    DispGet<&IContactList::Get_CanRead>("CanRead", DispIdContactList::CanRead),
    DispGet<&IContactList::Get_RecordCount>("RecordCount", DispIdContactList::RecordCount),
    DispGet<&IContactList::Get_RecordNumber>("RecordNumber", DispIdContactList::RecordNumber),
    DispPut<&IContactList::Set_RecordNumber>("RecordNumber", DispIdContactList::RecordNumber),
    DispMethod<&IContactList::MoveFirst>("MoveFirst", DispIdContactList::MoveFirst),
    DispMethod<&IContactList::MoveNext>("MoveNext", DispIdContactList::MoveNext),
    DispMethod<&IContactList::MovePrev>("MovePrev", DispIdContactList::MovePrev),
    DispMethod<&IContactList::MoveLast>("MoveLast", DispIdContactList::MoveLast),
    DispGet<&IContactList::Get_IsEOF>("IsEOF", DispIdContactList::IsEOF),
    DispGet<&IContactList::Get_IsBOF>("IsBOF", DispIdContactList::IsBOF),
    DispMethod<&IContactList::ReplaceCurrent>("ReplaceCurrent", DispIdContactList::ReplaceCurrent),
    DispMethod<&IContactList::Append>("Append", DispIdContactList::Append),
    DispMethod<&IContactList::Insert>("Insert", DispIdContactList::Insert),
    DispMethod<&IContactList::DeleteCurrent>("DeleteCurrent", DispIdContactList::DeleteCurrent),
    DispMethod<&IContactList::Clear>("Clear", DispIdContactList::Clear),
    DispMethod<&IContactList::MergeCurrent>("MergeCurrent", DispIdContactList::MergeCurrent),
    DispMethod<&IContactList::LoadCurrent>("LoadCurrent", DispIdContactList::LoadCurrent),
    DispMethod<&IContactList::GetBookmark>("GetBookmark", DispIdContactList::GetBookmark),
    DispMethod<&IContactList::FreeBookmark>("FreeBookmark", DispIdContactList::FreeBookmark),
    DispMethod<&IContactList::GotoBookmark>("GotoBookmark", DispIdContactList::GotoBookmark),
    DispMethod<&IContactList::BookmarkValid>("BookmarkValid", DispIdContactList::BookmarkValid),
    DispGet<&IContactList::Get_IsEmpty>("IsEmpty", DispIdContactList::IsEmpty),
};
// A single method entry, AvenorExec at 201, the only member IAvenor declares.
constexpr TDispMember kAvenorMembers[] = {
    DispMethod<&IAvenor::AvenorExec>("AvenorExec", DispIdAvenor::AvenorExec),
};
// The table starts with the same text-field prefix as the record table, 201 to 217, and then
// diverges. Phones, Venues, Custom, Extended and Meta are read entries only, each returning a
// collection interface. The dispatch name "_Object" differs from the C++ getter Get_Object and
// from the constant DispIdContact::Object. The table counts 57 entries for the 34 identifiers 201
// to 234, with Keep last.
constexpr TDispMember kContactMembers[] = {
    DispGet<&IContact::Get_FullName>("FullName", DispIdContact::FullName),
    DispPut<&IContact::Set_FullName>("FullName", DispIdContact::FullName),
    DispGet<&IContact::Get_NamePrefix>("NamePrefix", DispIdContact::NamePrefix),
    DispPut<&IContact::Set_NamePrefix>("NamePrefix", DispIdContact::NamePrefix),
    DispGet<&IContact::Get_NameFirst>("NameFirst", DispIdContact::NameFirst),
    DispPut<&IContact::Set_NameFirst>("NameFirst", DispIdContact::NameFirst),
    DispGet<&IContact::Get_NameMiddle>("NameMiddle", DispIdContact::NameMiddle),
    DispPut<&IContact::Set_NameMiddle>("NameMiddle", DispIdContact::NameMiddle),
    DispGet<&IContact::Get_NameLast>("NameLast", DispIdContact::NameLast),
    DispPut<&IContact::Set_NameLast>("NameLast", DispIdContact::NameLast),
    DispGet<&IContact::Get_NameSuffix>("NameSuffix", DispIdContact::NameSuffix),
    DispPut<&IContact::Set_NameSuffix>("NameSuffix", DispIdContact::NameSuffix),
    DispGet<&IContact::Get_Title>("Title", DispIdContact::Title),
    DispPut<&IContact::Set_Title>("Title", DispIdContact::Title),
    DispGet<&IContact::Get_Department>("Department", DispIdContact::Department),
    DispPut<&IContact::Set_Department>("Department", DispIdContact::Department),
    DispGet<&IContact::Get_Company>("Company", DispIdContact::Company),
    DispPut<&IContact::Set_Company>("Company", DispIdContact::Company),
    DispGet<&IContact::Get_Address1>("Address1", DispIdContact::Address1),
    DispPut<&IContact::Set_Address1>("Address1", DispIdContact::Address1),
    DispGet<&IContact::Get_Address2>("Address2", DispIdContact::Address2),
    DispPut<&IContact::Set_Address2>("Address2", DispIdContact::Address2),
    DispGet<&IContact::Get_City>("City", DispIdContact::City),
    DispPut<&IContact::Set_City>("City", DispIdContact::City),
    DispGet<&IContact::Get_State>("State", DispIdContact::State),
    DispPut<&IContact::Set_State>("State", DispIdContact::State),
    DispGet<&IContact::Get_ZipCode>("ZipCode", DispIdContact::ZipCode),
    DispPut<&IContact::Set_ZipCode>("ZipCode", DispIdContact::ZipCode),
    DispGet<&IContact::Get_Country>("Country", DispIdContact::Country),
    DispPut<&IContact::Set_Country>("Country", DispIdContact::Country),
    DispGet<&IContact::Get_WebSite>("WebSite", DispIdContact::WebSite),
    DispPut<&IContact::Set_WebSite>("WebSite", DispIdContact::WebSite),
    DispGet<&IContact::Get_Email>("Email", DispIdContact::Email),
    DispPut<&IContact::Set_Email>("Email", DispIdContact::Email),
    DispGet<&IContact::Get_Phones>("Phones", DispIdContact::Phones),
    DispGet<&IContact::Get_Venues>("Venues", DispIdContact::Venues),
    DispGet<&IContact::Get_Custom>("Custom", DispIdContact::Custom),
    DispGet<&IContact::Get_Extended>("Extended", DispIdContact::Extended),
    DispGet<&IContact::Get_Meta>("Meta", DispIdContact::Meta),
    DispMethod<&IContact::Compare>("Compare", DispIdContact::Compare),
    DispMethod<&IContact::Equals>("Equals", DispIdContact::Equals),
    DispMethod<&IContact::Merge>("Merge", DispIdContact::Merge),
    DispMethod<&IContact::Clear>("Clear", DispIdContact::Clear),
    DispGet<&IContact::Get_ContextPre>("ContextPre", DispIdContact::ContextPre),
    DispPut<&IContact::Set_ContextPre>("ContextPre", DispIdContact::ContextPre),
    DispGet<&IContact::Get_Context>("Context", DispIdContact::Context),
    DispPut<&IContact::Set_Context>("Context", DispIdContact::Context),
    DispGet<&IContact::Get_ContextPost>("ContextPost", DispIdContact::ContextPost),
    DispPut<&IContact::Set_ContextPost>("ContextPost", DispIdContact::ContextPost),
    DispGet<&IContact::Get_SourceURL>("SourceURL", DispIdContact::SourceURL),
    DispPut<&IContact::Set_SourceURL>("SourceURL", DispIdContact::SourceURL),
    DispGet<&IContact::Get_Extra>("Extra", DispIdContact::Extra),
    DispPut<&IContact::Set_Extra>("Extra", DispIdContact::Extra),
    DispMethod<&IContact::CopyFrom>("CopyFrom", DispIdContact::CopyFrom),
    DispGet<&IContact::Get_Object>("_Object", DispIdContact::Object),
    DispGet<&IContact::Get_Keep>("Keep", DispIdContact::Keep),
    DispPut<&IContact::Set_Keep>("Keep", DispIdContact::Keep),
};
// Name has only a read entry and Value has both, so through this table a pair's name can be read
// but not written.
constexpr TDispMember kNameValuePairMembers[] = {
    DispGet<&INameValuePair::Get_Name>("Name", DispIdNameValuePair::Name),
    DispGet<&INameValuePair::Get_Value>("Value", DispIdNameValuePair::Value),
    DispPut<&INameValuePair::Set_Value>("Value", DispIdNameValuePair::Value),
};
// PhoneType is bound as an int32 property. The library's PhoneType enumeration entry below gives
// names for its values 0 to 6, but this table itself does not restrict the value.
constexpr TDispMember kPhoneMembers[] = {
    DispGet<&IPhone::Get_Text>("Text", DispIdPhone::Text),
    DispPut<&IPhone::Set_Text>("Text", DispIdPhone::Text),
    DispGet<&IPhone::Get_PhoneType>("PhoneType", DispIdPhone::PhoneType),
    DispPut<&IPhone::Set_PhoneType>("PhoneType", DispIdPhone::PhoneType),
};
// Item is a read entry whose getter takes an index, a property with a parameter rather than a
// method. _NewEnum is declared last and carries -4 instead of 209, the identifier its position
// would otherwise give. Clear at 208 is therefore the highest number here.
constexpr TDispMember kNameValuePairsMembers[] = {
    DispGet<&INameValuePairs::Get_Count>("Count", DispIdNameValuePairs::Count),
    DispGet<&INameValuePairs::Get_Item>("Item", DispIdNameValuePairs::Item),
    DispMethod<&INameValuePairs::ItemByName>("ItemByName", DispIdNameValuePairs::ItemByName),
    DispMethod<&INameValuePairs::GetIfExists>("GetIfExists", DispIdNameValuePairs::GetIfExists),
    DispMethod<&INameValuePairs::Exists>("Exists", DispIdNameValuePairs::Exists),
    DispMethod<&INameValuePairs::Remove>("Remove", DispIdNameValuePairs::Remove),
    DispMethod<&INameValuePairs::RemoveName>("RemoveName", DispIdNameValuePairs::RemoveName),
    DispMethod<&INameValuePairs::Clear>("Clear", DispIdNameValuePairs::Clear),
    DispGet<&INameValuePairs::Get_NewEnum>("_NewEnum", DispIdNameValuePairs::NewEnum),
};
// This table has the same shape as the phone table: Text plus an int32 type. Here the type is
// VenueType, whose names 0 to 5 come from the VenueType enumeration entry.
constexpr TDispMember kVenueMembers[] = {
    DispGet<&IVenue::Get_Text>("Text", DispIdVenue::Text),
    DispPut<&IVenue::Set_Text>("Text", DispIdVenue::Text),
    DispGet<&IVenue::Get_VenueType>("VenueType", DispIdVenue::VenueType),
    DispPut<&IVenue::Set_VenueType>("VenueType", DispIdVenue::VenueType),
};
// Add's method takes the text and an int32 type and returns an IPhone. Its entry follows _NewEnum,
// matching the declaration order in IPhones.
constexpr TDispMember kPhonesMembers[] = {
    DispGet<&IPhones::Get_Count>("Count", DispIdPhones::Count),
    DispGet<&IPhones::Get_Item>("Item", DispIdPhones::Item),
    DispMethod<&IPhones::Remove>("Remove", DispIdPhones::Remove),
    DispMethod<&IPhones::Clear>("Clear", DispIdPhones::Clear),
    DispGet<&IPhones::Get_NewEnum>("_NewEnum", DispIdPhones::NewEnum),
    DispMethod<&IPhones::Add>("Add", DispIdPhones::Add),
};
// This table has the same entries and identifiers as the phones table; only the interface, the
// item type and the name of Add's type parameter differ.
constexpr TDispMember kVenuesMembers[] = {
    DispGet<&IVenues::Get_Count>("Count", DispIdVenues::Count),
    DispGet<&IVenues::Get_Item>("Item", DispIdVenues::Item),
    DispMethod<&IVenues::Remove>("Remove", DispIdVenues::Remove),
    DispMethod<&IVenues::Clear>("Clear", DispIdVenues::Clear),
    DispGet<&IVenues::Get_NewEnum>("_NewEnum", DispIdVenues::NewEnum),
    DispMethod<&IVenues::Add>("Add", DispIdVenues::Add),
};
// Entry order follows the declarations in IContacts, while each entry takes its identifier from
// DispIdContacts. Because the two are independent here, Add is the last entry yet carries 203, and
// the identifiers do not rise with position. Moving an entry changes nothing a late-bound caller
// sees; changing a DispIdContacts constant does.
constexpr TDispMember kContactsMembers[] = {
    DispGet<&IContacts::Get_Count>("Count", DispIdContacts::Count),
    DispGet<&IContacts::Get_Item>("Item", DispIdContacts::Item),
    DispGet<&IContacts::Get_NewEnum>("_NewEnum", DispIdContacts::NewEnum),
    DispMethod<&IContacts::Clear>("Clear", DispIdContacts::Clear),
    DispMethod<&IContacts::Remove>("Remove", DispIdContacts::Remove),
    DispMethod<&IContacts::Truncate>("Truncate", DispIdContacts::Truncate),
    DispMethod<&IContacts::Move>("Move", DispIdContacts::Move),
    DispMethod<&IContacts::Exchange>("Exchange", DispIdContacts::Exchange),
    DispMethod<&IContacts::Insert>("Insert", DispIdContacts::Insert),
    DispMethod<&IContacts::Add>("Add", DispIdContacts::Add),
};
// Five text properties, each with a read and a write entry, at 201 to 205; the table has no
// methods.
constexpr TDispMember kPluginInfoMembers[] = {
    DispGet<&IPluginInfo::Get_Name>("Name", DispIdPluginInfo::Name),
    DispPut<&IPluginInfo::Set_Name>("Name", DispIdPluginInfo::Name),
    DispGet<&IPluginInfo::Get_Author>("Author", DispIdPluginInfo::Author),
    DispPut<&IPluginInfo::Set_Author>("Author", DispIdPluginInfo::Author),
    DispGet<&IPluginInfo::Get_Version>("Version", DispIdPluginInfo::Version),
    DispPut<&IPluginInfo::Set_Version>("Version", DispIdPluginInfo::Version),
    DispGet<&IPluginInfo::Get_Copyright>("Copyright", DispIdPluginInfo::Copyright),
    DispPut<&IPluginInfo::Set_Copyright>("Copyright", DispIdPluginInfo::Copyright),
    DispGet<&IPluginInfo::Get_Description>("Description", DispIdPluginInfo::Description),
    DispPut<&IPluginInfo::Set_Description>("Description", DispIdPluginInfo::Description),
};
// SourceDocumentType is an int32 property whose names 0 to 2 are listed in the SourceDocumentType
// enumeration. Properties and UserData have read entries only and each hands back an
// INameValuePairs.
constexpr TDispMember kCaptureInfoMembers[] = {
    DispGet<&ICaptureInfo::Get_SourceURL>("SourceURL", DispIdCaptureInfo::SourceURL),
    DispPut<&ICaptureInfo::Set_SourceURL>("SourceURL", DispIdCaptureInfo::SourceURL),
    DispGet<&ICaptureInfo::Get_SourceDocumentType>("SourceDocumentType", DispIdCaptureInfo::SourceDocumentType),
    DispPut<&ICaptureInfo::Set_SourceDocumentType>("SourceDocumentType", DispIdCaptureInfo::SourceDocumentType),
    DispGet<&ICaptureInfo::Get_Properties>("Properties", DispIdCaptureInfo::Properties),
    DispGet<&ICaptureInfo::Get_UserData>("UserData", DispIdCaptureInfo::UserData),
};
// One property whose read and write entries both sit at 201.
constexpr TDispMember kStringContentMembers[] = {
    DispGet<&IStringContent::Get_AsString>("AsString", DispIdStringContent::AsString),
    DispPut<&IStringContent::Set_AsString>("AsString", DispIdStringContent::AsString),
};
// Two method entries at 201 and 202. SysCommand1 takes and returns text, while SysCommand2 takes
// an IDispatch argument.
constexpr TDispMember kMainMembers[] = {
    DispMethod<&IMain::SysCommand1>("SysCommand1", DispIdMain::SysCommand1),
    DispMethod<&IMain::SysCommand2>("SysCommand2", DispIdMain::SysCommand2),
};

// Each enumeration table pairs an enumerator's spelling with its value from the header, so the
// names in the library match the C++ enumerators exactly. The library lists only what this table
// holds, so a new PhoneType enumerator also needs a row here.
constexpr TTypeLibEnumMember kPhoneTypeMembers[] = {
    {"lvPhoneDefault", lvPhoneDefault}, {"lvPhoneFax", lvPhoneFax},     {"lvPhoneCell", lvPhoneCell},
    {"lvPhoneWork", lvPhoneWork},       {"lvPhonePager", lvPhonePager}, {"lvPhoneVoiceMail", lvPhoneVoiceMail},
    {"lvPhoneHome", lvPhoneHome},
};
// Six entries, lvVenueNone at 0 through lvVenueVOIP at 5, written in value order.
constexpr TTypeLibEnumMember kVenueTypeMembers[] = {
    {"lvVenueNone", lvVenueNone}, {"lvVenueSocial", lvVenueSocial}, {"lvVenueSMS", lvVenueSMS},
    {"lvVenueBlog", lvVenueBlog}, {"lvVenueIM", lvVenueIM},         {"lvVenueVOIP", lvVenueVOIP},
};
// Names for the values 0 to 3. IContact::Compare is declared to return a plain int32_t rather than
// this enumeration type.
constexpr TTypeLibEnumMember kContactCompareResultMembers[] = {
    {"lvContactsNotEqual", lvContactsNotEqual},
    {"lvContactsEqual", lvContactsEqual},
    {"lvContactIsSuperset", lvContactIsSuperset},
    {"lvContactIsSubset", lvContactIsSubset},
};
// Three values, lvDocumentText at 0 through lvDocumentCSV at 2, giving names for ICaptureInfo's
// int32 SourceDocumentType property.
constexpr TTypeLibEnumMember kSourceDocumentTypeMembers[] = {
    {"lvDocumentText", lvDocumentText},
    {"lvDocumentHTML", lvDocumentHTML},
    {"lvDocumentCSV", lvDocumentCSV},
};

// An events interface is a pure dispatch interface: an object that has it answers with its
// IDispatch.
void* EventsCast(IDispatch& Self) { return &Self; }

}  // namespace

// constinit requires constant initialization, so the library entry table and any static
// initializer in another file can use these objects with no initialization-order hazard. Each
// interface object passes its name, its IID, its member array and DispCast instantiated for its
// own C++ interface. The third field is nullptr in every object in this file.
constinit const TDispInterface DispIntf_ICapture = {"ICapture", IID_ICapture, nullptr, kCaptureMembers,
                                                    &DispCast<ICapture>};
// Events objects take a DIID, an empty member list and EventsCast, which answers with the
// IDispatch itself. All four events objects here, for Capture, ContactList, Avenor and Main, are
// built this way.
constinit const TDispInterface DispIntf_ICaptureEvents = {
    "ICaptureEvents", DIID_ICaptureEvents, nullptr, {}, &EventsCast};
constinit const TDispInterface DispIntf_IContactRecord = {"IContactRecord", IID_IContactRecord, nullptr,
                                                          kContactRecordMembers, &DispCast<IContactRecord>};
constinit const TDispInterface DispIntf_IContactList = {"IContactList", IID_IContactList, nullptr, kContactListMembers,
                                                        &DispCast<IContactList>};
constinit const TDispInterface DispIntf_IContactListEvents = {
    "IContactListEvents", DIID_IContactListEvents, nullptr, {}, &EventsCast};
// IAvenor and its events object are paired in the library table with the Avenor class.
constinit const TDispInterface DispIntf_IAvenor = {"IAvenor", IID_IAvenor, nullptr, kAvenorMembers, &DispCast<IAvenor>};
constinit const TDispInterface DispIntf_IAvenorEvents = {"IAvenorEvents", DIID_IAvenorEvents, nullptr, {}, &EventsCast};
// No events object exists for IContact or any interface after it except IMain. In the library
// table, those classes pass nullptr where an events interface would go.
constinit const TDispInterface DispIntf_IContact = {"IContact", IID_IContact, nullptr, kContactMembers,
                                                    &DispCast<IContact>};
constinit const TDispInterface DispIntf_INameValuePair = {"INameValuePair", IID_INameValuePair, nullptr,
                                                          kNameValuePairMembers, &DispCast<INameValuePair>};
constinit const TDispInterface DispIntf_IPhone = {"IPhone", IID_IPhone, nullptr, kPhoneMembers, &DispCast<IPhone>};
constinit const TDispInterface DispIntf_INameValuePairs = {"INameValuePairs", IID_INameValuePairs, nullptr,
                                                           kNameValuePairsMembers, &DispCast<INameValuePairs>};
constinit const TDispInterface DispIntf_IVenue = {"IVenue", IID_IVenue, nullptr, kVenueMembers, &DispCast<IVenue>};
constinit const TDispInterface DispIntf_IPhones = {"IPhones", IID_IPhones, nullptr, kPhonesMembers, &DispCast<IPhones>};
constinit const TDispInterface DispIntf_IVenues = {"IVenues", IID_IVenues, nullptr, kVenuesMembers, &DispCast<IVenues>};
constinit const TDispInterface DispIntf_IContacts = {"IContacts", IID_IContacts, nullptr, kContactsMembers,
                                                     &DispCast<IContacts>};
constinit const TDispInterface DispIntf_IPluginInfo = {"IPluginInfo", IID_IPluginInfo, nullptr, kPluginInfoMembers,
                                                       &DispCast<IPluginInfo>};
constinit const TDispInterface DispIntf_ICaptureInfo = {"ICaptureInfo", IID_ICaptureInfo, nullptr, kCaptureInfoMembers,
                                                        &DispCast<ICaptureInfo>};
constinit const TDispInterface DispIntf_IStringContent = {"IStringContent", IID_IStringContent, nullptr,
                                                          kStringContentMembers, &DispCast<IStringContent>};
// IMain and IMainEvents close the list, matching their place at the end of the library table.
constinit const TDispInterface DispIntf_IMain = {"IMain", IID_IMain, nullptr, kMainMembers, &DispCast<IMain>};
constinit const TDispInterface DispIntf_IMainEvents = {"IMainEvents", DIID_IMainEvents, nullptr, {}, &EventsCast};

namespace {

// Each class entry follows its interface and, where present, its events interface, so whatever a
// class entry points at is listed before it. Enumerations sit where they are declared: after
// Avenor and before ICaptureInfo. A class entry gives its default interface, its events interface
// or nullptr, and a dotted name. Only Capture, ContactRecord, ContactList, Avenor and Main, the
// five the header says are served on the bus, have a dotted name. Enumeration entries carry an
// empty help string, three nullptrs and their member array.
constexpr TTypeLibEntry kLumivoxEntries[] = {
    {"ICapture", TTypeLibEntryKind::Interface, IID_ICapture, "Dispatch interface for Capture Object",
     &DispIntf_ICapture},
    {"ICaptureEvents", TTypeLibEntryKind::Events, DIID_ICaptureEvents, "Events interface for Capture Object",
     &DispIntf_ICaptureEvents},
    {"Capture", TTypeLibEntryKind::CoClass, CLSID_Capture, "Capture Object", &DispIntf_ICapture,
     &DispIntf_ICaptureEvents, "Lumivox.Capture"},
    {"IContactRecord", TTypeLibEntryKind::Interface, IID_IContactRecord, "Dispatch interface for ContactRecord Object",
     &DispIntf_IContactRecord},
    {"ContactRecord", TTypeLibEntryKind::CoClass, CLSID_ContactRecord, "ContactRecord Object", &DispIntf_IContactRecord,
     nullptr, "Lumivox.ContactRecord"},
    {"IContactList", TTypeLibEntryKind::Interface, IID_IContactList, "Dispatch interface for ContactList Object",
     &DispIntf_IContactList},
    {"IContactListEvents", TTypeLibEntryKind::Events, DIID_IContactListEvents,
     "Events interface for ContactList Object", &DispIntf_IContactListEvents},
    {"ContactList", TTypeLibEntryKind::CoClass, CLSID_ContactList, "ContactList Object", &DispIntf_IContactList,
     &DispIntf_IContactListEvents, "Lumivox.ContactList"},
    {"IAvenor", TTypeLibEntryKind::Interface, IID_IAvenor, "Dispatch interface for Avenor Object", &DispIntf_IAvenor},
    {"IAvenorEvents", TTypeLibEntryKind::Events, DIID_IAvenorEvents, "Events interface for Avenor Object",
     &DispIntf_IAvenorEvents},
    {"Avenor", TTypeLibEntryKind::CoClass, CLSID_Avenor, "Avenor Object", &DispIntf_IAvenor, &DispIntf_IAvenorEvents,
     "Lumivox.Avenor"},
    {"PhoneType", TTypeLibEntryKind::Enumeration, GUID_PhoneType, "", nullptr, nullptr, nullptr, kPhoneTypeMembers},
    {"VenueType", TTypeLibEntryKind::Enumeration, GUID_VenueType, "", nullptr, nullptr, nullptr, kVenueTypeMembers},
    {"ContactCompareResult", TTypeLibEntryKind::Enumeration, GUID_ContactCompareResult, "", nullptr, nullptr, nullptr,
     kContactCompareResultMembers},
    {"IContact", TTypeLibEntryKind::Interface, IID_IContact, "Dispatch interface for Contact Object",
     &DispIntf_IContact},
    {"Contact", TTypeLibEntryKind::CoClass, CLSID_Contact, "Contact Object", &DispIntf_IContact, nullptr, nullptr},
    {"INameValuePair", TTypeLibEntryKind::Interface, IID_INameValuePair, "Dispatch interface for NameValuePair Object",
     &DispIntf_INameValuePair},
    {"NameValuePair", TTypeLibEntryKind::CoClass, CLSID_NameValuePair, "NameValuePair Object", &DispIntf_INameValuePair,
     nullptr, nullptr},
    {"IPhone", TTypeLibEntryKind::Interface, IID_IPhone, "Dispatch interface for Phone Object", &DispIntf_IPhone},
    {"Phone", TTypeLibEntryKind::CoClass, CLSID_Phone, "Phone Object", &DispIntf_IPhone, nullptr, nullptr},
    {"INameValuePairs", TTypeLibEntryKind::Interface, IID_INameValuePairs,
     "Dispatch interface for NameValuePairs Object", &DispIntf_INameValuePairs},
    {"NameValuePairs", TTypeLibEntryKind::CoClass, CLSID_NameValuePairs, "NameValuePairs Object",
     &DispIntf_INameValuePairs, nullptr, nullptr},
    {"IVenue", TTypeLibEntryKind::Interface, IID_IVenue, "Dispatch interface for Venue Object", &DispIntf_IVenue},
    {"Venue", TTypeLibEntryKind::CoClass, CLSID_Venue, "Venue Object", &DispIntf_IVenue, nullptr, nullptr},
    {"IPhones", TTypeLibEntryKind::Interface, IID_IPhones, "Dispatch interface for Phones Object", &DispIntf_IPhones},
    {"Phones", TTypeLibEntryKind::CoClass, CLSID_Phones, "Phones Object", &DispIntf_IPhones, nullptr, nullptr},
    {"IVenues", TTypeLibEntryKind::Interface, IID_IVenues, "Dispatch interface for Venues Object", &DispIntf_IVenues},
    {"Venues", TTypeLibEntryKind::CoClass, CLSID_Venues, "Venues Object", &DispIntf_IVenues, nullptr, nullptr},
    {"IContacts", TTypeLibEntryKind::Interface, IID_IContacts, "Dispatch interface for Contacts Object",
     &DispIntf_IContacts},
    {"Contacts", TTypeLibEntryKind::CoClass, CLSID_Contacts, "Contacts Object", &DispIntf_IContacts, nullptr, nullptr},
    {"IPluginInfo", TTypeLibEntryKind::Interface, IID_IPluginInfo, "Dispatch interface for PluginInfo Object",
     &DispIntf_IPluginInfo},
    {"PluginInfo", TTypeLibEntryKind::CoClass, CLSID_PluginInfo, "PluginInfo Object", &DispIntf_IPluginInfo, nullptr,
     nullptr},
    {"SourceDocumentType", TTypeLibEntryKind::Enumeration, GUID_SourceDocumentType, "", nullptr, nullptr, nullptr,
     kSourceDocumentTypeMembers},
    {"ICaptureInfo", TTypeLibEntryKind::Interface, IID_ICaptureInfo, "Dispatch interface for CaptureInfo Object",
     &DispIntf_ICaptureInfo},
    {"CaptureInfo", TTypeLibEntryKind::CoClass, CLSID_CaptureInfo, "CaptureInfo Object", &DispIntf_ICaptureInfo,
     nullptr, nullptr},
    {"IStringContent", TTypeLibEntryKind::Interface, IID_IStringContent, "Dispatch interface for StringContent Object",
     &DispIntf_IStringContent},
    {"StringContent", TTypeLibEntryKind::CoClass, CLSID_StringContent, "StringContent Object", &DispIntf_IStringContent,
     nullptr, nullptr},
    {"IMain", TTypeLibEntryKind::Interface, IID_IMain, "Dispatch interface for Main Object", &DispIntf_IMain},
    {"IMainEvents", TTypeLibEntryKind::Events, DIID_IMainEvents, "Events interface for Main Object",
     &DispIntf_IMainEvents},
    {"Main", TTypeLibEntryKind::CoClass, CLSID_Main, "Main Object", &DispIntf_IMain, &DispIntf_IMainEvents,
     "Lumivox.Main"},
};

}  // namespace

// Combines the library's name, its help text, LIBID_Lumivox and the two version constants with the
// entry table. No count is passed alongside kLumivoxEntries, so adding an entry needs no change
// here.
constinit const TTypeLibrary LumivoxTypeLibrary = {
    "Lumivox", "Lumivox Library", LIBID_Lumivox, LumivoxMajorVersion, LumivoxMinorVersion, 1033, kLumivoxEntries};

}  // namespace Lumivox
