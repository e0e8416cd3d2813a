// QProcess starts its children through clone() with CLONE_VM | CLONE_VFORK: the child borrows
// the parent's memory until it runs exec. The thread sanitizer's run time (clang 14 to 16)
// treats every clone as a fork and rebuilds its per-thread state in the child, which then is
// the parent's own state: the parent stops on "CHECK failed: ... !thr->slot" at its next
// access. A test that starts a program then dies before the program runs.
//
// In the thread-sanitizer build the tests' programs therefore carry a clone of their own that
// the sanitizer's (weak) one gives way to: a clone that shares the memory goes straight to the
// C library, as nothing instrumented runs in such a child before exec; every other clone still
// goes through the sanitizer. Nothing of this is in any other build.
#include "testing/tsanCloneShim.h"

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELMORA_TSAN_CLONE_SHIM 1
#endif
#endif

#ifdef VELMORA_TSAN_CLONE_SHIM
#include <dlfcn.h>
#include <sched.h>

#include <cstdarg>

extern "C" int __interceptor_clone(int (*fn)(void*), void* stack, int flags, void* arg, ...);

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...) {
  va_list ap;
  va_start(ap, arg);
  void* parentTid = va_arg(ap, void*);
  void* tls = va_arg(ap, void*);
  void* childTid = va_arg(ap, void*);
  va_end(ap);
  if ((flags & CLONE_VM) == 0) return __interceptor_clone(fn, stack, flags, arg, parentTid, tls, childTid);
  using TClone = int (*)(int (*)(void*), void*, int, void*, ...);
  static const TClone libcClone = reinterpret_cast<TClone>(dlsym(RTLD_NEXT, "clone"));
  return libcClone(fn, stack, flags, arg, parentTid, tls, childTid);
}
#endif

void KeepTsanCloneShim() {}
