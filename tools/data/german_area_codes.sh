#!/usr/bin/env bash
# Assembles components/records/data/GermanAreaCodes.txt: the German area codes without the trunk 0,
# two to four digits, each with its category (the code's length minus one).
#
# The geographic codes come from the offline geocoding data of libphonenumber as Debian ships
# it (package libphonenumber-dev: the prefix table "49_de" compiled into libgeocoding). The
# non-geographic codes this program has always treated as area codes (carrier selection 10 and
# 11, the old service ranges 130, 137, 138, 190 and 1211, and the mobile ranges 161 and 170 to
# 180) are added by hand; five-digit codes are left out.
#
# Run by hand when the numbering data changes; the build never runs it.
#   bash tools/data/german_area_codes.sh > components/records/data/GermanAreaCodes.txt
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/dump.cpp" <<'CPP'
// Prints the prefixes of one geocoding table of libphonenumber, one a line.
#include <cstdint>
#include <cstdio>
#include <cstring>
namespace i18n::phonenumbers {
// Layout of libphonenumber's geocoding tables (geocoding_data.h, not installed by Debian).
struct PrefixDescriptions {
  const int32_t* prefixes;
  int prefixes_size;
  const char** descriptions;
  const int32_t* possible_lengths;
  int possible_lengths_size;
};
const char** get_prefix_language_code_pairs();
int get_prefix_language_code_pairs_size();
const PrefixDescriptions* get_prefix_descriptions(int index);
}  // namespace i18n::phonenumbers
namespace pn = i18n::phonenumbers;
int main(int argc, char** argv) {
  const char* table = argc > 1 ? argv[1] : "49_de";
  const char** pairs = pn::get_prefix_language_code_pairs();
  for (int i = 0; i < pn::get_prefix_language_code_pairs_size(); ++i) {
    if (std::strcmp(pairs[i], table) != 0) continue;
    const pn::PrefixDescriptions* d = pn::get_prefix_descriptions(i);
    for (int k = 0; k < d->prefixes_size; ++k) std::printf("%d\n", d->prefixes[k]);
    return 0;
  }
  return 1;
}
CPP
g++ -O1 -o "$work/dump" "$work/dump.cpp" -lgeocoding -lphonenumber
version=$(dpkg-query -W -f='${Version}' libphonenumber-dev 2>/dev/null || echo unknown)

{
  "$work/dump" 49_de | sed -n 's/^49//p' | awk 'length($0) <= 4'
  printf '%s\n' 10 11 130 137 138 161 170 171 172 173 174 175 176 177 178 179 180 190 1211
} | sort -u | awk -v version="$version" '
  BEGIN {
    print "# German area codes without the trunk 0, two to four digits; the code of each is its"
    print "# category, the number of digits minus one."
    print "# Source: geographic codes from the offline geocoding data of libphonenumber " version
    print "# (Debian libphonenumber-dev, prefix table 49_de, codes of up to four digits), plus the"
    print "# non-geographic codes 10, 11, 130, 137, 138, 161, 170-180, 190 and 1211."
    print "# Assembled by tools/data/german_area_codes.sh."
  }
  { print $0 "\t" (length($0) - 1) }'
