#pragma once
// The Skipjack block cipher: 64-bit blocks, 80-bit key, blocks read as four big-endian 16-bit
// words. The key schedule is expanded once per operation into ten tables, table i mapping a byte
// x to F[x xor key byte i], so that each step of the G permutation is four lookups.

#include <cstdint>

struct TSkipjackContext {
  uint8_t Tables[10][256];
};

// Raises Exception "Skipjack: Invalid key length" for a length below 1 or above 128. Only the
// first ten key bytes take part; a shorter key is padded with zero bytes to ten.
void SkipjackInit(TSkipjackContext& context, const void* key, int keyLength);
// Sets every byte of the context to zero, in a way the compiler cannot drop.
void SkipjackBurn(TSkipjackContext& context);

void SkipjackEncryptBlock(const TSkipjackContext& context, const void* input, void* output);
void SkipjackDecryptBlock(const TSkipjackContext& context, const void* input, void* output);

// A context for one operation: set up on creation, wiped when the operation ends, also when it
// ends by an exception.
class TSkipjackSession {
public:
  TSkipjackSession(const void* key, int keyLength) { SkipjackInit(Context, key, keyLength); }
  ~TSkipjackSession() { SkipjackBurn(Context); }
  TSkipjackSession(const TSkipjackSession&) = delete;
  TSkipjackSession& operator=(const TSkipjackSession&) = delete;

  TSkipjackContext Context;
};
