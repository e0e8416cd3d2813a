// The venue recognisers over arbitrary captured text: the label-value walk the parser runs
// over a document, the parenthesised type behind every position, and the two classifiers.
// Every result must lie inside the text and every walk must move forward.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "components/records/kvrVenues.h"
#include "components/base/text/kvrStrUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string lowered = LowerCase(text);
  const int n = static_cast<int>(text.size());

  // The parser's walk: resume just past each value found.
  for (int from = 1; from < n;) {
    int labelPos = 0, length = 0, valueStart = 0;
    VenueType kind = lvVenueNone;
    if (!FindVenueLabelValue(text, lowered, labelPos, length, valueStart, kind, from, 0)) break;
    const int end = labelPos + length;
    if (labelPos < from || valueStart <= labelPos || valueStart >= end || end > n + 1)
      std::abort();
    if (kind < lvVenueSocial || kind > lvVenueVOIP) std::abort();
    std::string value = Trim(Copy(text, valueStart, end - valueStart));
    StripSmsMailto(value, kind);
    from = end;
  }

  for (int pos = 1; pos <= n; ++pos) {
    int p = pos;
    VenueType kind = lvVenueNone;
    if (MatchVenueTypeInParentheses(text, lowered, kind, p, 0)) {
      if (p <= pos + 2 || p > n + 1 || CharAt(text, p - 1) != ')' || kind == lvVenueNone)
        std::abort();
    } else if (p != pos) {
      std::abort();
    }
  }

  const VenueType url = ClassifyVenueURL(text);
  if (url != lvVenueNone && url != lvVenueSocial && url != lvVenueBlog) std::abort();
  const VenueType mail = ClassifyVenueEmail(text);
  if (mail != lvVenueNone && mail != lvVenueSMS) std::abort();
  std::string address;
  if (ExtractSkypeAddress(text, address) && address.empty()) std::abort();
  VenueTypeFromName(text);
  return 0;
}
