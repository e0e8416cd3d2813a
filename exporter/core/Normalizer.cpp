#include "exporter/core/Normalizer.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "components/contacts/Tova_Contact.h"
#include "components/contacts/zanNormalizer.h"
#include "components/contacts/zanNormalizerScheme.h"
#include "components/contacts/zanNormalizerSchemeList.h"
#include "platform/registry.h"

namespace {

const char* const SchemeValueName = "NormalizerScheme";

// A tree shorter than this is normalised on the calling thread alone; threads are worth their
// start only for longer ones. A thread takes the next block of this many contacts each time.
constexpr int kSharedFrom = 4096;
constexpr int kBlock = 512;
constexpr unsigned kMostHelpers = 3;

// What the application object owns for the rest of the run.
std::unique_ptr<TXELTNormalizerSettings> GSettings;
std::unique_ptr<TNormalizer> GNormalizer;

}  // namespace

bool TXELTNormalizerSettings::DoLoadSelection(std::string& Identity) {
  Identity = ReadNormalizerSchemeSetting();
  return true;
}

void TXELTNormalizerSettings::DoSaveSelection(const std::string& Identity) { WriteNormalizerSchemeSetting(Identity); }

std::string ReadNormalizerSchemeSetting() {
  try {
    TRegistry reg(KEY_READ);
    if (!reg.OpenKeyReadOnly(XELTNormalizerSettingsKey) || !reg.ValueExists(SchemeValueName)) return {};
    return reg.ReadString(SchemeValueName);
  } catch (const ERegistryException&) {
    return {};  // a value of another type names no scheme either
  }
}

void WriteNormalizerSchemeSetting(const std::string& Identity) {
  TRegistry reg;
  if (!reg.OpenKey(XELTNormalizerSettingsKey, true))
    throw ERegistryException(std::string("Failed to set data for '") + SchemeValueName + "'");
  reg.WriteString(SchemeValueName, Identity);
}

TXELTNormalizerSettings* GetNormalizerSettings() {
  if (!GSettings) {
    auto settings = std::make_unique<TXELTNormalizerSettings>();
    settings->LoadSelection();
    GSettings = std::move(settings);
  }
  return GSettings.get();
}

TNormalizer* GetGlobalNormalizer() {
  if (!GNormalizer) GNormalizer = std::make_unique<TNormalizer>();
  return GNormalizer.get();
}

void ApplyNormalizerToTree(TTovaContactTree& Tree) {
  const std::string identity = ReadNormalizerSchemeSetting();
  TNormalizerSchemeList* list = GetNormalizerSettings()->SchemeList();
  TNormalizerScheme* scheme = list->FindByIdentity(identity);
  // The wizard shows a scheme that is not listed as "Normalizer disabled"; so it applies.
  if (!scheme || !scheme->IsListed()) scheme = list->DisabledScheme();
  TNormalizer* normalizer = GetGlobalNormalizer();
  normalizer->LoadScheme(*scheme);
  const int count = Tree.Count();
  const unsigned helpers =
      count < kSharedFrom ? 0 : std::min(kMostHelpers, std::max(1u, std::thread::hardware_concurrency()) - 1);
  if (helpers == 0) {
    for (int i = 0; i < count; ++i) normalizer->NormalizeContact(*Tree.GetContact(i));
    return;
  }
  // Every normaliser is made and loaded here, before any thread starts: the scheme is only
  // read on this thread.
  std::vector<std::unique_ptr<TNormalizer>> own;
  std::vector<TNormalizer*> normalizers{normalizer};
  for (unsigned i = 0; i < helpers; ++i) {
    own.push_back(std::make_unique<TNormalizer>());
    own.back()->LoadScheme(*scheme);
    normalizers.push_back(own.back().get());
  }
  std::atomic<int> next{0};
  // The first contact that failed, and its error.
  std::atomic<int> failedAt{count};
  std::vector<std::exception_ptr> errors(normalizers.size());
  std::vector<int> errorAt(normalizers.size(), count);
  auto work = [&](size_t slot) {
    for (int from = next.fetch_add(kBlock); from < count && from < failedAt.load(); from = next.fetch_add(kBlock)) {
      const int to = std::min(count, from + kBlock);
      for (int i = from; i < to; ++i) {
        try {
          normalizers[slot]->NormalizeContact(*Tree.GetContact(i));
        } catch (...) {
          errors[slot] = std::current_exception();
          errorAt[slot] = i;
          for (int seen = failedAt.load(); i < seen && !failedAt.compare_exchange_weak(seen, i);) {
          }
          return;
        }
      }
    }
  };
  std::vector<std::thread> threads;
  try {
    for (size_t slot = 1; slot < normalizers.size(); ++slot) threads.emplace_back(work, slot);
  } catch (const std::system_error&) {
    // No more threads now: the ones started and this one share the tree.
  }
  work(0);
  for (std::thread& thread : threads) thread.join();
  size_t first = 0;
  for (size_t slot = 1; slot < errors.size(); ++slot)
    if (errorAt[slot] < errorAt[first]) first = slot;
  if (errors[first]) std::rethrow_exception(errors[first]);
}

void DoneXELTNormalizer() {
  GNormalizer.reset();
  GSettings.reset();
}
