/*
 * Checks the static description of the Lumivox type library. The tests cover its name, help
 * string, library ID and locale, and its forty entries in declaration order. Each entry must have
 * a distinct GUID, and the five creatable classes must carry their ProgIDs in order. Every
 * interface and events entry must point at a dispatch description whose IID equals its GUID.
 * Lookups are checked by name, by class ID, by member name and by dispatch identifier, and
 * enumeration values are checked too.
 */
#include "capture/app/Lumivox_TLB.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace Lumivox;

TEST(LumivoxTLB, LibraryListsItsEntriesInDeclarationOrder) {
  const TTypeLibrary& lib = LumivoxTypeLibrary;
  EXPECT_STREQ(lib.Name, "Lumivox");
  EXPECT_STREQ(lib.HelpString, "Lumivox Library");
  EXPECT_EQ(GUIDToString(lib.LibID), "{7B40F8B0-64FA-4EA0-9EE3-4480271E6339}");
  EXPECT_EQ(lib.LCID, 1033u);
  ASSERT_EQ(lib.Entries.size(), 40u);
  EXPECT_STREQ(lib.Entries.front().Name, "ICapture");
  EXPECT_STREQ(lib.Entries[14].Name, "IContact");
  EXPECT_STREQ(lib.Entries.back().Name, "Main");

  // Every identifier is distinct; the creatable classes are the five served ones, in order.
  std::set<std::string> ids;
  std::vector<std::string> progIDs;
  for (const TTypeLibEntry& e : lib.Entries) {
    // insert reports false for a GUID seen before, and the failure names the entry.
    EXPECT_TRUE(ids.insert(GUIDToString(e.Guid)).second) << e.Name;
    if (e.ProgID) progIDs.push_back(e.ProgID);
    // Only interface and events entries must carry a dispatch description, and its IID has to
    // equal the entry's own GUID.
    if (e.Kind == TTypeLibEntryKind::Interface || e.Kind == TTypeLibEntryKind::Events) {
      ASSERT_NE(e.DispIntf, nullptr) << e.Name;
      EXPECT_EQ(e.DispIntf->IID, e.Guid) << e.Name;
    }
  }
  EXPECT_EQ(progIDs, (std::vector<std::string>{"Lumivox.Capture", "Lumivox.ContactRecord", "Lumivox.ContactList",
                                               "Lumivox.Avenor", "Lumivox.Main"}));
}

TEST(LumivoxTLB, EntriesCarryTheirHelpStringsAndInterfaces) {
  struct Case {
    const char* name;
    const char* help;
  } cases[] = {
      {"ICapture", "Dispatch interface for Capture Object"},
      {"ICaptureEvents", "Events interface for Capture Object"},
      {"Capture", "Capture Object"},
      {"icontactlistevents", "Events interface for ContactList Object"},
      {"NameValuePairs", "NameValuePairs Object"},
  };
  for (const Case& c : cases) {
    // Name lookup ignores letter case, as "icontactlistevents" shows.
    const TTypeLibEntry* e = LumivoxTypeLibrary.Find(c.name);
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_STREQ(e->HelpString, c.help) << c.name;
  }
  // Find also takes a class ID; the Capture class points at its dispatch interface and at the
  // events interface it raises.
  const TTypeLibEntry* capture = LumivoxTypeLibrary.Find(CLSID_Capture);
  ASSERT_NE(capture, nullptr);
  EXPECT_EQ(capture->DispIntf, &DispIntf_ICapture);
  EXPECT_EQ(capture->Source, &DispIntf_ICaptureEvents);
  // ContactRecord raises no events, and Contact has no ProgID, so it is not among the creatable
  // classes.
  EXPECT_EQ(LumivoxTypeLibrary.Find("ContactRecord")->Source, nullptr);
  EXPECT_EQ(LumivoxTypeLibrary.Find("Contact")->ProgID, nullptr);
  EXPECT_EQ(LumivoxTypeLibrary.Find("NoSuchEntry"), nullptr);
}

TEST(LumivoxTLB, MembersHaveTheirFixedIdentifiers) {
  struct Case {
    const TDispInterface* intf;
    const char* member;
    DISPID id;
  } cases[] = {
      {&DispIntf_ICapture, "CaptureFromCSV", 204},
      {&DispIntf_IContactRecord, "FullName", 201},
      {&DispIntf_IContactRecord, "Extra", 227},
      {&DispIntf_IContactRecord, "Clear", 228},
      {&DispIntf_IContactList, "IsEmpty", 221},
      {&DispIntf_IContactList, "LoadCurrent", 216},
      {&DispIntf_IAvenor, "AvenorExec", 201},
      {&DispIntf_IMain, "SysCommand2", 202},
      {&DispIntf_IContact, "Email", 217},
      {&DispIntf_IContact, "_Object", 233},
      {&DispIntf_IContact, "Keep", 234},
      {&DispIntf_IContacts, "Add", 203},
      {&DispIntf_IContacts, "Insert", 209},
      {&DispIntf_IContacts, "_NewEnum", -4},
      {&DispIntf_IPhones, "Add", 206},
      {&DispIntf_IVenues, "Remove", 203},
      {&DispIntf_INameValuePairs, "Clear", 208},
      {&DispIntf_ICaptureInfo, "UserData", 204},
      {&DispIntf_IPluginInfo, "Description", 205},
      {&DispIntf_IStringContent, "AsString", 201},
  };
  for (const Case& c : cases) {
    const TDispMember* m = c.intf->FindName(c.member);
    ASSERT_NE(m, nullptr) << c.intf->Name << "." << c.member;
    // Each failure names both the interface and the member; _NewEnum carries the standard
    // enumerator identifier, -4.
    EXPECT_EQ(m->DispId, c.id) << c.intf->Name << "." << c.member;
  }
  // A property's read and write share their identifier; nothing has identifier 0.
  bool known = false;
  // Find takes an identifier and an invoke kind: 203 answers both get and put, while 202 gives
  // null for a put.
  EXPECT_NE(DispIntf_IContactList.Find(203, DISPATCH_PROPERTYPUT, known), nullptr);
  EXPECT_NE(DispIntf_IContactList.Find(203, DISPATCH_PROPERTYGET, known), nullptr);
  EXPECT_EQ(DispIntf_IContactList.Find(202, DISPATCH_PROPERTYPUT, known), nullptr);
  EXPECT_TRUE(known);
  for (const TTypeLibEntry& e : LumivoxTypeLibrary.Entries) {
    if (!e.DispIntf) continue;
    // Every member of every dispatch description is checked, so no member may use identifier 0.
    for (const TDispMember& m : e.DispIntf->Members) EXPECT_NE(m.DispId, 0) << e.Name << "." << m.Name;
  }
}

TEST(LumivoxTLB, EnumerationsGiveTheirValues) {
  struct Case {
    const char* name;
    int32_t value;
  } cases[] = {{"lvPhoneHome", lvPhoneHome}, {"lvVenueVOIP", 5}, {"lvContactIsSubset", 3}, {"LVDOCUMENTCSV", 2}};
  for (const Case& c : cases) {
    int32_t v = -1;
    // Enumeration names match regardless of case, as "LVDOCUMENTCSV" shows, and v receives the
    // value.
    EXPECT_TRUE(LumivoxTypeLibrary.FindEnumValue(c.name, v)) << c.name;
    EXPECT_EQ(v, c.value) << c.name;
  }
  int32_t v = 0;
  EXPECT_FALSE(LumivoxTypeLibrary.FindEnumValue("lvPhoneSatellite", v));
  // PhoneType has exactly seven members, and "lvPhoneSatellite" is not one of them.
  EXPECT_EQ(LumivoxTypeLibrary.Find("PhoneType")->EnumMembers.size(), 7u);
}

}  // namespace
