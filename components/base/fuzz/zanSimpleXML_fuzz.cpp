// Feeds the XML scanner and the element tree arbitrary documents. The first byte picks the
// scanner options and which depth to skip. Whatever parses must render to a document that parses
// again and, once parsed and written again, stays the same from then on. The writers may refuse
// a tree only for a name no document can hold, which a loaded tree gets only from dropping
// namespace prefixes ("a:1b" becomes "1b") or from a name with bytes above 0x7F.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "components/base/settings/zanSimpleXML.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t options = data[0] & 0x0F;
  std::string_view doc(reinterpret_cast<const char*>(data + 1), size - 1);

  // The bare pull scanner over the whole input.
  try {
    TXmlParser parser;
    parser.LoadFromBuffer(doc);
    while (parser.Scan()) {
    }
  } catch (const EXmlParserError&) {
  }

  std::unique_ptr<TElement> root;
  int skipAt = data[0] >> 4;
  try {
    root = ParseXMLString(
        doc, options, [](TSimpleXMLScanner&, int percent) {
          if (percent < 0 || percent > 100) std::abort();
        },
        [skipAt](TSimpleXMLScanner&, TElement*, int depth, bool& skip) { skip = skipAt && depth == skipAt; });
  } catch (const EXML&) {
    return 0;
  }
  if (!root) std::abort();

  root->FindPath(";a;");
  std::string compact, pretty;
  TStringList lines;
  try {
    compact = root->GetXML(false);
    pretty = root->GetXML(true);
    root->RenderToStrings(lines, 0);
  } catch (const EXML&) {
    bool highBytes = false;
    for (char c : doc) highBytes = highBytes || static_cast<unsigned char>(c) >= 0x80;
    if (!(options & xoDropNamespace) && !highBytes) std::abort();
    return 0;
  }

  // Every rendering parses again. The first may still change on the way back (text is
  // trimmed and collapsed under most options); the second must not.
  try {
    ParseXMLString(pretty, 0);
    std::string joined;
    for (int i = 0; i < lines.Count(); ++i) joined += lines.Strings(i) + "\r\n";
    ParseXMLString(joined, 0);
    std::string second = ParseXMLString(compact, xoKeepContent)->GetXML(false);
    if (ParseXMLString(second, xoKeepContent)->GetXML(false) != second) std::abort();
  } catch (const EXML&) {
    std::abort();
  }
  root->RemoveEmptyChildren();
  return 0;
}
