/*
 * Carries out the deferred answers: each scope pushes itself onto a per-thread stack and offers
 * its caller's answer function, and TakeDeferredCall turns the innermost offer into a shared
 * TDeferredCall that owns that function. The call then delivers exactly one answer, and its
 * destructor gives an abort answer when none came.
 */
#include "platform/automation/deferredcall.h"

#include <utility>

#include "platform/automation/dispatch.h"

namespace {

constexpr int32_t E_ABORT_HRESULT = static_cast<int32_t>(0x80004004u);

// The innermost scope of this thread.
thread_local TDeferrableCallScope* tScope = nullptr;

}  // namespace

TDeferredCall::TDeferredCall(TAnswer Answer, const TGUID& IID) : FAnswer(std::move(Answer)), FIID(IID) {}

TDeferredCall::~TDeferredCall() {
  if (FAnswered) return;
  TOleErrorInfo info;
  info.SCode = E_ABORT_HRESULT;
  info.Description = "The call ended before it was answered";
  info.IID = FIID;
  Answer(DISP_E_EXCEPTION, Variant(), info);
}

void TDeferredCall::Answer(HRESULT Hr, const Variant& Result, const TOleErrorInfo& Info) {
  // The exchange lets only the first answer through, even when two threads answer at once; the
  // function is moved out before it runs, so its captures are released once it returns.
  if (FAnswered.exchange(true)) return;
  TAnswer answer = std::move(FAnswer);
  FAnswer = nullptr;
  if (answer) answer(Hr, Result, Info);
}

void TDeferredCall::Complete(const Variant& Result) { Answer(S_OK, Result, TOleErrorInfo{}); }

void TDeferredCall::Fail(HRESULT Hr, const TOleErrorInfo& Info) { Answer(Hr, Variant(), Info); }

void TDeferredCall::Fail(std::exception_ptr Error, const std::string& Source) {
  TOleErrorInfo info;
  const HRESULT hr = DescribeCallFailure(Error, FIID, &info);
  if (info.Source.empty()) info.Source = Source;
  Answer(hr, Variant(), info);
}

TDeferrableCallScope::TDeferrableCallScope(IDispatch* Object, TDeferredCall::TAnswer Answer, const TGUID& IID)
    : FObject(Object), FAnswer(std::move(Answer)), FIID(IID), FOuter(tScope) {
  tScope = this;
}

TDeferrableCallScope::~TDeferrableCallScope() { tScope = FOuter; }

std::shared_ptr<TDeferredCall> TakeDeferredCall(IDispatch* Self) {
  TDeferrableCallScope* scope = tScope;
  // Only the innermost scope is offered, only to its own object and only once, so a second Take in
  // the same member, or a Take by a nested object, answers null.
  if (!scope || !Self || scope->FObject != Self || scope->FTaken || !scope->FAnswer) return nullptr;
  scope->FTaken = std::make_shared<TDeferredCall>(std::move(scope->FAnswer), scope->FIID);
  scope->FAnswer = nullptr;
  return scope->FTaken;
}
