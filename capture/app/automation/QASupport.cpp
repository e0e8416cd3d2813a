/*
 * Gives a client's command object an early-bound IQACommand face. The member table lists a get and
 * a put for each of the four properties. TQACommandDisp turns each IQACommand method into one
 * late-bound property call on the wrapped object, by DISPID. RegisterQACommandWrapper makes that
 * class the wrapper used for IQACommand.
 */
#include "capture/app/automation/QASupport.h"

#include "platform/automation/dispwrapper.h"

namespace {

// Each property has a get and a put entry under the same DISPID (201 to 204).
constexpr TDispMember kQACommandMembers[] = {
    DispGet<&IQACommand::Get_CommandName>("CommandName", DispIdQACommand::CommandName),
    DispPut<&IQACommand::Set_CommandName>("CommandName", DispIdQACommand::CommandName),
    DispGet<&IQACommand::Get_Params>("Params", DispIdQACommand::Params),
    DispPut<&IQACommand::Set_Params>("Params", DispIdQACommand::Params),
    DispGet<&IQACommand::Get_ResultText>("ResultText", DispIdQACommand::ResultText),
    DispPut<&IQACommand::Set_ResultText>("ResultText", DispIdQACommand::ResultText),
    DispGet<&IQACommand::Get_ResultCode>("ResultCode", DispIdQACommand::ResultCode),
    DispPut<&IQACommand::Set_ResultCode>("ResultCode", DispIdQACommand::ResultCode),
};

// Each accessor makes a single Get or Put call, so a failure of the client's object surfaces from
// that accessor.
class TQACommandDisp : public TDispWrapper<IQACommand> {
 public:
  using TDispWrapper::TDispWrapper;
  std::string Get_CommandName() override { return Get(DispIdQACommand::CommandName).AsString(); }
  void Set_CommandName(std::string_view Value) override { Put(DispIdQACommand::CommandName, Variant(Value)); }
  std::string Get_Params() override { return Get(DispIdQACommand::Params).AsString(); }
  void Set_Params(std::string_view Value) override { Put(DispIdQACommand::Params, Variant(Value)); }
  std::string Get_ResultText() override { return Get(DispIdQACommand::ResultText).AsString(); }
  void Set_ResultText(std::string_view Value) override { Put(DispIdQACommand::ResultText, Variant(Value)); }
  // The client's value is converted with AsInteger, so its type need not be an integer.
  int32_t Get_ResultCode() override { return Get(DispIdQACommand::ResultCode).AsInteger(); }
  // Variant has no int32_t constructor here, so the value goes through int.
  void Set_ResultCode(int32_t Value) override { Put(DispIdQACommand::ResultCode, Variant(static_cast<int>(Value))); }
};

}  // namespace

// There is no parent interface (nullptr). constinit means the table is ready before any dynamic
// initializer reads it.
constinit const TDispInterface DispIntf_IQACommand = {"IQACommand", IID_IQACommand, nullptr, kQACommandMembers,
                                                      &DispCast<IQACommand>};

void RegisterQACommandWrapper() { TDispWrapper<IQACommand>::Register<TQACommandDisp>(); }
