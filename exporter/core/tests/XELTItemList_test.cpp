// The index rules and AddExisting of the four lists of the contact input objects, and the phone's
// text, number and extension.

#include "exporter/core/XELTItemList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "exporter/core/CLS_AddressList.h"
#include "exporter/core/CLS_ContactList.h"
#include "exporter/core/CLS_EmailList.h"
#include "exporter/core/CLS_Phone.h"
#include "exporter/core/CLS_PhoneList.h"

namespace XELT {
namespace {

// "" when the call went through, else the message it failed with.
std::string Failure(const std::function<void()>& call) {
  // Only Exception is caught; anything else still propagates out of the test.
  try {
    call();
  } catch (const Exception& e) {
    return e.Message;
  }
  return "";
}

// Each list with two items, seen through dispatch.
struct TListCase {
  const char* list;
  std::function<TInterfaceRef<IDispatch>()> make;
  // True where Item past the end answers an empty dispatch instead of raising. Of the four lists,
  // only ContactList raises.
  bool probesPastEnd;
};

TListCase ListCases[] = {
    {"ContactList",
     [] {
       TInterfaceRef<IContactList> l(new TContactList());
       // The comma operator makes two calls to Add in one statement.
       l->Add(), l->Add();
       return TInterfaceRef<IDispatch>(l.Get());
     },
     false},
    {"AddressList",
     [] {
       TInterfaceRef<IAddressList> l(new TAddressList());
       l->Add(), l->Add();
       return TInterfaceRef<IDispatch>(l.Get());
     },
     true},
    {"PhoneList",
     [] {
       TInterfaceRef<IPhoneList> l(new TPhoneList());
       l->Add(), l->Add();
       return TInterfaceRef<IDispatch>(l.Get());
     },
     true},
    {"EmailList",
     [] {
       TInterfaceRef<IEmailList> l(new TEmailList());
       l->Add(), l->Add();
       return TInterfaceRef<IDispatch>(l.Get());
     },
     true},
};

TEST(AutomationLists, ItemAndDeleteIndexRules) {
  for (const TListCase& c : ListCases) {
    SCOPED_TRACE(c.list);
    TInterfaceRef<IDispatch> list = c.make();
    IDispatch* first = DispCall(list.Get(), "Item", {0}).AsDispatch();
    EXPECT_NE(first, nullptr);
    EXPECT_NE(DispCall(list.Get(), "Item", {1}).AsDispatch(), nullptr);
    // INT32_MIN checks that the message prints the whole index value.
    for (int index : {-1, INT32_MIN}) {
      EXPECT_EQ(Failure([&] { DispCall(list.Get(), "Item", {index}); }),
                "List index out of bounds (" + std::to_string(index) + ")");
    }
    for (int index : {2, 100}) {
      // Past the end, the three probing lists answer a dispatch variant holding null.
      if (c.probesPastEnd) {
        Variant none;
        EXPECT_EQ(Failure([&] { none = DispCall(list.Get(), "Item", {index}); }), "");
        EXPECT_EQ(none.VarType(), varDispatch);
        EXPECT_EQ(none.AsDispatch(), nullptr);
      } else {
        EXPECT_EQ(Failure([&] { DispCall(list.Get(), "Item", {index}); }),
                  "List index out of bounds (" + std::to_string(index) + ")");
      }
    }
    // Delete raises for -1 and for 2, which equals the count, in every list.
    for (int index : {-1, 2}) {
      EXPECT_EQ(Failure([&] { DispCall(list.Get(), "Delete", {index}); }),
                "List index out of bounds (" + std::to_string(index) + ")");
    }
    EXPECT_EQ(DispGet(list.Get(), "Count").AsInteger(), 2);
    DispCall(list.Get(), "Delete", {0});
    EXPECT_EQ(DispGet(list.Get(), "Count").AsInteger(), 1);
    // After deleting item 0, the former second item moves into index 0.
    EXPECT_NE(DispCall(list.Get(), "Item", {0}).AsDispatch(), first);
  }
}

// AddExisting adds the very object it is given, so it can share one phone between lists and take
// the same phone twice in one list.
TEST(AutomationLists, AddExistingTakesAnyItemButNoEmptyReference) {
  TInterfaceRef<IPhoneList> a(new TPhoneList());
  TInterfaceRef<IPhoneList> b(new TPhoneList());
  TInterfaceRef<IPhone> phone = a->AddEx("555-1234");
  // One item may sit in several lists, and twice in one.
  b->AddExisting(phone);
  // The second add is not refused, so b holds the same phone at both indexes.
  b->AddExisting(phone);
  EXPECT_EQ(b->Get_Count(), 2);
  EXPECT_EQ(b->Item(1).Get(), phone.Get());
  // The extension is set on the shared object, so a's item shows it too: "555-1234 ext. 9".
  phone->Set_Extension("9");
  EXPECT_EQ(a->Item(0)->Get_Text(), "555-1234 ext. 9");

  struct Case {
    const char* list;
    std::function<void()> addNull;
    const char* message;
  };
  TInterfaceRef<IContactList> contacts(new TContactList());
  TInterfaceRef<IAddressList> addresses(new TAddressList());
  TInterfaceRef<IEmailList> emails(new TEmailList());
  // Each list refuses an empty reference with a message naming its item type. The counts below
  // show that nothing was added.
  const Case cases[] = {
      {"ContactList", [&] { contacts->AddExisting({}); }, "Cannot add an empty Contact reference to the list"},
      {"AddressList", [&] { addresses->AddExisting({}); }, "Cannot add an empty Address reference to the list"},
      {"PhoneList", [&] { b->AddExisting({}); }, "Cannot add an empty Phone reference to the list"},
      {"EmailList", [&] { emails->AddExisting({}); }, "Cannot add an empty Email reference to the list"},
  };
  for (const Case& c : cases) EXPECT_EQ(Failure(c.addNull), c.message) << c.list;
  EXPECT_EQ(contacts->Get_Count() + addresses->Get_Count() + emails->Get_Count(), 0);
  // The refused empty phone left b's two entries alone.
  EXPECT_EQ(b->Get_Count(), 2);
}

// The first item is kept apart from the others: deleting it, deleting one after it and
// clearing keep the order of the rest and free what the list let go of.
TEST(AutomationLists, DeleteAndClearKeepTheOrderAndFreeTheItems) {
  TInterfaceRef<IEmailList> list(new TEmailList());
  for (const char* text : {"a", "b", "c", "d", "e"}) list->AddEx(text);
  auto texts = [&] {
    std::string out;
    for (int32_t i = 0; i < list->Get_Count(); ++i) out += list->Item(i)->Get_Text();
    return out;
  };
  TInterfaceRef<IEmail> first = list->Item(0);
  // The first count of 2 is the list's reference plus first's. Deleting the item drops it to 1,
  // and so does Clear below.
  auto references = [&] { return dynamic_cast<TAutoIntfObject*>(first.Get())->RefCount(); };
  EXPECT_EQ(references(), 2);
  list->Delete(0);
  EXPECT_EQ(references(), 1);
  EXPECT_EQ(texts(), "bcde");
  // After the first delete the texts are "bcde", so index 2 is d, leaving "bce".
  list->Delete(2);
  EXPECT_EQ(texts(), "bce");
  list->Delete(0);
  list->Delete(0);
  EXPECT_EQ(texts(), "e");
  list->AddExisting(first);
  EXPECT_EQ(texts(), "ea");
  list->Delete(0);
  list->Delete(0);
  EXPECT_EQ(list->Get_Count(), 0);
  // An empty email list answers null for index 0 rather than raising, but Delete(0) still raises.
  EXPECT_EQ(list->Item(0).Get(), nullptr);
  EXPECT_EQ(Failure([&] { list->Delete(0); }), "List index out of bounds (0)");
  for (const char* text : {"f", "g", "h"}) list->AddEx(text);
  // A re-added item goes to the end, after the three new ones.
  list->AddExisting(first);
  EXPECT_EQ(texts(), "fgha");
  list->Clear();
  EXPECT_EQ(list->Get_Count(), 0);
  EXPECT_EQ(references(), 1);
  list->AddEx("i");
  EXPECT_EQ(texts(), "i");
}

TEST(AutomationLists, AddVariantsSetWhatTheyName) {
  TInterfaceRef<IAddressList> addresses(new TAddressList());
  TInterfaceRef<IAddress> a = addresses->AddEx("1 Main St", "Suite 2", "Springfield", "IL", "62701", "USA");
  EXPECT_EQ(a->Get_Line1() + "|" + a->Get_Line2() + "|" + a->Get_City() + "|" + a->Get_State() + "|" + a->Get_Zip() +
                "|" + a->Get_Country(),
            "1 Main St|Suite 2|Springfield|IL|62701|USA");
  TInterfaceRef<IPhoneList> phones(new TPhoneList());
  // Ten digits are formatted as 555-123-4567, and the type is stored as given. Plain Add gives
  // type 0.
  TInterfaceRef<IPhone> p = phones->AddSpecial("5551234567", 9);
  EXPECT_EQ(p->Get_PhoneType(), 9);
  EXPECT_EQ(p->Get_Text(), "555-123-4567");
  EXPECT_EQ(phones->Add()->Get_PhoneType(), 0);
  TInterfaceRef<IEmailList> emails(new TEmailList());
  EXPECT_EQ(emails->AddEx("Ann@Example.com")->Get_Text(), "Ann@Example.com");
  EXPECT_EQ(emails->Item(0)->Get_Text(), "Ann@Example.com");
}

TEST(AutomationEmail, TextIsKeptAsWrittenEmptyOrNot) {
  TInterfaceRef<IEmailList> emails(new TEmailList());
  TInterfaceRef<IEmail> email = emails->Add();
  EXPECT_EQ(email->Get_Text(), "");
  // The text is stored as written, spaces and empty text included.
  for (const char* text : {"a.much.longer.address@example.com", " a@b.c ", "", "ann@example.com"}) {
    email->Set_Text(text);
    EXPECT_EQ(email->Get_Text(), text);
  }
}

TEST(AutomationPhone, TextWritesFormatTenAndElevenDigitNumbers) {
  struct Case {
    const char* written;
    const char* text;
    const char* base;
    const char* extension;
  };
  // Ten digits, and eleven starting with 1, are formatted with dashes. An extension after "ext" or
  // "x" is split off and written back as " ext. N". Surrounding spaces are trimmed. Other text is
  // kept as written.
  const Case cases[] = {
      {"5551234567", "555-123-4567", "555-123-4567", ""},
      {"15551234567 ext 12", "1-555-123-4567 ext. 12", "1-555-123-4567", "12"},
      {"(555) 123-4567", "(555) 123-4567", "(555) 123-4567", ""},  // 14 characters: kept
      {"(555) 123-4567 x 3", "(555) 123-4567 x 3", "(555) 123-4567", "3"},
      {" 5551234567 ", "555-123-4567", "555-123-4567", ""},
      {"25551234567", "25551234567", "25551234567", ""},  // eleven digits without the 1
      {"555-123-4567", "555-123-4567", "555-123-4567", ""},
      {"", "", "", ""},
  };
  // Each case starts from a new phone, so no earlier extension carries over.
  for (const Case& c : cases) {
    TInterfaceRef<IPhone> phone(new TPhone());
    phone->Set_Text(c.written);
    EXPECT_EQ(phone->Get_Text(), c.text) << c.written;
    EXPECT_EQ(phone->Get_Base(), c.base) << c.written;
    EXPECT_EQ(phone->Get_Extension(), c.extension) << c.written;
  }
}

TEST(AutomationPhone, BaseAndExtensionWritesRebuildTheText) {
  TInterfaceRef<IPhone> phone(new TPhone());
  phone->Set_Text("(555) 123-4567 ext 12");
  // An empty extension drops the " ext." part of the text.
  phone->Set_Extension("");
  EXPECT_EQ(phone->Get_Text(), "(555) 123-4567");
  phone->Set_Extension("34");
  EXPECT_EQ(phone->Get_Text(), "(555) 123-4567 ext. 34");
  // A base is trimmed and formatted the same way as text: 15559876543 becomes 1-555-987-6543.
  phone->Set_Base(" 15559876543 ");
  EXPECT_EQ(phone->Get_Base(), "1-555-987-6543");
  EXPECT_EQ(phone->Get_Text(), "1-555-987-6543 ext. 34");
  // The phone type does not take part in the text.
  phone->Set_PhoneType(6);
  EXPECT_EQ(phone->Get_Text(), "1-555-987-6543 ext. 34");
  // Tabs and line ends are trimmed along with spaces.
  EXPECT_EQ(FormatPhoneBase("\t5551234567\r\n"), "555-123-4567");
}

// Whatever the writes, the phone answers as the exporter record's phone given the same writes:
// numbers that are their whole text, numbers beside an extension, and an extension alone.
TEST(AutomationPhone, AnswersAsTheRecordPhoneAfterEveryWrite) {
  enum TPart { Text, Base, Extension };
  // The writes cover text that is only an extension, a base with spaces, an empty base or
  // extension, a bare "x", and a part-number.
  const std::pair<TPart, const char*> writes[] = {
      {Text, "ext. 5"},      {Base, " 5551234567 "}, {Text, "  555-0100  "}, {Extension, "7"},
      {Text, "555-0100x12"}, {Base, ""},             {Extension, ""},        {Text, "x"},
      {Base, "15551234567"}, {Extension, "  9 "},    {Text, "(555) 123"},    {Text, ""},
  };
  TInterfaceRef<IPhone> phone(new TPhone());
  TkvrPhone record;
  for (const auto& [part, value] : writes) {
    SCOPED_TRACE(value);
    switch (part) {
      case Text:
        phone->Set_Text(value);
        record.SetText(value);
        break;
      case Base:
        phone->Set_Base(value);
        // The record has no base setter, so the base is formatted here with FormatPhoneBase, the
        // same way Set_Base formats it.
        record.SetNumber(FormatPhoneBase(value));
        break;
      case Extension:
        phone->Set_Extension(value);
        record.SetExtension(value);
        break;
    }
    EXPECT_EQ(phone->Get_Text(), record.GetText());
    EXPECT_EQ(phone->Get_Base(), record.GetNumber());
    EXPECT_EQ(phone->Get_Extension(), record.GetExtension());
  }
}

}  // namespace
}  // namespace XELT
