#pragma once
// The capture program's units made in a desktop test's own process, over a data folder of the
// test's own.

#include <exception>
#include <memory>
#include <string>

#include "capture/app/forms/ImageDM.h"
#include "capture/app/forms/MainFrm.h"
#include "capture/app/program/LumivoxCreateSteps.h"
#include "components/records/zanFileUtils.h"
#include "components/records/zanRegPaths.h"
#include "platform/registry.h"

namespace capturedesktop {

// The file utilities start afresh over Folder as the data folder, the version check's notices
// off; then the data paths and the images are read.
inline void OpenDataFolder(const std::string& Folder) {
  DoneFileUtils();
  {
    TRegistry reg;
    reg.OpenKey("\\" + GetAppRegistryKey(), true);
    reg.WriteString("DataPath", Folder + "/");
    reg.OpenKey("\\" + GetAppRegKeySettings(), true);
    reg.WriteString("disable_notify_updates", "1");
  }
  InitDataPaths();
  GetImagesModule();
}

// The program's objects made by its create steps with Switches, the main window's dialogs wired.
inline std::unique_ptr<TProgramObjects> CreateProgramObjects(const TStartupSwitches& Switches) {
  auto objects = std::make_unique<TProgramObjects>();
  for (const TCreateStep& step : ProgramCreateSteps()) step.Create(*objects, Switches);
  objects->MainForm->WireDialogs();
  return objects;
}

// A failure the window would show in a message box nobody answers is kept in Failure instead.
inline void KeepApplicationExceptions(TMainForm& Form, std::string& Failure) {
  Form.OnApplicationException = [&Failure](std::exception_ptr E) {
    try {
      std::rethrow_exception(E);
    } catch (const std::exception& e) {
      Failure = e.what();
    } catch (...) {
      Failure = "unknown exception";
    }
  };
}

}  // namespace capturedesktop
