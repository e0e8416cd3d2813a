#pragma once
// The start-up of the xelt program, without Qt: the switches, the steps in their order and the
// choice between serving, the maintenance entries and the plain-start message. The program's
// main (xelt.cpp) supplies the parts that need the windowing system and the bus as hooks;
// tests supply fakes.

#include <functional>
#include <string>
#include <vector>

#include "components/base/process/kvrSysUtils.h"  // FindCmdLineSwitch
#include "exporter/core/XELTExporterFactory.h"

class TAutomationBus;

// The bus name the exporter serves under.
inline constexpr const char* XELTServiceName = "com.velmora.XELT";
inline constexpr const char* XELTApplicationTitle = "Velmora Technologies Tova Exporter";
inline constexpr const char* XELTPlainStartMessage =
    "This program acts as an automation server and cannot be run directly.";
inline constexpr const char* XELTNamedObject = "VelmoraTovaExporter_2004ZAN";


struct TXELTSwitches {
  bool DebugMode = false;
  bool TestWizard = false;
  bool Config = false;
  bool RegServer = false;
  bool UnregServer = false;
  // Started by the bus to serve a client ("automation" or "embedding").
  bool Automation = false;
};
TXELTSwitches ReadXELTSwitches(const std::vector<std::string>& Args);

struct TXELTProgramHooks {
  // Registers the classes and owns the bus name; false when that fails (the reason shown
  // through ShowError by the hook itself). Unset: nothing is served.
  std::function<bool(bool EndWithLastClient)> StartServing;
  // The plain message box, and the application's standard exception handler.
  std::function<void(const std::string&)> ShowMessage;
  std::function<void(const std::string&)> ShowError;
  // Creates the hidden main window.
  std::function<void()> CreateMainWindow;
  // Runs the test wizard and waits for it to close; unset: the program has no wizard window.
  std::function<void()> RunTestWizard;
  // Opens the settings window on its Normalizer page and waits; unset: nothing to show.
  std::function<void()> RunSettings;
  // Runs the message loop until the main window closes; its result is the exit code.
  std::function<int()> RunMessageLoop;
};

// The wizard and settings windows register their entries here at start-up (before RunXELT);
// RunXELT uses them where the hooks leave RunTestWizard or RunSettings unset.
void SetXELTTestWizard(std::function<void()> Run);
void SetXELTSettingsWindow(std::function<void()> Run);

// The D-Bus activation file of the exporter ($XDG_DATA_HOME/dbus-1/services/com.velmora.XELT.service).
std::string XELTServiceFilePath();
// Writes it with Exec: ExePath "-automation"; false when it cannot be written.
bool WriteXELTServiceFile(const std::string& ExePath);
// Removes it; true when it is gone.
bool RemoveXELTServiceFile();

// The whole start-up with the registration table of the targets; answers the exit code.
int RunXELT(const std::vector<std::string>& Args, const std::string& ExePath, TExporterRegistrationTable Table,
            TXELTProgramHooks& Hooks);
