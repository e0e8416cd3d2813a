#pragma once
// The input of the fuzz targets of the lexicon scans that search a text from a start up to a
// limit: three bytes, then the text. Byte 1 is the start as a signed number, counted from the
// text's end when byte 0's high bit is set; byte 2 is the limit, counted back from the end by
// its low seven bits when its high bit is set. Starts and limits may lie outside the text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

struct TLexiconScanInput {
  std::string_view Text;
  int Length = 0;  // of Text
  int Start = 0;
  int Limit = 0;
};

// Nothing for an input of fewer than three bytes.
inline std::optional<TLexiconScanInput> ReadLexiconScanInput(const uint8_t* data, size_t size) {
  if (size < 3) return std::nullopt;
  TLexiconScanInput in;
  in.Text = std::string_view(reinterpret_cast<const char*>(data + 3), size - 3);
  in.Length = static_cast<int>(in.Text.size());
  in.Start = static_cast<int>(static_cast<int8_t>(data[1])) + (data[0] & 0x80 ? in.Length : 0);
  in.Limit = data[2] & 0x80 ? in.Length - (data[2] & 0x7F) : data[2];
  return in;
}
