/*
 * Tests TScriptControl with the JScript engine through gtest: language choice, the procedure list,
 * value conversion, automation objects, the Error object and Enumerator. TBox is an automation
 * object whose members the script reaches by name through a dispatch table. A global count of live
 * boxes shows when the engine lets go of its references. Most tests use the ScriptControl fixture,
 * which sets the language first so AddCode has an engine.
 */
#include "platform/script/scriptcontrol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/automation/dispatch.h"
#include "platform/automation/guid.h"

namespace {

constexpr TGUID IID_IBox = GUIDFromText("{3E0B9A71-54C2-4F0D-8E61-7A2C9D1B0F11}");

// A small automation object: a text, a number, a list of texts and a child box.
class IBox : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_IBox;
  virtual std::string Get_Text() = 0;
  virtual void Set_Text(std::string_view Value) = 0;
  virtual int32_t Get_Count() = 0;
  virtual std::string Get_Item(int32_t Index) = 0;
  virtual void Add(std::string_view Value) = 0;
  virtual void Fail(std::string_view Message) = 0;
  virtual TInterfaceRef<IBox> Child() = 0;
  virtual bool IsSelf(TInterfaceRef<IBox> Other) = 0;
};

// Text has a getter and a setter under the same name and id, so reading b.Text and assigning to it
// in script reach different members.
const TDispMember kBoxMembers[] = {
    DispGet<&IBox::Get_Text>("Text", 1),   DispPut<&IBox::Set_Text>("Text", 1),
    DispGet<&IBox::Get_Count>("Count", 2), DispGet<&IBox::Get_Item>("Item", 3),
    DispMethod<&IBox::Add>("Add", 4),      DispMethod<&IBox::Fail>("Fail", 5),
    DispMethod<&IBox::Child>("Child", 6),  DispMethod<&IBox::IsSelf>("IsSelf", 7),
};
const TDispInterface kBoxIntf = {"IBox", IID_IBox, nullptr, kBoxMembers, &DispCast<IBox>};

// Raised in the TBox constructor and lowered in its destructor, so a test can see whether the
// script still holds a box.
int gLiveBoxes = 0;

class TBox : public TAutoIntfObject, public virtual IBox {
public:
  TBox() : TAutoIntfObject(kBoxIntf) { ++gLiveBoxes; }
  ~TBox() override { --gLiveBoxes; }

  std::string Get_Text() override { return Text; }
  void Set_Text(std::string_view Value) override { Text = Value; }
  int32_t Get_Count() override { return static_cast<int32_t>(Items.size()); }
  std::string Get_Item(int32_t Index) override {
    // On the empty box of the run-time test, Item(5) lands here, and the script's catch reads back
    // "List index out of bounds (5)" as e.message.
    if (Index < 0 || Index >= Get_Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
    return Items[static_cast<size_t>(Index)];
  }
  void Add(std::string_view Value) override { Items.emplace_back(Value); }
  // Lets a test check that an object's exception message becomes the script's run-time error
  // description.
  void Fail(std::string_view Message) override { throw Exception(std::string(Message)); }
  TInterfaceRef<IBox> Child() override {
    // The child is made on first call and kept, so the text the script sets on b.Child() is seen
    // later through box->Child().
    if (!FChild) FChild = new TBox;
    return FChild;
  }
  // Compares interface pointers, so it answers true only when the script hands back the very same
  // object.
  bool IsSelf(TInterfaceRef<IBox> Other) override { return Other.Get() == static_cast<IBox*>(this); }

  std::string Text;
  std::vector<std::string> Items;

private:
  TInterfaceRef<IBox> FChild;
};

struct ScriptControl : ::testing::Test {
  void SetUp() override { Control.SetLanguage("JScript"); }
  TScriptControl Control;
};

TEST(ScriptControlLanguage, OnlyJScriptHasAnEngine) {
  TScriptControl control;
  // The name matches in any case, and Language then answers the canonical "JScript".
  control.SetLanguage("jscript");
  EXPECT_EQ(control.Language(), "JScript");
  for (const char* other : {"VBScript", "vbscript", "Perl", ""}) {
    try {
      control.SetLanguage(other);
      ADD_FAILURE() << other;
    } catch (const EOleException& e) {
      EXPECT_EQ(e.Message, "Scripting language \"" + std::string(other) + "\" is not available");
    }
    // Every failed name, the empty one included, leaves no language, so the earlier JScript engine
    // is gone and AddCode after the loop raises.
    EXPECT_EQ(control.Language(), "");
  }
  EXPECT_THROW(control.AddCode("var a = 1;"), EOleException);
}

TEST_F(ScriptControl, ProceduresInOrderWithTheirArgumentCounts) {
  // The global var is not a procedure; the three functions are listed in source order, each with
  // NumArgs equal to its declared parameters.
  Control.AddCode("var x = 1;\nfunction B(a, b) { return a + b; }\nfunction a() {}\nfunction Third(p) {}");
  const std::vector<TScriptProcedure>& procs = Control.Procedures();
  ASSERT_EQ(procs.size(), 3u);
  EXPECT_EQ(procs[0].Name, "B");
  EXPECT_EQ(procs[0].NumArgs, 2);
  EXPECT_EQ(procs[1].Name, "a");
  EXPECT_EQ(procs[1].NumArgs, 0);
  EXPECT_EQ(procs[2].Name, "Third");
  EXPECT_EQ(procs[2].NumArgs, 1);
  EXPECT_EQ(Control.Run("B", {Variant(2), Variant(3)}).AsInteger(), 5);

  // Reset keeps the language but drops the code, so B no longer exists and Run raises.
  Control.Reset();
  EXPECT_TRUE(Control.Procedures().empty());
  EXPECT_EQ(Control.Language(), "JScript");
  EXPECT_THROW(Control.Run("B", {}), EOleException);
}

TEST_F(ScriptControl, ValuesCrossAsTheirScriptTypesAndTextAsWindows1252) {
  Control.AddCode(
      "function Kind(v) { return typeof v + (v === null ? ':null' : ''); }\n"
      "function Echo(v) { return v; }\n"
      "function Euro(s) { return s + '\\u20ac' + s.length; }\n"
      "function Arr() { return [1, 'two', true]; }\n"
      "function Year(d) { return d.getFullYear() * 100 + d.getMonth() + 1; }\n");
  // An empty variant arrives as undefined and a Null variant as null, whose typeof is "object",
  // hence the ":null" suffix.
  EXPECT_EQ(Control.Run("Kind", {Variant()}).AsString(), "undefined");
  EXPECT_EQ(Control.Run("Kind", {Variant::Null()}).AsString(), "object:null");
  EXPECT_EQ(Control.Run("Kind", {Variant(true)}).AsString(), "boolean");
  EXPECT_EQ(Control.Run("Kind", {Variant(7)}).AsString(), "number");
  EXPECT_EQ(Control.Run("Kind", {Variant("x")}).AsString(), "string");
  // "Café" in Windows-1252 is four characters to the script and comes back with the euro sign.
  EXPECT_EQ(Control.Run("Euro", {Variant("Caf\xE9")}).AsString(), "Caf\xE9\x80" "4");
  // A number with a fraction comes back as a double and a whole one as an integer.
  EXPECT_EQ(Control.Run("Echo", {Variant(2.5)}).VarType(), varDouble);
  EXPECT_EQ(Control.Run("Echo", {Variant(42)}).VarType(), varInteger);
  EXPECT_TRUE(Control.Run("Echo", {Variant()}).IsEmpty());
  const Variant arr = Control.Run("Arr", {});
  // A script array comes back as a variant array of variants, each element converted by its own
  // type.
  ASSERT_EQ(arr.VarType(), varArray | varVariant);
  ASSERT_EQ(arr.AsArray().size(), 3u);
  EXPECT_EQ(arr.AsArray()[1].AsString(), "two");
  // getMonth counts from 0, so March gives 2 + 1, and 2024 * 100 + 3 = 202403.
  EXPECT_EQ(Control.Run("Year", {Variant::Date(EncodeOleDate(2024, 3, 9))}).AsInteger(), 202403);
  const Variant date = Control.Run("Echo", {Variant::Date(EncodeOleDate(2024, 3, 9, 13, 5, 7))});
  ASSERT_EQ(date.VarType(), varDate);
  // The time of day survives the round trip as well as the date.
  EXPECT_EQ(OleDateToStr(date.AsDate()), "3/9/2024 1:05:07 PM");
}

TEST_F(ScriptControl, AutomationObjectsAreScriptObjectsByMemberName) {
  TInterfaceRef<TBox> box(new TBox);
  box->Text = "start";
  Control.AddCode(
      "function Work(b) {\n"
      "  var before = b.Text;\n"
      "  b.text = before + '!';\n"  // names ignore case, as automation names do
      "  b.Add('one'); b.Add('tw\\u00f6');\n"
      "  b.Child().Text = 'child';\n"
      "  return before + '|' + b.Count + '|' + b.Item(1) + '|' + b.IsSelf(b) + '|' + b.IsSelf(b.Child()) +\n"
      "         '|' + ('Add' in b) + ('Nope' in b) + '|' + typeof b.Nope;\n"
      "}\n");
  // The expected text reads as follows: "start" from before the change, Count 2 after two Adds,
  // and the second item converted back to Windows-1252. Then come IsSelf true for b and false for
  // its child, true for 'Add' in b and false for an unknown name, and undefined when an unknown
  // member is read.
  EXPECT_EQ(Control.Run("Work", {Variant::Dispatch(box.Get())}).AsString(),
            "start|2|tw\xF6|true|false|truefalse|undefined");
  // The lowercase b.text assignment reached Set_Text.
  EXPECT_EQ(box->Text, "start!");
  ASSERT_EQ(box->Items.size(), 2u);
  EXPECT_EQ(box->Items[1], "tw\xF6");
  EXPECT_EQ(box->Child()->Get_Text(), "child");
}

TEST_F(ScriptControl, ObjectsHandedBackKeepTheirIdentityAndAreReleasedWithTheEngine) {
  {
    TInterfaceRef<TBox> box(new TBox);
    Control.AddCode("var kept;\nfunction Keep(b) { kept = b; return b; }\nfunction Same(b) { return kept.IsSelf(b); }");
    const Variant back = Control.Run("Keep", {Variant::Dispatch(box.Get())});
    // The script hands back the same dispatch pointer it was given.
    EXPECT_EQ(back.AsDispatch(), static_cast<IDispatch*>(box.Get()));
    EXPECT_TRUE(Control.Run("Same", {Variant::Dispatch(box.Get())}).AsBoolean());
  }
  // The test's own reference has ended, but the script's global kept still holds the box.
  EXPECT_EQ(gLiveBoxes, 1);  // the script still holds it
  Control.Reset();
  // Dropping the engine releases the script's reference and destroys the box.
  EXPECT_EQ(gLiveBoxes, 0);
}

TEST_F(ScriptControl, SyntaxErrorFillsTheErrorObjectAndFiresTheEvent) {
  int fired = 0;
  Control.OnError = [&] { ++fired; };
  try {
    // The unterminated string on the third line (the blank line counts) is the syntax error. Text
    // is that line as written, indentation kept.
    Control.AddCode("function a() {}\n\n    var x = 'open;\nfunction b() {}");
    FAIL();
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message, Control.Error().Description);
  }
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(Control.Error().Number, 1002);
  EXPECT_EQ(Control.Error().Line, 3);
  EXPECT_EQ(Control.Error().Column, 0);
  EXPECT_EQ(Control.Error().Text, "    var x = 'open;");
  EXPECT_EQ(Control.Error().Source, "JScript compilation error");
  EXPECT_FALSE(Control.Error().Description.empty());
  // The line is reported only in Line, never appended to the description.
  EXPECT_EQ(Control.Error().Description.find("(line"), std::string::npos);
}

TEST_F(ScriptControl, RunTimeErrorsCarryTheirLineAndTheObjectsMessage) {
  TInterfaceRef<TBox> box(new TBox);
  int fired = 0;
  Control.OnError = [&] { ++fired; };
  Control.AddCode(
      "function Fails(b) {\n"
      "  var a = 1;\n"
      "  b.Fail('Caf\\u00e9 is closed');\n"
      "}\n"
      "function Throws() {\n"
      "  throw new Error('own');\n"
      "}\n"
      "function Undefined() { return missing + 1; }\n"
      "function Caught(b) { try { b.Item(5); } catch (e) { return e.message; } }\n");
  struct Case {
    const char* Proc;
    const char* Description;
    int Line;
  } cases[] = {{"Fails", "Caf\xE9 is closed", 3}, {"Throws", "own", 6}, {"Undefined", nullptr, 8}};
  for (const Case& c : cases) {
    EXPECT_THROW(Control.Run(c.Proc, {Variant::Dispatch(box.Get())}), EOleException) << c.Proc;
    if (c.Description) {
      EXPECT_EQ(Control.Error().Description, c.Description);
    }
    EXPECT_EQ(Control.Error().Line, c.Line) << c.Proc;
    EXPECT_EQ(Control.Error().Source, "JScript runtime error");
  }
  // The event fired once for each of the three failures.
  EXPECT_EQ(fired, 3);
  // The error left by the last case, Undefined, has Number 5009.
  EXPECT_EQ(Control.Error().Number, 5009);
  // An object's exception caught inside the script does not fail Run; its message reaches the
  // script as e.message.
  EXPECT_EQ(Control.Run("Caught", {Variant::Dispatch(box.Get())}).AsString(), "List index out of bounds (5)");
}

TEST_F(ScriptControl, ErrorInTheGlobalCodeFailsTheLoad) {
  int fired = 0;
  Control.OnError = [&] { ++fired; };
  // The second line runs at load and calls an undefined name, so AddCode itself fails and Line
  // points at that call.
  EXPECT_THROW(Control.AddCode("function a() {}\nundefinedCall();"), EOleException);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(Control.Error().Line, 2);
}

TEST_F(ScriptControl, EnumeratorWalksScriptArrays) {
  Control.AddCode(
      "function Walk() {\n"
      "  var s = '';\n"
      "  for (var e = new Enumerator(['a', 'b', 'c']); !e.atEnd(); e.moveNext()) s += e.item();\n"
      "  var empty = new Enumerator([]);\n"
      "  return s + empty.atEnd() + (empty.item() === undefined);\n"
      "}\n");
  // The empty Enumerator is at its end at once, and its item() answers undefined.
  EXPECT_EQ(Control.Run("Walk", {}).AsString(), "abctruetrue");
}

}  // namespace
