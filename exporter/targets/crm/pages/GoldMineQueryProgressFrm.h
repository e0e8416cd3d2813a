#pragma once
// The small "Please wait..." window the GoldMine wizard shows while it reads a database's
// contact sets and user fields on a worker thread, and the wait that drives it.
//
// The wait runs on the main thread: it draws its own window and runs the calls other threads
// post to the main thread while the worker reads, so a read that needs the main thread goes on;
// input to other windows stays blocked until the read ends or its time-out gives it up.

#include <QRect>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <string>

class QLabel;
class TGoldmineAliasNode;

// The time-out of the wizard's read.
inline constexpr int GoldMineQueryTimeOut = 20000;

class TGoldMineQueryProgressForm : public QWidget {
  Q_OBJECT
public:
  explicit TGoldMineQueryProgressForm(QWidget* Parent = nullptr);

  // Worker thread: stores the outcome, then sets Done.
  void QueryDone(bool Success, TGoldmineAliasNode* AliasNode, const std::string& Message);
  bool Done() const { return FDone.load(std::memory_order_acquire); }
  // One frame: the nine grey bars for the current tick, then the frame around them.
  void Animate();

  QLabel* Label1;
  QWidget* PaintBox;
  // The paint box's bounds grown by one pixel on each side.
  QRect FrameRect;
  std::string Message;
  bool Success = false;

protected:
  void paintEvent(QPaintEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void FormCreate();
  std::atomic<bool> FDone{false};
  int64_t FTick = 0;
};

// Reads the node's metadata on a worker under the time-out while the window shows; raises
// ETovaConnector with the worker's message when the read failed or timed out.
void RunAliasQueryWithProgress(TGoldmineAliasNode& Node, int TimeOut = GoldMineQueryTimeOut);
