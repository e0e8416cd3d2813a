// The start of a fuzz target that runs the names pass: the foundation's process-wide state, then
// the real name library in a scratch install (ScratchNameLibraryEnv.h).
#include "capture/parser/extractor/fuzz/ScratchNameLibraryEnv.h"
#include "components/base/process/kvrStartup.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFoundation();
  UseScratchNameLibrary();
  return 0;
}
