#pragma once
// Contact values that trip careless writers: accents (held as Windows-1252, as the program
// holds its text), the characters XML and HTML give meaning to, both quotes, a note of several
// KB and fields left empty. The same values are written out again for Python (kPythonPrelude),
// by hand, so that a check reading what a server received with Python's own parsers compares
// it with what a person typed, not with what our encoders made of it.

#include <string>

namespace awkward {

inline const std::string kFirstName = "Zo\xEB";
inline const std::string kLastName = "O'Brien-Smith";
inline const std::string kCompany = "Caf\xE9 M\xFCller & <S\xF6hne> \"GmbH\"";
inline const std::string kTitle = "Head of \"R&D\" <Labs> & 'Caf\xE9'";
inline const std::string kStreet = "1 Stra\xDF" "e <Nord> & \"S\xFC" "d\"";
inline const std::string kCity = "Z\xFCrich";
inline const std::string kEmail = "zoe.obrien@caf\xE9.example";

// About 7,000 characters in one line: a hundred sentences, each with the awkward characters.
inline std::string LongNote() {
  std::string note;
  for (int i = 1; i <= 100; ++i) {
    if (i > 1) note += ' ';
    note += "Note " + std::to_string(i) + ": caf\xE9 & cr\xE8me <b>bold</b> \"double\" 'single' M\xFCller;";
  }
  return note;
}

// The values above as Python text, a list of failures and the helpers a check reports with:
// expect(label, got, wanted), expect_empty(label, got) (None or "") and finish(), which exits
// non-zero listing every failure, or prints "read back".
inline const char* const kPythonPrelude = R"py(
import sys
FIRST = "Zo\u00eb"
LAST = "O'Brien-Smith"
COMPANY = "Caf\u00e9 M\u00fcller & <S\u00f6hne> \"GmbH\""
TITLE = "Head of \"R&D\" <Labs> & 'Caf\u00e9'"
STREET = "1 Stra\u00dfe <Nord> & \"S\u00fcd\""
CITY = "Z\u00fcrich"
EMAIL = "zoe.obrien@caf\u00e9.example"
NOTE = " ".join("Note %d: caf\u00e9 & cr\u00e8me <b>bold</b> \"double\" 'single' M\u00fcller;" % i
                for i in range(1, 101))
failures = []
def expect(label, got, wanted):
    if got != wanted:
        failures.append("%s: got %a, wanted %a" % (label, got if got is None or len(got) < 200 else got[:200] + "...", wanted if len(wanted) < 200 else wanted[:200] + "..."))
def expect_empty(label, got):
    if got not in (None, ""):
        failures.append("%s: got %a, wanted nothing" % (label, got))
def finish():
    if failures:
        sys.exit("\n".join(failures))
    print("read back")
)py";

}  // namespace awkward
