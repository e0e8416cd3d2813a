#pragma once
// Count texts of an object a client fills, of which most stay empty or short: one pointer wide,
// and once one of them is not empty, one heap block that holds the length of each text and then
// their characters one after another. Every write makes the block anew, so it suits texts that
// are written a few times and read often. Each text holds up to 4 GiB - 1 (an automation
// string's limit); a longer one raises std::length_error and changes nothing.

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string_view>

// For a class with TPackedTexts FTexts and an enum of indexes t<Name>, listed by a macro that
// applies its argument to each name: XELT_PACKED_TEXT_INDEX makes the enum's entry of a name and
// XELT_PACKED_TEXT_PROPERTY the getter and setter of the automation property over its text.
#define XELT_PACKED_TEXT_INDEX(Name) t##Name,
#define XELT_PACKED_TEXT_PROPERTY(Name)                                             \
  std::string Get_##Name() override { return std::string(FTexts.Get(t##Name)); }   \
  void Set_##Name(std::string_view Value) override { FTexts.Set(t##Name, Value); }

namespace XELT {

template <std::size_t Count>
class TPackedTexts {
public:
  // "" while the text was never written or was written empty.
  std::string_view Get(std::size_t Index) const {
    if (!FBlock) return {};
    const std::array<uint32_t, Count> lengths = Lengths();
    std::size_t from = 0;
    for (std::size_t i = 0; i < Index; ++i) from += lengths[i];
    return {Chars() + from, lengths[Index]};
  }

  void Set(std::size_t Index, std::string_view Value) {
    if (Value.size() > std::numeric_limits<uint32_t>::max()) throw std::length_error("text too long");
    std::array<uint32_t, Count> lengths{};
    if (FBlock) lengths = Lengths();
    std::size_t before = 0;
    for (std::size_t i = 0; i < Index; ++i) before += lengths[i];
    std::size_t after = 0;
    for (std::size_t i = Index + 1; i < Count; ++i) after += lengths[i];
    if (before + Value.size() + after == 0) {
      FBlock.reset();
      return;
    }
    // Value may lie in the old block: it is copied before the old block goes.
    const uint32_t old = lengths[Index];
    lengths[Index] = static_cast<uint32_t>(Value.size());
    std::unique_ptr<char[]> block(new char[sizeof lengths + before + Value.size() + after]);
    char* chars = block.get() + sizeof lengths;
    std::memcpy(block.get(), lengths.data(), sizeof lengths);
    if (FBlock) {
      std::memcpy(chars, Chars(), before);
      std::memcpy(chars + before + Value.size(), Chars() + before + old, after);
    }
    if (!Value.empty()) std::memcpy(chars + before, Value.data(), Value.size());
    FBlock = std::move(block);
  }

private:
  std::array<uint32_t, Count> Lengths() const {
    std::array<uint32_t, Count> lengths;
    std::memcpy(lengths.data(), FBlock.get(), sizeof lengths);
    return lengths;
  }
  const char* Chars() const { return FBlock.get() + sizeof(std::array<uint32_t, Count>); }

  // Null exactly when every text is empty.
  std::unique_ptr<char[]> FBlock;
};

}  // namespace XELT
