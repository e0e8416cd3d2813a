#pragma once
// Helpers for tests of forms: pumping the event loop until something has happened, and acting
// on a modal dialog that the code under test shows with exec() (which does not return to the
// test until the dialog closes).

#include <chrono>
#include <functional>
#include <memory>

class QString;
class QTimer;
class QWidget;

namespace testsupport {

// Processes events, posted deletions included, until cond holds or timeoutMs has passed;
// answers cond() at the end.
bool PumpEventsUntil(const std::function<bool()>& cond, int timeoutMs = 30000);

// Once a modal widget is active and visible (and, when className is given, inherits that class),
// runs action with it, once, from the event loop that shows it. When none shows within
// timeoutMs the test fails and action never runs.
void WhenModalShows(std::function<void(QWidget*)> action, const char* className = nullptr, int timeoutMs = 30000);

// Runs Call, answers the message box it shows with OK, and gives back the box's text. When no
// message box shows the test fails and the text is empty.
QString MessageBoxTextOf(const std::function<void()>& Call, int timeoutMs = 30000);

// A timer of the main thread that fires every IntervalMs from construction to Stop (or the
// end of the object): it counts its firings and keeps the longest time between two of them,
// so a test sees whether the main thread went on serving while a call waited. Each firing that
// finds a modal widget active hands it, with the number of the firing, to OnModal.
class TMainThreadWatch {
public:
  explicit TMainThreadWatch(int IntervalMs = 50);
  ~TMainThreadWatch();
  TMainThreadWatch(const TMainThreadWatch&) = delete;
  TMainThreadWatch& operator=(const TMainThreadWatch&) = delete;
  void Stop();

  std::function<void(QWidget* Modal, int Tick)> OnModal;
  int Ticks = 0;
  std::chrono::milliseconds Longest{0};

private:
  std::unique_ptr<QTimer> FTimer;
  std::chrono::steady_clock::time_point FLast;
};

}  // namespace testsupport
