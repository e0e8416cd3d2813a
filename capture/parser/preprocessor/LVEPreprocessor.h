#pragma once
// The user's preprocessing script, which rewrites a captured text before it is parsed, and the
// thread that runs it for the capture engine.
//
// Here so far: the script as the engine sees it and the thread. The instructions are not built
// yet: a script is always empty and running it leaves the text as it was.

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/classes.h"

class TPreprocessor;

// What a threaded run delivers: the processed text, or the message of the error that ended it.
struct TPreprocessorOutcome {
  bool Failed = false;
  std::string Text;
};

// Called on the preprocessing thread once the run has ended, whatever its outcome; the last
// thing the thread does with the preprocessor.
using TPreprocessorCompletion = std::function<void(TPreprocessor* Sender, const TPreprocessorOutcome& Outcome)>;

// One threaded run. The thread starts at once; the handle waits for it when destroyed.
class TPreprocessorThread {
public:
  TPreprocessorThread(TPreprocessor& Preprocessor, std::string Text, TPreprocessorCompletion Completion);
  ~TPreprocessorThread();
  TPreprocessorThread(const TPreprocessorThread&) = delete;
  TPreprocessorThread& operator=(const TPreprocessorThread&) = delete;

private:
  void Execute(TPreprocessor& Preprocessor, const std::string& Text, const TPreprocessorCompletion& Completion);
  std::thread FThread;
};

class TPreprocessor : public TPersistent {
public:
  TPreprocessor();
  ~TPreprocessor() override;

  VELMORA_NEW_INSTANCE(TPreprocessor)

  // From another preprocessor: its script.
  void Assign(const TPersistent* Source) override;
  // A copy of the script, of this preprocessor's own class.
  std::unique_ptr<TPreprocessor> Clone() const;

  // Whether the script has no instructions.
  virtual bool IsEmpty() const;
  // The processed text, on the caller's thread; a malformed expression raises.
  virtual std::string Execute(const std::string& Text);
  // Runs Execute on a thread of its own and reports to Completion there. The preprocessor must
  // stay unchanged, and alive, until the handle is destroyed.
  std::unique_ptr<TPreprocessorThread> RunThreaded(const std::string& Text, TPreprocessorCompletion Completion);
};
