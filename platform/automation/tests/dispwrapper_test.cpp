// Out values of members (parameters by reference) and the early-bound face of an object that
// answers only late-bound calls.
#include "platform/automation/dispwrapper.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/automation/guid.h"
#include "testing/support/latebound.h"

namespace {

constexpr TGUID IID_ISplitter = GUIDFromText("{3C8E51A2-7F04-4B9D-A1E6-5D20C7F94B31}");

class ISplitter : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_ISplitter;
  // The first word of Text in Head and the number of words in Count; false for no words.
  virtual bool Split(std::string_view Text, std::string& Head, int32_t& Count) = 0;
  virtual void Swap(Variant& A, Variant& B) = 0;
  virtual std::string Get_Name() = 0;
  virtual void Set_Name(std::string_view Value) = 0;

protected:
  ~ISplitter() = default;
};
extern const TDispInterface DispIntf_ISplitter;

class TSplitter : public TAutoIntfObject, public virtual ISplitter {
public:
  TSplitter() : TAutoIntfObject(DispIntf_ISplitter) {}
  bool Split(std::string_view Text, std::string& Head, int32_t& Count) override {
    Count = 0;
    Head.clear();
    size_t at = 0;
    while (at < Text.size()) {
      while (at < Text.size() && Text[at] == ' ') ++at;
      if (at == Text.size()) break;
      const size_t end = std::min(Text.find(' ', at), Text.size());
      if (Count++ == 0) Head = Text.substr(at, end - at);
      at = end;
    }
    return Count > 0;
  }
  void Swap(Variant& A, Variant& B) override { std::swap(A, B); }
  std::string Get_Name() override { return FName; }
  void Set_Name(std::string_view Value) override { FName = Value; }
  std::string FName;
};

constexpr TDispMember kSplitterMembers[] = {
    DispMethod<&ISplitter::Split>("Split", 1),
    DispMethod<&ISplitter::Swap>("Swap", 2),
    DispGet<&ISplitter::Get_Name>("Name", 3),
    DispPut<&ISplitter::Set_Name>("Name", 3),
};
constinit const TDispInterface DispIntf_ISplitter = {"ISplitter", IID_ISplitter, nullptr, kSplitterMembers,
                                                     &DispCast<ISplitter>};

// Answers late-bound only, as an object of another process does: its queries know no C++ ISplitter.
using TLateBoundOnly = testsupport::TLateBound;

class TSplitterDisp : public TDispWrapper<ISplitter> {
public:
  using TDispWrapper::TDispWrapper;
  bool Split(std::string_view Text, std::string& Head, int32_t& Count) override {
    Variant head(Head), count(static_cast<int>(Count));
    const bool found = Call(1, {Variant(Text), Variant::Ref(head), Variant::Ref(count)}).AsBoolean();
    Head = head.AsString();
    Count = count.AsInteger();
    return found;
  }
  void Swap(Variant& A, Variant& B) override { Call(2, {Variant::Ref(A), Variant::Ref(B)}); }
  std::string Get_Name() override { return Get(3).AsString(); }
  void Set_Name(std::string_view Value) override { Put(3, Variant(Value)); }
};

TEST(OutValues, ArgumentsByReferenceReceiveThem) {
  TInterfaceRef<IDispatch> splitter(new TSplitter());
  Variant head("old"), count(99);
  EXPECT_TRUE(DispCall(splitter.Get(), "Split", {Variant(" ann  bea cy"), Variant::Ref(head), Variant::Ref(count)})
                  .AsBoolean());
  EXPECT_TRUE(head == Variant("ann"));
  EXPECT_TRUE(count == Variant(3));

  // Passed by value, an argument keeps its value and the call still runs.
  Variant byValue("old");
  EXPECT_FALSE(DispCall(splitter.Get(), "Split", {Variant(""), byValue, Variant(5)}).AsBoolean());
  EXPECT_TRUE(byValue == Variant("old"));

  // A VARIANT out value keeps its type; a reference to a reference writes the first variable.
  Variant a(Variant::Date(2.5)), b("text");
  Variant refOfA = Variant::Ref(a);
  DispCall(splitter.Get(), "Swap", {Variant::Ref(refOfA), Variant::Ref(b)});
  EXPECT_TRUE(a == Variant("text"));
  EXPECT_EQ(b.VarType(), varDate);
  EXPECT_EQ(refOfA.AsString(), "text");
}

TEST(OutValues, AReferenceReadsAsItsVariable) {
  Variant target(int64_t{42});
  const Variant ref = Variant::Ref(target);
  EXPECT_TRUE(ref.IsByRef());
  EXPECT_FALSE(target.IsByRef());
  EXPECT_EQ(ref.VarType(), varInt64);
  EXPECT_EQ(ref.AsString(), "42");
  EXPECT_EQ(ref.AsInteger(), 42);
  EXPECT_TRUE(ref == target);
  EXPECT_TRUE(target == ref);
  EXPECT_FALSE(ref.Value().IsByRef());
  ref.SetRefValue(Variant::Null());
  EXPECT_TRUE(target.IsNull());
  EXPECT_TRUE(ref.IsNull());
  // A variant that is no reference ignores an out value.
  Variant plain(1);
  plain.SetRefValue(Variant(2));
  EXPECT_TRUE(plain == Variant(1));
}

TEST(DispatchWrapper, GivesTheEarlyBoundFaceOfALateBoundObject) {
  TDispWrapper<ISplitter>::Register<TSplitterDisp>();
  auto* real = new TSplitter();
  TInterfaceRef<IDispatch> late(new TLateBoundOnly(real));
  TInterfaceRef<ISplitter> face = Supports<ISplitter>(late.Get());
  ASSERT_TRUE(face);
  face->Set_Name("through");
  EXPECT_EQ(real->FName, "through");
  EXPECT_EQ(face->Get_Name(), "through");
  std::string head;
  int32_t count = 0;
  EXPECT_TRUE(face->Split("x y", head, count));
  EXPECT_EQ(head, "x");
  EXPECT_EQ(count, 2);
  // The face is the object: the same identity and the same late-bound members.
  void* identity = nullptr;
  ASSERT_EQ(face->QueryInterface(IID_IInterface, &identity), S_OK);
  EXPECT_EQ(identity, static_cast<IInterface*>(late.Get()));
  static_cast<IInterface*>(identity)->_Release();
  EXPECT_EQ(DispGet(face.Get(), "Name").AsString(), "through");
  // A failure of the object raises as any late-bound failure does.
  EXPECT_THROW(DispCall(face.Get(), "NoSuchMember"), EOleSysError);
}

}  // namespace
