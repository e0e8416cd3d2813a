#!/usr/bin/env python3
"""The one-definition check on small link steps of its own.

    check_one_definition_test.py CHECK FIRST.a SECOND.a THIRD.a FIRST.o SECOND.o THIRD.o

The fixture: first and second both define the table VelmoraFixtureTable; all three define the
same inline function, template instance, vtable and a weak variable, as every unit of a real
build does; third defines only names of its own.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = sys.argv[1]
FIRST_A, SECOND_A, THIRD_A, FIRST_O, SECOND_O, THIRD_O = map(os.path.normpath, sys.argv[2:8])
del sys.argv[1:8]

TWICE = "VelmoraFixtureTable"
# Defined by every fixture unit, none of them strongly.
MERGED = ["VelmoraFixtureWeak", "VelmoraFixtureInline", "VelmoraFixtureTemplate", "TFixtureShape"]


def nm_types(path):
    out = subprocess.run(["nm", "-P", "-g", "--defined-only", path], capture_output=True,
                         text=True, check=True).stdout
    return {line.split()[0]: line.split()[1] for line in out.splitlines() if line.strip()}


class OneDefinitionCheck(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="one-definition-")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def run_check(self, steps, cache=None, built=True):
        """Writes a build.ninja of the given link steps (output, objects, libraries) and runs
        the check over it; with built false the steps' outputs do not exist."""
        lines = []
        for output, objects, libraries in steps:
            rule = "CXX_EXECUTABLE_LINKER__%s_RelWithDebInfo" % output
            lines += ["rule " + rule, "  command = true",
                      "build %s: %s %s | %s || order-only" % (output, rule, " ".join(objects),
                                                              " ".join(libraries)),
                      "  LINK_LIBRARIES = -Wl,-rpath,/nowhere  %s  -ldl" % "  ".join(libraries),
                      "  TARGET_FILE = " + output, ""]
            if built:
                open(os.path.join(self.dir, output), "w").close()
        # A static library's own step is no link of a program: its inputs are not compared.
        lines += ["build both.a: CXX_STATIC_LIBRARY_LINKER__both_RelWithDebInfo %s %s"
                  % (FIRST_O, SECOND_O), ""]
        with open(os.path.join(self.dir, "build.ninja"), "w") as f:
            f.write("\n".join(lines))
        command = [sys.executable, CHECK, "--build-dir", self.dir]
        if cache:
            command += ["--cache", cache]
        proc = subprocess.run(command, capture_output=True, text=True)
        return proc.returncode, proc.stdout + proc.stderr

    def test_fixture_defines_what_the_cases_rely_on(self):
        first, third = nm_types(FIRST_O), nm_types(THIRD_O)
        self.assertEqual(first[TWICE], "R")
        self.assertNotIn(TWICE, third)
        for part in MERGED:
            for types in (first, nm_types(SECOND_O), third):
                defined = [t for name, t in types.items() if part in name]
                self.assertTrue(defined, part)
                self.assertTrue(set(defined) <= set("WVu"), (part, defined))

    def test_two_static_libraries_defining_one_name_fail(self):
        code, out = self.run_check([("program", [THIRD_O], [FIRST_A, SECOND_A])])
        self.assertEqual(code, 1, out)
        self.assertIn(TWICE, out)
        self.assertIn(FIRST_A + "(", out)
        self.assertIn(SECOND_A + "(", out)
        self.assertIn("linked by  program", out)
        for part in MERGED:
            self.assertNotIn(part, out)

    def test_two_objects_defining_one_name_fail(self):
        code, out = self.run_check([("program", [FIRST_O, SECOND_O], [])])
        self.assertEqual(code, 1, out)
        self.assertIn(TWICE, out)
        self.assertIn("defined in " + FIRST_O, out)
        self.assertIn("and in     " + SECOND_O, out)

    def test_an_object_and_a_library_defining_one_name_fail(self):
        code, out = self.run_check([("program", [FIRST_O], [SECOND_A])])
        self.assertEqual(code, 1, out)
        self.assertIn(TWICE, out)

    def test_names_defined_once_or_only_weakly_twice_pass(self):
        code, out = self.run_check([
            ("program", [THIRD_O], [FIRST_A]),
            # A library named twice on one link line is one input.
            ("other", [FIRST_O], [THIRD_A, THIRD_A]),
            # Two links that each take one of the two definitions.
            ("third", [SECOND_O], [])])
        self.assertEqual(code, 0, out)
        self.assertIn("3 programs and shared libraries", out)

    def test_a_program_not_built_is_not_read(self):
        code, out = self.run_check([("program", [FIRST_O], [SECOND_A])], built=False)
        self.assertEqual(code, 0, out)
        self.assertIn("0 programs and shared libraries", out)

    def test_the_cache_follows_a_rebuilt_library(self):
        cache = os.path.join(self.dir, "nm-cache.json")
        rebuilt = os.path.join(self.dir, "librebuilt.a")
        shutil.copyfile(THIRD_A, rebuilt)
        self.assertEqual(self.run_check([("program", [], [FIRST_A, rebuilt])], cache)[0], 0)
        self.assertTrue(os.path.exists(cache))
        shutil.copyfile(SECOND_A, rebuilt)
        code, out = self.run_check([("program", [], [FIRST_A, rebuilt])], cache)
        self.assertEqual(code, 1, out)
        self.assertIn("librebuilt.a(", out)


if __name__ == "__main__":
    unittest.main(verbosity=2)
