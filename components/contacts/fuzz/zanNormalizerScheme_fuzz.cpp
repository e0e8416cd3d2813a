// Feeds the scheme reader arbitrary files. Odd first bytes put the input under a "Settings"
// header, so that random text reaches the option lookup. Whatever is read must write a file
// that reads back to the same choices; from the second writing on the file stays the same (the
// first may still lose blanks that an unescaped text brought to the edge of a value).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "components/base/process/kvrStartup.h"
#include "components/contacts/zanNormalizerConfig.h"
#include "components/contacts/zanNormalizerScheme.h"

namespace {

std::string Written(const TNormalizerScheme& scheme) {
  TStringStream out;
  scheme.WriteToStream(out);
  return out.DataString();
}

std::unique_ptr<TNormalizerScheme> Read(const std::string& text) {
  std::unique_ptr<TNormalizerScheme> scheme = GetNormalizerBlueprint()->CreateScheme();
  // Never fetch from the network: a Location is read but not followed.
  scheme->RemoteDepth = 1;
  scheme->ReadFromText(text);
  return scheme;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFoundation();
  RegisterNormalizerChoices();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1) text = "[Settings]\r\n" + text;

  std::unique_ptr<TNormalizerScheme> first = Read(text);
  const std::string once = Written(*first);
  std::unique_ptr<TNormalizerScheme> second = Read(once);
  const std::string twice = Written(*second);
  if (Written(*Read(twice)) != twice) std::abort();
  for (int i = 0; i < first->ValueCount(); ++i)
    if (first->GetValue(i)->GetAsText() != second->GetValue(i)->GetAsText()) std::abort();
  for (const char* key : {"City.Case", "USPhone.Separator", "StreetLine.Suite", "JobTitleHyphens"})
    if (first->GetChoiceId(key) >= NormalizerChoiceCount) std::abort();
  return 0;
}
