#include "exporter/app/XELTProgram.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>

#include "components/base/kvrStrUtils.h"
#include "components/contacts/zanNormalizerConfig.h"
#include "exporter/app/InternalPrivs.h"
#include "exporter/app/XELTPendingTargets.h"
#include "exporter/core/Normalizer.h"
#include "exporter/targets/files/Exporter_GridBase.h"
#include "platform/ansicase.h"
#include "platform/fileutils.h"
#include "platform/shell.h"
#include "platform/sysobjects.h"
#include "tovaconn/ExcelApplication.h"

namespace {
std::function<void()>& TestWizardEntry() {
  static std::function<void()> entry;
  return entry;
}
std::function<void()>& SettingsEntry() {
  static std::function<void()> entry;
  return entry;
}
}  // namespace

void SetXELTTestWizard(std::function<void()> Run) { TestWizardEntry() = std::move(Run); }
void SetXELTSettingsWindow(std::function<void()> Run) { SettingsEntry() = std::move(Run); }

bool FindCmdLineSwitch(const std::vector<std::string>& Args, std::string_view Name) {
  for (size_t i = 1; i < Args.size(); ++i) {
    const std::string& a = Args[i];
    if (a.size() > 1 && (a[0] == '-' || a[0] == '/') && AnsiSameText(std::string_view(a).substr(1), Name))
      return true;
  }
  return false;
}

TXELTSwitches ReadXELTSwitches(const std::vector<std::string>& Args) {
  TXELTSwitches s;
  s.DebugMode = FindCmdLineSwitch(Args, "debugmode");
  s.TestWizard = FindCmdLineSwitch(Args, "testwizard");
  s.Config = FindCmdLineSwitch(Args, "config");
  s.RegServer = FindCmdLineSwitch(Args, "regserver");
  s.UnregServer = FindCmdLineSwitch(Args, "unregserver");
  s.Automation = FindCmdLineSwitch(Args, "automation") || FindCmdLineSwitch(Args, "embedding");
  return s;
}

std::string XELTServiceFilePath() {
  const char* data = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (data && *data == '/') base = data;
  else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.local/share";
  if (base.empty()) return "";
  return base + "/dbus-1/services/" + XELTServiceName + ".service";
}

bool WriteXELTServiceFile(const std::string& ExePath) {
  const std::string path = XELTServiceFilePath();
  if (path.empty() || ExePath.empty() || ExePath[0] != '/') return false;
  const std::string folder = fileutils::ExtractFileDir(path);
  if (!fileutils::ForceDirectories(folder)) return false;
  // The Exec line is split by the bus at blanks; a path with blanks or quotes is quoted.
  std::string exec = ExePath;
  if (exec.find_first_of(" \t\"'\\") != std::string::npos) {
    std::string quoted = "\"";
    for (char c : exec) {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
    exec = quoted + "\"";
  }
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << "[D-BUS Service]\nName=" << XELTServiceName << "\nExec=" << exec << " -automation\n";
    if (!out) return false;
  }
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

bool RemoveXELTServiceFile() {
  const std::string path = XELTServiceFilePath();
  if (path.empty()) return false;
  std::remove(path.c_str());
  return !fileutils::FileExists(path);
}

int RunXELT(const std::vector<std::string>& Args, const std::string& ExePath, TExporterRegistrationTable Table,
            TXELTProgramHooks& Hooks) {
  // 1. What the server framework did before the program's own start-up.
  const TXELTSwitches switches = ReadXELTSwitches(Args);
  if (switches.RegServer) {
    RegisterACTAddOnIfInstalled();
    if (!WriteXELTServiceFile(ExePath)) {
      if (Hooks.ShowError) Hooks.ShowError("The automation server registration cannot be written");
      return 1;
    }
    return 0;
  }
  if (switches.UnregServer) return RemoveXELTServiceFile() ? 0 : 1;
  InitExporterFactory(Table);
  InitExporterGridBase();
  // Without Excel on this desktop its stand-in answers "Excel.Application".
  RegisterExcelStandIn();

  // 2. The named object stays open for the life of the process; whether it existed is not
  // tested, so a second exporter starts normally.
  static std::unique_ptr<sysobjects::TNamedMutex> namedObject;
  try {
    if (!namedObject) namedObject = sysobjects::TNamedMutex::Create(XELTNamedObject);
  } catch (...) {
  }
  // 4.-5.
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  LoadInternalPrivileges();
  // 6. The class objects are offered on the bus.
  const bool serve = switches.Automation || switches.DebugMode;
  bool serving = false;
  if (serve && Hooks.StartServing) serving = Hooks.StartServing(switches.Automation && !switches.DebugMode);

  if (!Hooks.RunTestWizard) Hooks.RunTestWizard = TestWizardEntry();
  if (!Hooks.RunSettings) Hooks.RunSettings = SettingsEntry();
  // 7.
  try {
    if (Hooks.CreateMainWindow) Hooks.CreateMainWindow();
    if (switches.TestWizard) {
      if (!Hooks.RunTestWizard)
        throw Exception("The export wizard cannot be shown: this program has no wizard window");
      Hooks.RunTestWizard();
    } else if (switches.Config) {
      if (Hooks.RunSettings) Hooks.RunSettings();
    }
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    if (Hooks.ShowError) Hooks.ShowError(e.Message);
  } catch (const std::exception& e) {
    if (Hooks.ShowError) Hooks.ShowError(e.what());
  }

  // 8.
  int rc = 0;
  if (serve) {
    if (serving || switches.DebugMode) rc = Hooks.RunMessageLoop ? Hooks.RunMessageLoop() : 0;
  } else if (!switches.TestWizard && !switches.Config) {
    if (Hooks.ShowMessage) Hooks.ShowMessage(XELTPlainStartMessage);
  }
  // 9.
  DoneXELTNormalizer();
  ShutdownNormalizer();
  return rc;
}
