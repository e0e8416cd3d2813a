#include "components/base/kvrStartup.h"

#include <optional>

#include "components/base/kvrCharClass.h"
#include "components/base/kvrObjectLists.h"
#include "components/base/kvrSkipjackWrapper.h"

void InitFoundation() {
  static bool done = false;
  if (done) return;
  done = true;
  BuildCharTables();
  BindCharClassifiers();
  InitObjectLists();
  // The installation's password key setting is not read yet: every installation uses the
  // built-in default key until the setting is passed in here.
  InitPasswordKey(std::nullopt);
}
