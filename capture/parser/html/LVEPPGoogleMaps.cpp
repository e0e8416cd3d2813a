#include "capture/parser/html/LVEPPGoogleMaps.h"

#include <vector>

#include "capture/parser/html/zanHTMLStructure.h"
#include "components/records/zanRegPaths.h"
#include "components/records/zanStrAdv.h"
#include "components/base/text/kvrStrUtils.h"
#include "platform/registry.h"

namespace {

const char* const kAddressLabel = "<BR>Address: ";

bool IsCard(const THTMLElement* e) {
  if (&e->GetClass() != &THTMLDiv::StaticClass()) return false;
  const auto* div = static_cast<const THTMLDiv*>(e);
  return div->HasClass("basics", true) && div->HasClass("selected", true) && div->HasClass("vcard", true);
}

// E starts inside the outer span of Card. The position right after Card's end tag is not
// inside it: a card that follows another with nothing between them is no nested card.
bool StartsWithin(const THTMLElement* e, const THTMLElement* card) {
  return e->OuterStart >= card->OuterStart && e->OuterStart < card->OuterStart + card->OuterLength;
}

}  // namespace

std::string MapServiceHost() {
  try {
    TRegistry reg(KEY_READ);
    if (reg.OpenKeyReadOnly(GetAppRegKeySettings()) && reg.ValueExists(MapServiceHostValueName)) {
      std::string host = Trim(reg.ReadString(MapServiceHostValueName));
      if (!host.empty()) return host;
    }
  } catch (const Exception&) {
    // An unreadable setting counts as none.
  }
  return DefaultMapServiceHost;
}

bool IsMapServiceURL(std::string_view Address) {
  std::string rest = LowerCase(Trim(Address));
  if (rest.empty()) return false;
  rest = RemovePrefix("http://", rest, true);
  rest = RemovePrefix("https://", rest, true);
  return StartsWithText(MapServiceHost(), rest, false);
}

bool ExtractMapCard(std::string_view Html, std::string& Text) {
  Text.clear();
  TLVEGoogleMapsPreprocessor pass;
  return pass.Process(Html, Text);
}

bool TLVEGoogleMapsPreprocessor::Process(std::string_view Html, std::string& Text) {
  Text.clear();
  const std::unique_ptr<THTMLStructure> tree = BuildHTMLStructureFromString(Html);
  std::vector<THTMLElement*> cards;
  for (const auto& e : tree->Elements)
    if (IsCard(e.get())) cards.push_back(e.get());
  if (cards.empty()) return false;

  // A card inside another is part of the outer one's stretch: only the outer one is rewritten.
  std::vector<bool> marked(cards.size(), false);
  for (size_t i = 0; i < cards.size(); ++i)
    for (size_t j = i + 1; j < cards.size(); ++j) {
      if (StartsWithin(cards[j], cards[i]))
        marked[j] = true;
      else if (StartsWithin(cards[i], cards[j]))
        marked[i] = true;
    }

  TzanStringReplacer replacer{std::string(Html)};
  int count = 0;
  for (size_t c = 0; c < cards.size(); ++c) {
    if (marked[c]) continue;
    const THTMLElement* name = nullptr;
    const THTMLElement* address = nullptr;
    for (const auto& e : tree->Elements) {
      if (&e->GetClass() != &THTMLSpan::StaticClass() || !e->IsDescendantOf(cards[c])) continue;
      const auto* span = static_cast<const THTMLSpan*>(e.get());
      if (!name && span->HasClass("fn", true) && span->HasClass("org", true))
        name = span;
      else if (!address && span->HasClass("street-address", true))
        address = span;
      if (name && address) break;
    }
    if (!name || !address) continue;
    // 1-based: the first character after the name's end tag, and the address's first one.
    const int32_t from = name->OuterStart + name->OuterLength + 1;
    const int32_t length = address->OuterStart + 1 - from;
    if (length < 0) continue;  // the address starts inside or before the name: no card to mend
    if (length == 0) {
      // Nothing stands between them. The replacer cannot insert, so the address's first
      // character is replaced by the label followed by that same character.
      replacer.AddReplacement(from, 1, kAddressLabel + std::string(1, Html[static_cast<size_t>(from - 1)]));
    } else {
      replacer.AddReplacement(from, length, kAddressLabel);
    }
    ++count;
  }
  if (count == 0) return false;
  Text = replacer.GetResult();
  return true;
}
