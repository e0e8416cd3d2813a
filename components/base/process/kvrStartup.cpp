#include "components/base/process/kvrStartup.h"

#include <optional>

#include "components/base/text/kvrCharClass.h"
#include "components/base/containers/kvrObjectLists.h"
#include "components/base/text/kvrScannerWordChars.h"
#include "components/base/process/kvrSingletonManager.h"
#include "components/base/codecs/kvrSkipjackWrapper.h"
#include "platform/mainthread.h"
#include "platform/registry.h"

namespace {

// The installer writes the password key of the installation as 20 hex digits, machine-wide.
// No value (or no machine hive at all) means the built-in default key.
std::optional<std::string> ReadPasswordKeySetting() {
  try {
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKeyReadOnly("Software\\Velmora Technologies") && reg.ValueExists("PasswordKey"))
      return reg.ReadString("PasswordKey");
  } catch (const ERegistryException&) {
  }
  return std::nullopt;
}

}  // namespace

void InitFoundation() {
  static bool done = false;
  if (done) return;
  done = true;
  mainthread::InitMainThread();
  BuildCharTables();
  BindCharClassifiers();
  BuildScannerWordCharTable();  // reads IsLetterOrDigit, so after the binding
  InitObjectLists();
  InitSingletonManager();
  InitPasswordKey(ReadPasswordKeySetting());
}
