#include "capture/app/automation/CLS_Main.h"

#include "capture/app/LumivoxAppTypes.h"
#include "capture/app/MainDM.h"
#include "capture/app/automation/QASupport.h"

using namespace Lumivox;

TMain::TMain() : TLumivoxAutoObject(DispIntf_IMain, "Lumivox.Main", &DispIntf_IMainEvents) {}

std::string TMain::SysCommand1(std::string_view, std::string_view) { return ""; }

void TMain::SysCommand2(TInterfaceRef<IDispatch> Command) {
  if (!Command) return;
  TInterfaceRef<IQACommand> qa = Supports<IQACommand>(Command.Get());
  if (!qa) return;
  // Every read and write below fails the call with the code of the property call that failed.
  TQACommand record;
  record.Command = qa->Get_CommandName();
  record.Params = qa->Get_Params();
  if (!dmMain) throw ELumivoxApp("The main data module is not available");
  dmMain->HandleQACommand(record);
  qa->Set_ResultText(record.Result);
  qa->Set_ResultCode(record.ResultCode);
}
