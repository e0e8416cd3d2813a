#pragma once
// The small "Please wait..." window shown while Maximizer's database list is read from SQL
// Server on a worker thread: "Checking Database List" over nine sliding grey bars, the wait
// window's own bars.
//
// RunMaximizerPreQuery blocks the calling (main) thread until the worker answers. Its loop
// draws the window itself and runs the calls other threads post to the main thread, so a
// worker that needs the main thread goes on; input to other windows stays blocked meanwhile.

#include <cstdint>
#include <string>

#include <QRect>

#include "exporter/forms/zanAsyncAnim.h"

class QLabel;
class TMaximizerPreQueryNode;

class TMaximizerPreQueryProgressForm : public TAsyncAnimForm {
  Q_OBJECT
public:
  explicit TMaximizerPreQueryProgressForm(QWidget* Parent = nullptr);

  // The worker's answer, on the worker's thread: stores it and sets the done flag last.
  void SetResult(bool Success, TMaximizerPreQueryNode* List, const std::string& Message);
  // Draws the bars of the current tick, now.
  void Animate() override;
  // The same for a given tick.
  void AnimateAt(int64_t T);
  // Sleeps 200 ms.
  void Idle() override;

  bool Succeeded = false;
  TMaximizerPreQueryNode* ResultList = nullptr;
  std::string ErrorMessage;
  // The paint box grown by a pixel on every side, framed in black.
  QRect FrameBounds;

  QLabel* Label1;
  QWidget* PaintBox;
  int64_t Tick = 0;  // the tick the last frame was drawn for

protected:
  void paintEvent(QPaintEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
};

// Reads the SQL list of Maximizer's databases on a worker while the wait window shows; raises
// the worker's failure message as an exception of the base class.
void RunMaximizerPreQuery(const std::string& Server, bool UseNTSecurity, const std::string& SQLUser,
                          const std::string& SQLPassword, TMaximizerPreQueryNode*& List);
