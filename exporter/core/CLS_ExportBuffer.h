#pragma once
// ExportBuffer: collects QNXML contacts a client writes piece by piece, for a ContactExport3 of
// the same process to export. The buffer's identity handle is an opaque id from a table of live
// buffers, never its address: a value that names no live buffer of this process resolves to
// nothing.

#include <cstdint>
#include <memory>
#include <string_view>

#include "exporter/core/XELTInputDelivery.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/guid.h"

namespace XELT {

inline constexpr TGUID IID_IExportBuffer = GUIDFromText("{A2B72AE9-3350-4996-B8C7-6AA34DD7D935}");
inline constexpr TGUID CLSID_ExportBuffer = GUIDFromText("{34BEF1F3-3016-406F-8E25-113CEE842CF8}");

namespace DispIdExportBuffer {
inline constexpr DISPID WriteQNXML = 201;
inline constexpr DISPID Access = 202;
}  // namespace DispIdExportBuffer

class IExportBuffer : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_IExportBuffer;
  virtual void WriteQNXML(std::string_view Value) = 0;
  virtual int64_t __Access() = 0;

protected:
  ~IExportBuffer() = default;
};

extern const TDispInterface DispIntf_IExportBuffer;

}  // namespace XELT

class TExportBuffer : public TAutoIntfObject, public virtual XELT::IExportBuffer {
public:
  TExportBuffer();
  ~TExportBuffer() override;

  // Appends the contacts of the text; on any error nothing is added.
  void WriteQNXML(std::string_view Value) override;
  // The buffer's id in the live-buffer table (0 in the high 32 bits).
  int64_t __Access() override { return FId; }

  TQNXMLAccumulator& Accumulator() const { return *FAccumulator; }

  // The live buffer of this process the value names; null for any other value.
  static TExportBuffer* FindLive(int64_t Access);

private:
  std::unique_ptr<TQNXMLAccumulator> FAccumulator;
  int32_t FId = 0;
};

// The input of a run that exports a buffer's contacts. It keeps the buffer alive.
class TExportBufferDelivery : public TInputDelivery {
public:
  static constexpr const char* UnknownBufferMessage = "The export buffer is not an ExportBuffer of this exporter";

  explicit TExportBufferDelivery(TInterfaceRef<XELT::IExportBuffer> Buffer) : FBuffer(std::move(Buffer)) {}
  // Every contact the buffer holds into Tree; RecordCount := the tree's record count. A buffer
  // whose id names no live buffer of this process raises EAPI with UnknownBufferMessage.
  void Fill(TTovaContactTree& Tree) override;

private:
  TInterfaceRef<XELT::IExportBuffer> FBuffer;
};
