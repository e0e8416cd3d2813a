// Feeds arbitrary bytes as HTML to the tokenizer, the element tree, the two pre-passes and the
// converter. Beyond what the sanitizers watch: the tokenizer moves forward through the source
// and never past it, every element of the tree is closed and lies within the source with its
// inner span inside its outer one, and the converter's text stays within a bound of its input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "capture/parser/html/LVEHTMLConverter.h"
#include "capture/parser/html/LVEPPGoogleMaps.h"
#include "capture/parser/html/LVEPPSkype.h"
#include "capture/parser/html/zanHTMLStructure.h"
#include "platform/htmltok.h"
#include "testing/fuzz/FuzzRequire.h"

namespace {

using fuzzsupport::Require;

void CheckTokenizer(std::string_view html) {
  THtmlTokenizer t;
  t.ShowText = t.ShowStartTags = t.ShowEndTags = t.ShowComments = t.ShowDeclarations =
      t.ShowProcessingInstructions = t.ShowCData = t.ShowScripts = true;
  t.SetSource(html);
  const int32_t size = static_cast<int32_t>(html.size());
  int32_t before = t.SourcePosition();
  while (t.ParseNextPiece()) {
    Require(t.SourcePosition() > before && t.SourcePosition() <= size);
    Require(t.PieceKind() != pkNone);
    if (t.PieceKind() == pkTag) {
      Require(!t.TagName().empty());
      Require(t.TagId() == HtmlTagFromName(t.TagName()));
      if (t.IsEndTag()) Require(t.AttributeCount() == 0);
    } else {
      Require(t.Text().size() <= static_cast<size_t>(t.SourcePosition() - before));
    }
    before = t.SourcePosition();
  }
  Require(t.SourcePosition() == size);
}

void CheckTree(std::string_view html) {
  const auto tree = BuildHTMLStructureFromString(html);
  const int32_t size = static_cast<int32_t>(html.size());
  size_t linked = tree->Roots.size();
  for (int i = 0; i < tree->GetCount(); ++i) {
    const THTMLElement* e = tree->GetElement(i);
    Require(e->Closed);
    Require(e->OuterStart >= 0 && e->OuterLength >= 0 && e->OuterStart + e->OuterLength <= size);
    Require(e->InnerStart >= e->OuterStart && e->InnerLength >= 0);
    Require(e->InnerStart + e->InnerLength <= e->OuterStart + e->OuterLength);
    linked += e->Children.size();
  }
  Require(linked == tree->Elements.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view html(reinterpret_cast<const char*>(data), size);
  CheckTokenizer(html);
  CheckTree(html);

  // No page address, so that no setting is read: the Skype pass decides alone.
  const std::string text = ConvertHTMLForCapture(html, "");
  Require(text.size() <= 3 * size + 1);
  std::string rewritten;
  if (RemoveSkypeMarkup(html, rewritten)) Require(rewritten.size() < size);
  if (ExtractMapCard(html, rewritten)) {
    THTMLToTextConverter converter;
    converter.Convert(rewritten);
  }
  return 0;
}
