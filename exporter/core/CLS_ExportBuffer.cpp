/*
 * Keeps each ExportBuffer in a process-wide table of live buffers from construction to
 * destruction, and hands out its table id as __Access. A delivery later turns that id back into a
 * buffer through FindLive and fills the run's tree from the buffer's accumulator.
 */
#include "exporter/core/CLS_ExportBuffer.h"

#include <utility>

#include "platform/automation/liveobjects.h"

namespace XELT {

namespace {
constexpr TDispMember kExportBufferMembers[] = {
    DispMethod<&IExportBuffer::WriteQNXML>("WriteQNXML", DispIdExportBuffer::WriteQNXML),
    DispMethod<&IExportBuffer::__Access>("__Access", DispIdExportBuffer::Access),
};
}  // namespace

constinit const TDispInterface DispIntf_IExportBuffer = {"IExportBuffer", IID_IExportBuffer, nullptr,
                                                         kExportBufferMembers, &DispCast<IExportBuffer>};

}  // namespace XELT

namespace {
TLiveObjectTable<TExportBuffer>& LiveBuffers() {
  // A function-local static, built on first use, so it exists before the first buffer registers.
  static TLiveObjectTable<TExportBuffer> table;
  return table;
}
}  // namespace

TExportBuffer::TExportBuffer()
    : TAutoIntfObject(XELT::DispIntf_IExportBuffer),
      FAccumulator(std::make_unique<TQNXMLAccumulator>()),
      FId(LiveBuffers().Register(this)) {}

TExportBuffer::~TExportBuffer() { LiveBuffers().Unregister(FId); }

void TExportBuffer::WriteQNXML(std::string_view Value) { FAccumulator->AddQNXML(Value); }

TExportBuffer* TExportBuffer::FindLive(int64_t Access) {
  // Zero, negative values and values above INT32_MAX give null before the table is asked, so the
  // narrowing cast below never truncates.
  if (Access <= 0 || Access > INT32_MAX) return nullptr;
  return LiveBuffers().Resolve(static_cast<int32_t>(Access));
}

void TExportBufferDelivery::Fill(TTovaContactTree& Tree) {
  TExportBuffer* buffer = FBuffer ? TExportBuffer::FindLive(FBuffer->__Access()) : nullptr;
  if (!buffer) throw EAPI(UnknownBufferMessage);
  buffer->Accumulator().Fill(Tree);
  RecordCount = buffer->Accumulator().RecordCount;
}
