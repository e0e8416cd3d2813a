#pragma once
// The capture program's questions to the user, answered by a test, and a signature the capture
// tests copy and capture.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "capture/app/LumivoxPrompt.h"

// Answers from a script; a question beyond it gets the Unscripted answer (No unless set) and is
// recorded.
class TScriptedPrompt : public ILumivoxPrompt {
public:
  explicit TScriptedPrompt(bool UnscriptedAnswer = false) : Unscripted(UnscriptedAnswer) { SetLumivoxPrompt(this); }
  ~TScriptedPrompt() override { SetLumivoxPrompt(nullptr); }
  TScriptedPrompt(const TScriptedPrompt&) = delete;
  TScriptedPrompt& operator=(const TScriptedPrompt&) = delete;

  bool ConfirmYesNo(std::string_view Text) override {
    Questions.emplace_back(Text);
    if (Answers.empty()) return Unscripted;
    const bool answer = Answers.front();
    Answers.erase(Answers.begin());
    return answer;
  }
  int32_t ShowAccumulatorDialog(int32_t ItemCount) override {
    Questions.push_back("Accumulator " + std::to_string(ItemCount));
    if (Choices.empty()) return 0;
    const int32_t choice = Choices.front();
    Choices.erase(Choices.begin());
    return choice;
  }

  std::vector<bool> Answers;
  bool Unscripted = false;
  std::vector<int32_t> Choices;
  std::vector<std::string> Questions;
};

// A plain-text signature: name, title, company, street, city line, phone and e-mail.
inline constexpr const char* kAnnLeeSignature =
    "Ann Lee\nSales Manager\nAcme Widgets Inc\n1 Main Street\nSpringfield, IL 62701\nPhone: 217-555-0100\n"
    "ann.lee@acme-widgets.example\n";
