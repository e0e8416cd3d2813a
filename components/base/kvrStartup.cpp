#include "components/base/kvrStartup.h"

#include "components/base/kvrCharClass.h"
#include "platform/mainthread.h"

void InitFoundation() {
  static bool done = false;
  if (done) return;
  done = true;
  mainthread::InitMainThread();
  BuildCharTables();
  BindCharClassifiers();
}
