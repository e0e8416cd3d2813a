#pragma once
// Contacts whose text a careless encoder breaks, shared by the read-back tests of the web and
// recruiting targets: accents (in Windows-1252, as the program holds text), "&", "<", ">", both
// quotes, notes of several KB and fields left empty. The same values are written out again for
// Python (kPythonValues), by hand, so that a check reading what a server received with Python's
// own parsers compares it with what a person typed, not with what our encoders made of it.
//
// Three shapes of the values, each for the way a target's test builds its contacts:
//  - kSketch and Fill: a tree with two companies and a lone person (Python: TREE_COMPANY, ...);
//  - kCompany ... kEmail with FillCompany and FillPerson: one company and one person set field
//    by field (Python: COMPANY, STREET, ...);
//  - kAccentedCompany, AccentedSketch and AccentedNote: a sketch whose note goes under the field
//    a target sends (Python: company, note, accented_note(times)).
// ExpectReadBack runs a Python check on the files a server received; ExpectBodiesReadBack first
// writes request bodies into files of their own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/contacts/Tova_Contact.h"
#include "exporter/core/tests/ContactSketch.h"
#include "testing/support/missingpackage.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/pythoncheck.h"

namespace awkward {

// Sketch lines: a company with one named person and one with nothing but a first name, and a
// person without a company. The notes are set by Fill (the sketch trims its values).
inline const char* const kSketch =
    "company Zo\xEB & S\xF6hne <GmbH>\n"
    "  SIC: 5812\n"
    "  Website: http://zoe.example/caf\xE9?a=1&b=\"2\"\n"
    "  Email: info@zoe.example\n"
    "  Phone: 0 | +49 30 1234\n"
    "  Address: 1 Rue de l'\xC9glise | \"\" | K\xF6ln | NRW | 50667 | Deutschland\n"
    "  person Zo\xEB O'Brien-Smith\n"
    "    Title: R&D \"Lead\" <Ops>\n"
    "    Email: zoe@zoe.example\n"
    "    Biography: M\xFCller's caf\xE9 costs \x80" "5 > \xA3" "4\n"
    "    Website: http://zoe.example/zo\xEB\n"
    "  person Ann\n"
    "person J\xFCrgen M\xFCller\n"
    "  Website: http://j\xFCrgen.example/\n";

// The tree's long note: the unit 120 times, joined by single blanks (about 4 KB).
inline std::string TreeNote() {
  const std::string unit = "Caf\xE9 cr\xE8me & <b> \"q\" 'x'.";
  std::string note = unit;
  for (int i = 1; i < 120; ++i) note += " " + unit;
  return note;
}

// The long note on the company and on Zoe of a tree filled from kSketch.
inline void AddNotes(TTovaContactTree& Tree) {
  Tree.Roots[0]->EditExtra().Notes = TreeNote();
  Tree.Roots[0]->Children[0]->EditExtra().Notes = TreeNote();
}

// The tree of kSketch with its notes.
inline void Fill(TTovaContactTree& Tree) {
  RegisterTovaContactFields();
  contactsketch::Fill(kSketch, Tree);
  AddNotes(Tree);
}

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

// A company named kCompany with one address of kStreet and kCity, nothing else.
inline void FillCompany(TTovaContact& Company) {
  Company.CompanyName = kCompany;
  TkvrAddress* a = Company.AddAddress();
  a->Line1 = kStreet;
  a->City = kCity;
}

// A person named kFirstName kLastName with kTitle and kEmail and nothing else (the long note
// goes where each target sends one).
inline void FillPerson(TTovaContact& Person) {
  Person.SetFirstName(kFirstName);
  Person.SetLastName(kLastName);
  Person.JobTitle = kTitle;
  Person.AddEmail(kEmail);
}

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

// The values above as Python text, a list of failures and the helpers a check reports with:
// expect(label, got, wanted); expect_empty(label, got) (None or ""); expect_record(number, read,
// wanted), where read(name) gives the value the server received (None when absent) and each
// wanted value must equal it, None standing for absent or empty; leaf(element, path), the text
// of a child or None; finish(), which exits non-zero listing every failure, or prints "read back".
inline const char* const kPythonValues = R"py(
import sys
# The tree of kSketch.
TREE_COMPANY = "Zo\u00eb & S\u00f6hne <GmbH>"
COMPANY_SITE = 'http://zoe.example/caf\u00e9?a=1&b="2"'
COMPANY_LINE1, COMPANY_CITY = "1 Rue de l'\u00c9glise", "K\u00f6ln"
FIRST, LAST = "Zo\u00eb", "O'Brien-Smith"
TREE_TITLE = 'R&D "Lead" <Ops>'
BIOGRAPHY = "M\u00fcller's caf\u00e9 costs \u20ac5 > \u00a34"
ZOE_SITE = "http://zoe.example/zo\u00eb"
LONE_FIRST, LONE_LAST = "J\u00fcrgen", "M\u00fcller"
LONE_SITE = "http://j\u00fcrgen.example/"
TREE_NOTE = " ".join(["Caf\u00e9 cr\u00e8me & <b> \"q\" 'x'."] * 120)
# The company and person of FillCompany and FillPerson (FIRST and LAST as above).
COMPANY = "Caf\u00e9 M\u00fcller & <S\u00f6hne> \"GmbH\""
TITLE = "Head of \"R&D\" <Labs> & 'Caf\u00e9'"
STREET = "1 Stra\u00dfe <Nord> & \"S\u00fcd\""
CITY = "Z\u00fcrich"
EMAIL = "zoe.obrien@caf\u00e9.example"
NOTE = " ".join("Note %d: caf\u00e9 & cr\u00e8me <b>bold</b> \"double\" 'single' M\u00fcller;" % i
                for i in range(1, 101))
# The accented sketch.
company = "Zo\u00eb's \"Caf\u00e9\" & <Bistro>"
def accented_note(times=100):
    return "> Caf\u00e9 & cr\u00e8me <br> \"quoted\" 'single' \u00fcber" * times
note = accented_note()

failures = []
def shown(text):
    return text if text is None or not isinstance(text, str) or len(text) < 200 else text[:200] + "..."
def expect(label, got, wanted):
    if got != wanted:
        failures.append("%s: got %a, wanted %a" % (label, shown(got), shown(wanted)))
def expect_empty(label, got):
    if got not in (None, ""):
        failures.append("%s: got %a, wanted nothing" % (label, got))
def expect_record(number, read, wanted):
    for name, value in wanted.items():
        got = read(name)
        if (got or "") != (value or ""):
            failures.append("%d %s: %a" % (number, name, got if got is None else "%s..., %d characters" % (got[:80], len(got))))
def leaf(element, path):
    found = element.find(path)
    return None if found is None else found.text
def finish():
    if failures:
        sys.exit("\n".join(failures))
    print("read back")
)py";

// Runs Script after kPythonValues (the script ends with finish()) on the files, in the folder;
// it must print "read back". Without python3 the test is skipped (a failure under CI), Why
// saying what the script reads.
inline void ExpectReadBack(const std::string& Folder, const std::string& Script, const std::vector<std::string>& Files,
                           const char* Why) {
  const testsupport::PythonCheck check = testsupport::RunPythonCheck(Folder, kPythonValues + Script, Files);
  if (!check.Available) VELMORA_SKIP_WITHOUT_PACKAGE("python3", Why);
  EXPECT_EQ(check.ExitCode, 0) << check.Output;
  EXPECT_EQ(check.Output, "read back\n");
}

// Writes each request body into a file of its own ("body0", "body1", ...) and runs Script on
// their paths as ExpectReadBack does.
inline void ExpectBodiesReadBack(const std::vector<std::string>& Bodies, const std::string& Script) {
  ostest::TempDir dir;
  std::vector<std::string> files;
  for (const std::string& body : Bodies) {
    files.push_back(dir / ("body" + std::to_string(files.size())));
    ostest::WriteFile(files.back(), body);
  }
  ExpectReadBack(dir.path(), Script, files, "the requests are read back with Python's parsers");
}

}  // namespace awkward
