#pragma once
// The accented, marked-up contacts the export tests of the web targets send, in the program's
// Windows-1252 text, and the same texts for the Python scripts that read back, with Python's own
// parsers, what the servers received: a company "Zoë's "Café" & <Bistro>" with Zoë
// O'Brien-Smith, whose title and address hold "&", "<", ">" and both quotes, a long note of the
// same characters, and Jürgen Müller, whose other fields are empty.

#include <string>

namespace webtest {

inline const std::string kAccentedCompany = "Zo\xEB's \"Caf\xE9\" & <Bistro>";

// The note: one run of accents, markup characters and quotes, Times over (43 characters each).
inline std::string AccentedNote(int Times = 100) {
  std::string note;
  for (int i = 0; i < Times; ++i) note += "> Caf\xE9 & cr\xE8me <br> \"quoted\" 'single' \xFC" "ber";
  return note;
}

// The tree in the sketch format of exporter/core/tests; the note under NoteField ("Notes",
// "Biography") when one is given.
inline std::string AccentedSketch(const std::string& NoteField = {}) {
  return "company " + kAccentedCompany + "\n" +
         "  person Zo\xEB O'Brien-Smith\n"
         "    Title: R&D <Lead> \"Chief\"\n" +
         (NoteField.empty() ? std::string() : "    " + NoteField + ": " + AccentedNote() + "\n") +
         "    Email: zoe@x.example\n"
         "    Address: 1 Stra\xDF" "e & Weg |  | M\xFCnchen |  | 80331 | Deutschland\n"
         "person J\xFC" "rgen M\xFCller\n";
}

// The start of a read-back script: note (of NoteTimes runs) and company as Python texts;
// check(number, read, wanted), where read(name) gives the value the server received (None when
// absent) and each wanted value must equal it, None standing for absent or empty; done() ends
// the script, printing "read back" when every check held.
inline std::string AccentedPythonPrelude(int NoteTimes = 100) {
  return "import sys\n"
         "note = \"> Caf\\u00e9 & cr\\u00e8me <br> \\\"quoted\\\" 'single' \\u00fcber\" * " +
         std::to_string(NoteTimes) + "\n" + R"py(company = "Zo\u00eb's \"Caf\u00e9\" & <Bistro>"
failures = []

def check(number, read, wanted):
    for name, value in wanted.items():
        got = read(name)
        if (got or "") != (value or ""):
            failures.append("%d %s: %a" % (number, name, got if got is None else "%s..., %d characters" % (got[:80], len(got))))

def done():
    if failures:
        sys.exit("\n".join(failures))
    print("read back")
)py";
}

}  // namespace webtest
