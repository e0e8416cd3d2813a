#pragma once
// The straightforward form of FindPhoneNumber, kept as the reference the tests and the fuzz
// target hold the real one to: every enabled finder runs from pos to the first number it
// accepts, and the number that starts first wins; on a tie Australian, then United Kingdom,
// then international, then North American. Each call reads to the end of the region for every
// finder that finds nothing, so a walk over a text costs numbers times length.

#include <string_view>
#include <utility>

#include "components/records/zanPhoneFind.h"

inline bool ReferenceFindPhoneNumber(std::string_view text, int& pos, int limit, int& start, int& end,
                                     TzanPhoneNumber& phone, int flags) {
  const bool labels = (flags & pnIncludeLabels) != 0;
  const int size = static_cast<int>(text.size());
  const int last = (limit < 0 ? 0 : limit > size ? size : limit) + 1;
  bool found = false;
  int best = last, bestPos = 0, bestEnd = 0;
  TzanPhoneNumber bestPhone;
  auto consider = [&](bool hit, int p, int st, int e, TzanPhoneNumber& ph) {
    if (!hit || (found && st >= best)) return;
    found = true;
    best = st;
    bestPos = p;
    bestEnd = e;
    bestPhone = std::move(ph);
  };
  TzanPhoneNumber ph;
  int p, st = 0, e = 0;
  if (flags & pnAustralia) {
    p = pos;
    const bool hit = FindAustralianPhone(text, p, limit, st, e, ph, labels);
    consider(hit && ((flags & pnAUWithoutPrefix) || HasCountryPrefix(ph.Text, "61")), p, st, e, ph);
  }
  if (flags & pnUK) {
    p = pos;
    const bool hit = FindUKPhone(text, p, limit, st, e, ph, labels);
    consider(hit && ((flags & pnUKWithoutPrefix) || HasCountryPrefix(ph.Text, "44")), p, st, e, ph);
  }
  if (flags & pnInternational) {
    p = pos;
    const bool hit = FindInternationalPhone(text, p, limit, st, e, ph, labels);
    consider(hit, p, st, e, ph);
  }
  p = pos;
  const bool hit = FindNorthAmericanPhone(text, p, limit, st, e, ph, labels, false);
  consider(hit, p, st, e, ph);
  if (!found) {
    pos = last;
    return false;
  }
  pos = bestPos;
  start = best;
  end = bestEnd;
  phone = std::move(bestPhone);
  return true;
}
