/*
 * Keeps a named snapshot of a grid view's layout in a memory stream that is created on first use.
 * CaptureFrom and ApplyTo move the layout between the view and that stream through the view's own
 * store and restore methods. WriteToStream and ReadFromStream wrap the name and the layout in one
 * length-prefixed, tagged block. The two helpers write and read 32-bit integers byte by byte, low
 * byte first.
 */
#include "capture/app/forms/zancxGridLayouts.h"

#include <cstdint>
#include <cstring>

#include "capture/app/forms/lvcxGrid.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "platform/stream.h"

namespace {

// Seven bytes with no terminator, compared with memcmp.
constexpr char kTag[7] = {'k', 'v', 'r', 'c', 'x', 'G', 'L'};

void PutInt32(std::string& Out, int32_t Value) {
  const auto v = static_cast<uint32_t>(Value);
  for (int i = 0; i < 4; ++i) Out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The caller makes sure that four bytes exist from At.
int32_t GetInt32(const std::string& In, size_t At) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(In[At + i])) << (8 * i);
  return static_cast<int32_t>(v);
}

}  // namespace

TcxGridLayoutNode::TcxGridLayoutNode(TComponent* AOwner) : TComponent(AOwner) {}

TcxGridLayoutNode::~TcxGridLayoutNode() = default;

TMemoryStream& TcxGridLayoutNode::LayoutData() {
  if (!FLayoutData) FLayoutData = std::make_unique<TMemoryStream>();
  return *FLayoutData;
}

void TcxGridLayoutNode::CaptureFrom(const TLVcxGridDBTableView& View) {
  TMemoryStream& data = LayoutData();
  // Emptied first, so a shorter layout leaves no bytes of the previous one behind.
  data.SetSize(0);
  View.StoreToStream(data);
}

void TcxGridLayoutNode::ApplyTo(TLVcxGridDBTableView& View) {
  if (!FLayoutData) return;
  FLayoutData->SetPosition(0);
  View.RestoreFromStream(*FLayoutData);
}

void TcxGridLayoutNode::WriteToStream(TStream& Stream) {
  std::string layout;
  if (FLayoutData) {
    FLayoutData->SetPosition(0);
    ReadStringFromStream(*FLayoutData, 0, layout);
  }
  std::string block(kTag, sizeof kTag);
  PutInt32(block, 0);
  PutInt32(block, static_cast<int32_t>(LayoutName.size()));
  block += LayoutName;
  block += layout;
  std::string out;
  // For the name "Main" and a 100-byte layout, the block is 7 + 4 + 4 + 4 + 100 = 119 bytes, and
  // 119 is written before it.
  PutInt32(out, static_cast<int32_t>(block.size()));
  out += block;
  WriteStringToStream(Stream, out);
}

void TcxGridLayoutNode::ReadFromStream(TStream& Stream) {
  std::string head;
  ReadStringFromStream(Stream, 4, head);
  const int32_t length = GetInt32(head, 0);
  // The block is read whole (or the read fails), so the stream always ends up after it.
  if (length < 0 || length > Stream.Size() - Stream.Position()) throw EReadError("Stream read error");
  std::string block;
  if (length > 0) ReadStringFromStream(Stream, length, block);
  if (block.size() < sizeof kTag || std::memcmp(block.data(), kTag, sizeof kTag) != 0) return;
  constexpr size_t nameAt = sizeof kTag + 8;
  if (block.size() < nameAt) return;
  const int32_t nameLength = GetInt32(block, sizeof kTag + 4);
  // A negative name length counts as an empty name.
  const size_t nameBytes = nameLength > 0 ? static_cast<size_t>(nameLength) : 0;
  // The subtraction cannot wrap, since the block was checked to be at least nameAt long.
  if (nameBytes > block.size() - nameAt) return;
  LayoutName = block.substr(nameAt, nameBytes);
  TMemoryStream& data = LayoutData();
  data.SetSize(0);
  // Everything after the name is the layout.
  WriteStringToStream(data, block.substr(nameAt + nameBytes));
  data.SetPosition(0);
}
