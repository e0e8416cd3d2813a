#pragma once
// A page's wait box as the test sees it: a watch of the main thread looks at each modal widget;
// once the wait box shows while Waiting answers true (the call behind it waits on the test's
// stand-in), its text is kept and Release lets the call go on. Waiting and Release run on the
// main thread.

#include <functional>
#include <string>
#include <utility>

#include "testing/qt/qtTestSupport.h"
#include "ui/kvrAsyncModal.h"
#include "ui/uiStrings.h"

class TWaitBoxRelease {
public:
  TWaitBoxRelease(std::function<bool()> Waiting, std::function<void()> Release)
      : FWaiting(std::move(Waiting)), FRelease(std::move(Release)) {
    Watch.OnModal = [this](QWidget* Modal, int) {
      auto* box = qobject_cast<TAsyncModalDialog*>(Modal);
      if (!box || !Text.empty() || !FWaiting()) return;
      Text = FromQString(box->lblMessage->text());
      FRelease();
    };
  }
  void Stop() { Watch.Stop(); }

  // The wait box's text; empty while none showed with the call waiting.
  std::string Text;
  testsupport::TMainThreadWatch Watch;

private:
  std::function<bool()> FWaiting;
  std::function<void()> FRelease;
};
