// The normaliser's start-up and end steps around the whole test run, as the programs' mains
// run them, and a check that the end step leaves nothing of the normaliser on the heap.
#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/contacts/zanNormalizerConfig.h"
#include "components/contacts/zanNormalizerScheme.h"
#include "platform/stream.h"

// The thread sanitizer's run-time defines operator new and delete itself, so they cannot be
// replaced there; its allocator counts the live bytes instead.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELMORA_SANITIZER_ALLOCATOR 1
#endif
#endif

#ifdef VELMORA_SANITIZER_ALLOCATOR
#include <sanitizer/allocator_interface.h>

namespace {
long long HeapInUse() { return static_cast<long long>(__sanitizer_get_current_allocated_bytes()); }
}  // namespace

#else
// The bytes held by objects of this program made with new: every allocation through the
// global operator new is counted while it lives (the allocator's own statistics also count
// freed blocks it keeps cached).
namespace {
std::atomic<long long> GLiveNewBytes{0};
long long HeapInUse() { return GLiveNewBytes.load(std::memory_order_relaxed); }
}  // namespace

void* operator new(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  GLiveNewBytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  return p;
}

void operator delete(void* p) noexcept {
  if (!p) return;
  GLiveNewBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }

// The other forms, so that none of them reaches an allocator that does not count (a
// sanitizer's runtime brings its own).
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete[](void* p) noexcept { ::operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { ::operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }
#endif

namespace {

class TNormalizerEnvironment : public ::testing::Environment {
public:
  void SetUp() override { RegisterNormalizerChoices(); }
  void TearDown() override { ShutdownNormalizer(); }
};

[[maybe_unused]] ::testing::Environment* const NormalizerEnvironment =
    ::testing::AddGlobalTestEnvironment(new TNormalizerEnvironment);

// Everything a run of the normaliser keeps for the process: the choices, the blueprint and what
// a scheme read and written leaves behind.
void StartUseAndShutDown() {
  RegisterNormalizerChoices();
  {
    std::unique_ptr<TNormalizerScheme> scheme = GetNormalizerBlueprint()->CreateScheme();
    scheme->ReadFromText("[Profile]\r\nName=Heap\r\n[Settings]\r\nCityCase=Uppercase\r\nUSPhone.Separator=-\r\n");
    TStringStream out;
    scheme->WriteToStream(out);
  }
  ShutdownNormalizer();
}

}  // namespace

TEST(NormalizerShutdown, LeavesNothingOnTheHeap) {
  ShutdownNormalizer();
  const long long before = HeapInUse();
  StartUseAndShutDown();
  const long long after = HeapInUse();
  RegisterNormalizerChoices();
  EXPECT_EQ(after, before);
}

TEST(NormalizerShutdown, LeavesNoChoiceBehind) {
  GetNormalizerBlueprint();
  struct TTexts {
    std::string Name, Caption, Description;
  };
  std::vector<TTexts> texts;
  for (int id = 0; id < NormalizerChoiceCount; ++id) {
    const TNormalizerConfigEnumChoice* c = GetNormalizerChoice(id);
    texts.push_back({c->GetName(), c->GetCaption(), c->GetDescription()});
  }
  ShutdownNormalizer();
  // A choice left in the shared list would come back with its id; a new one has id 0.
  for (int id = 1; id < NormalizerChoiceCount; ++id) {
    const TTexts& t = texts[id];
    EXPECT_EQ(RegisterEnumChoice<TNormalizerConfigEnumChoice>(t.Name, t.Caption, t.Description)->Id, 0) << id;
  }
  ShutdownNormalizer();
  RegisterNormalizerChoices();
}

TEST(NormalizerShutdown, RegisteringAgainStartsAfresh) {
  TNormalizerConfigBlueprint* first = GetNormalizerBlueprint();
  ASSERT_NE(first, nullptr);
  ShutdownNormalizer();
  EXPECT_EQ(GetNormalizerChoice(ncRemove), nullptr);
  TNormalizerConfigBlueprint* second = GetNormalizerBlueprint();
  ASSERT_NE(GetNormalizerChoice(ncRemove), nullptr);
  EXPECT_EQ(second->ParameterCount(), 59);
  // The blueprint offers the choices registered now, not the freed ones.
  auto* option = static_cast<TNormalizerParameterEnum*>(second->FindParameter("Name.Prefixes"));
  EXPECT_EQ(option->GetChoice(1), GetNormalizerChoice(ncRemove));
}
