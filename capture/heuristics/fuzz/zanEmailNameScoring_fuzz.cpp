// Feeds random addresses and name parts to the e-mail scoring, the nickname test and the name
// punctuation and case routines, and checks what they promise whatever the input: nothing
// outside the strings is read (the sanitizers watch that), the scores stay in range and swap
// sign with the addresses, the nickname kinds mirror each other, and a period added is a period
// that removing takes away again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "capture/heuristics/zanEmailNameScoring.h"
#include "capture/heuristics/zanNamePunctuation.h"
#include "capture/heuristics/zanNicknames.h"
#include "components/records/ixoParserTypes.h"
#include "testing/fuzz/FuzzRequire.h"

namespace {

using fuzzsupport::Require;

// The input cut into pieces at each byte 0x00.
std::string_view Piece(std::string_view& rest) {
  const size_t cut = rest.find('\0');
  const std::string_view piece = rest.substr(0, cut);
  rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  return piece;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string_view email1 = Piece(rest), email2 = Piece(rest);
  TixoParserName name;
  name.First = std::string(Piece(rest));
  name.Middle = std::string(Piece(rest));
  name.Last = std::string(Piece(rest));
  name.Pre = std::string(Piece(rest));
  name.Post = std::string(Piece(rest));
  name.Ancestor = std::string(rest);

  const int r = CompareEmailsForName(email1, email2, name);
  Require(r >= -1 && r <= 1);
  Require(CompareEmailsForName(email2, email1, name) == -r);
  Require(CompareEmailsForName(email1, email1, name) == 0);

  int kind = 9, back = 9;
  const bool same = AreFirstNamesEquivalent(name.First, name.Middle, kind);
  Require(AreFirstNamesEquivalent(name.Middle, name.First, back) == same);
  Require(same ? (kind == 0 ? back == 0 : kind + back == 3) : kind == 0 && back == 0);

  TixoParserName periods = name;
  FormatNamePeriods(periods, true);
  Require(periods.Last == name.Last && periods.Post == name.Post && periods.Ancestor == name.Ancestor);
  Require(periods.Pre.size() <= name.Pre.size() + 1);
  FormatNamePeriods(periods, false);
  if (name.First.size() == 1) Require(periods.First == name.First);
  for (const uint8_t mode : {0, 1, 2}) {
    TixoParserName cased = name;
    SetNameCase(cased, mode);
    Require(cased.First.size() == name.First.size() && cased.Post.size() == name.Post.size());
  }
  return 0;
}
