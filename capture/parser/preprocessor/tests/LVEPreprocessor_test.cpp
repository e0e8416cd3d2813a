/*
 * Tests the preprocessor's threaded run and cloning. RunThreaded runs the script on another thread
 * and calls the callback there with the preprocessor and an outcome whose Text is the result, or,
 * when Execute throws, the exception's message with Failed set. The tests rely on resetting the
 * returned handle to wait until the callback has run.
 */
#include "capture/parser/preprocessor/LVEPreprocessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/exception.h"

namespace {

// Execute always throws, so every run ends in failure with this message.
class TFailing : public TPreprocessor {
public:
  std::string Execute(const std::string&) override { throw Exception("Unmatched () (pos 5)"); }
};

TEST(PreprocessorThread, DeliversTheResultOnItsOwnThread) {
  TPreprocessor script;
  EXPECT_TRUE(script.IsEmpty());
  std::thread::id ranOn;
  TPreprocessorOutcome got;
  TPreprocessor* sender = nullptr;
  // An empty script hands back its input unchanged.
  auto thread = script.RunThreaded("text", [&](TPreprocessor* s, const TPreprocessorOutcome& o) {
    ranOn = std::this_thread::get_id();
    got = o;
    sender = s;
  });
  thread.reset();
  EXPECT_NE(ranOn, std::this_thread::get_id());
  EXPECT_EQ(sender, &script);
  EXPECT_FALSE(got.Failed);
  EXPECT_EQ(got.Text, "text");
}

TEST(PreprocessorThread, AFailureEndsTheRunWithItsMessage) {
  TFailing script;
  TPreprocessorOutcome got;
  std::atomic<bool> done{false};
  auto thread = script.RunThreaded("text", [&](TPreprocessor*, const TPreprocessorOutcome& o) {
    got = o;
    done = true;
  });
  thread.reset();
  EXPECT_TRUE(done);
  EXPECT_TRUE(got.Failed);
  EXPECT_EQ(got.Text, "Unmatched () (pos 5)");
}

TEST(Preprocessor, CloneKeepsTheClass) {
  TPreprocessor script;
  auto copy = script.Clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->IsEmpty());
  TPersistent other;
  EXPECT_THROW(script.Assign(&other), EConvertError);
}

}  // namespace
