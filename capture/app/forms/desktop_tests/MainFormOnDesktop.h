#pragma once
// The main window on a real X desktop (a private Xvfb), started and ended the way the
// program's start-up and exit do, over a data folder of the test's own.

#include <gtest/gtest.h>

#include <QTimer>

#include <functional>
#include <memory>
#include <string>

#include "capture/app/MainDM.h"
#include "capture/app/forms/ActionDM.h"
#include "capture/app/forms/MainFrm.h"
#include "capture/app/tests/ContactRows.h"
#include "capture/app/tests/ScratchDataFolder.h"
#include "capture/app/tests/ScriptedPrompt.h"
#include "capture/parser/extractor/tests/ScratchNameLibrary.h"
#include "components/records/zanFileUtils.h"
#include "components/records/zanRegPaths.h"
#include "platform/mainthread.h"
#include "platform/registry.h"
#include "testing/qt/desktopTestSupport.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/os_test_helpers.h"
#include "ui/kvrMemTableModel.h"

namespace desktopmainform {

// Long enough for a loaded machine; every wait ends as soon as its event has happened.
constexpr int kDesktopDeadlineMs = 30000;

class MainFormOnDesktop : public ::testing::Test {
protected:
  MainFormOnDesktop() {
    mainthread::InitMainThread();
    ClearWindowKeys();
  }
  ~MainFormOnDesktop() override {
    Exit();
    ClearWindowKeys();
  }
  void SetUp() override {
    VELMORA_NEED_DESKTOP_DISPLAY("the main window is tried on a private X server");
    ASSERT_TRUE(user.Opened());
  }
  static void ClearWindowKeys() {
    TRegistry reg;
    for (const std::string& key : {GetAppRegKeyLayout(), GetAppRegKeySystem(), GetAppRegKeySettings()})
      reg.DeleteKey("\\" + key);
  }
  static void StoreValue(const std::string& Key, const std::string& Name, const std::string& Value) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\" + Key, true));
    reg.WriteString(Name, Value);
  }

  // As the program's start-up: the data module, the actions, the window, its dialogs wired,
  // the window shown and active.
  void Start() {
    dm = std::make_unique<TdmMain>();
    actions = std::make_unique<TdmActions>();
    form = std::make_unique<TMainForm>(actions.get());
    form->WireDialogs();
    form->show();
    form->ShowAndActivate();
    ASSERT_TRUE(WaitFor([&] { return form->isActiveWindow(); })) << "the window never became active";
  }
  void Exit() {
    form.reset();
    actions.reset();
    dm.reset();
    mainthread::ProcessPending();
  }
  static bool WaitFor(const std::function<bool()>& Cond) {
    return testsupport::PumpEventsUntil(
        [&] {
          mainthread::ProcessPending();
          return Cond();
        },
        kDesktopDeadlineMs);
  }
  memtable::TMemTable& Table() { return dm->tblContacts; }
  void AddRow(const std::string& First, const std::string& Company) {
    maindmtest::AppendContact(Table(), First, Company);
  }
  void ClickInto(QWidget* Box) {
    // The fields settle where they stay first: the panel arranges them a moment after its
    // size changed, and what the window posted to itself runs, as both happen long before a
    // person's hand reaches the next box.
    if (auto* arrange = form->findChild<QTimer*>("tmrArrange")) {
      ASSERT_TRUE(WaitFor([&] { return !arrange->isActive(); })) << "the fields were never arranged";
    }
    mainthread::ProcessPending();
    ASSERT_TRUE(user.ClickOn(Box, nullptr, kDesktopDeadlineMs)) << Box->objectName().toStdString() << " is not on the screen";
  }

  TScratchNameLibrary names;
  maindmtest::TScratchDataFolder data;
  ostest::TempDir documentsDir;
  ostest::ScopedEnv documents{"XDG_DOCUMENTS_DIR", documentsDir.path().c_str()};
  TScriptedPrompt prompt{true};  // every question answered Yes
  testsupport::TDesktopUser user;
  std::unique_ptr<TdmMain> dm;
  std::unique_ptr<TdmActions> actions;
  std::unique_ptr<TMainForm> form;
};

}  // namespace desktopmainform
