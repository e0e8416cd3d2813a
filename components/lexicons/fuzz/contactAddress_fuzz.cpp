// Feeds random texts, positions and limits to the e-mail and web-address finders and the
// exporter's web-address test, and checks what they promise whatever the input: nothing
// outside the text is read (the sanitizers watch that), a found span lies inside the text and
// the region the caller gave, and a finder called in a loop from the end of each hit comes to
// an end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "components/lexicons/zanEmailAddress.h"
#include "components/lexicons/zanWebDomains.h"
#include "testing/fuzz/FuzzRequire.h"

namespace {

using fuzzsupport::Require;

void CheckEmail(std::string_view text, int from, int limit) {
  const int len = static_cast<int>(text.size());
  int start = 0, end = 0;
  if (FindEmailAddress(text, start, end, from, limit)) {
    Require(start >= 1 && start < end && end <= len + 1);
    Require(end - 1 <= limit);  // the domain never runs past the limit
    const std::string_view address = text.substr(static_cast<size_t>(start - 1),
                                                 static_cast<size_t>(end - start));
    const size_t at = address.find('@');
    Require(at != std::string_view::npos && at > 0 && static_cast<int>(at) + start >= from);
  }
  // The parser's loop: each search goes on at the end of the last address.
  int p = from;
  for (int guard = 0; p < limit && FindEmailAddress(text, start, end, p, limit); ++guard) {
    Require(end > p && guard <= len);
    p = end;
  }
}

void CheckWeb(std::string_view text, int from, int limit) {
  const int len = static_cast<int>(text.size());
  const int l = limit == 0 ? len : limit;
  int start = -1, end = -1;
  if (FindWebDomain(text, start, end, from, limit)) {
    Require(start >= 1 && start < end && end <= len + 1 && end <= l + 1);
    Require(text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(end - start)).find('.') !=
            std::string_view::npos);
  }
  int p = from;
  for (int guard = 0; p <= l && FindWebDomain(text, start, end, p, limit); ++guard) {
    Require(end > p && guard <= len);
    p = end;
  }
  IsWebAddress(text, false);
  IsWebAddress(text, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
  const int len = static_cast<int>(text.size());
  // From and Limit inside the text (callers keep them there), Limit 0 now and then.
  const int from = 1 + (data[0] | data[1] << 8) % (len + 1);
  const int limit = data[3] % 8 == 0 ? 0 : (data[2] | data[3] << 8) % (len + 1);
  CheckEmail(text, from, limit == 0 ? len : limit);
  CheckWeb(text, from, limit);
  return 0;
}
