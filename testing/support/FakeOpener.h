#pragma once
// A stand-in for the desktop's opener (xdg-open), first on PATH for one test: it records the
// arguments it was started with, one per line, and opens nothing.

#include <sys/stat.h>

#include <string>

#include "testing/support/os_test_helpers.h"

class TFakeOpener {
public:
  TFakeOpener() {
    ostest::WriteFile(bin / "xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" + bin / "log" +
                                            "\"; done\nexit 0\n");
    chmod((bin / "xdg-open").c_str(), 0755);
  }
  // What the opener was given, one argument per line; empty when it never ran.
  std::string Opened() const { return ostest::ReadFile(bin / "log"); }

  ostest::TempDir bin;
  ostest::ScopedEnv path{"PATH", bin.path() + ":/usr/bin:/bin"};
};
