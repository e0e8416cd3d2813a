#pragma once
// An in-memory snapshot of a grid view's layout (the view's own stream storage) with a name,
// and its tagged stream form: block length, "kvrcxGL", 4 reserved bytes, the name's length and
// bytes, then the layout; integers 32-bit little-endian, the block length counting everything
// after it.

#include <memory>
#include <string>

#include "platform/classes.h"

class TLVcxGridDBTableView;
class TMemoryStream;
class TStream;

class TcxGridLayoutNode : public TComponent {
public:
  explicit TcxGridLayoutNode(TComponent* AOwner = nullptr);
  ~TcxGridLayoutNode() override;

  // Made on first use.
  TMemoryStream& LayoutData();
  bool HasLayoutData() const { return FLayoutData != nullptr; }

  // The view's layout into LayoutData (replacing what it held).
  void CaptureFrom(const TLVcxGridDBTableView& View);
  // The view's layout from LayoutData: the columns it names take their place, visibility and
  // width; others stay. Nothing without layout data.
  void ApplyTo(TLVcxGridDBTableView& View);

  void WriteToStream(TStream& Stream);
  // Reads one block. The block is always consumed; a block with another tag, or whose name
  // would reach beyond it, leaves the node unchanged. A block longer than the stream raises
  // EReadError.
  void ReadFromStream(TStream& Stream);

  std::string LayoutName;

private:
  std::unique_ptr<TMemoryStream> FLayoutData;
};
