/*
 * A process-wide atomic count that EmailData and SLXExport raise on construction and lower on
 * destruction.
 */
#include "crmwriter/component/DravikObjects.h"

#include <atomic>

namespace Dravik {

namespace {
std::atomic<int> gObjects{0};
}

void DravikObjectMade() { gObjects.fetch_add(1); }
void DravikObjectFreed() { gObjects.fetch_sub(1); }
int DravikObjectCount() { return gObjects.load(); }

}  // namespace Dravik
