#pragma once
// A check written in Python, run by a test on files it wrote: requests as a server received
// them, read back with Python's standard parsers (urllib.parse, email, xml.etree, json), so that
// the oracle is not the sender's own code. The script text is written into the test's folder.

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace testsupport {

struct PythonCheck {
  bool Available = false;  // false: no /usr/bin/python3
  int ExitCode = -1;
  std::string Output;  // what it printed, standard error included
};

// Runs the script (written to folder/check.py) with the arguments, each quoted for the shell
// (the test's own file names, which hold no quote).
inline PythonCheck RunPythonCheck(const std::string& folder, const std::string& script,
                                  const std::vector<std::string>& args) {
  PythonCheck result;
  if (std::system("/usr/bin/python3 -c '' >/dev/null 2>&1") != 0) return result;
  result.Available = true;
  const std::string file = folder + "/check.py";
  std::ofstream(file, std::ios::binary) << script;
  std::string command = "PYTHONIOENCODING=utf-8 /usr/bin/python3 '" + file + "'";
  for (const std::string& a : args) command += " '" + a + "'";
  command += " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.Output.append(buffer, n);
  const int rc = ::pclose(pipe);
  result.ExitCode = WIFEXITED(rc) ? WEXITSTATUS(rc) : 255;
  return result;
}

}  // namespace testsupport
