// The free-standing recordset, driven late-bound as its callers drive it.
#include "platform/ado/adodbrecordset.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/automation/comobj.h"

namespace {

// Field types 3 and 200 are adInteger and adVarChar. Name gets a defined size of 4 and the
// attribute 32 (adFldIsNullable), while Id has neither, which is what the rejected values below
// depend on.
TEST(AdoRecordset, AFreeStandingRecordsetInMemory) {
  TInterfaceRef<IDispatch> rs = ado::NewAdoRecordset();
  const Variant fields = DispGet(rs.Get(), "Fields");
  DispCall(fields.AsDispatch(), "Append", {Variant("Id"), Variant(3), Variant(0), Variant(0)});
  DispCall(fields.AsDispatch(), "Append", {Variant("Name"), Variant(200), Variant(4), Variant(32)});
  // Turns a thrown exception into its text, and yields an empty string when nothing is thrown, so
  // the expected errors compare as plain strings.
  auto message = [](const std::function<void()>& Call) {
    try {
      Call();
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_EQ(message([&] { DispCall(rs.Get(), "AddNew"); }),
            "Operation is not allowed when the object is closed.");
  DispCall(rs.Get(), "Open");
  // Appending is refused once the recordset is open, so the count stays at the two fields appended
  // before Open.
  EXPECT_EQ(message([&] { DispCall(fields.AsDispatch(), "Append", {Variant("Late"), Variant(200), Variant(4), Variant(32)}); }),
            "Operation is not allowed when the object is open.");
  EXPECT_EQ(DispGet(fields.AsDispatch(), "Count").AsInteger(), 2);
  EXPECT_TRUE(DispGet(rs.Get(), "EOF").AsBoolean());
  DispCall(rs.Get(), "AddNew");
  // Looking up a field by name ignores case.
  const Variant nameField = DispGet(fields.AsDispatch(), "Item", {Variant("name")});
  IDispatch* name = nameField.AsDispatch();
  DispPut(name, "Value", Variant("Ann"));
  // Seven characters exceed the defined size of 4.
  EXPECT_EQ(message([&] { DispPut(name, "Value", Variant("Annabel")); }),
            "Multiple-step operation generated errors. Check each status value.");
  EXPECT_EQ(message([&] {
              // Null is refused because Id was appended without the nullable attribute.
              DispPut(DispGet(fields.AsDispatch(), "Item", {Variant(0)}).AsDispatch(), "Value", Variant::Null());
            }),
            "Multiple-step operation generated errors. Check each status value.");
  // The string is converted to the integer column's type, as the check for varInteger after
  // MoveFirst shows.
  DispPut(DispGet(fields.AsDispatch(), "Item", {Variant(0)}).AsDispatch(), "Value", Variant("7"));
  DispCall(rs.Get(), "Update");
  EXPECT_EQ(DispGet(rs.Get(), "RecordCount").AsInteger(), 1);
  DispCall(rs.Get(), "MoveFirst");
  // The field object fetched before Update still reads the current record.
  EXPECT_EQ(DispGet(name, "Value").AsString(), "Ann");
  EXPECT_EQ(DispGet(DispGet(fields.AsDispatch(), "Item", {Variant(0)}).AsDispatch(), "Value").VarType(), varInteger);
  DispCall(rs.Get(), "MoveNext");
  EXPECT_TRUE(DispGet(rs.Get(), "EOF").AsBoolean());
  // Reading a value at EOF, or looking up an unknown field, must throw.
  EXPECT_NE(message([&] { DispGet(name, "Value"); }), "");
  EXPECT_NE(message([&] { DispGet(fields.AsDispatch(), "Item", {Variant("Missing")}); }), "");
  EXPECT_TRUE(Supports<ado::IADORecordset>(rs.Get()));
  ado::RegisterAdoRecordsetClass();
  // After registration the class is found by a lower-case ProgID.
  EXPECT_TRUE(Supports<ado::IADORecordset>(CreateOleObject("adodb.recordset").Get()));
}

}  // namespace
