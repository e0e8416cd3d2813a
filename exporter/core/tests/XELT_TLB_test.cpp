// Late-bound calls on the ten contact input objects: every member by name and by its fixed
// dispatch identifier, the layer's errors, and QueryInterface between the two contact faces.

#include "exporter/core/XELT_TLB.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "exporter/core/CLS_Address.h"
#include "exporter/core/CLS_AddressList.h"
#include "exporter/core/CLS_Contact.h"
#include "exporter/core/CLS_Contact2.h"
#include "exporter/core/CLS_ContactList.h"
#include "exporter/core/CLS_Email.h"
#include "exporter/core/CLS_EmailList.h"
#include "exporter/core/CLS_NameValueList.h"
#include "exporter/core/CLS_Phone.h"
#include "exporter/core/CLS_PhoneList.h"
#include "testing/support/olecalls.h"

namespace XELT {
namespace {

// How RunScript judges a step's result: Value must equal Result exactly, Object must be a dispatch
// variant holding a non-null pointer, NoObject must be a dispatch variant holding null, and Any is
// not checked at all.
enum class TExpect { Value, Object, NoObject, Any };

// One late-bound call and what it must give. Identifiers are written as numbers, so a wrong
// constant in the type library shows here.
struct TStep {
  // Used both to ask GetIDsOfNames for the identifier and, in the by-name run, to make the call
  // itself.
  const char* Name;
  // The identifier the name must resolve to; the by-DISPID run calls with this number directly.
  DISPID Id;
  // Picks the dispatch flags through FlagsOf; together with Id it marks which table member a step
  // covers.
  TDispKind Kind;
  // Passed unchanged to the call; a Put carries its new value here as the only argument.
  TDispArgs Args;
  // Any by default, so a step built without a stated expectation only has to succeed.
  TExpect Expect = TExpect::Any;
  // Read only when Expect is Value.
  Variant Result = {};
};

// A property read that must give exactly `result`; `args` is for indexed reads.
TStep Get(const char* name, DISPID id, Variant result, TDispArgs args = {}) {
  return {name, id, TDispKind::Get, std::move(args), TExpect::Value, std::move(result)};
}
// A property read that must give a live object, such as the sub-lists of a contact.
TStep GetObject(const char* name, DISPID id) { return {name, id, TDispKind::Get, {}, TExpect::Object}; }
// A property write; Expect stays Any, so only the later Get steps show whether the value was kept.
TStep Put(const char* name, DISPID id, Variant value) { return {name, id, TDispKind::Put, {std::move(value)}}; }
// A method whose result is ignored, used for Delete, Clear and AddExisting.
TStep Call(const char* name, DISPID id, TDispArgs args = {}) {
  return {name, id, TDispKind::Method, std::move(args), TExpect::Any};
}
// A method whose result must equal `result`; for object results the pointer itself is compared, as
// in Item against Obj.
TStep CallValue(const char* name, DISPID id, TDispArgs args, Variant result) {
  return {name, id, TDispKind::Method, std::move(args), TExpect::Value, std::move(result)};
}
// A method that must hand back a new object, such as each Add.
TStep CallObject(const char* name, DISPID id, TDispArgs args = {}) {
  return {name, id, TDispKind::Method, std::move(args), TExpect::Object};
}
// A method that must answer with an empty object rather than fail, as Item does one past the last
// entry.
TStep CallNothing(const char* name, DISPID id, TDispArgs args) {
  return {name, id, TDispKind::Method, std::move(args), TExpect::NoObject};
}

// Any kind other than Get or Put, including Method, falls to DISPATCH_METHOD.
uint16_t FlagsOf(TDispKind kind) {
  switch (kind) {
    case TDispKind::Get: return DISPATCH_PROPERTYGET;
    case TDispKind::Put: return DISPATCH_PROPERTYPUT;
    default: return DISPATCH_METHOD;
  }
}

struct TScript {
  // Used only in trace and failure messages.
  const char* Class;
  // A fresh object for each run; arguments that are objects are made by the script itself.
  std::function<TInterfaceRef<IDispatch>()> Make;
  // Run in order on one object, so later steps see what earlier ones set; the list counts depend
  // on this.
  std::vector<TStep> Steps;
};

// Each run makes its own object through Make, so the by-name and the by-DISPID run both start
// empty and expect the same counts. Every step first checks that the name resolves to the fixed
// identifier, then calls by whichever of the two the flag selects.
void RunScript(const TScript& script, bool byName) {
  TInterfaceRef<IDispatch> object = script.Make();
  for (const TStep& step : script.Steps) {
    // Every failure inside the loop is tagged with class, member and mode, so a failure names
    // which of the two runs broke.
    SCOPED_TRACE(std::string(script.Class) + "." + step.Name + (byName ? " by name" : " by DISPID"));
    DISPID id = -1;
    // ASSERT ends the whole script, since later steps rely on the state this one would have set.
    ASSERT_EQ(object->GetIDsOfNames(step.Name, id), S_OK);
    EXPECT_EQ(id, step.Id);
    Variant result;
    // An exception is turned into a test failure and the step skipped; the script then goes on
    // with whatever state the object has.
    try {
      result = byName ? DispInvoke(object.Get(), step.Name, FlagsOf(step.Kind), step.Args)
                      : DispInvoke(object.Get(), step.Id, FlagsOf(step.Kind), step.Args);
    } catch (const Exception& e) {
      ADD_FAILURE() << e.ClassName() << ": " << e.Message;
      continue;
    }
    // Object and NoObject use ASSERT for the type, so a non-dispatch result ends the rest of the
    // script before the pointer is read.
    switch (step.Expect) {
      case TExpect::Value: EXPECT_TRUE(result == step.Result) << "got " << VarToStr(result); break;
      case TExpect::Object:
        ASSERT_EQ(result.VarType(), varDispatch);
        EXPECT_NE(result.AsDispatch(), nullptr);
        break;
      case TExpect::NoObject:
        ASSERT_EQ(result.VarType(), varDispatch);
        EXPECT_EQ(result.AsDispatch(), nullptr);
        break;
      case TExpect::Any: break;
    }
  }
}

// Every member of the object's table (and its parents) is called by the script.
void ExpectEveryMemberCalled(const TScript& script) {
  TInterfaceRef<IDispatch> object = script.Make();
  std::set<std::pair<DISPID, TDispKind>> called;
  for (const TStep& step : script.Steps) called.insert({step.Id, step.Kind});
  for (const TDispInterface* intf = object->GetTypeInfo(); intf; intf = intf->Parent)
    for (const TDispMember& member : intf->Members)
      EXPECT_TRUE(called.count({member.DispId, member.Kind})) << script.Class << " never calls " << member.Name;
}

// Wraps a raw pointer so it can be passed as an argument or compared as a result.
Variant Obj(IDispatch* object) { return Variant::Dispatch(object); }

std::vector<TStep> ContactSteps() {
  // Each property is written and read back. FullName is set whole first; after the five name parts
  // are set it must read "Ms Eve C Ray MD". That is the parts joined by single spaces, so the
  // parts replace the earlier full name. The last four steps only require the four sub-lists to
  // exist.
  return {
      Put("FullName", 206, "Dr Ann B Lee PhD"),
      Get("FullName", 206, "Dr Ann B Lee PhD"),
      Put("NamePrefix", 201, "Ms"),
      Get("NamePrefix", 201, "Ms"),
      Put("FirstName", 202, "Eve"),
      Get("FirstName", 202, "Eve"),
      Put("MiddleName", 203, "C"),
      Get("MiddleName", 203, "C"),
      Put("LastName", 204, "Ray"),
      Get("LastName", 204, "Ray"),
      Put("NameSuffix", 205, "MD"),
      Get("NameSuffix", 205, "MD"),
      Get("FullName", 206, "Ms Eve C Ray MD"),
      Put("Title", 207, "Chief"),
      Get("Title", 207, "Chief"),
      Put("Department", 208, "Sales"),
      Get("Department", 208, "Sales"),
      Put("Website", 209, "www.example.com"),
      Get("Website", 209, "www.example.com"),
      Put("ContactType", 210, 1),
      Get("ContactType", 210, 1),
      Put("Position", 211, -3),
      Get("Position", 211, -3),
      Put("Context", 212, "ctx"),
      Get("Context", 212, "ctx"),
      Put("Notes", 213, "n\r\nm"),
      Get("Notes", 213, "n\r\nm"),
      Put("Biography", 214, "bio"),
      Get("Biography", 214, "bio"),
      Put("User1", 215, "u1"),
      Get("User1", 215, "u1"),
      Put("User2", 216, "u2"),
      Get("User2", 216, "u2"),
      Put("User3", 217, "u3"),
      Get("User3", 217, "u3"),
      Put("User4", 218, "u4"),
      Get("User4", 218, "u4"),
      Put("CreatedBy", 219, "me"),
      Get("CreatedBy", 219, "me"),
      Put("CompanyName", 220, "Acme \xC4G"),
      Get("CompanyName", 220, "Acme \xC4G"),
      Put("ReferenceOnly", 221, true),
      Get("ReferenceOnly", 221, true),
      Put("SourceURL", 222, "http://example.com/a"),
      Get("SourceURL", 222, "http://example.com/a"),
      Put("SIC", 223, "7372"),
      Get("SIC", 223, "7372"),
      Put("GroupName", 224, "Group"),
      Get("GroupName", 224, "Group"),
      GetObject("ContactList", 225),
      GetObject("AddressList", 226),
      GetObject("PhoneList", 227),
      GetObject("EmailList", 228),
  };
}

// One script per class, in the order the count check below expects; objects for AddExisting are
// shared across calls.
std::vector<TScript> Scripts() {
  std::vector<TScript> scripts;
  scripts.push_back({"Contact", [] { return TInterfaceRef<IDispatch>(new TContact()); }, ContactSteps()});

  // Contact2 repeats every Contact step and adds its own members 301 to 304, so its coverage check
  // also covers the inherited table.
  std::vector<TStep> contact2 = ContactSteps();
  contact2.push_back(GetObject("CustomFields", 301));
  contact2.push_back(GetObject("ExtendedFields", 302));
  contact2.push_back(GetObject("MetaFields", 303));
  // Written out because the value of _Obj differs per object; only that the read succeeds is
  // checked here.
  contact2.push_back({"_Obj", 304, TDispKind::Get, {}, TExpect::Any});
  scripts.push_back({"Contact2", [] { return TInterfaceRef<IDispatch>(new TContact2()); }, contact2});

  // Objects passed to AddExisting; they live as long as the scripts.
  static TInterfaceRef<IDispatch> contact(new TContact2());
  // Static, so both runs pass the same objects; the Item steps compare against these very
  // pointers, so the lists must keep the reference they are given.
  static TInterfaceRef<IDispatch> address(new TAddress());
  static TInterfaceRef<IDispatch> phone(new TPhone());
  static TInterfaceRef<IDispatch> email(new TEmail());

  // Five Add calls give Count 5, AddExisting puts the shared contact at zero-based index 5,
  // Delete(0) brings the count back to 5, and Clear empties the list.
  scripts.push_back({"ContactList",
                     [] { return TInterfaceRef<IDispatch>(new TContactList()); },
                     {
                         CallObject("Add", 201),
                         CallObject("AddPerson", 202),
                         CallObject("AddCompany", 203),
                         CallObject("AddPersonEx", 204, {"Ann Lee"}),
                         CallObject("AddCompanyEx", 205, {"Acme"}),
                         Get("Count", 206, 5),
                         Call("AddExisting", 207, {Obj(contact.Get())}),
                         CallValue("Item", 210, {5}, Obj(contact.Get())),
                         Call("Delete", 208, {0}),
                         Get("Count", 206, 5),
                         Call("Clear", 209),
                         Get("Count", 206, 0),
                     }});
  // Add and AddEx give 2 entries, so the shared address sits at index 2 and index 3 is one past
  // the end, which answers with an empty object. Delete(0) leaves 2.
  scripts.push_back({"AddressList",
                     [] { return TInterfaceRef<IDispatch>(new TAddressList()); },
                     {
                         CallObject("Add", 201),
                         CallObject("AddEx", 202, {"1 Main St", "Suite 2", "Springfield", "IL", "62701", "USA"}),
                         Get("Count", 203, 2),
                         Call("AddExisting", 204, {Obj(address.Get())}),
                         CallValue("Item", 207, {2}, Obj(address.Get())),
                         CallNothing("Item", 207, {3}),
                         Call("Delete", 205, {0}),
                         Get("Count", 203, 2),
                         Call("Clear", 206),
                         Get("Count", 203, 0),
                     }});
  // Plain text properties: each write reads back unchanged.
  scripts.push_back({"Address",
                     [] { return TInterfaceRef<IDispatch>(new TAddress()); },
                     {
                         Put("Line1", 201, "1 Main St"),
                         Get("Line1", 201, "1 Main St"),
                         Put("Line2", 202, "Suite 2"),
                         Get("Line2", 202, "Suite 2"),
                         Put("City", 203, "Springfield"),
                         Get("City", 203, "Springfield"),
                         Put("State", 204, "IL"),
                         Get("State", 204, "IL"),
                         Put("Zip", 205, "62701"),
                         Get("Zip", 205, "62701"),
                         Put("Country", 206, "USA"),
                         Get("Country", 206, "USA"),
                     }});
  // Identifiers follow the table, not the call order: AddSpecial is 205 and AddExisting 204. Three
  // adds plus AddExisting make 4, the shared phone is at index 3, and deleting index 3 leaves 3.
  scripts.push_back({"PhoneList",
                     [] { return TInterfaceRef<IDispatch>(new TPhoneList()); },
                     {
                         CallObject("Add", 201),
                         CallObject("AddEx", 202, {"5551234567"}),
                         CallObject("AddSpecial", 205, {"555-1234", 2}),
                         Call("AddExisting", 204, {Obj(phone.Get())}),
                         Get("Count", 203, 4),
                         CallValue("Item", 208, {3}, Obj(phone.Get())),
                         CallNothing("Item", 208, {4}),
                         Call("Delete", 206, {3}),
                         Get("Count", 203, 3),
                         Call("Clear", 207),
                         Get("Count", 203, 0),
                     }});
  // Text is reformatted on write: "5551234567 x 9" reads back as "555-123-4567 ext. 9". After Base
  // and Extension are set, Text reads "555 1234 ext. 77", built from those two parts.
  scripts.push_back({"Phone",
                     [] { return TInterfaceRef<IDispatch>(new TPhone()); },
                     {
                         Put("PhoneType", 201, 3),
                         Get("PhoneType", 201, 3),
                         Put("Text", 202, "5551234567 x 9"),
                         Get("Text", 202, "555-123-4567 ext. 9"),
                         Put("Base", 203, "555 1234"),
                         Get("Base", 203, "555 1234"),
                         Put("Extension", 204, "77"),
                         Get("Extension", 204, "77"),
                         Get("Text", 202, "555 1234 ext. 77"),
                     }});
  // Add, AddEx and AddExisting give 3 entries with the shared address at index 2; deleting index 1
  // leaves 2.
  scripts.push_back({"EmailList",
                     [] { return TInterfaceRef<IDispatch>(new TEmailList()); },
                     {
                         CallObject("Add", 201),
                         CallObject("AddEx", 202, {"ann@example.com"}),
                         Call("AddExisting", 204, {Obj(email.Get())}),
                         Get("Count", 203, 3),
                         CallValue("Item", 207, {2}, Obj(email.Get())),
                         CallNothing("Item", 207, {3}),
                         Call("Delete", 205, {1}),
                         Get("Count", 203, 2),
                         Call("Clear", 206),
                         Get("Count", 203, 0),
                     }});
  // Email has a single property; its round trip is also the whole coverage check.
  scripts.push_back({"Email",
                     [] { return TInterfaceRef<IDispatch>(new TEmail()); },
                     {
                         Put("Text", 201, "ann@example.com"),
                         Get("Text", 201, "ann@example.com"),
                     }});
  // Lookups ignore case by default: "COLOR" finds Color and "size" finds Size at index 1, in
  // insertion order. An empty value still counts as an entry. Once CaseSensitive is true, "size"
  // no longer matches and IndexOfName gives -1. Removing Color leaves 1.
  scripts.push_back({"NameValueList",
                     [] { return TInterfaceRef<IDispatch>(new TNameValueList()); },
                     {
                         Call("SetValue", 202, {"Color", "red"}),
                         Call("SetValue", 202, {"Size", ""}),
                         Get("Count", 201, 2),
                         CallValue("GetValue", 203, {"COLOR"}, "red"),
                         CallValue("ValueExists", 204, {"size"}, true),
                         CallValue("GetNameByIndex", 205, {1}, "Size"),
                         CallValue("GetValueByIndex", 206, {0}, "red"),
                         CallValue("IndexOfName", 209, {"size"}, 1),
                         Get("CaseSensitive", 208, false),
                         Put("CaseSensitive", 208, true),
                         Get("CaseSensitive", 208, true),
                         CallValue("IndexOfName", 209, {"size"}, -1),
                         Call("RemoveValue", 207, {"Color"}),
                         Get("Count", 201, 1),
                     }});
  return scripts;
}

// Coverage is checked before the runs, and each script then runs by name and by identifier on
// fresh objects.
TEST(ContactObjectsDispatch, EveryMemberByNameAndByDispId) {
  const std::vector<TScript> scripts = Scripts();
  // Guards the fixed count, so a script dropped from Scripts is noticed.
  ASSERT_EQ(scripts.size(), 10u);  // one per class
  for (const TScript& script : scripts) {
    ExpectEveryMemberCalled(script);
    RunScript(script, true);
    RunScript(script, false);
  }
}

// Every Put must find, by its name, a Get with the same identifier and one fewer parameter, the
// extra one being the new value. All non-Put members of a table must have distinct identifiers, so
// a write sharing its read's identifier is the only repeat allowed.
TEST(ContactObjectsDispatch, ReadAndWriteOfAPropertyShareOneIdentifier) {
  const TDispInterface* tables[] = {&DispIntf_IContact,     &DispIntf_IContact2, &DispIntf_IContactList,
                                    &DispIntf_IAddressList, &DispIntf_IAddress,  &DispIntf_IPhoneList,
                                    &DispIntf_IPhone,       &DispIntf_IEmailList, &DispIntf_IEmail,
                                    &DispIntf_INameValueList};
  for (const TDispInterface* intf : tables) {
    std::set<DISPID> seen;
    for (const TDispMember& member : intf->Members) {
      if (member.Kind == TDispKind::Put) {
        // The write follows its read and carries the read's identifier.
        const TDispMember* read = intf->FindName(member.Name);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->Kind, TDispKind::Get) << intf->Name << "." << member.Name;
        EXPECT_EQ(read->DispId, member.DispId) << intf->Name << "." << member.Name;
        EXPECT_EQ(member.ParamCount, read->ParamCount + 1);
      } else {
        // Only non-Put members enter the set, since a Put repeats its Get's identifier on purpose.
        EXPECT_TRUE(seen.insert(member.DispId).second) << intf->Name << " repeats " << member.DispId;
      }
    }
  }
}

// Each expected text is the exception class, the code in hex and the message, as OleCallRaised
// reports them. An unknown name fails at lookup. Identifier 299 and a write to the read-only
// PhoneList both give "member not found". Wrong argument counts, failed conversions, the wrong
// interface, a bad index and a null object each have their own code.
TEST(ContactObjectsDispatch, FailedCallsCarryTheLayersError) {
  TInterfaceRef<IDispatch> list(new TContactList());
  // The list starts with this one contact, which the final count relies on.
  TInterfaceRef<IDispatch> contact = DispCall(list.Get(), "Add").AsDispatch();
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* raised;
  };
  const Case cases[] = {
      {"unknown name", [&] { DispGet(contact.Get(), "Nickname"); },
       "EOleSysError 80020006: Method 'Nickname' not supported by automation object"},
      {"unknown identifier", [&] { DispInvoke(contact.Get(), 299, DISPATCH_PROPERTYGET); },
       "EOleSysError 80020003: Member not found."},
      {"write of a read-only list", [&] { DispPut(contact.Get(), "PhoneList", Variant()); },
       "EOleSysError 80020003: Member not found."},
      {"too many arguments", [&] { DispCall(list.Get(), "Add", {1}); }, "EOleSysError 8002000E: Invalid number of parameters."},
      {"too few arguments", [&] { DispCall(list.Get(), "AddPersonEx"); }, "EOleSysError 8002000E: Invalid number of parameters."},
      {"argument that is no number", [&] { DispCall(list.Get(), "Item", {"first"}); },
       "EOleException 80020005: Could not convert variant of type (OleStr) into type (Integer)"},
      {"object of the wrong kind", [&] { DispCall(list.Get(), "AddExisting", {Variant::Dispatch(list.Get())}); },
       "EOleException 80020005: Interface not supported"},
      {"index out of bounds", [&] { DispCall(list.Get(), "Item", {-1}); }, "EOleException 8000FFFF: List index out of bounds (-1)"},
      {"empty reference", [&] { DispCall(list.Get(), "AddExisting", {Variant::Dispatch(nullptr)}); },
       "EOleException 80070057: Cannot add an empty Contact reference to the list"},
  };
  for (const Case& c : cases) EXPECT_EQ(OleCallRaised(c.call), c.raised) << c.what;
  // None of the failing calls changed the list; the failed AddExisting calls in particular added
  // nothing.
  EXPECT_EQ(DispGet(list.Get(), "Count").AsInteger(), 1);
}

// Calls Invoke directly to see the raw result. Delete (206) on an empty PhoneList fails with
// DISP_E_EXCEPTION and fills the error info with the message and the PhoneList interface
// identifier.
TEST(ContactObjectsDispatch, AFailedMemberDescribesItselfWithItsInterface) {
  TInterfaceRef<IDispatch> list(new TPhoneList());
  Variant result;
  TOleErrorInfo info;
  EXPECT_EQ(list->Invoke(206, DISPATCH_METHOD, {0}, &result, &info), DISP_E_EXCEPTION);
  EXPECT_EQ(info.Description, "List index out of bounds (0)");
  EXPECT_TRUE(info.IID == IID_IPhoneList);
}

// A client's own contact: the Contact face only.
class TClientContact : public TContact {};

// A contact made by the server's list also answers IContact2 as the same object, and _Obj through
// dispatch matches Get_Obj. A contact the client derived itself answers only IContact, by
// QueryInterface as well as by name.
TEST(ContactObjectsDispatch, QueryInterfaceFindsContact2OnlyOnTheServersContacts) {
  TInterfaceRef<IContactList> list(new TContactList());
  TInterfaceRef<IContact> server = list->Add();
  TInterfaceRef<IContact> own(new TClientContact());

  TInterfaceRef<IContact2> server2 = Supports<IContact2>(server.Get());
  ASSERT_TRUE(server2);
  EXPECT_EQ(static_cast<IDispatch*>(server2.Get()), static_cast<IDispatch*>(server.Get()));
  EXPECT_EQ(DispGet(server.Get(), "_Obj").AsInteger(), server2->Get_Obj());
  EXPECT_FALSE(Supports<IContact2>(own.Get()));
  // Set to a non-null value first, so the check below proves a failed query clears the out
  // pointer.
  void* found = reinterpret_cast<void*>(1);
  EXPECT_EQ(own->QueryInterface(IID_IContact2, &found), E_NOINTERFACE);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(OleCallRaised([&] { DispGet(own.Get(), "_Obj"); }),
            "EOleSysError 80020006: Method '_Obj' not supported by automation object");

  // Both faces answer IContact, IDispatch and IInterface; no list answers a contact's.
  for (IContact* contact : {server.Get(), own.Get()}) {
    EXPECT_TRUE(Supports<IContact>(contact));
    EXPECT_TRUE(Supports<IDispatch>(contact));
    EXPECT_FALSE(Supports<IContactList>(contact));
  }
  EXPECT_FALSE(Supports<IContact>(list.Get()));

  // The client's own contact is accepted as it is, and read back as itself.
  list->AddExisting(own);
  // Index 1 because the list already holds the contact from Add at index 0; the stored pointer is
  // the client's object itself.
  EXPECT_EQ(list->Item(1).Get(), own.Get());
}

// Fixes the identifiers as strings. The Contact2 table includes the Contact interface, but not the
// other way round.
TEST(ContactObjectsDispatch, IdentifiersAreTheTypeLibrarysOwn) {
  // The registry forms outside clients name the classes by.
  EXPECT_EQ(GUIDToString(CLSID_Contact2), "{FC695CDC-3A8D-41A6-A519-96F62ABDDF23}");
  EXPECT_EQ(GUIDToString(IID_IContact2), "{0B5A2997-732E-45BD-B26A-4EC624CC0C24}");
  EXPECT_EQ(GUIDToString(IID_INameValueList), "{14F1335A-45FF-4528-B994-FE41A3AE7414}");
  EXPECT_TRUE(DispIntf_IContact2.Includes(IID_IContact));
  EXPECT_FALSE(DispIntf_IContact.Includes(IID_IContact2));
}

}  // namespace
}  // namespace XELT
