// The start of a fuzz target that needs only the foundation's process-wide state: linked in
// (velmora_fuzz_foundation) by the targets that have no start-up of their own.
#include "components/base/process/kvrStartup.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFoundation();
  return 0;
}
