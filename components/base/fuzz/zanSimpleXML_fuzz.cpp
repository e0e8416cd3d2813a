// Feeds the XML scanner and the element tree arbitrary documents. The first byte picks the
// scanner options and which depth to skip. Whatever parses must render to a document that, once
// parsed and written again, stays the same from then on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "components/base/zanSimpleXML.h"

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

  std::string compact = root->GetXML(false);
  std::string pretty = root->GetXML(true);
  TStringList lines;
  root->RenderToStrings(lines, 0);
  root->FindPath(";a;");

  // The first rendering may still change on the way back (names are trimmed of control bytes
  // after the namespace prefix is dropped, and an empty name does not parse at all); the
  // second must not.
  try {
    std::string second = ParseXMLString(compact, xoKeepContent)->GetXML(false);
    if (ParseXMLString(second, xoKeepContent)->GetXML(false) != second) std::abort();
  } catch (const EXML&) {
  }
  root->RemoveEmptyChildren();
  return 0;
}
