/*
 * Drives RunXELT through a fixture whose hooks only append a step name to a log, so each test
 * checks which start-up steps a command line runs and in what order. The fixture points
 * XDG_DATA_HOME at a temporary directory, so the activation file that -RegServer writes and
 * -unregserver removes lands there. Two flags on the fixture make the serve hook fail or leave the
 * wizard hook unset.
 */
#include "exporter/app/XELTProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exporter/app/XELTExporterRegistry.h"
#include "platform/dbus/BusRegistration.h"
#include "platform/fileutils.h"
#include "testing/support/os_test_helpers.h"

namespace {

// What the start-up did, in order.
struct TStartLog {
  std::string Steps;
  std::string Message;
  std::string Error;
};

class XELTProgramTest : public ::testing::Test {
protected:
  ostest::TempDir dir;
  // XELTServiceFilePath is expected under this directory, as the registration test checks.
  ostest::ScopedEnv data{"XDG_DATA_HOME", dir.path()};
  TStartLog log;
  bool serveResult = true;
  // When false, RunTestWizard stays unset: the case the missing-wizard test covers.
  bool haveWizard = true;

  int Run(std::vector<std::string> switches) {
    switches.insert(switches.begin(), "/opt/velmora/xelt");
    TXELTProgramHooks hooks;
    // The log tells the two ways of serving apart by the flag: serve(ends) when the server is to
    // end with its last client.
    hooks.StartServing = [this](bool endWithLastClient) {
      log.Steps += endWithLastClient ? "serve(ends) " : "serve ";
      return serveResult;
    };
    hooks.ShowMessage = [this](const std::string& text) {
      log.Steps += "message ";
      log.Message = text;
    };
    hooks.ShowError = [this](const std::string& text) {
      log.Steps += "error ";
      log.Error = text;
    };
    hooks.CreateMainWindow = [this] { log.Steps += "window "; };
    if (haveWizard) hooks.RunTestWizard = [this] { log.Steps += "wizard "; };
    hooks.RunSettings = [this] { log.Steps += "settings "; };
    hooks.RunMessageLoop = [this] {
      log.Steps += "loop ";
      return 0;
    };
    return RunXELT(switches, "/opt/velmora/xelt", &RegisterXELTExporters, hooks);
  }
};

TEST_F(XELTProgramTest, WhatEachStartRuns) {
  struct Row {
    std::vector<std::string> switches;
    const char* steps;
  };
  // Switches match in any case with either prefix; -debugmode turns serve(ends) into serve, and
  // with -testwizard it adds serving and a message loop around the wizard.
  const Row rows[] = {
      {{}, "window message "},
      {{"-testwizard"}, "window wizard "},
      {{"/TESTWIZARD", "-debugmode"}, "serve window wizard loop "},
      {{"-testwizard", "-config"}, "window wizard "},
      {{"-Config"}, "window settings "},
      {{"-automation"}, "serve(ends) window loop "},
      {{"/Embedding"}, "serve(ends) window loop "},
      {{"-automation", "-debugmode"}, "serve window loop "},
      // Not switches: no "-" or "/" in front, or a name with more in it.
      {{"testwizard", "--debugmode", "-testwizards"}, "window message "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.steps);
    // Cleared for each row so the steps of one start do not run into the next.
    log = {};
    EXPECT_EQ(Run(row.switches), 0);
    EXPECT_EQ(log.Steps, row.steps);
  }
  log = {};
  Run({});
  // A start with no switches shows this text through ShowMessage.
  EXPECT_EQ(log.Message, "This program acts as an automation server and cannot be run directly.");
}

TEST_F(XELTProgramTest, WithoutAWizardWindowTheTestWizardReportsIt) {
  haveWizard = false;
  Run({"-testwizard"});
  EXPECT_EQ(log.Steps, "window error ");
  EXPECT_EQ(log.Error, "The export wizard cannot be shown: this program has no wizard window");
}

TEST_F(XELTProgramTest, AServerThatCannotOwnItsNameEnds) {
  serveResult = false;
  Run({"-automation"});
  // A failed serve stops the start before the message loop.
  EXPECT_EQ(log.Steps, "serve(ends) window ");
}

TEST_F(XELTProgramTest, RegServerWritesTheActivationFileAndUnregServerRemovesIt) {
  const std::string file = dir.path() + "/dbus-1/services/com.velmora.XELT.service";
  EXPECT_EQ(XELTServiceFilePath(), file);
  EXPECT_EQ(Run({"-RegServer"}), 0);
  // Registering and unregistering call none of the hooks.
  EXPECT_EQ(log.Steps, "");
  EXPECT_EQ(ostest::ReadFile(file), "[D-BUS Service]\nName=com.velmora.XELT\nExec=/opt/velmora/xelt -automation\n");
  // The class entries lead from each ProgID to the exporter's bus name.
  for (const char* progID : {"XELT.ContactExport1", "XELT.Environment", "XELT.ContactExport3"}) {
    TGUID clsid{};
    ASSERT_TRUE(CLSIDFromProgID(progID, clsid)) << progID;
    std::string bus;
    EXPECT_TRUE(FindBusClass(clsid, bus)) << progID;
    EXPECT_EQ(bus, "com.velmora.XELT") << progID;
  }
  EXPECT_EQ(Run({"/unregserver"}), 0);
  EXPECT_FALSE(fileutils::FileExists(file));
  TGUID gone{};
  EXPECT_FALSE(CLSIDFromProgID("XELT.ContactExport1", gone));
  EXPECT_EQ(log.Steps, "");
  // A path with a blank is quoted for the bus's Exec line.
  ASSERT_TRUE(WriteXELTServiceFile("/opt/my apps/xelt"));
  EXPECT_NE(ostest::ReadFile(file).find("Exec=\"/opt/my apps/xelt\" -automation\n"), std::string::npos);
  EXPECT_FALSE(WriteXELTServiceFile("relative/xelt"));
}

}  // namespace
