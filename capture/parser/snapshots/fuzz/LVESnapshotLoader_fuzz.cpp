// Feeds random files to the snapshot loader over a stand-in of the shell: a file is either
// loaded or refused with an error, a refused file leaves the rows as they were, and the busy
// display and the table's controls are always given back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "capture/parser/snapshots/LVESnapshotLoader.h"
#include "capture/parser/snapshots/tests/SnapshotShell.h"
#include "platform/clipboard.h"
#include "testing/fuzz/FuzzRequire.h"
#include "testing/support/os_test_helpers.h"

namespace {

using fuzzsupport::Require;

snapshottest::TFakeShell& Shell() {
  static snapshottest::TFakeShell* shell = [] {
    clipboard::SetBackend(std::make_shared<clipboard::TMemoryClipboard>());
    auto* s = new snapshottest::TFakeShell();
    s->AddRow({{"LastName", "Kept"}, {"CustomSlot_0", "value"}});
    return s;
  }();
  return *shell;
}

const std::string& FileName() {
  static const std::string name = "/tmp/velmora-snapshot-fuzz-" + std::to_string(::getpid()) + ".cvxml";
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  snapshottest::TFakeShell& shell = Shell();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first byte picks the mode; a shell with one row to lose each time.
  const bool append = size > 0 && (data[0] & 1);
  const bool restore = size > 0 && (data[0] & 2);
  if (shell.Table.RecordCount() > 8 || shell.Rows().empty()) {
    shell.Table.EmptyTable();
    shell.AddRow({{"LastName", "Kept"}});
  }
  ostest::WriteFile(FileName(), std::string(input.substr(size > 0 ? 1 : 0)));
  const auto before = shell.Rows();
  try {
    LoadSnapshotFile(FileName(), append, restore);
    Require(append ? shell.Rows().size() >= before.size() : true);
  } catch (const Exception&) {
    Require(shell.Rows() == before);
  }
  Require(shell.Busy == 0 && shell.ControlsDisabled == 0 && !shell.Table.ControlsDisabled());
  return 0;
}
