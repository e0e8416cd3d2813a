#pragma once
// Contact values that trip careless writers: accents (held as Windows-1252, as the program
// holds its text), the characters XML and HTML give meaning to, both quotes, a note of several
// KB and fields left empty. The same values are written out again for Python (kPythonPrelude),
// by hand, so that a check reading what a server received with Python's own parsers compares
// it with what a person typed, not with what our encoders made of it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/contacts/Tova_Contact.h"
#include "testing/support/missingpackage.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/pythoncheck.h"

namespace awkwardvalues {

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

// The values above as Python text, a list of failures and the helpers a check reports with:
// expect(label, got, wanted), expect_empty(label, got) (None or "") and finish(), which exits
// non-zero listing every failure, or prints "read back".
inline const std::string kPythonPrelude = R"py(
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

// Writes each request body into a folder of its own ("body0", "body1", ...) and runs the
// check (kPythonPrelude in front of Script) with their paths as arguments; it must print "read
// back". Without python3 the test is skipped (a failure under CI).
inline void ExpectPythonReadsBack(const std::vector<std::string>& Bodies, const std::string& Script) {
  ostest::TempDir dir;
  std::vector<std::string> files;
  for (const std::string& body : Bodies) {
    files.push_back(dir / ("body" + std::to_string(files.size())));
    ostest::WriteFile(files.back(), body);
  }
  const testsupport::PythonCheck check = testsupport::RunPythonCheck(dir.path(), kPythonPrelude + Script, files);
  if (!check.Available) VELMORA_SKIP_WITHOUT_PACKAGE("python3", "the requests are read back with Python's parsers");
  EXPECT_EQ(check.ExitCode, 0) << check.Output;
  EXPECT_EQ(check.Output, "read back\n");
}

}  // namespace awkwardvalues
