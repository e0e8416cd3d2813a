#include "platform/automation/deferredcall.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/automation/dispatch.h"
#include "platform/automation/guid.h"

namespace {

constexpr TGUID IID_ILater = GUIDFromText("{5B0D2E41-7C3A-4F19-8E62-2D4C9A1B7E01}");

class ILater : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_ILater;
  // Takes its call when it can and keeps it; answers Text at once otherwise.
  virtual std::string Work(std::string_view Text) = 0;
  // Calls Other's Work in process and answers what it answered.
  virtual std::string Relay(TInterfaceRef<ILater> Other) = 0;
};

extern const TDispInterface DispIntf_ILater;

class TLater : public TAutoIntfObject, public virtual ILater {
public:
  TLater() : TAutoIntfObject(DispIntf_ILater) {}
  std::string Work(std::string_view Text) override {
    Taken = TakeDeferredCall(this);
    // Asking again gives nothing: the call is answered once.
    if (Taken && TakeDeferredCall(this)) throw Exception("taken twice");
    return std::string(Text);
  }
  std::string Relay(TInterfaceRef<ILater> Other) override { return Other->Work("relayed"); }
  std::shared_ptr<TDeferredCall> Taken;
};

const TDispMember kLaterMembers[] = {DispMethod<&ILater::Work>("Work", 1), DispMethod<&ILater::Relay>("Relay", 2)};
constinit const TDispInterface DispIntf_ILater = {"ILater", IID_ILater, nullptr, kLaterMembers, &DispCast<ILater>};

// The answers a caller got.
struct TAnswers {
  struct TOne {
    HRESULT Hr;
    std::string Result;
    TOleErrorInfo Info;
  };
  std::vector<TOne> Got;
  TDeferredCall::TAnswer Answer() {
    return [this](HRESULT Hr, const Variant& Result, const TOleErrorInfo& Info) {
      Got.push_back({Hr, Result.IsEmpty() ? std::string("<empty>") : Result.AsString(), Info});
    };
  }
};

Variant Call(IDispatch* Object, DISPID Id, const TDispArgs& Args, HRESULT* Hr = nullptr) {
  Variant result;
  TOleErrorInfo info;
  const HRESULT hr = Object->Invoke(Id, DISPATCH_METHOD, Args, &result, &info);
  if (Hr) *Hr = hr;
  return result;
}

TEST(DeferredCall, AMemberTakesTheCallOfferedToItAndAnswersItOnce) {
  TInterfaceRef<TLater> later(new TLater());
  TAnswers answers;
  {
    TDeferrableCallScope scope(later.Get(), answers.Answer(), IID_ILater);
    Call(later.Get(), 1, {Variant("now")});
    ASSERT_TRUE(scope.Taken());
    EXPECT_EQ(scope.Taken(), later->Taken);
  }
  // Nothing is answered until the member's work ends, and then only once.
  EXPECT_TRUE(answers.Got.empty());
  EXPECT_FALSE(later->Taken->Answered());
  later->Taken->Complete(Variant("done"));
  later->Taken->Complete(Variant("again"));
  later->Taken->Fail(E_FAIL_HRESULT, TOleErrorInfo{});
  ASSERT_EQ(answers.Got.size(), 1u);
  EXPECT_EQ(answers.Got[0].Hr, S_OK);
  EXPECT_EQ(answers.Got[0].Result, "done");
  EXPECT_TRUE(later->Taken->Answered());
}

TEST(DeferredCall, WithoutAnOfferTheMemberAnswersAsItReturns) {
  TInterfaceRef<TLater> later(new TLater());
  EXPECT_EQ(Call(later.Get(), 1, {Variant("now")}).AsString(), "now");
  EXPECT_FALSE(later->Taken);
  // A scope that ended offers nothing more.
  TAnswers answers;
  { TDeferrableCallScope scope(later.Get(), answers.Answer(), IID_ILater); }
  EXPECT_EQ(Call(later.Get(), 1, {Variant("now")}).AsString(), "now");
  EXPECT_FALSE(later->Taken);
  EXPECT_TRUE(answers.Got.empty());
}

// A member that calls another object of the process on the way does not hand it its caller.
TEST(DeferredCall, OnlyTheCalledObjectCanTakeTheCall) {
  TInterfaceRef<TLater> called(new TLater());
  TInterfaceRef<TLater> other(new TLater());
  TAnswers answers;
  TDeferrableCallScope scope(called.Get(), answers.Answer(), IID_ILater);
  EXPECT_EQ(Call(called.Get(), 2, {Variant::Dispatch(other.Get())}).AsString(), "relayed");
  EXPECT_FALSE(other->Taken);
  EXPECT_FALSE(scope.Taken());
  // An inner scope offers its own call, and the outer one's is offered again after it.
  TAnswers inner;
  {
    TDeferrableCallScope nested(other.Get(), inner.Answer(), IID_ILater);
    Call(other.Get(), 1, {Variant("x")});
    EXPECT_TRUE(nested.Taken());
  }
  Call(called.Get(), 1, {Variant("y")});
  EXPECT_TRUE(scope.Taken());
  other->Taken->Complete(Variant("inner"));
  called->Taken->Complete(Variant("outer"));
  ASSERT_EQ(inner.Got.size(), 1u);
  EXPECT_EQ(inner.Got[0].Result, "inner");
  ASSERT_EQ(answers.Got.size(), 1u);
  EXPECT_EQ(answers.Got[0].Result, "outer");
}

// A failure is described as a failing member's own call is, in the interface of the call.
TEST(DeferredCall, FailuresAreDescribedAsInvokeDescribesThem) {
  const struct {
    const char* What;
    std::exception_ptr Error;
    HRESULT Hr;
    int32_t Code;
    const char* Text;
    const char* Source;
  } cases[] = {
      {"a plain exception", std::make_exception_ptr(Exception("No contacts found")), DISP_E_EXCEPTION,
       E_UNEXPECTED_HRESULT, "No contacts found", "Test.Later"},
      {"an OLE error with its source", std::make_exception_ptr(EOleException("Locked", E_FAIL_HRESULT, "Other.Source")),
       DISP_E_EXCEPTION, E_FAIL_HRESULT, "Locked", "Other.Source"},
      {"a system error", std::make_exception_ptr(EOleSysError("Not here", DISP_E_MEMBERNOTFOUND)), DISP_E_EXCEPTION,
       DISP_E_MEMBERNOTFOUND, "Not here", "Test.Later"},
      {"an argument error", std::make_exception_ptr(EDispArgumentError("Type mismatch", DISP_E_TYPEMISMATCH)),
       DISP_E_TYPEMISMATCH, DISP_E_TYPEMISMATCH, "Type mismatch", "Test.Later"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TAnswers answers;
    TDeferredCall call(answers.Answer(), IID_ILater);
    call.Fail(c.Error, "Test.Later");
    ASSERT_EQ(answers.Got.size(), 1u);
    EXPECT_EQ(answers.Got[0].Hr, c.Hr);
    EXPECT_EQ(answers.Got[0].Info.SCode, c.Code);
    EXPECT_EQ(answers.Got[0].Info.Description, c.Text);
    EXPECT_EQ(answers.Got[0].Info.Source, c.Source);
    EXPECT_EQ(answers.Got[0].Info.IID, IID_ILater);
  }
}

// No caller waits for ever: a call let go unanswered fails, also when let go on another thread.
TEST(DeferredCall, ACallLetGoUnansweredFails) {
  TAnswers answers;
  auto call = std::make_shared<TDeferredCall>(answers.Answer(), IID_ILater);
  std::thread([held = std::move(call)]() mutable { held.reset(); }).join();
  ASSERT_EQ(answers.Got.size(), 1u);
  EXPECT_EQ(answers.Got[0].Hr, DISP_E_EXCEPTION);
  EXPECT_EQ(answers.Got[0].Info.SCode, static_cast<int32_t>(0x80004004u));
  EXPECT_EQ(answers.Got[0].Info.Description, "The call ended before it was answered");
  EXPECT_EQ(answers.Got[0].Info.IID, IID_ILater);
}

}  // namespace
