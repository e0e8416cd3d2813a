// The row objects on the recording fake: values and changed flags, clear, the upper-case
// companions, the address pass-through, calls by property name, and what each persistence
// operation does and refuses.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SlxRowTesting.h"
#include "crmwriter/rows/AccountData.h"
#include "crmwriter/rows/AddressData.h"
#include "crmwriter/rows/ContactData.h"
#include "platform/ado/adoerrors.h"

namespace {

using slxtest::Raised;
using slxtest::RowReply;
using slxtest::TTickingClock;

// The columns whose flag is raised, by name.
std::vector<std::string> Flagged(const TSlxRow& row) {
  std::vector<std::string> out;
  for (int i = 0; i < row.Table().Count(); i++)
    if (row.Changed(i)) out.push_back(row.Table().Column(i).Name);
  return out;
}

using Names = std::vector<std::string>;

// The fixture adds two helpers for queuing a found row and loading an address row. The tests also
// use a connection, the recording fake and a ticking clock.
class Rows : public slxtest::SlxFakeDatabase {
protected:
  // The next load of the table finds the row of the key, with the key of its address row when
  // one is given; every other column is null.
  void QueueRow(const TSlxTable& table, const char* id, const char* addressId = nullptr) {
    // Only the key column is named. Every column left out of the map is null in the reply.
    std::map<std::string, Variant> values = {{table.KeyName(), Variant(id)}};
    // Gives an owner's row an address key, so the owner's follow-up address load can be answered
    // with that key.
    if (addressId) values["ADDRESSID"] = Variant(addressId);
    // Matches by statement prefix, e.g. "SELECT CONTACTID" for a contact and "SELECT ADDRESSID"
    // for an address. This is how an owner's two selects get different replies.
    ReplyToPrefix(std::string("SELECT ") + table.KeyName(), RowReply(table, values), true);
  }
  // Lowers the flags of an owner's address row the one way there is: a load that finds the row.
  void LoadAddress(TSlxOwnerRow& owner, const char* id) {
    // The address row needs its own connection; the tests always set it apart from the owner's.
    owner.SLXAddress().SetSLXConnection(&connection);
    QueueRow(AddressData::ColumnTable(), id);
    // A failing ASSERT here returns only from this helper, as gtest asserts do, so the calling
    // test runs on.
    ASSERT_EQ(owner.SLXAddress().Load(id), 1);
    // Drops the recorded SELECT, so the statements a test checks afterwards start empty.
    fake->ClearStatements();
  }
};

// --- Values and flags -------------------------------------------------------------------------

TEST_F(Rows, ColumnTablesHaveTheirKindsAndSizes) {
  // Expected counts for one table: all columns, each kind, and the fixed-width text columns of
  // width 12 and width 1.
  struct Count {
    const TSlxTable& table;
    int columns, texts, dates, smallints, doubles, char12, char1;
  };
  // The kinds add up to the total: address 20 + 2 = 22, contact 75 + 5 + 1 = 81, account 71 + 3 +
  // 2 + 1 = 77.
  for (const Count& c : {Count{AddressData::ColumnTable(), 22, 20, 2, 0, 0, 4, 2},
                         Count{ContactData::ColumnTable(), 81, 75, 5, 1, 0, 13, 7},
                         Count{AccountData::ColumnTable(), 77, 71, 3, 2, 1, 16, 6}}) {
    int texts = 0, dates = 0, smallints = 0, doubles = 0, char12 = 0, char1 = 0;
    for (int i = 0; i < c.table.Count(); i++) {
      const TSlxColumn& col = c.table.Column(i);
      texts += col.Kind == TSlxKind::Text;
      dates += col.Kind == TSlxKind::DateTime;
      smallints += col.Kind == TSlxKind::SmallInt;
      doubles += col.Kind == TSlxKind::Double;
      // Fixed-width columns are counted by parameter type and size together. A 12-wide variable
      // text column would not count here.
      char12 += col.ParameterType == ado::adChar && col.Size == 12;
      char1 += col.ParameterType == ado::adChar && col.Size == 1;
      // Only text columns carry a size, so every adChar column counted above is also a text
      // column.
      if (col.Kind != TSlxKind::Text) {
        EXPECT_EQ(col.Size, 0) << col.Name;
      }
    }
    // The trace comes after the loop, so per-column failures inside it name the column through the
    // streamed name instead.
    SCOPED_TRACE(c.table.Name());
    EXPECT_EQ(c.table.Count(), c.columns);
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(dates, c.dates);
    EXPECT_EQ(smallints, c.smallints);
    EXPECT_EQ(doubles, c.doubles);
    EXPECT_EQ(char12, c.char12);
    EXPECT_EQ(char1, c.char1);
  }
}

TEST_F(Rows, NewRowsHoldWhatClearGives) {
  AddressData a;
  EXPECT_EQ(a.SLXConnection(), nullptr);
  EXPECT_EQ(a.ChangedCount(), 0);
  // Each date-time read from the ticking clock takes the next reading. A new address uses readings
  // 0 and 1, so the clock starts at zero for each test.
  EXPECT_EQ(a.DRV_CREATEDATE(), TTickingClock::Reading(0));
  EXPECT_EQ(a.DRV_MODIFYDATE(), TTickingClock::Reading(1));
  for (int i = 0; i < a.Table().Count(); i++)
    if (a.Table().Column(i).Kind == TSlxKind::Text) {
      EXPECT_EQ(a.PropertyValue(i), Variant("")) << i;
    }

  ContactData c;  // readings 2-6 for its dates, 7-8 for the address's construction, 9-10 for its setters
  EXPECT_EQ(c.ChangedCount(), 0);
  EXPECT_EQ(c.DRV_BIRTHDAY(), TTickingClock::Reading(2));
  EXPECT_EQ(c.DRV_LASTHISTORYDATE(), TTickingClock::Reading(6));
  EXPECT_EQ(c.DRV_YEARGRADUATED(), 0);
  // An owner's address row starts with every flag raised, while the owner's own flags are all
  // down.
  EXPECT_EQ(c.SLXAddress().ChangedCount(), AddressData::ColumnCount);
  EXPECT_EQ(c.Address_CREATEDATE(), TTickingClock::Reading(9));
  EXPECT_EQ(c.Address_MODIFYDATE(), TTickingClock::Reading(10));

  AccountData acc;
  EXPECT_EQ(acc.ChangedCount(), 0);
  // Numeric columns start at zero; only the date-times come from the clock.
  EXPECT_EQ(acc.DRV_REVENUE(), 0);
  EXPECT_EQ(acc.DRV_EMPLOYEES(), 0);
  EXPECT_EQ(acc.DRV_RELATIONSHIP(), 0);
  // The account's three dates take readings 11 to 13, right after the contact's and its address's
  // 2 to 10.
  EXPECT_EQ(acc.DRV_CREATEDATE(), TTickingClock::Reading(11));
  EXPECT_EQ(acc.DRV_MODIFYDATE(), TTickingClock::Reading(12));
  EXPECT_EQ(acc.DRV_LASTHISTORYDATE(), TTickingClock::Reading(13));
  EXPECT_EQ(acc.SLXAddress().ChangedCount(), AddressData::ColumnCount);
}

TEST_F(Rows, EverySetterRaisesItsFlagAlone) {
  // These are factories rather than instances, so each column is tried on a fresh row whose flags
  // are all down.
  const std::vector<std::function<std::unique_ptr<TSlxRow>()>> kinds = {
      [] { return std::make_unique<AddressData>(); }, [] { return std::make_unique<ContactData>(); },
      [] { return std::make_unique<AccountData>(); }};
  for (const auto& make : kinds) {
    const TSlxTable& table = make()->Table();
    for (int i = 0; i < table.Count(); i++) {
      std::unique_ptr<TSlxRow> row = make();
      // Writing back the value the row already holds shows that the flag rises without any change
      // of value.
      const Variant before = row->PropertyValue(i);
      // The value it already holds: the flag rises all the same.
      row->SetPropertyValue(i, before);
      Names expected = {table.Column(i).Name};
      // UpperCaseOf is negative when a column has no companion. Otherwise the companion, e.g.
      // LASTNAME_UC for LASTNAME, is flagged together with it.
      if (table.UpperCaseOf(i) >= 0) expected.push_back(table.Column(table.UpperCaseOf(i)).Name);
      EXPECT_EQ(Flagged(*row), expected) << table.Name() << " " << table.Column(i).Name;
      // The setter leaves the value itself as it was.
      EXPECT_EQ(row->PropertyValue(i), before);
    }
  }
}

TEST_F(Rows, NameSettersFillTheirUpperCaseColumn) {
  struct Case {
    std::string value, upper;
  };
  // Letters, digits and punctuation are covered, plus bytes outside ASCII with their expected
  // upper-case forms. The empty value gives an empty companion.
  for (const Case& k : {Case{"McKay-Smith", "MCKAY-SMITH"}, Case{"o'neil 3rd", "O'NEIL 3RD"},
                        Case{"\xE9lise \xFF\x9A\xDF", "\xC9LISE \x9F\x8A\xDF"}, Case{"", ""}}) {
    ContactData c;
    // Setting a value first means the second set has to replace an existing upper-case value, not
    // fill an empty one.
    c.SetDRV_LASTNAME("before");
    c.SetDRV_LASTNAME(k.value);
    EXPECT_EQ(c.DRV_LASTNAME(), k.value);
    EXPECT_EQ(c.DRV_LASTNAME_UC(), k.upper);
    // Two sets still leave exactly two flags: the column and its companion.
    EXPECT_EQ(Flagged(c), (Names{"LASTNAME", "LASTNAME_UC"}));
    AccountData a;
    a.SetDRV_ACCOUNT(k.value);
    EXPECT_EQ(a.DRV_ACCOUNT_UC(), k.upper);
    EXPECT_EQ(Flagged(a), (Names{"ACCOUNT", "ACCOUNT_UC"}));
  }
  // The upper-case column set itself takes the value exactly and changes nothing else.
  ContactData c;
  // Setting the companion alone raises only its flag and leaves LASTNAME empty.
  c.SetDRV_LASTNAME_UC("dOE");
  EXPECT_EQ(Flagged(c), (Names{"LASTNAME_UC"}));
  EXPECT_EQ(c.DRV_LASTNAME(), "");
  c.SetDRV_LASTNAME("Doe");
  // The companion can be made to disagree with LASTNAME; nothing derives it again from the name.
  c.SetDRV_LASTNAME_UC("dOE");
  EXPECT_EQ(c.DRV_LASTNAME(), "Doe");
  EXPECT_EQ(c.DRV_LASTNAME_UC(), "dOE");
  AccountData a;
  a.SetDRV_ACCOUNT_UC("acme");
  EXPECT_EQ(Flagged(a), (Names{"ACCOUNT_UC"}));
  EXPECT_EQ(a.DRV_ACCOUNT(), "");
}

TEST_F(Rows, ValuesAreStoredUnchanged) {
  AccountData a;
  // The smallest, -1, 0 and the largest 16-bit values all come back as given.
  for (int16_t v : {int16_t(-32768), int16_t(-1), int16_t(0), int16_t(32767)}) {
    a.SetDRV_EMPLOYEES(v);
    a.SetDRV_RELATIONSHIP(v);
    EXPECT_EQ(a.DRV_EMPLOYEES(), v);
    EXPECT_EQ(a.DRV_RELATIONSHIP(), v);
  }
  // 1e15 + 0.5 is exact in a double, since values near 1e15 are spaced 0.125 apart. That makes
  // exact equality a fair test.
  for (double v : {-0.125, 1e15 + 0.5, 1234567.89}) {
    a.SetDRV_REVENUE(v);
    EXPECT_EQ(a.DRV_REVENUE(), v);
  }
  const std::string padded = "  Acme  \t";
  a.SetDRV_DESCRIPTION(padded);
  EXPECT_EQ(a.DRV_DESCRIPTION(), padded);
  // A 300-character text is kept whole; the setter does not cut it to any width.
  const std::string longer(300, 'x');
  a.SetDRV_TICKER(longer);
  EXPECT_EQ(a.DRV_TICKER(), longer);
  // A date-time keeps its fraction of a day exactly, and may hold no date.
  const double when = EncodeOleDate(2024, 2, 29, 13, 14, 15, 678) + 1e-9;
  ContactData c;
  c.SetAddress_CREATEDATE(when);
  EXPECT_EQ(c.Address_CREATEDATE(), when);
  c.SetDRV_BIRTHDAY(std::nullopt);
  EXPECT_FALSE(c.DRV_BIRTHDAY().has_value());
  // A date-time with no date reads back by index as a null variant.
  EXPECT_TRUE(c.PropertyValue(ContactData::colBIRTHDAY).IsNull());
}

TEST_F(Rows, ClearResetsValuesAndKeepsFlagsAndConnection) {
  ContactData c;
  c.SetSLXConnection(&connection);
  c.SetDRV_FIRSTNAME("Jane");
  c.SetDRV_YEARGRADUATED(1999);
  c.SetDRV_BIRTHDAY(std::nullopt);
  // The reading count before clear() fixes which readings the cleared dates must hold.
  const int before = clock.Readings();
  c.clear();
  EXPECT_EQ(c.DRV_FIRSTNAME(), "");
  EXPECT_EQ(c.DRV_YEARGRADUATED(), 0);
  // Each date-time reads the clock on its own: five for the contact, two for its address.
  EXPECT_EQ(clock.Readings(), before + 7);
  // BIRTHDAY takes the first reading of the clear and LASTHISTORYDATE the fifth. The contact's
  // dates are therefore filled before its address's two.
  EXPECT_EQ(c.DRV_BIRTHDAY(), TTickingClock::Reading(before));
  EXPECT_EQ(c.DRV_LASTHISTORYDATE(), TTickingClock::Reading(before + 4));
  // clear() neither lowers a flag nor raises a new one; only the three setters' flags remain.
  EXPECT_EQ(Flagged(c), (Names{"FIRSTNAME", "BIRTHDAY", "YEARGRADUATED"}));
  EXPECT_EQ(c.SLXConnection(), &connection);

  AddressData a;
  a.SetDRV_CITY("Lyon");
  // The connection is set after the setter, and clear() keeps it as well.
  a.SetSLXConnection(&connection);
  a.clear();
  EXPECT_EQ(a.DRV_CITY(), "");
  EXPECT_EQ(Flagged(a), (Names{"CITY"}));
  EXPECT_EQ(a.SLXConnection(), &connection);
}

TEST_F(Rows, FlagsStayRaisedUntilALoadFindsTheRow) {
  // Six operations are tried on each row kind; only the last one is expected to lower the flags.
  enum class Op { Clear, Add, Update, Delete, LoadNoRow, LoadARow };
  struct Case {
    const char* name;
    Op op;
    bool lowered;
  };
  const std::vector<Case> cases = {{"clear", Op::Clear, false},         {"Add", Op::Add, false},
                                   {"Update", Op::Update, false},       {"Delete", Op::Delete, false},
                                   {"Load of no row", Op::LoadNoRow, false}, {"Load of a row", Op::LoadARow, true}};
  // The operation on a row whose key and one column were set through their setters.
  const auto check = [&](auto& row, const Case& k, const char* id, const Names& set) {
    SCOPED_TRACE(std::string(row.Table().Name()) + " " + k.name);
    // Starts each operation with no recorded statements.
    fake->ClearStatements();
    switch (k.op) {
      case Op::Clear: row.clear(); break;
      case Op::Add:
        // An owner's insertion also takes a key for its address row, so an ADDRESS key is queued
        // on every Add.
        QueueKey(row.Table().Name(), Variant(id));
        QueueKey("ADDRESS", Variant("AVLMRA000009"));
        row.Add(true);
        break;
      case Op::Update:
        ReplyToPrefix("UPDATE", ado::TFakeReply::Affected(1));
        EXPECT_GE(row.Update(), 1);
        break;
      case Op::Delete:
        ReplyToPrefix("DELETE", ado::TFakeReply::Affected(1));
        EXPECT_EQ(row.Delete(), 1);
        break;
      // Nothing is queued, so the select finds no row and Load answers 0.
      case Op::LoadNoRow: EXPECT_EQ(row.Load("ANONE0000001"), 0); break;
      case Op::LoadARow:
        QueueRow(row.Table(), id);
        EXPECT_EQ(row.Load(id), 1);
        break;
    }
    // The expected flags are the ones the setters raised, or none at all after a load that found
    // the row.
    EXPECT_EQ(Flagged(row), k.lowered ? Names{} : set);
  };
  for (const Case& k : cases) {
    AddressData address;
    address.SetSLXConnection(&connection);
    address.SetDRV_ADDRESSID("AVLMRA000001");
    address.SetDRV_CITY("Lyon");
    check(address, k, "AVLMRA000001", Names{"ADDRESSID", "CITY"});
    AccountData account;
    account.SetSLXConnection(&connection);
    // The account's address needs a connection too, because the owner operations also reach its
    // address row.
    account.SLXAddress().SetSLXConnection(&connection);
    account.SetDRV_ACCOUNTID("AVLMRA000002");
    account.SetDRV_ACCOUNT("Acme");
    // The ACCOUNT setter raises ACCOUNT_UC as well, so three flags are expected.
    check(account, k, "AVLMRA000002", Names{"ACCOUNTID", "ACCOUNT", "ACCOUNT_UC"});
  }
}

TEST_F(Rows, AddressPropertiesPassThrough) {
  ContactData c;
  AccountData a;
  for (TSlxOwnerRow* owner : std::vector<TSlxOwnerRow*>{&c, &a}) {
    owner->SLXAddress().ClearThroughSetters();
    // Records the owner's flag count; the address setters below must leave it unchanged.
    const int ownFlags = owner->ChangedCount();
    owner->SetAddress_CITY("Lyon");
    owner->SetAddress_TYPE("Billing");
    owner->SetAddress_MODIFYDATE(EncodeOleDate(2020, 5, 6, 7, 8, 9));
    EXPECT_EQ(owner->SLXAddress().DRV_CITY(), "Lyon");
    EXPECT_EQ(owner->Address_TYPE(), "Billing");
    EXPECT_EQ(owner->Address_MODIFYDATE(), EncodeOleDate(2020, 5, 6, 7, 8, 9));
    // The owner's own TYPE is another column, and none of its flags moves.
    EXPECT_EQ(owner->PropertyValue(owner->IndexOfProperty("DRV_TYPE")), Variant(""));
    EXPECT_EQ(owner->ChangedCount(), ownFlags);
    // Changes made on the address row directly leave the owner's flags too.
    owner->SLXAddress().SetDRV_STATE("Rhone");
    EXPECT_EQ(owner->ChangedCount(), ownFlags);
  }
  // After none was assigned, the next read makes a fresh address row.
  c.SetSLXAddress(nullptr);
  const int before = clock.Readings();
  // After SetSLXAddress(nullptr), reading a pass-through builds a new address row. Unlike the one
  // made at construction, its flags are all down, and its create date takes the next reading.
  EXPECT_EQ(c.Address_CITY(), "");
  EXPECT_EQ(c.SLXAddress().ChangedCount(), 0);
  EXPECT_EQ(c.Address_CREATEDATE(), TTickingClock::Reading(before));
  auto other = std::make_unique<AddressData>();
  other->SetDRV_CITY("Paris");
  // The owner takes the row by unique_ptr and reads its values from then on.
  a.SetSLXAddress(std::move(other));
  EXPECT_EQ(a.Address_CITY(), "Paris");
}

TEST_F(Rows, PropertiesByName) {
  AddressData a;
  // The names the writer sets on the items of an address list.
  for (const char* name : {"DRV_ENTITYID", "DRV_ISPRIMARY", "DRV_ISMAILING", "DRV_CREATEUSER", "DRV_MODIFYUSER",
                           "DRV_DESCRIPTION", "DRV_ADDRESS1", "DRV_ADDRESS2", "DRV_ADDRESS3", "DRV_ADDRESS4",
                           "DRV_CITY", "DRV_STATE", "DRV_POSTALCODE", "DRV_COUNTRY"}) {
    // Every name listed must resolve, or the loop stops here.
    const int i = a.IndexOfProperty(name);
    ASSERT_GE(i, 0) << name;
    // A property name is "DRV_" followed by the column name.
    EXPECT_EQ(std::string("DRV_") + a.Table().Column(i).Name, name);
  }
  // Matching ignores case: "drv_city" finds CITY.
  EXPECT_EQ(a.IndexOfProperty("drv_city"), AddressData::colCITY);
  // The bare column name, the prefix alone, an unknown name, the Address_ form, an extra leading
  // character and the empty name all give -1.
  for (const char* name : {"CITY", "DRV_", "DRV_NOSUCH", "Address_CITY", "XDRV_CITY", ""})
    EXPECT_EQ(a.IndexOfProperty(name), -1) << name;

  a.SetPropertyValue(AddressData::colCITY, Variant("Lyon"));
  EXPECT_EQ(a.DRV_CITY(), "Lyon");
  // A null variant leaves the date-time with no date.
  a.SetPropertyValue(AddressData::colCREATEDATE, Variant::Null());
  EXPECT_FALSE(a.DRV_CREATEDATE().has_value());
  // Text in date form is converted when set and read back as a date variant.
  a.SetPropertyValue(AddressData::colCREATEDATE, Variant("2024-01-02 03:04:05"));
  EXPECT_EQ(a.PropertyValue(AddressData::colCREATEDATE), Variant::Date(EncodeOleDate(2024, 1, 2, 3, 4, 5)));
  AccountData acc;
  // The text "250" is converted to a smallint.
  acc.SetPropertyValue(acc.IndexOfProperty("DRV_EMPLOYEES"), Variant("250"));
  EXPECT_EQ(acc.PropertyValue(AccountData::colEMPLOYEES), Variant::Smallint(250));
  EXPECT_THROW(acc.SetPropertyValue(AccountData::colEMPLOYEES, Variant(40000)), EVariantOverflowError);
  EXPECT_EQ(acc.DRV_EMPLOYEES(), 250);
  acc.SetPropertyValue(AccountData::colREVENUE, Variant(2.5));
  EXPECT_EQ(acc.PropertyValue(AccountData::colREVENUE), Variant(2.5));
}

// --- Address persistence ----------------------------------------------------------------------

TEST_F(Rows, AddressAddTakesANewKeyAndDefaultsTheUsers) {
  connection.Close();
  AddressData a;
  a.SetSLXConnection(&connection);
  a.SetDRV_CITY("Lyon");
  a.SetDRV_MODIFYUSER(" ");
  // Keys are handed out in the order they were queued. The first pass takes 001, and the second
  // takes the first 002 queued in the loop.
  QueueKey("ADDRESS", Variant("AVLMRA000001"));
  for (bool createId : {true, false}) {
    QueueKey("ADDRESS", Variant("AVLMRA000002"));
    fake->ClearStatements();
    const std::string id = a.Add(createId);
    EXPECT_EQ(connection.State(), ado::adStateOpen);
    EXPECT_EQ(id, createId ? "AVLMRA000001" : "AVLMRA000002");
    EXPECT_EQ(a.DRV_ADDRESSID(), id);
    EXPECT_EQ(Texts().substr(0, 24), "slx_dbids('ADDRESS', 1)\n");
  }
  // An empty CREATEUSER becomes "ADMIN", while a MODIFYUSER of one space is kept as not empty.
  EXPECT_EQ(a.DRV_CREATEUSER(), "ADMIN");
  EXPECT_EQ(a.DRV_MODIFYUSER(), " ");
  // The insertion leaves the flags as the setters raised them (the stored key and user raise
  // none), so the next update writes those columns.
  EXPECT_EQ(Flagged(a), (Names{"CITY", "MODIFYUSER"}));
  fake->ClearStatements();
  ReplyToPrefix("UPDATE", ado::TFakeReply::Affected(1), true);
  EXPECT_EQ(a.Update(), 1);
  // Only the two flagged columns are written, with the key as the condition.
  EXPECT_EQ(Texts(), "UPDATE sysdba.ADDRESS SET CITY = ?, MODIFYUSER = ? WHERE ADDRESSID = ?\n");
}

TEST_F(Rows, AKeyRequestWithoutAKeyWritesNothing) {
  struct Case {
    const char* name;
    std::function<void()> queue;
    std::string message;
  };
  // A missing row, a null key and an empty key all refuse the insertion. The last two give the
  // same message.
  const std::vector<Case> cases = {
      {"no row", [&] { QueueNoKeyRow("ADDRESS"); },
       "ESlxRowError: The key request slx_dbids('ADDRESS', 1) returned no row: no new ADDRESS row can be written"},
      {"null", [&] { QueueKey("ADDRESS", Variant::Null()); },
       "ESlxRowError: The key request slx_dbids('ADDRESS', 1) returned an empty key: no new ADDRESS row can be "
       "written"},
      {"empty", [&] { QueueKey("ADDRESS", Variant("")); },
       "ESlxRowError: The key request slx_dbids('ADDRESS', 1) returned an empty key: no new ADDRESS row can be "
       "written"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    fake->ClearStatements();
    k.queue();
    AddressData a;
    a.SetSLXConnection(&connection);
    a.SetDRV_ADDRESSID("AOLD00000001");
    EXPECT_EQ(Raised([&] { a.Add(true); }), k.message);
    // Only the key request ran; no insertion followed it.
    EXPECT_EQ(Texts(), "slx_dbids('ADDRESS', 1)\n");
    // The old key is kept and CREATEUSER is not defaulted, because nothing changes the row before
    // a key is settled.
    EXPECT_EQ(a.DRV_ADDRESSID(), "AOLD00000001");
    EXPECT_EQ(a.DRV_CREATEUSER(), "");
  }
  // The same for an owner: nothing of the contact nor of its address is written.
  fake->ClearStatements();
  QueueNoKeyRow("CONTACT");
  ContactData c;
  c.SetSLXConnection(&connection);
  c.SLXAddress().SetSLXConnection(&connection);
  // Any error will do; only the statements and values below are checked.
  EXPECT_NE(Raised([&] { c.Add(true); }), "");
  // The owner asks for its own key first, so no ADDRESS key is requested and no address insertion
  // runs.
  EXPECT_EQ(Texts(), "slx_dbids('CONTACT', 1)\n");
  EXPECT_EQ(c.DRV_CONTACTID(), "");
  EXPECT_EQ(c.Address_ENTITYID(), "");
}

TEST_F(Rows, AddressUpdateWritesTheFlaggedColumnsOnce) {
  AddressData a;
  // Nothing flagged: no statement, and no connection needed.
  EXPECT_EQ(a.Update(), 0);
  a.SetSLXConnection(&connection);
  connection.Close();
  a.SetDRV_ADDRESSID("AVLMRA000001");
  // An empty text and a missing date become a literal NULL in the SQL with no parameter. Three
  // spaces are not empty and stay a parameter.
  a.SetDRV_CITY("");
  a.SetDRV_STATE("   ");
  a.SetDRV_MODIFYDATE(std::nullopt);
  ReplyToPrefix("UPDATE", ado::TFakeReply::Affected(1), true);
  EXPECT_EQ(a.Update(), 1);
  EXPECT_EQ(connection.State(), ado::adStateOpen);
  // Parameters are numbered in column order, and the condition's key comes last with the name "-".
  EXPECT_EQ(Statements(),
            "UPDATE sysdba.ADDRESS SET ADDRESSID = ?, CITY = NULL, STATE = ?, MODIFYDATE = NULL WHERE ADDRESSID = ?\n"
            "  1 ADDRESSID adChar(12) = 'AVLMRA000001'\n"
            "  2 STATE adVarChar(32) = '   '\n"
            "  3 - adChar(12) = 'AVLMRA000001'\n");
  // Written, the flags stay: the next update writes the same columns and what changes after it.
  EXPECT_EQ(Flagged(a), (Names{"ADDRESSID", "CITY", "STATE", "MODIFYDATE"}));
  fake->ClearStatements();
  a.SetDRV_COUNTY("Rhone");
  ReplyToPrefix("UPDATE", ado::TFakeReply::Affected(1), true);
  EXPECT_EQ(a.Update(), 1);
  // COUNTY lands in column order between STATE and MODIFYDATE, not at the end.
  EXPECT_EQ(Texts(),
            "UPDATE sysdba.ADDRESS SET ADDRESSID = ?, CITY = NULL, STATE = ?, COUNTY = ?, MODIFYDATE = NULL WHERE "
            "ADDRESSID = ?\n");
  // A failing statement keeps the flags for the next try.
  fake->ClearStatements();
  a.SetDRV_COUNTRY("France");
  // The error reply stands in for a failing UPDATE, and Update passes it on as an EOleException.
  ReplyToPrefix("UPDATE sysdba.ADDRESS", ado::TFakeReply::Error("deadlock victim", "40001"), true);
  EXPECT_EQ(Raised([&] { a.Update(); }), "EOleException: deadlock victim");
  // COUNTRY is added to the kept flags; nothing is lowered by the failure.
  EXPECT_EQ(Flagged(a), (Names{"ADDRESSID", "CITY", "STATE", "COUNTY", "COUNTRY", "MODIFYDATE"}));
}

TEST_F(Rows, AddressDeleteAndLoad) {
  AddressData a;
  a.SetDRV_CITY("Lyon");
  // No id: nothing runs, nothing changes (no connection is needed either).
  EXPECT_EQ(a.Delete(), 0);
  EXPECT_EQ(a.DRV_CITY(), "Lyon");
  // An id no row has: 0, and the object is cleared with its flags kept.
  a.SetSLXConnection(&connection);
  a.SetDRV_ADDRESSID("ANONE0000001");
  ReplyToPrefix("DELETE", ado::TFakeReply::Affected(0), true);
  EXPECT_EQ(a.Delete(), 0);
  // Even with no row deleted, the values are cleared.
  EXPECT_EQ(a.DRV_CITY(), "");
  EXPECT_EQ(Flagged(a), (Names{"ADDRESSID", "CITY"}));
  // A deletion does not reopen a closed connection.
  connection.Close();
  a.SetDRV_ADDRESSID("ANONE0000001");
  // Update and Add reopen a closed connection, but Delete does not, so the fake's
  // closed-connection error comes through.
  EXPECT_EQ(Raised([&] { a.Delete(); }),
            "EOleException: The connection cannot be used to perform this operation. It is either closed or invalid "
            "in this context.");
  // Reopened so the loads below can run.
  connection.Open();

  // Not found: cleared, flags as they were.
  a.SetDRV_COUNTRY("France");
  // No reply is queued, so nothing is found. The row is cleared, ADDRESSID included, and flags
  // keep COUNTRY plus the earlier ones.
  EXPECT_EQ(a.Load("ANONE0000001"), 0);
  EXPECT_EQ(a.DRV_COUNTRY(), "");
  EXPECT_EQ(a.DRV_ADDRESSID(), "");
  EXPECT_EQ(Flagged(a), (Names{"ADDRESSID", "CITY", "COUNTRY"}));
  // Found: the row's values as stored, null texts empty, a date to the whole second, flags down.
  ReplyToPrefix("SELECT", RowReply(AddressData::ColumnTable(),
                                    {{"ADDRESSID", Variant("avlmra000001")},
                                     {"CITY", Variant(" Lyon ")},
                                     {"POSTALCODE", Variant(69001)},
                                     {"CREATEDATE", Variant::Date(EncodeOleDate(2020, 1, 2, 3, 4, 5, 678))},
                                     {"MODIFYDATE", Variant("2021-06-07 08:09:10")}}),
                true);
  EXPECT_EQ(a.Load("AVLMRA000001"), 1);
  EXPECT_EQ(a.DRV_ADDRESSID(), "avlmra000001");
  EXPECT_EQ(a.DRV_CITY(), " Lyon ");
  // The number 69001 is read into a text column as "69001".
  EXPECT_EQ(a.DRV_POSTALCODE(), "69001");
  EXPECT_EQ(a.DRV_COUNTRY(), "");
  // The stored 678 ms are dropped, so the date holds whole seconds. The text date on MODIFYDATE is
  // parsed.
  EXPECT_EQ(a.DRV_CREATEDATE(), EncodeOleDate(2020, 1, 2, 3, 4, 5));
  EXPECT_EQ(a.DRV_MODIFYDATE(), EncodeOleDate(2021, 6, 7, 8, 9, 10));
  EXPECT_EQ(a.ChangedCount(), 0);
}

TEST_F(Rows, LoadingNullDatesAndNumbersOutOfRange) {
  // A null date loads as no date; in the account and contact rows LASTHISTORYDATE keeps the
  // time clear gave it.
  AddressData a;
  a.SetSLXConnection(&connection);
  // Only the key is given, so both dates load as null.
  ReplyToPrefix("SELECT", RowReply(AddressData::ColumnTable(), {{"ADDRESSID", Variant("AVLMRA000001")}}), true);
  EXPECT_EQ(a.Load("AVLMRA000001"), 1);
  EXPECT_FALSE(a.DRV_CREATEDATE().has_value());
  EXPECT_FALSE(a.DRV_MODIFYDATE().has_value());

  ContactData c;
  c.SetSLXConnection(&connection);
  c.SLXAddress().SetSLXConnection(&connection);
  ReplyToPrefix("SELECT CONTACTID", RowReply(ContactData::ColumnTable(),
                                              {{"CONTACTID", Variant("CVLMRA000001")}, {"YEARGRADUATED", Variant::Null()}}),
                true);
  // The load clears the row first, so the clear's five readings start here.
  const int before = clock.Readings();
  EXPECT_EQ(c.Load("CVLMRA000001"), 1);
  EXPECT_FALSE(c.DRV_BIRTHDAY().has_value());
  EXPECT_FALSE(c.DRV_CREATEDATE().has_value());
  // LASTHISTORYDATE keeps the fifth reading of the load's clear (before + 4), while BIRTHDAY and
  // CREATEDATE become no date.
  EXPECT_EQ(c.DRV_LASTHISTORYDATE(), TTickingClock::Reading(before + 4));
  // A null smallint loads as 0.
  EXPECT_EQ(c.DRV_YEARGRADUATED(), 0);

  // A number the column cannot hold fails the load with the column named; the columns before
  // it hold the row's values, the flags stay, the address is not loaded.
  struct Case {
    const char* column;
    Variant value;
    std::string message;
  };
  // An Int64 too big for a smallint, text that is no number, and a day-first date text all fail to
  // convert.
  for (const Case& k : {Case{"EMPLOYEES", Variant(int64_t(40000)),
                             "ESlxRowError: Column EMPLOYEES of ACCOUNT cannot be read: Overflow while converting "
                             "variant of type (Int64) into type (Smallint)"},
                        Case{"RELATIONSHIP", Variant("many"),
                             "ESlxRowError: Column RELATIONSHIP of ACCOUNT cannot be read: Could not convert variant "
                             "of type (OleStr) into type (Smallint)"},
                        Case{"CREATEDATE", Variant("31/12/2024"),
                             "ESlxRowError: Column CREATEDATE of ACCOUNT cannot be read: Could not convert variant of "
                             "type (OleStr) into type (Date)"}}) {
    AccountData acc;
    acc.SetSLXConnection(&connection);
    acc.SLXAddress().SetSLXConnection(&connection);
    acc.SetDRV_INDUSTRY("Widgets");
    fake->ClearStatements();
    ReplyToPrefix("SELECT ACCOUNTID", RowReply(AccountData::ColumnTable(),
                                                {{"ACCOUNTID", Variant("AVLMRA000001")},
                                                 {"ACCOUNT", Variant("Acme")},
                                                 {"WEBADDRESS4", Variant("acme.example")},
                                                 {k.column, k.value}}),
                  true);
    EXPECT_EQ(Raised([&] { acc.Load("AVLMRA000001"); }), k.message);
    // Columns are read in table order. ACCOUNT comes before each failing column and holds "Acme",
    // while WEBADDRESS4 comes after them and stays empty.
    EXPECT_EQ(acc.DRV_ACCOUNT(), "Acme");
    EXPECT_EQ(acc.DRV_WEBADDRESS4(), "");
    // The INDUSTRY flag from before the load stays raised.
    EXPECT_EQ(Flagged(acc), (Names{"INDUSTRY"}));
    // Only the account's select ran; the address select never started.
    EXPECT_EQ(fake->Statements().size(), 1u);
    // The address row holds what the account's clear gave it.
    EXPECT_EQ(acc.SLXAddress().ChangedCount(), AddressData::ColumnCount);
  }
  ContactData big;
  big.SetSLXConnection(&connection);
  // -32769 is one below the smallest smallint.
  ReplyToPrefix("SELECT CONTACTID", RowReply(ContactData::ColumnTable(), {{"YEARGRADUATED", Variant(-32769)}}), true);
  EXPECT_EQ(Raised([&] { big.Load("CVLMRA000001"); }),
            "ESlxRowError: Column YEARGRADUATED of CONTACT cannot be read: Overflow while converting variant of type "
            "(Integer) into type (Smallint)");
}

// --- Owners: insertion ------------------------------------------------------------------------

TEST_F(Rows, OwnerAddSettlesItsKey) {
  struct Case {
    bool createId;
    std::string held;
    bool requests;
  };
  // A key is requested in every case except createId false with a key already held.
  for (const Case& k : {Case{true, "", true}, Case{false, "", true}, Case{true, "COLD00000001", true},
                        Case{false, "COLD00000001", false}}) {
    SCOPED_TRACE(std::to_string(k.createId) + " '" + k.held + "'");
    fake->ClearStatements();
    ContactData c;
    c.SetSLXConnection(&connection);
    c.SLXAddress().SetSLXConnection(&connection);
    c.SetDRV_CONTACTID(k.held);
    QueueKey("CONTACT", Variant("CVLMRA000001"));
    QueueKey("ADDRESS", Variant("AVLMRA000002"));
    const std::string id = c.Add(k.createId);
    EXPECT_EQ(id, k.requests ? "CVLMRA000001" : k.held);
    EXPECT_EQ(c.DRV_CONTACTID(), id);
    // The owner's key becomes the address's ENTITYID. The address's key fills both ADDRESSID and
    // SHIPPINGID.
    EXPECT_EQ(c.Address_ENTITYID(), id);
    EXPECT_EQ(c.DRV_ADDRESSID(), "AVLMRA000002");
    EXPECT_EQ(c.DRV_SHIPPINGID(), "AVLMRA000002");
    EXPECT_EQ(c.DRV_CREATEUSER(), "ADMIN");
    // rfind at position 0 tests whether the statements start with the contact's key request.
    EXPECT_EQ(Texts().rfind("slx_dbids('CONTACT', 1)", 0) == 0, k.requests);
    // Both rows written, the flags as they were: the contact's id setter, all of the address's
    // (its clear raised them).
    EXPECT_EQ(Flagged(c), (Names{"CONTACTID"}));
    EXPECT_EQ(c.SLXAddress().ChangedCount(), AddressData::ColumnCount);
  }
}

TEST_F(Rows, OwnerAddOpensAClosedConnectionFirst) {
  connection.Close();
  AccountData a;
  a.SetSLXConnection(&connection);
  a.SLXAddress().SetSLXConnection(&connection);
  QueueKey("ACCOUNT", Variant("AVLMRA000001"));
  QueueKey("ADDRESS", Variant("AVLMRA000002"));
  EXPECT_EQ(a.Add(true), "AVLMRA000001");
  EXPECT_EQ(connection.State(), ado::adStateOpen);
  const std::vector<ado::TFakeStatement> run = fake->Statements();
  // Five statements: the account key request first, the account insertion fourth and the summary
  // insertion last.
  ASSERT_EQ(run.size(), 5u);
  EXPECT_EQ(run[0].Text, "slx_dbids('ACCOUNT', 1)");
  EXPECT_EQ(run[3].Text.rfind("INSERT INTO sysdba.ACCOUNT (ACCOUNTID, TYPE, ", 0), 0u);
  // The summary table has no sysdba prefix and takes five parameters.
  EXPECT_EQ(run[4].Text, "INSERT INTO ACCOUNTSUMMARY (ACCOUNTID, TYPE, ACCOUNT, SECCODEID, PARENTID) VALUES (?, ?, ?, ?, ?)");
}

TEST_F(Rows, OwnerAddFailuresLeaveWhatWasWritten) {
  // The contact's insertion fails: its address row stays written, the object keeps the keys
  // and its flags (nothing of the contact was written).
  ContactData c;
  c.SetSLXConnection(&connection);
  c.SLXAddress().SetSLXConnection(&connection);
  c.SetDRV_FIRSTNAME("Jane");
  QueueKey("CONTACT", Variant("CVLMRA000001"));
  QueueKey("ADDRESS", Variant("AVLMRA000002"));
  ReplyToPrefix("INSERT INTO sysdba.CONTACT", ado::TFakeReply::Error("String or binary data would be truncated."),
                true);
  EXPECT_EQ(Raised([&] { c.Add(true); }), "EOleException: String or binary data would be truncated.");
  // Both keys are kept on the object although the contact was not written.
  EXPECT_EQ(c.DRV_CONTACTID(), "CVLMRA000001");
  EXPECT_EQ(c.DRV_ADDRESSID(), "AVLMRA000002");
  // Add stores CONTACTID without raising its flag, so only FIRSTNAME's flag remains.
  EXPECT_EQ(Flagged(c), (Names{"FIRSTNAME"}));
  EXPECT_EQ(c.SLXAddress().ChangedCount(), AddressData::ColumnCount);

  // The summary fails: both rows stay, and Add gives no id.
  fake->ClearStatements();
  AccountData a;
  a.SetSLXConnection(&connection);
  a.SLXAddress().SetSLXConnection(&connection);
  QueueKey("ACCOUNT", Variant("AVLMRA000003"));
  QueueKey("ADDRESS", Variant("AVLMRA000004"));
  ReplyToPrefix("INSERT INTO ACCOUNTSUMMARY", ado::TFakeReply::Error("Violation of PRIMARY KEY constraint"), true);
  EXPECT_EQ(Raised([&] { a.Add(true); }), "EOleException: Violation of PRIMARY KEY constraint");
  // All five statements ran, and the summary insertion was the one that failed.
  EXPECT_EQ(fake->Statements().size(), 5u);
  EXPECT_EQ(a.DRV_ACCOUNTID(), "AVLMRA000003");

  // The owner was given no connection: the failure reaches the caller before anything is written.
  ContactData lone;
  // With no connection on the owner, the error comes before any statement.
  EXPECT_EQ(Raised([&] { lone.Add(true); }),
            "EOleException: The connection cannot be used to perform this operation. It is either closed or invalid "
            "in this context.");
  ContactData noAddressConnection;
  noAddressConnection.SetSLXConnection(&connection);
  noAddressConnection.SetDRV_CONTACTID("CVLMRA000009");
  fake->ClearStatements();
  // Add(false) with a key held makes no key request. With no connection on the address, nothing at
  // all runs.
  EXPECT_NE(Raised([&] { noAddressConnection.Add(false); }), "");
  EXPECT_EQ(Texts(), "");
}

// --- Owners: update and deletion --------------------------------------------------------------

TEST_F(Rows, OwnerUpdateWritesChangesThenTheAddress) {
  ContactData c;
  // Nothing flagged on the contact: no contact statement, but the address is updated (and
  // needs its connection).
  LoadAddress(c, "AVLMRA000002");
  // Nothing is flagged on either row, so nothing runs and the answer is 0.
  EXPECT_EQ(c.Update(), 0);
  EXPECT_EQ(Texts(), "");
  c.SetAddress_CITY("Lyon");
  // The address was updated, yet the answer is 0: Update reports the owner's count.
  EXPECT_EQ(c.Update(), 0);
  EXPECT_EQ(Texts(), "UPDATE sysdba.ADDRESS SET CITY = ? WHERE ADDRESSID = ?\n");

  // The contact's statement fails: the address is not updated, the flags stay.
  c.SetSLXConnection(&connection);
  c.SetDRV_CONTACTID("CVLMRA000001");
  c.SetAddress_STATE("Rhone");
  fake->ClearStatements();
  ReplyToPrefix("UPDATE sysdba.CONTACT", ado::TFakeReply::Error("Invalid column name 'CUISINEPREF'."), true);
  EXPECT_EQ(Raised([&] { c.Update(); }), "EOleException: Invalid column name 'CUISINEPREF'.");
  // Only the contact's statement was recorded; the address update was not tried.
  EXPECT_EQ(Texts(), "UPDATE sysdba.CONTACT SET CONTACTID = ? WHERE CONTACTID = ?\n");
  EXPECT_EQ(Flagged(c), (Names{"CONTACTID"}));
  // CITY, written before, stays flagged, and STATE joins it.
  EXPECT_EQ(Flagged(c.SLXAddress()), (Names{"CITY", "STATE"}));

  // An empty id flagged is set to NULL, and the condition compares with the empty text.
  c.SetDRV_CONTACTID("");
  fake->ClearStatements();
  c.Update();
  // The flagged empty id is written as NULL, while the condition still compares with the empty
  // text.
  EXPECT_EQ(fake->Statements()[0].Text, "UPDATE sysdba.CONTACT SET CONTACTID = NULL WHERE CONTACTID = ?");
  EXPECT_EQ(fake->Statements()[0].Parameters[0].Value, Variant(""));
}

TEST_F(Rows, AccountUpdateAlwaysRewritesTheSummary) {
  AccountData a;
  a.SetSLXConnection(&connection);
  LoadAddress(a, "AVLMRA000002");
  a.SetDRV_ACCOUNTID("AVLMRA000001");
  a.SetDRV_PARENTID("AVLMRA000000");
  a.SetDRV_SECCODEID("");
  ReplyToPrefix("UPDATE sysdba.ACCOUNT", ado::TFakeReply::Affected(1));
  fake->ClearStatements();
  EXPECT_EQ(a.Update(), 1);
  // The summary rewrites four columns from the current values even though TYPE and ACCOUNT are not
  // flagged. Its SECCODEID is sent as '' where the account table got NULL.
  EXPECT_EQ(Statements(),
            "UPDATE sysdba.ACCOUNT SET ACCOUNTID = ?, PARENTID = ?, SECCODEID = NULL WHERE ACCOUNTID = ?\n"
            "  1 ACCOUNTID adChar(12) = 'AVLMRA000001'\n"
            "  2 PARENTID adChar(12) = 'AVLMRA000000'\n"
            "  3 - adChar(12) = 'AVLMRA000001'\n"
            "UPDATE ACCOUNTSUMMARY SET TYPE = ?, ACCOUNT = ?, SECCODEID = ?, PARENTID = ? WHERE ACCOUNTID = ?\n"
            "  1 TYPE adVarChar(64) = ''\n"
            "  2 ACCOUNT adVarChar(128) = ''\n"
            "  3 SECCODEID adChar(12) = ''\n"
            "  4 PARENTID adChar(12) = 'AVLMRA000000'\n"
            "  5 - adChar(12) = 'AVLMRA000001'\n");
  // The summary fails: the account stays updated (its flagged columns written again), the
  // address is not updated.
  a.SetAddress_CITY("Lyon");
  fake->ClearStatements();
  ReplyToPrefix("UPDATE ACCOUNTSUMMARY", ado::TFakeReply::Error("Invalid object name 'ACCOUNTSUMMARY'."), true);
  // The account statement ran and succeeded before the summary failed.
  EXPECT_EQ(Raised([&] { a.Update(); }), "EOleException: Invalid object name 'ACCOUNTSUMMARY'.");
  EXPECT_EQ(Texts(), "UPDATE sysdba.ACCOUNT SET ACCOUNTID = ?, PARENTID = ?, SECCODEID = NULL WHERE ACCOUNTID = ?\n"
                     "UPDATE ACCOUNTSUMMARY SET TYPE = ?, ACCOUNT = ?, SECCODEID = ?, PARENTID = ? WHERE ACCOUNTID = ?\n");
  // The address statement never ran, so CITY stays flagged.
  EXPECT_EQ(Flagged(a.SLXAddress()), (Names{"CITY"}));
}

TEST_F(Rows, ASecondUpdateWritesTheSameColumnsAgain) {
  AddressData address;
  ContactData contact;
  AccountData account;
  address.SetSLXConnection(&connection);
  QueueRow(AddressData::ColumnTable(), "AVLMRA000001");
  ASSERT_EQ(address.Load("AVLMRA000001"), 1);
  for (TSlxOwnerRow* owner : std::vector<TSlxOwnerRow*>{&contact, &account}) {
    owner->SetSLXConnection(&connection);
    owner->SLXAddress().SetSLXConnection(&connection);
    // The owner's row carries ADDRESSID AVLMRA000003, so the address load that follows finds the
    // row queued next.
    QueueRow(owner->Table(), "XVLMRA000002", "AVLMRA000003");
    QueueRow(AddressData::ColumnTable(), "AVLMRA000003");
    ASSERT_EQ(owner->Load("XVLMRA000002"), 1);
  }
  struct Case {
    const char* kind;
    std::function<void()> change;
    std::function<int32_t()> update;
    std::string statements;
  };
  const std::vector<Case> cases = {
      {"address", [&] { address.SetDRV_CITY("Lyon"); }, [&] { return address.Update(); },
       "UPDATE sysdba.ADDRESS SET CITY = ? WHERE ADDRESSID = ?\n"},
      {"contact", [&] { contact.SetDRV_LASTNAME("Doe"); }, [&] { return contact.Update(); },
       "UPDATE sysdba.CONTACT SET LASTNAME = ?, LASTNAME_UC = ? WHERE CONTACTID = ?\n"},
      {"account", [&] { account.SetDRV_INDUSTRY("Widgets"); }, [&] { return account.Update(); },
       "UPDATE sysdba.ACCOUNT SET INDUSTRY = ? WHERE ACCOUNTID = ?\n"
       "UPDATE ACCOUNTSUMMARY SET TYPE = ?, ACCOUNT = ?, SECCODEID = ?, PARENTID = ? WHERE ACCOUNTID = ?\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    k.change();
    // Each update runs the same statement and answers the count the database gives it.
    for (int32_t affected : {1, 2}) {
      fake->ClearStatements();
      // The prefix "UPDATE sysdba." matches the owner's statement but not the ACCOUNTSUMMARY one,
      // so the account's answer comes from this reply.
      ReplyToPrefix("UPDATE sysdba.", ado::TFakeReply::Affected(affected), true);
      EXPECT_EQ(k.update(), affected);
      EXPECT_EQ(Texts(), k.statements);
    }
  }
}

TEST_F(Rows, TheSummaryStoresAnEmptyParentAsTextAndItsUpdateAsNull) {
  struct Case {
    std::string parent, inserted, updated;
  };
  // An empty parent is inserted as '' with adChar(12), but updated as NULL with adChar(1). A set
  // parent is sent alike both times.
  for (const Case& k : {Case{"", "  5 PARENTID adChar(12) = ''\n", "  4 PARENTID adChar(1) = NULL\n"},
                        Case{"APARENT00001", "  5 PARENTID adChar(12) = 'APARENT00001'\n",
                             "  4 PARENTID adChar(12) = 'APARENT00001'\n"}}) {
    SCOPED_TRACE("'" + k.parent + "'");
    AccountData a;
    a.SetSLXConnection(&connection);
    a.SLXAddress().SetSLXConnection(&connection);
    a.SetDRV_PARENTID(k.parent);
    QueueKey("ACCOUNT", Variant("AVLMRA000001"));
    QueueKey("ADDRESS", Variant("AVLMRA000002"));
    fake->ClearStatements();
    a.Add(true);
    ASSERT_EQ(fake->Statements().size(), 5u);
    EXPECT_EQ(ado::FormatStatement(fake->Statements()[4]),
              "INSERT INTO ACCOUNTSUMMARY (ACCOUNTID, TYPE, ACCOUNT, SECCODEID, PARENTID) VALUES (?, ?, ?, ?, ?)\n"
              "  1 ACCOUNTID adChar(12) = 'AVLMRA000001'\n"
              "  2 TYPE adVarChar(64) = ''\n"
              "  3 ACCOUNT adVarChar(128) = ''\n"
              "  4 SECCODEID adChar(12) = ''\n" +
                  k.inserted);
    fake->ClearStatements();
    a.Update();
    // Statement 0 is the account update with PARENTID flagged, and statement 1 is the summary.
    ASSERT_GE(fake->Statements().size(), 2u);
    EXPECT_EQ(ado::FormatStatement(fake->Statements()[1]),
              "UPDATE ACCOUNTSUMMARY SET TYPE = ?, ACCOUNT = ?, SECCODEID = ?, PARENTID = ? WHERE ACCOUNTID = ?\n"
              "  1 TYPE adVarChar(64) = ''\n"
              "  2 ACCOUNT adVarChar(128) = ''\n"
              "  3 SECCODEID adChar(12) = ''\n" +
                  k.updated + "  5 - adChar(12) = 'AVLMRA000001'\n");
  }
}

TEST_F(Rows, OwnerDelete) {
  // No id: nothing happens at all.
  AccountData a;
  // Without an id, Delete does nothing, and the value stays.
  a.SetDRV_ACCOUNT("Acme");
  EXPECT_EQ(a.Delete(), 0);
  EXPECT_EQ(a.DRV_ACCOUNT(), "Acme");

  // An id no row has: 0; the address row still goes and the object is cleared, but the
  // summary rows are left alone.
  a.SetSLXConnection(&connection);
  a.SLXAddress().SetSLXConnection(&connection);
  a.SetDRV_ACCOUNTID("ANONE0000001");
  a.SetAddress_ADDRESSID("AVLMRA000002");
  ReplyToPrefix("DELETE FROM sysdba.ACCOUNT ", ado::TFakeReply::Affected(0), true);
  EXPECT_EQ(a.Delete(), 0);
  // The account deletion runs and then the address deletion, even with no account row found. No
  // statement touches ACCOUNTSUMMARY.
  EXPECT_EQ(Texts(), "DELETE FROM sysdba.ACCOUNT WHERE ACCOUNTID = ?\nDELETE FROM sysdba.ADDRESS WHERE ADDRESSID = ?\n");
  EXPECT_EQ(a.DRV_ACCOUNT(), "");
  // The row is cleared but keeps its three flags.
  EXPECT_EQ(Flagged(a), (Names{"ACCOUNTID", "ACCOUNT", "ACCOUNT_UC"}));

  // The address deletion fails: the contact row is gone, the object is not cleared.
  ContactData c;
  c.SetSLXConnection(&connection);
  c.SLXAddress().SetSLXConnection(&connection);
  c.SetDRV_CONTACTID("CVLMRA000001");
  c.SetAddress_ADDRESSID("AVLMRA000003");
  fake->ClearStatements();
  ReplyToPrefix("DELETE FROM sysdba.ADDRESS", ado::TFakeReply::Error("The DELETE statement conflicted"), true);
  EXPECT_EQ(Raised([&] { c.Delete(); }), "EOleException: The DELETE statement conflicted");
  EXPECT_EQ(c.DRV_CONTACTID(), "CVLMRA000001");
  // The contact deletion ran before the failing address deletion. CONTACTID is still held because
  // no clear followed.
  EXPECT_EQ(fake->Statements().size(), 2u);
}

TEST_F(Rows, OwnerLoadAlwaysLoadsItsAddress) {
  ContactData c;
  c.SetSLXConnection(&connection);
  c.SLXAddress().SetSLXConnection(&connection);
  c.SetDRV_FIRSTNAME("Jane");
  // Not found, the empty id among them: cleared, flags kept, the address loaded by the empty id.
  for (const char* id : {"", "CNONE0000001", "O'Brien"}) {
    fake->ClearStatements();
    EXPECT_EQ(c.Load(id), 0);
    EXPECT_EQ(c.DRV_CONTACTID(), "");
    EXPECT_EQ(Flagged(c), (Names{"FIRSTNAME"}));
    ASSERT_EQ(fake->Statements().size(), 2u);
    EXPECT_EQ(fake->Statements()[0].Parameters[0].Value, Variant(id));
    // The cleared contact holds no ADDRESSID, so its address is loaded by the empty id.
    EXPECT_EQ(fake->Statements()[1].Parameters[0].Value, Variant(""));
  }
  // Found: values as stored (LASTNAME_UC included), flags down, the address by its id.
  fake->ClearStatements();
  ReplyToPrefix("SELECT CONTACTID", RowReply(ContactData::ColumnTable(),
                                              {{"CONTACTID", Variant("CVLMRA000001")},
                                               {"LASTNAME", Variant("Doe")},
                                               {"LASTNAME_UC", Variant("doe")},
                                               {"ADDRESSID", Variant("AVLMRA000002")},
                                               {"YEARGRADUATED", Variant::Smallint(1999)},
                                               {"BIRTHDAY", Variant::Date(EncodeOleDate(1980, 2, 29, 6, 7, 8, 900))},
                                               {"LASTHISTORYDATE", Variant::Date(EncodeOleDate(2024, 1, 1))}}),
                true);
  ReplyToPrefix("SELECT ADDRESSID", RowReply(AddressData::ColumnTable(), {{"ADDRESSID", Variant("AVLMRA000002")}}), true);
  // Loaded by a lower-case id, the row gives back its own upper-case id.
  EXPECT_EQ(c.Load("cvlmra000001"), 1);
  EXPECT_EQ(c.DRV_CONTACTID(), "CVLMRA000001");
  // LASTNAME_UC is taken as stored ("doe") and not derived from LASTNAME.
  EXPECT_EQ(c.DRV_LASTNAME_UC(), "doe");
  EXPECT_EQ(c.DRV_YEARGRADUATED(), 1999);
  // The 900 ms are dropped, leaving whole seconds.
  EXPECT_EQ(c.DRV_BIRTHDAY(), EncodeOleDate(1980, 2, 29, 6, 7, 8));
  EXPECT_EQ(c.DRV_LASTHISTORYDATE(), EncodeOleDate(2024, 1, 1));
  EXPECT_EQ(c.ChangedCount(), 0);
  ASSERT_EQ(fake->Statements().size(), 2u);
  EXPECT_EQ(fake->Statements()[1].Parameters[0].Value, Variant("AVLMRA000002"));
  // Right after a load there is nothing to write.
  fake->ClearStatements();
  // A load lowers every flag on both rows, so Update runs nothing.
  EXPECT_EQ(c.Update(), 0);
  EXPECT_EQ(Texts(), "");
}

}  // namespace
