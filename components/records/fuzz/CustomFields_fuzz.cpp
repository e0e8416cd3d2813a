// Texts read back from snapshot files and ini files: the venue display text, the two field-name
// cleaners, and the replacer driven by queued spans taken from the input. Results must keep to
// their stated shapes and the display text must survive a second round trip unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "components/records/CustomFields.h"
#include "components/records/zanStrAdv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);

  if (std::unique_ptr<TVenue> venue = ParseVenueDisplayText(input)) {
    if (venue->Text.empty()) abort();
    std::string display = FormatVenueDisplayText(venue.get());
    std::unique_ptr<TVenue> again = ParseVenueDisplayText(display);
    if (again && FormatVenueDisplayText(again.get()) != display) abort();
  }

  std::string name = NormalizeCustomFieldName(input);
  if (name.size() > input.size() || NormalizeCustomFieldName(name) != name) abort();
  if (!name.empty() && (name.front() == ' ' || name.back() == ' ' || name.front() == '-')) abort();
  std::string label = NormalizeDynamicLabel(input);
  if (label.size() > input.size() || label.find(' ') != std::string::npos) abort();

  // Spans: each group of 5 bytes of the head is position (2 bytes, signed), length and a text
  // length; the rest of the input is the source.
  size_t groups = size > 0 ? data[0] % 16 : 0;
  size_t head = 1 + groups * 4;
  if (head > size) return 0;
  std::string_view source = input.substr(head);
  TzanStringReplacer replacer{std::string(source)};
  size_t budget = 0;
  for (size_t g = 0; g < groups; ++g) {
    const uint8_t* p = data + 1 + g * 4;
    int16_t pos;
    std::memcpy(&pos, p, 2);
    int length = p[2] % 8;
    std::string text(p[3] % 4, 'x');
    budget += text.size();
    replacer.AddReplacement(pos, length, text);
  }
  std::string result = replacer.GetResult();
  if (result.size() > source.size() + budget || replacer.GetResult() != result) abort();
  return 0;
}
