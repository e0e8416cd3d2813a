#include "components/base/process/kvrExportSession.h"

#include <atomic>
#include <cstdint>

namespace {
// Changed from the export threads, read from the main thread; an atomic needs no lock made at
// start-up.
std::atomic<int32_t> gExportSessions{0};
}  // namespace

void BeginExportSession() { gExportSessions.fetch_add(1, std::memory_order_acq_rel); }

void EndExportSession() { gExportSessions.fetch_sub(1, std::memory_order_acq_rel); }

bool IsExportSessionIdle() { return gExportSessions.load(std::memory_order_acquire) == 0; }
