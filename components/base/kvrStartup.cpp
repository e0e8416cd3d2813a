/*
 * Sets up the foundation once per process; later calls return at once, and the four steps run in
 * this order.
 */
#include "components/base/kvrStartup.h"

#include "components/base/kvrCharClass.h"
#include "components/base/kvrObjectLists.h"
#include "components/base/kvrSingletonManager.h"

void InitFoundation() {
  static bool done = false;
  if (done) return;
  done = true;
  BuildCharTables();
  BindCharClassifiers();
  InitObjectLists();
  InitSingletonManager();
}
