/*
 * Defines one block of 21 byte tables with named references to its rows, ten lookups that read the
 * rows, and 16 function-pointer slots. BuildCharTables fills each row from ASCII ranges;
 * BindCharClassifiers then points the slots at the lookups and case maps. The lookups give correct
 * answers only after BuildCharTables has run. IsEmailLocalChar, IsHostNameChar and IsNameChar call
 * through the slots, so they must run only after BindCharClassifiers.
 */
#include "components/base/text/kvrCharClass.h"

#include "platform/ansicase.h"

// Static storage, so every entry is zero until BuildCharTables runs.
uint8_t CharTables[CharTableCount][256];

// Each name is a reference to one row of the block, chosen by its enum index.
uint8_t (&LetterChars)[256] = CharTables[ctLetter];
uint8_t (&DigitChars)[256] = CharTables[ctDigit];
uint8_t (&NonLowerChars)[256] = CharTables[ctNonLower];
uint8_t (&UpperChars)[256] = CharTables[ctUpper];
uint8_t (&NonUpperChars)[256] = CharTables[ctNonUpper];
uint8_t (&LowerChars)[256] = CharTables[ctLower];
uint8_t (&BlankChars)[256] = CharTables[ctBlank];
uint8_t (&WordChars)[256] = CharTables[ctWord];
uint8_t (&NonLetterChars)[256] = CharTables[ctNonLetter];
uint8_t (&SentencePunctChars)[256] = CharTables[ctSentencePunct];
uint8_t (&ControlChars)[256] = CharTables[ctControl];
uint8_t (&SymbolChars)[256] = CharTables[ctSymbol];
uint8_t (&LetterOrApostropheChars)[256] = CharTables[ctLetterOrApostrophe];
uint8_t (&EmailLocalChars)[256] = CharTables[ctEmailLocal];
uint8_t (&NameChars)[256] = CharTables[ctName];
uint8_t (&LineEndChars)[256] = CharTables[ctLineEnd];
uint8_t (&HostNameChars)[256] = CharTables[ctHostName];
uint8_t (&FileNameChars)[256] = CharTables[ctFileName];
uint8_t (&UpperCaseMap)[256] = CharTables[ctUpperCaseMap];
uint8_t (&LowerCaseMap)[256] = CharTables[ctLowerCaseMap];
uint8_t (&IdentityMap)[256] = CharTables[ctIdentityMap];

// All slots are null until BindCharClassifiers.
TCharTest IsAlphaChar = nullptr;
TCharTest IsNotUpperChar = nullptr;
TCharTest IsNotLowerChar = nullptr;
TCharTest IsDigitChar = nullptr;
TCharTest IsAlphaNumChar = nullptr;
TCharTest IsPunctChar = nullptr;
TCharTest IsBlankChar = nullptr;
TCharMap ToLowerChar = nullptr;
TCharMap ToUpperChar = nullptr;
TCharTest IsLetter = nullptr;
TCharTest IsUpperLetter = nullptr;
TCharTest IsLowerLetter = nullptr;
TCharTest IsLetterOrDigit = nullptr;
TCharTest IsNotLetter = nullptr;
TCharTest IsSentencePunct = nullptr;
TCharMap LowerCaseChar = nullptr;

bool LookupLetter(unsigned char c) { return LetterChars[c] != 0; }
bool LookupDigit(unsigned char c) { return DigitChars[c] != 0; }
bool LookupNonLower(unsigned char c) { return NonLowerChars[c] != 0; }
bool LookupUpper(unsigned char c) { return UpperChars[c] != 0; }
bool LookupNonUpper(unsigned char c) { return NonUpperChars[c] != 0; }
bool LookupLower(unsigned char c) { return LowerChars[c] != 0; }
bool LookupBlank(unsigned char c) { return BlankChars[c] != 0; }
bool LookupWordChar(unsigned char c) { return WordChars[c] != 0; }
bool LookupNonLetter(unsigned char c) { return NonLetterChars[c] != 0; }
bool LookupSentencePunct(unsigned char c) { return SentencePunctChars[c] != 0; }

// Delegates to AsciiLowerChar from the platform header.
unsigned char LowerAsciiChar(unsigned char c) { return AsciiLowerChar(c); }
// Example: 'a' (0x61) - 0x20 = 'A' (0x41).
unsigned char UpperAsciiChar(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 0x20 : c; }

bool IsLineEndChar(unsigned char c) { return c == 0x0D || c == 0x0A; }

// Rejects control bytes below 0x20 and nine punctuation bytes, among them '/' and '\'; 0x7F and
// bytes above 127 pass.
bool IsFileNameChar(unsigned char c) {
  if (c < 0x20) return false;
  switch (c) {
    case 0x22: case 0x2A: case 0x2F: case 0x3A: case 0x3C: case 0x3E: case 0x3F: case 0x5C:
    case 0x7C:
      return false;
    default:
      return true;
  }
}

bool IsEmailLocalChar(unsigned char c) {
  // Reads slot 4 at each call, so it follows whatever that slot is bound to.
  return c == 0x2D || c == 0x2E || c == 0x5E || c == 0x5F || c == 0x7E || IsAlphaNumChar(c);
}

bool IsHostNameChar(unsigned char c) { return c == 0x2D || c == 0x2E || IsAlphaNumChar(c); }

// Reads slot 0 at each call.
bool IsNameChar(unsigned char c) { return c == 0x27 || c == 0x2D || IsAlphaChar(c); }

void BuildCharTables() {
  for (int i = 0; i < 256; ++i) {
    const unsigned char b = static_cast<unsigned char>(i);
    // Only ASCII ranges count, so no byte above 127 is upper, lower, letter or digit.
    const bool upper = b >= 0x41 && b <= 0x5A;
    const bool lower = b >= 0x61 && b <= 0x7A;
    const bool letter = upper || lower;
    const bool digit = b >= 0x30 && b <= 0x39;
    // Stores the flag as 1 or 0 in the given row at column i.
    auto set = [&](int table, bool v) { CharTables[table][i] = v ? 1 : 0; };
    set(ctLetter, letter);
    set(ctDigit, digit);
    set(ctNonLower, !lower);
    set(ctUpper, upper);
    set(ctNonUpper, !upper);
    set(ctLower, lower);
    set(ctBlank, b == 0x20 || b == 0x09);
    set(ctWord, letter || digit);
    set(ctNonLetter, !letter);
    set(ctSentencePunct, b == 0x21 || b == 0x2C || b == 0x2E || b == 0x3A || b == 0x3B || b == 0x3F);
    set(ctControl, b <= 0x1F);
    set(ctSymbol, (b >= 0x21 && b <= 0x2F) || (b >= 0x3A && b <= 0x40) || (b >= 0x5B && b <= 0x60) ||
                      (b >= 0x7B && b <= 0x7F));
    set(ctLetterOrApostrophe, letter || b == 0x27);
    set(ctEmailLocal, letter || digit || b == 0x2D || b == 0x2E || b == 0x5E || b == 0x5F || b == 0x7E);
    set(ctName, letter || b == 0x27 || b == 0x2D);
    set(ctLineEnd, b == 0x0A || b == 0x0D);
    set(ctHostName, letter || digit || b == 0x2D || b == 0x2E);
    set(ctFileName, b >= 0x20 && b <= 0x7E && IsFileNameChar(b));
    // The map rows hold byte values, not flags: for example row ctUpperCaseMap, column 0x61 holds
    // 0x41.
    CharTables[ctUpperCaseMap][i] = UpperAsciiChar(b);
    CharTables[ctLowerCaseMap][i] = LowerAsciiChar(b);
    CharTables[ctIdentityMap][i] = b;
  }
}

// Slots 0 and 9 share LookupLetter, and slots 4 and 12 share LookupWordChar, but each is set on
// its own.
void BindCharClassifiers() {
  IsAlphaChar = LookupLetter;
  IsNotUpperChar = LookupNonUpper;
  IsNotLowerChar = LookupNonLower;
  IsDigitChar = LookupDigit;
  IsAlphaNumChar = LookupWordChar;
  IsPunctChar = LookupSentencePunct;
  IsBlankChar = LookupBlank;
  ToLowerChar = LowerAsciiChar;
  ToUpperChar = UpperAsciiChar;
  IsLetter = LookupLetter;
  IsUpperLetter = LookupUpper;
  IsLowerLetter = LookupLower;
  IsLetterOrDigit = LookupWordChar;
  IsNotLetter = LookupNonLetter;
  // Moving this above the IsPunctChar assignment would copy a null pointer.
  IsSentencePunct = IsPunctChar;  // the value slot 5 was just given
  LowerCaseChar = LowerAsciiChar;
}
