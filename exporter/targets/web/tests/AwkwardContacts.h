#pragma once
// Contacts whose text a careless encoder breaks, shared by the readback tests of the web
// targets: accents (in Windows-1252, as the program holds text), "&", "<", ">", both quotes, a
// note of several KB and fields left empty. The tests read what their server received with a
// standard parser in Python, whose scripts spell the same values (kPythonValues) and compare
// them with what each target's mapping puts where (ExpectReadBack).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/contacts/Tova_Contact.h"
#include "exporter/core/tests/ContactSketch.h"
#include "testing/support/missingpackage.h"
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

// The long note: the unit 120 times, joined by single blanks (about 4 KB).
inline std::string LongNote() {
  const std::string unit = "Caf\xE9 cr\xE8me & <b> \"q\" 'x'.";
  std::string note = unit;
  for (int i = 1; i < 120; ++i) note += " " + unit;
  return note;
}

// The long note on the company and on Zoe of a tree filled from kSketch.
inline void AddNotes(TTovaContactTree& Tree) {
  Tree.Roots[0]->Notes = LongNote();
  Tree.Roots[0]->Children[0]->Notes = LongNote();
}

// The tree of kSketch with its notes.
inline void Fill(TTovaContactTree& Tree) {
  RegisterTovaContactFields();
  contactsketch::Fill(kSketch, Tree);
  AddNotes(Tree);
}

// The same values as Python text (a prelude for the readback scripts).
inline const char* const kPythonValues = R"py(
COMPANY = "Zo\u00eb & S\u00f6hne <GmbH>"
COMPANY_SITE = 'http://zoe.example/caf\u00e9?a=1&b="2"'
COMPANY_LINE1, COMPANY_CITY = "1 Rue de l'\u00c9glise", "K\u00f6ln"
FIRST, LAST = "Zo\u00eb", "O'Brien-Smith"
TITLE = 'R&D "Lead" <Ops>'
BIOGRAPHY = "M\u00fcller's caf\u00e9 costs \u20ac5 > \u00a34"
ZOE_SITE = "http://zoe.example/zo\u00eb"
LONE_FIRST, LONE_LAST = "J\u00fcrgen", "M\u00fcller"
LONE_SITE = "http://j\u00fcrgen.example/"
NOTE = " ".join(["Caf\u00e9 cr\u00e8me & <b> \"q\" 'x'."] * 120)

import sys
problems = []
def check(what, got, expected):
    if got != expected:
        problems.append("%s: %a, expected %a" % (what, got, expected))
def leaf(element, path):
    found = element.find(path)
    return None if found is None else found.text
def finish():
    if problems:
        sys.exit("\n".join(problems))
    print("read back")
)py";

// Runs the script after kPythonValues (with its helpers check, leaf and finish, which the
// script ends with) on the files, in the folder; without python3 the test is skipped (a
// failure under CI), Why saying what the script reads.
inline void ExpectReadBack(const std::string& Folder, const std::string& Script, const std::vector<std::string>& Files,
                           const char* Why) {
  const testsupport::PythonCheck check = testsupport::RunPythonCheck(Folder, kPythonValues + Script, Files);
  if (!check.Available) VELMORA_SKIP_WITHOUT_PACKAGE("python3", Why);
  EXPECT_EQ(check.ExitCode, 0) << check.Output;
  EXPECT_EQ(check.Output, "read back\n");
}

}  // namespace awkward
