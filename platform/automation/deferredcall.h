#pragma once
// Served calls that are answered later.
//
// A caller that can wait for an answer without holding the serving thread (the automation bus,
// which goes on serving other calls meanwhile) offers each call it makes to the member it calls,
// through a TDeferrableCallScope around the object's Invoke. A member with long work takes the
// call (TakeDeferredCall), starts the work and returns at once; the caller then sends no answer
// of its own, and the call is answered once, when the work ends, by Complete or Fail. A caller
// that needs the answer when Invoke returns (every caller in the process) offers nothing:
// TakeDeferredCall answers null, and the member does its work before it returns.
//
// Only the object the call was made to can take it, so a member that calls another object of
// the process on the way does not hand that object its own caller. A call is answered exactly
// once: later answers are ignored, and a call whose last holder lets go unanswered fails with
// E_ABORT, so that no caller waits for ever. Answers may be given on any thread; the caller's
// answer function carries them to the thread it serves on.

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "platform/automation/idispatch.h"
#include "platform/automation/oleerror.h"
#include "platform/automation/variant.h"

// A call that was taken out of its Invoke and waits for its answer.
class TDeferredCall {
public:
  // How the answer reaches the caller: Hr is S_OK with the call's Result, or a failure code
  // with its error information.
  using TAnswer = std::function<void(HRESULT Hr, const Variant& Result, const TOleErrorInfo& Info)>;

  // IID is the interface of the called member, which a failure's information names.
  TDeferredCall(TAnswer Answer, const TGUID& IID);
  ~TDeferredCall();
  TDeferredCall(const TDeferredCall&) = delete;
  TDeferredCall& operator=(const TDeferredCall&) = delete;

  // The call succeeds with Result.
  void Complete(const Variant& Result = Variant());
  // The call fails with Hr (a failure code) and Info as it stands.
  void Fail(HRESULT Hr, const TOleErrorInfo& Info);
  // The call fails as a member that raised Error fails its call (DescribeCallFailure): the
  // exception's code and message, the member's interface, and Source when the exception names
  // no source of its own.
  void Fail(std::exception_ptr Error, const std::string& Source = "");
  bool Answered() const { return FAnswered.load(); }

private:
  void Answer(HRESULT Hr, const Variant& Result, const TOleErrorInfo& Info);

  TAnswer FAnswer;
  TGUID FIID;
  std::atomic<bool> FAnswered{false};
};

// Offers the call being made to Object while it lives (the caller makes it around Invoke on the
// serving thread). Scopes nest: an inner one offers its own call, the outer one's is offered again
// once the inner one ends.
class TDeferrableCallScope {
public:
  TDeferrableCallScope(IDispatch* Object, TDeferredCall::TAnswer Answer, const TGUID& IID);
  ~TDeferrableCallScope();
  TDeferrableCallScope(const TDeferrableCallScope&) = delete;
  TDeferrableCallScope& operator=(const TDeferrableCallScope&) = delete;

  // The call, when the member took it; null when the member answers through Invoke's return.
  const std::shared_ptr<TDeferredCall>& Taken() const { return FTaken; }

private:
  friend std::shared_ptr<TDeferredCall> TakeDeferredCall(IDispatch* Self);
  IDispatch* FObject;
  TDeferredCall::TAnswer FAnswer;
  TGUID FIID;
  std::shared_ptr<TDeferredCall> FTaken;
  TDeferrableCallScope* FOuter;
};

// Inside a member of Self: the call it is serving, when its caller waits for a later answer and
// the call was made to Self; null otherwise (and once taken, null for any later asking).
std::shared_ptr<TDeferredCall> TakeDeferredCall(IDispatch* Self);
