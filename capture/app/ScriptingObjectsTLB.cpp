/*
 * Builds the member tables behind late-bound dispatch for the eleven script interfaces declared in
 * the header, and the flat list of enumeration constants. Each anonymous-namespace array pairs a
 * pointer to an interface method, wrapped by DispGet, DispPut or DispMethod, with the member's
 * script name and its DispId. The exported DispIntf_ descriptors then join one table with the
 * interface's name, its IID and a DispCast entry for the same interface. A property with a read
 * and a write has two rows sharing one name and identifier. A property with only a DispGet row
 * cannot be assigned through dispatch; in IContact these are Phones, Venues, Custom, Extended,
 * Meta and _Object.
 */
#include "capture/app/ScriptingObjectsTLB.h"

namespace Lumivox {

namespace {

// Each table lists its interface's members in interface order, a property's read before its
// write.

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
    DispGet<&IContact::Get__Object>("_Object", DispIdContact::Object),
    DispGet<&IContact::Get_Keep>("Keep", DispIdContact::Keep),
    DispPut<&IContact::Set_Keep>("Keep", DispIdContact::Keep),
};

// Rows follow the IContacts declaration order, but the numbers do not: Add is last here yet
// carries 203, between Item and Clear, and _NewEnum carries DISPID_NEWENUM instead of a 2xx
// number. A new row therefore needs a number from DispIdContacts, not one worked out from its
// position.
constexpr TDispMember kContactsMembers[] = {
    DispGet<&IContacts::Get_Count>("Count", DispIdContacts::Count),
    DispGet<&IContacts::Get_Item>("Item", DispIdContacts::Item),
    DispGet<&IContacts::Get__NewEnum>("_NewEnum", DispIdContacts::NewEnum),
    DispMethod<&IContacts::Clear>("Clear", DispIdContacts::Clear),
    DispMethod<&IContacts::Remove>("Remove", DispIdContacts::Remove),
    DispMethod<&IContacts::Truncate>("Truncate", DispIdContacts::Truncate),
    DispMethod<&IContacts::Move>("Move", DispIdContacts::Move),
    DispMethod<&IContacts::Exchange>("Exchange", DispIdContacts::Exchange),
    DispMethod<&IContacts::Insert>("Insert", DispIdContacts::Insert),
    DispMethod<&IContacts::Add>("Add", DispIdContacts::Add),
};

// Text and PhoneType are both read-write, so each has a get row and a put row under one
// identifier. PhoneType travels as a plain int32_t whose named values run from 0 (lvPhoneDefault)
// to 6 (lvPhoneHome).
constexpr TDispMember kPhoneMembers[] = {
    DispGet<&IPhone::Get_Text>("Text", DispIdPhone::Text),
    DispPut<&IPhone::Set_Text>("Text", DispIdPhone::Text),
    DispGet<&IPhone::Get_PhoneType>("PhoneType", DispIdPhone::PhoneType),
    DispPut<&IPhone::Set_PhoneType>("PhoneType", DispIdPhone::PhoneType),
};

// IPhones and IVenues both use DispIdItemList, so their tables carry the same numbers row for row:
// Count 201, Item 202, Remove 203, Clear 204, _NewEnum DISPID_NEWENUM and Add 206. Item has no put
// row, so entries are changed only through Add, Remove and Clear.
constexpr TDispMember kPhonesMembers[] = {
    DispGet<&IPhones::Get_Count>("Count", DispIdItemList::Count),
    DispGet<&IPhones::Get_Item>("Item", DispIdItemList::Item),
    DispMethod<&IPhones::Remove>("Remove", DispIdItemList::Remove),
    DispMethod<&IPhones::Clear>("Clear", DispIdItemList::Clear),
    DispGet<&IPhones::Get__NewEnum>("_NewEnum", DispIdItemList::NewEnum),
    DispMethod<&IPhones::Add>("Add", DispIdItemList::Add),
};

// Has the same shape as kPhonesMembers and differs only in the interface whose methods are bound.
// Here Add takes a VenueType where the phone list's Add takes a PhoneType.
constexpr TDispMember kVenuesMembers[] = {
    DispGet<&IVenues::Get_Count>("Count", DispIdItemList::Count),
    DispGet<&IVenues::Get_Item>("Item", DispIdItemList::Item),
    DispMethod<&IVenues::Remove>("Remove", DispIdItemList::Remove),
    DispMethod<&IVenues::Clear>("Clear", DispIdItemList::Clear),
    DispGet<&IVenues::Get__NewEnum>("_NewEnum", DispIdItemList::NewEnum),
    DispMethod<&IVenues::Add>("Add", DispIdItemList::Add),
};

// Uses DispIdVenue, whose numbers equal DispIdPhone's, so a script finds Text at 201 and the type
// property at 202 on either kind of item.
constexpr TDispMember kVenueMembers[] = {
    DispGet<&IVenue::Get_Text>("Text", DispIdVenue::Text),
    DispPut<&IVenue::Set_Text>("Text", DispIdVenue::Text),
    DispGet<&IVenue::Get_VenueType>("VenueType", DispIdVenue::VenueType),
    DispPut<&IVenue::Set_VenueType>("VenueType", DispIdVenue::VenueType),
};

// Name has only a get row, so through dispatch a pair's name cannot be changed and only Value can
// be written.
constexpr TDispMember kNameValuePairMembers[] = {
    DispGet<&INameValuePair::Get_Name>("Name", DispIdNameValuePair::Name),
    DispGet<&INameValuePair::Get_Value>("Value", DispIdNameValuePair::Value),
    DispPut<&INameValuePair::Set_Value>("Value", DispIdNameValuePair::Value),
};

// Offers lookup by index (Item) and by name in three forms: ItemByName, GetIfExists (null for an
// absent name, per the header), and Exists, which only reports presence. There is no Add row, so
// through this table a script can read pairs, write their values and remove them, but cannot
// create them.
constexpr TDispMember kNameValuePairsMembers[] = {
    DispGet<&INameValuePairs::Get_Count>("Count", DispIdNameValuePairs::Count),
    DispGet<&INameValuePairs::Get_Item>("Item", DispIdNameValuePairs::Item),
    DispMethod<&INameValuePairs::ItemByName>("ItemByName", DispIdNameValuePairs::ItemByName),
    DispMethod<&INameValuePairs::GetIfExists>("GetIfExists", DispIdNameValuePairs::GetIfExists),
    DispMethod<&INameValuePairs::Exists>("Exists", DispIdNameValuePairs::Exists),
    DispMethod<&INameValuePairs::Remove>("Remove", DispIdNameValuePairs::Remove),
    DispMethod<&INameValuePairs::RemoveName>("RemoveName", DispIdNameValuePairs::RemoveName),
    DispMethod<&INameValuePairs::Clear>("Clear", DispIdNameValuePairs::Clear),
    DispGet<&INameValuePairs::Get__NewEnum>("_NewEnum", DispIdNameValuePairs::NewEnum),
};

// All five properties are read-write strings, each a get row followed by a put row, numbered 201
// to 205 in declaration order.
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

// SourceURL and SourceDocumentType are read-write. Properties and UserData have only get rows, so
// a script changes their contents through the returned INameValuePairs rather than replacing them.
constexpr TDispMember kCaptureInfoMembers[] = {
    DispGet<&ICaptureInfo::Get_SourceURL>("SourceURL", DispIdCaptureInfo::SourceURL),
    DispPut<&ICaptureInfo::Set_SourceURL>("SourceURL", DispIdCaptureInfo::SourceURL),
    DispGet<&ICaptureInfo::Get_SourceDocumentType>("SourceDocumentType", DispIdCaptureInfo::SourceDocumentType),
    DispPut<&ICaptureInfo::Set_SourceDocumentType>("SourceDocumentType", DispIdCaptureInfo::SourceDocumentType),
    DispGet<&ICaptureInfo::Get_Properties>("Properties", DispIdCaptureInfo::Properties),
    DispGet<&ICaptureInfo::Get_UserData>("UserData", DispIdCaptureInfo::UserData),
};

// One read-write string property, AsString, at 201.
constexpr TDispMember kStringContentMembers[] = {
    DispGet<&IStringContent::Get_AsString>("AsString", DispIdStringContent::AsString),
    DispPut<&IStringContent::Set_AsString>("AsString", DispIdStringContent::AsString),
};

// Twenty rows in four runs, one run per enumeration in the order the header documents. Within each
// run the values start at 0 and rise by one: PhoneType 0 to 6, VenueType 0 to 5,
// ContactCompareResult 0 to 3, SourceDocumentType 0 to 2. The SourceDocumentType rows repeat the
// values of the header's SourceDocumentType enum, so a change on one side needs the same change on
// the other. No name appears twice across the runs.
constexpr TEnumerationMember kEnumerationMembers[] = {
    {"PhoneType", "lvPhoneDefault", 0},
    {"PhoneType", "lvPhoneFax", 1},
    {"PhoneType", "lvPhoneCell", 2},
    {"PhoneType", "lvPhoneWork", 3},
    {"PhoneType", "lvPhonePager", 4},
    {"PhoneType", "lvPhoneVoiceMail", 5},
    {"PhoneType", "lvPhoneHome", 6},
    {"VenueType", "lvVenueNone", 0},
    {"VenueType", "lvVenueSocial", 1},
    {"VenueType", "lvVenueSMS", 2},
    {"VenueType", "lvVenueBlog", 3},
    {"VenueType", "lvVenueIM", 4},
    {"VenueType", "lvVenueVOIP", 5},
    {"ContactCompareResult", "lvContactsNotEqual", 0},
    {"ContactCompareResult", "lvContactsEqual", 1},
    {"ContactCompareResult", "lvContactIsSuperset", 2},
    {"ContactCompareResult", "lvContactIsSubset", 3},
    {"SourceDocumentType", "lvDocumentText", 0},
    {"SourceDocumentType", "lvDocumentHTML", 1},
    {"SourceDocumentType", "lvDocumentCSV", 2},
};

}  // namespace

// Each descriptor takes the interface name, its IID, a null third field, the member table and
// DispCast for the same interface. The table's rows are pointers to that interface's methods, so
// the table, the IID and the DispCast type must all name the same interface.
const TDispInterface DispIntf_IContact = {"IContact", IID_IContact, nullptr, kContactMembers, &DispCast<IContact>};
const TDispInterface DispIntf_IContacts = {"IContacts", IID_IContacts, nullptr, kContactsMembers, &DispCast<IContacts>};
const TDispInterface DispIntf_IPhone = {"IPhone", IID_IPhone, nullptr, kPhoneMembers, &DispCast<IPhone>};
const TDispInterface DispIntf_IPhones = {"IPhones", IID_IPhones, nullptr, kPhonesMembers, &DispCast<IPhones>};
const TDispInterface DispIntf_IVenue = {"IVenue", IID_IVenue, nullptr, kVenueMembers, &DispCast<IVenue>};
const TDispInterface DispIntf_IVenues = {"IVenues", IID_IVenues, nullptr, kVenuesMembers, &DispCast<IVenues>};
const TDispInterface DispIntf_INameValuePair = {"INameValuePair", IID_INameValuePair, nullptr, kNameValuePairMembers, &DispCast<INameValuePair>};
const TDispInterface DispIntf_INameValuePairs = {"INameValuePairs", IID_INameValuePairs, nullptr, kNameValuePairsMembers, &DispCast<INameValuePairs>};
const TDispInterface DispIntf_IPluginInfo = {"IPluginInfo", IID_IPluginInfo, nullptr, kPluginInfoMembers, &DispCast<IPluginInfo>};
const TDispInterface DispIntf_ICaptureInfo = {"ICaptureInfo", IID_ICaptureInfo, nullptr, kCaptureInfoMembers, &DispCast<ICaptureInfo>};
const TDispInterface DispIntf_IStringContent = {"IStringContent", IID_IStringContent, nullptr, kStringContentMembers, &DispCast<IStringContent>};

// Returns a view over the static constexpr array, so the span stays valid for the whole run of the
// program and the caller neither copies nor frees anything.
std::span<const TEnumerationMember> ScriptEnumerationMembers() { return kEnumerationMembers; }

}  // namespace Lumivox
