// Feeds random ".pqf" texts to the script reader and runs what it reads over random text: a
// script read back from its own saved text is the same script, and a run ends with a text or a
// regular-expression error, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "capture/parser/preprocessor/LVEPreprocessor.h"
#include "testing/fuzz/FuzzRequire.h"

namespace {

using fuzzsupport::Require;

std::string Saved(const TPreprocessorScript& script) {
  TStringStream out;
  script.SaveToStream(out);
  return out.DataString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The script, then after the first NUL byte the text it runs over.
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const size_t split = all.find('\0');
  const std::string_view scriptText = all.substr(0, split);
  const std::string text(split == std::string_view::npos ? std::string_view() : all.substr(split + 1, 512));
  if (scriptText.size() > 2048) return 0;

  TPreprocessor preprocessor;
  TStringStream in{std::string(scriptText)};
  preprocessor.Script().LoadFromStream(in);

  const std::string saved = Saved(preprocessor.Script());
  TPreprocessorScript again;
  TStringStream savedIn(saved);
  again.LoadFromStream(savedIn);
  Require(again.Count() == preprocessor.Script().Count());
  for (int i = 0; i < again.Count(); ++i) {
    const TPreprocessorInstruction& a = *preprocessor.Script().GetInstruction(i);
    const TPreprocessorInstruction& b = *again.GetInstruction(i);
    Require(a.InstructionType == b.InstructionType && a.Options() == b.Options() &&
            a.GetExpression() == b.GetExpression() && a.Argument == b.Argument);
  }
  Require(Saved(again) == saved);

  try {
    preprocessor.Execute(text);
  } catch (const ERegExpr&) {
  }
  return 0;
}
