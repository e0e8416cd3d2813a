#pragma once
// What the program's start-up makes, in its order: the units' own set-up, then the data modules
// and forms of the creation table. The program and the end-to-end test both go through this
// one table, so a test hosts the units exactly as the program makes them.

#include <functional>
#include <memory>
#include <vector>

#include "capture/app/program/LumivoxStartup.h"

class TLumivoxQtPrompt;
class TdmMain;
class TdmStyle;
class TdmActions;
class TMainForm;
class TAlertForm;
class TdmScripts;

// The data modules and forms of the program, made in the table's order and freed in the
// reverse one. Each later window takes its place in the table.
struct TProgramObjects {
  TProgramObjects();
  ~TProgramObjects();
  TProgramObjects(const TProgramObjects&) = delete;
  TProgramObjects& operator=(const TProgramObjects&) = delete;

  std::unique_ptr<TLumivoxQtPrompt> Prompt;
  std::unique_ptr<TdmMain> dmMain;
  std::unique_ptr<TdmStyle> dmStyle;
  std::unique_ptr<TdmActions> dmActions;
  std::unique_ptr<TMainForm> MainForm;
  std::unique_ptr<TAlertForm> AlertForm;
  std::unique_ptr<TdmScripts> dmScripts;
};

struct TCreateStep {
  const char* Name;
  std::function<void(TProgramObjects&, const TStartupSwitches&)> Create;
};

const std::vector<TCreateStep>& ProgramCreateSteps();

// What the units of the program set up before anything else, in this order.
void InitProgramUnits(int argc, char** argv);
