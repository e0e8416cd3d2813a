#include "capture/parser/preprocessor/LVEPreprocessor.h"

#include <exception>
#include <utility>

TPreprocessorThread::TPreprocessorThread(TPreprocessor& Preprocessor, std::string Text,
                                         TPreprocessorCompletion Completion)
    : FThread([this, &Preprocessor, text = std::move(Text), completion = std::move(Completion)] {
        Execute(Preprocessor, text, completion);
      }) {}

TPreprocessorThread::~TPreprocessorThread() {
  if (FThread.joinable()) FThread.join();
}

void TPreprocessorThread::Execute(TPreprocessor& Preprocessor, const std::string& Text,
                                  const TPreprocessorCompletion& Completion) {
  TPreprocessorOutcome outcome;
  try {
    outcome.Text = Preprocessor.Execute(Text);
  } catch (const std::exception& e) {
    outcome.Failed = true;
    outcome.Text = e.what();
  } catch (...) {
    outcome.Failed = true;
    outcome.Text = "Preprocessor failed";
  }
  if (Completion) Completion(&Preprocessor, outcome);
}

TPreprocessor::TPreprocessor() = default;
TPreprocessor::~TPreprocessor() = default;

void TPreprocessor::Assign(const TPersistent* Source) {
  if (dynamic_cast<const TPreprocessor*>(Source)) return;
  TPersistent::Assign(Source);
}

std::unique_ptr<TPreprocessor> TPreprocessor::Clone() const {
  std::unique_ptr<TPersistent> made = NewInstance();
  std::unique_ptr<TPreprocessor> copy(static_cast<TPreprocessor*>(made.release()));
  copy->Assign(this);
  return copy;
}

bool TPreprocessor::IsEmpty() const { return true; }

std::string TPreprocessor::Execute(const std::string& Text) { return Text; }

std::unique_ptr<TPreprocessorThread> TPreprocessor::RunThreaded(const std::string& Text,
                                                                TPreprocessorCompletion Completion) {
  return std::make_unique<TPreprocessorThread>(*this, Text, std::move(Completion));
}
