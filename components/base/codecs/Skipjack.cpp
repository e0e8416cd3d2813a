/*
 * Implements the Skipjack block cipher on 8-byte blocks, held as four big-endian 16-bit words.
 * SkipjackInit turns a key into ten 256-byte tables, each the F-table looked up after an XOR with
 * one key byte, so each round of G is a single lookup. Encryption and decryption only read that
 * context, and SkipjackBurn zeroes it when done. Encryption runs 32 steps as rules A, B, A, B in
 * groups of eight. Decryption undoes the steps in reverse order using the inverse of G.
 */
#include "components/base/codecs/Skipjack.h"

#include <string.h>

#include "platform/exception.h"

namespace {

// The F-table of the standard.
constexpr uint8_t kF[256] = {
    0xa3, 0xd7, 0x09, 0x83, 0xf8, 0x48, 0xf6, 0xf4, 0xb3, 0x21, 0x15, 0x78, 0x99, 0xb1, 0xaf, 0xf9,
    0xe7, 0x2d, 0x4d, 0x8a, 0xce, 0x4c, 0xca, 0x2e, 0x52, 0x95, 0xd9, 0x1e, 0x4e, 0x38, 0x44, 0x28,
    0x0a, 0xdf, 0x02, 0xa0, 0x17, 0xf1, 0x60, 0x68, 0x12, 0xb7, 0x7a, 0xc3, 0xe9, 0xfa, 0x3d, 0x53,
    0x96, 0x84, 0x6b, 0xba, 0xf2, 0x63, 0x9a, 0x19, 0x7c, 0xae, 0xe5, 0xf5, 0xf7, 0x16, 0x6a, 0xa2,
    0x39, 0xb6, 0x7b, 0x0f, 0xc1, 0x93, 0x81, 0x1b, 0xee, 0xb4, 0x1a, 0xea, 0xd0, 0x91, 0x2f, 0xb8,
    0x55, 0xb9, 0xda, 0x85, 0x3f, 0x41, 0xbf, 0xe0, 0x5a, 0x58, 0x80, 0x5f, 0x66, 0x0b, 0xd8, 0x90,
    0x35, 0xd5, 0xc0, 0xa7, 0x33, 0x06, 0x65, 0x69, 0x45, 0x00, 0x94, 0x56, 0x6d, 0x98, 0x9b, 0x76,
    0x97, 0xfc, 0xb2, 0xc2, 0xb0, 0xfe, 0xdb, 0x20, 0xe1, 0xeb, 0xd6, 0xe4, 0xdd, 0x47, 0x4a, 0x1d,
    0x42, 0xed, 0x9e, 0x6e, 0x49, 0x3c, 0xcd, 0x43, 0x27, 0xd2, 0x07, 0xd4, 0xde, 0xc7, 0x67, 0x18,
    0x89, 0xcb, 0x30, 0x1f, 0x8d, 0xc6, 0x8f, 0xaa, 0xc8, 0x74, 0xdc, 0xc9, 0x5d, 0x5c, 0x31, 0xa4,
    0x70, 0x88, 0x61, 0x2c, 0x9f, 0x0d, 0x2b, 0x87, 0x50, 0x82, 0x54, 0x64, 0x26, 0x7d, 0x03, 0x40,
    0x34, 0x4b, 0x1c, 0x73, 0xd1, 0xc4, 0xfd, 0x3b, 0xcc, 0xfb, 0x7f, 0xab, 0xe6, 0x3e, 0x5b, 0xa5,
    0xad, 0x04, 0x23, 0x9c, 0x14, 0x51, 0x22, 0xf0, 0x29, 0x79, 0x71, 0x7e, 0xff, 0x8c, 0x0e, 0xe2,
    0x0c, 0xef, 0xbc, 0x72, 0x75, 0x6f, 0x37, 0xa1, 0xec, 0xd3, 0x8e, 0x62, 0x8b, 0x86, 0x10, 0xe8,
    0x08, 0x77, 0x11, 0xbe, 0x92, 0x4f, 0x24, 0xc5, 0x32, 0x36, 0x9d, 0xcf, 0xf3, 0xa6, 0xbb, 0xac,
    0x5e, 0x6c, 0xa9, 0x13, 0x57, 0x25, 0xb5, 0xe3, 0xbd, 0xa8, 0x3a, 0x01, 0x05, 0x59, 0x2a, 0x46,
};

// Key tables of the four rounds of G at step k (0..31): key bytes 4k .. 4k+3, mod 10.
struct TStepTables {
  uint8_t t[32][4];
};

// Step k uses key bytes 4k .. 4k+3 mod 10, so the ten key bytes cycle through the 32 steps. For
// example, step 3 uses bytes 2, 3, 4 and 5 (12..15 mod 10).
constexpr TStepTables MakeStepTables() {
  TStepTables s{};
  for (int k = 0; k < 32; ++k)
    for (int r = 0; r < 4; ++r) s.t[k][r] = static_cast<uint8_t>((4 * k + r) % 10);
  return s;
}

constexpr TStepTables kStep = MakeStepTables();

// G permutation of step k: a four-round Feistel network over the two bytes of w.
inline uint16_t G(const TSkipjackContext& c, int k, uint16_t w) {
  const uint8_t* t = kStep.t[k];
  const uint8_t g1 = static_cast<uint8_t>(w >> 8);
  const uint8_t g2 = static_cast<uint8_t>(w);
  // Each round XORs the table lookup of one byte into the other: g3 = table(g2) ^ g1, and so on.
  // The result is the last two bytes, g5 and g6.
  const uint8_t g3 = c.Tables[t[0]][g2] ^ g1;
  const uint8_t g4 = c.Tables[t[1]][g3] ^ g2;
  const uint8_t g5 = c.Tables[t[2]][g4] ^ g3;
  const uint8_t g6 = c.Tables[t[3]][g5] ^ g4;
  return static_cast<uint16_t>((g5 << 8) | g6);
}

inline uint16_t GInverse(const TSkipjackContext& c, int k, uint16_t w) {
  const uint8_t* t = kStep.t[k];
  const uint8_t g5 = static_cast<uint8_t>(w >> 8);
  const uint8_t g6 = static_cast<uint8_t>(w);
  // Rebuilds g4 back to g1 from g5 and g6 with the same lookups in reverse order. Each round only
  // XORs, so GInverse(G(w)) equals w for the same step.
  const uint8_t g4 = c.Tables[t[3]][g5] ^ g6;
  const uint8_t g3 = c.Tables[t[2]][g4] ^ g5;
  const uint8_t g2 = c.Tables[t[1]][g3] ^ g4;
  const uint8_t g1 = c.Tables[t[0]][g2] ^ g3;
  return static_cast<uint16_t>((g1 << 8) | g2);
}

// Big-endian: the first byte is the high byte.
inline uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

inline void PutWord(uint8_t* p, uint16_t w) {
  p[0] = static_cast<uint8_t>(w >> 8);
  p[1] = static_cast<uint8_t>(w);
}

}  // namespace

void SkipjackInit(TSkipjackContext& context, const void* key, int keyLength) {
  // Key lengths 1 to 128 are accepted, but only the first ten bytes are read; a shorter key is
  // padded with zero bytes.
  if (keyLength < 1 || keyLength > 128) throw Exception("Skipjack: Invalid key length");
  const uint8_t* k = static_cast<const uint8_t*>(key);
  for (int i = 0; i < 10; ++i) {
    const uint8_t kb = i < keyLength ? k[i] : 0;
    // Tables[i][x] holds F[x ^ key byte i], which folds the key into the lookup.
    for (int x = 0; x < 256; ++x) context.Tables[i][x] = kF[x ^ kb];
  }
}

// explicit_bzero zeroes the whole context, key tables included, and the compiler may not remove it
// as a dead store.
void SkipjackBurn(TSkipjackContext& context) { explicit_bzero(&context, sizeof context); }

void SkipjackEncryptBlock(const TSkipjackContext& context, const void* input, void* output) {
  const uint8_t* in = static_cast<const uint8_t*>(input);
  uint16_t w1 = Word(in), w2 = Word(in + 2), w3 = Word(in + 4), w4 = Word(in + 6);
  // Steps 1-8 and 17-24 are rule A, steps 9-16 and 25-32 rule B; the counter is the step number.
  for (int k = 0; k < 32; k += 16) {
    for (int j = k; j < k + 8; ++j) {
      // Rule A: the new w1 is G(w1) XOR w4 XOR the step number, w2 takes G(w1), and w3 and w4
      // shift down.
      const uint16_t g = G(context, j, w1);
      const uint16_t n1 = g ^ w4 ^ static_cast<uint16_t>(j + 1);
      w4 = w3;
      w3 = w2;
      w2 = g;
      w1 = n1;
    }
    for (int j = k + 8; j < k + 16; ++j) {
      // Rule B: w3 becomes w1 XOR w2 XOR the step number, computed before w2 is overwritten with
      // G(w1).
      const uint16_t n3 = w1 ^ w2 ^ static_cast<uint16_t>(j + 1);
      w2 = G(context, j, w1);
      w1 = w4;
      w4 = w3;
      w3 = n3;
    }
  }
  uint8_t* out = static_cast<uint8_t*>(output);
  PutWord(out, w1);
  PutWord(out + 2, w2);
  PutWord(out + 4, w3);
  PutWord(out + 6, w4);
}

void SkipjackDecryptBlock(const TSkipjackContext& context, const void* input, void* output) {
  const uint8_t* in = static_cast<const uint8_t*>(input);
  uint16_t w1 = Word(in), w2 = Word(in + 2), w3 = Word(in + 4), w4 = Word(in + 6);
  // The steps backwards: inverse rule B for steps 32-25 and 16-9, inverse rule A for 24-17 and 8-1.
  for (int k = 31; k >= 0; k -= 16) {
    for (int j = k; j > k - 8; --j) {
      // Inverse rule B: w2 holds G of the old w1, so GInverse recovers the old w1. The old w2 is
      // then the current w3 XOR that value XOR the step number.
      const uint16_t g = GInverse(context, j, w2);
      const uint16_t n2 = g ^ w3 ^ static_cast<uint16_t>(j + 1);
      w3 = w4;
      w4 = w1;
      w1 = g;
      w2 = n2;
    }
    for (int j = k - 8; j > k - 16; --j) {
      // Inverse rule A: after rule A, w1 was G(old w1) XOR old w4 XOR the counter and w2 was G(old
      // w1). So w1 XOR w2 XOR the step number gives back the old w4.
      const uint16_t n4 = w1 ^ w2 ^ static_cast<uint16_t>(j + 1);
      w1 = GInverse(context, j, w2);
      w2 = w3;
      w3 = w4;
      w4 = n4;
    }
  }
  uint8_t* out = static_cast<uint8_t*>(output);
  PutWord(out, w1);
  PutWord(out + 2, w2);
  PutWord(out + 4, w3);
  PutWord(out + 6, w4);
}
