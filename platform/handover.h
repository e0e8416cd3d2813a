#pragma once
// Hand-overs between threads that happen inside a library built without the thread sanitizer
// (Qt's D-Bus thread, its event queue). The library orders them with atomics and locks of its
// own, which the sanitizer's build does not see, so it takes what one thread made before the
// hand-over and another uses after it for a race. The thread that hands an object over marks it
// with VELMORA_HAND_OVER once the object is complete; the thread that takes it marks it with
// VELMORA_TAKE_OVER before it reads it. In every other build both are empty.

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELMORA_HANDOVER_ANNOTATED 1
#endif
#endif

#ifdef VELMORA_HANDOVER_ANNOTATED
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#define VELMORA_HAND_OVER(object) __tsan_release(const_cast<void*>(static_cast<const volatile void*>(object)))
#define VELMORA_TAKE_OVER(object) __tsan_acquire(const_cast<void*>(static_cast<const volatile void*>(object)))
#else
#define VELMORA_HAND_OVER(object) static_cast<void>(0)
#define VELMORA_TAKE_OVER(object) static_cast<void>(0)
#endif
