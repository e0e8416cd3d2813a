#pragma once
// The served class Main: system commands for test tools. SysCommand2 hands a tool's command
// object (one that answers IQACommand) to the main data module's QA handler and writes the
// answer back to it; any other object, or none, is ignored.

#include <string>
#include <string_view>

#include "capture/app/Lumivox_TLB.h"
#include "capture/app/automation/LumivoxServer.h"

class TMain : public TLumivoxAutoObject, public virtual Lumivox::IMain {
 public:
  TMain();
  // Always empty; never fails.
  std::string SysCommand1(std::string_view Name, std::string_view Params) override;
  void SysCommand2(TInterfaceRef<IDispatch> Command) override;
};
