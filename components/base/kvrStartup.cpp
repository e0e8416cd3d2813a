#include "components/base/kvrStartup.h"

#include "components/base/kvrCharClass.h"

void InitFoundation() {
  static bool done = false;
  if (done) return;
  done = true;
  BuildCharTables();
  BindCharClassifiers();
}
