// The phone finders and formatters over arbitrary text: the first four bytes choose the
// position, the limit and the flags, the rest is the text. A found number must lie inside the
// region and leave pos at its end; a miss leaves pos one past the region. FindPhoneNumber must
// answer exactly as the finders run one by one from scratch do.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "components/records/tests/PhoneFindReference.h"
#include "components/records/zanPhoneFind.h"
#include "components/records/zanPhoneFormat.h"

namespace {

// One call of FindPhoneNumber, checked against the reference; false when nothing was found.
bool CheckedFind(const std::string& text, int& pos, int limit, int& start, int& end, TzanPhoneNumber& phone,
                 int flags) {
  int refPos = pos, refStart = start, refEnd = end;
  TzanPhoneNumber refPhone = phone;
  const bool found = FindPhoneNumber(text, pos, limit, start, end, phone, flags);
  if (ReferenceFindPhoneNumber(text, refPos, limit, refStart, refEnd, refPhone, flags) != found ||
      refPos != pos || refStart != start || refEnd != end || refPhone.Text != phone.Text ||
      refPhone.PhoneType != phone.PhoneType)
    std::abort();
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
  const int n = static_cast<int>(text.size());
  const int startPos = static_cast<int8_t>(data[0]);
  const int limit = data[1] == 255 ? n : static_cast<int8_t>(data[1]) + (data[2] & 0x80 ? n / 2 : 0);
  const int flags = data[2] & 63;
  const int region = limit < 0 ? 0 : (limit > n ? n : limit);

  int pos = startPos, start = 0, end = 0;
  TzanPhoneNumber phone;
  if (CheckedFind(text, pos, limit, start, end, phone, flags)) {
    if (start < 1 || end <= start || end > region + 1 || pos != end || phone.PhoneType > 6) std::abort();
  } else if (pos != region + 1) {
    std::abort();
  }

  // Walk the whole text the way the parser does: every call must move forward.
  for (int p = 1; p <= n;) {
    const int before = p;
    if (!CheckedFind(text, p, n, start, end, phone, data[3] & 63)) break;
    if (p <= before && end <= before) std::abort();
    if (p <= before) p = before + 1;
  }

  int length = 0;
  std::string number;
  uint8_t kind = 0;
  if (FindNextAustralianPhone(text, data[3] & 1, start, length, number, kind, startPos, limit) &&
      (start < 1 || length < 1 || start + length > n + 1))
    std::abort();
  if (FindNextUKPhone(text, data[3] & 2, start, length, number, kind, startPos, limit) &&
      (start < 1 || length < 1 || start + length > n + 1))
    std::abort();
  ParsePhoneNumber(text, phone);

  FormatPhoneNumber(text);
  std::string a, b;
  SplitPhoneExtension(text, a, b);
  FormatUSPhone(text, "-", data[3] & 7, a);
  PhoneLettersToDigits(text);
  int code = 0;
  pos = startPos;
  XELT::ParseLeadingCountryCode(text, pos, code, limit);
  // A prefix found leaves pos inside the text or just after it.
  pos = startPos;
  if (XELT::ParsePhoneCountryPrefix(text, pos, code, limit) && (pos < 1 || pos > n + 1)) std::abort();
  return 0;
}
