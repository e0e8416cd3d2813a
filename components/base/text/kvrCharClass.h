#pragma once
// Byte classes of the system: 21 tables of 256 entries, ten one-byte lookups and the 16
// classifier slots the rest of the code calls instead of testing characters itself.
// All classes are pure ASCII: a byte above 127 is never a letter, digit or word character.
// BuildCharTables and BindCharClassifiers run once at start-up (InitFoundation) and nothing
// changes afterwards, so any thread may read them.

#include <cstdint>
#include <string_view>

using TCharTable = uint8_t[256];

enum TCharTableIndex {
  ctLetter, ctDigit, ctNonLower, ctUpper, ctNonUpper, ctLower, ctBlank, ctWord, ctNonLetter,
  ctSentencePunct, ctControl, ctSymbol, ctLetterOrApostrophe, ctEmailLocal, ctName, ctLineEnd,
  ctHostName, ctFileName, ctUpperCaseMap, ctLowerCaseMap, ctIdentityMap,
  CharTableCount
};

// The tables, in their order, in one block.
extern uint8_t CharTables[CharTableCount][256];

// Named views of the block.
extern uint8_t (&LetterChars)[256];
extern uint8_t (&DigitChars)[256];
extern uint8_t (&NonLowerChars)[256];
extern uint8_t (&UpperChars)[256];
extern uint8_t (&NonUpperChars)[256];
extern uint8_t (&LowerChars)[256];
extern uint8_t (&BlankChars)[256];
extern uint8_t (&WordChars)[256];
extern uint8_t (&NonLetterChars)[256];
extern uint8_t (&SentencePunctChars)[256];
extern uint8_t (&ControlChars)[256];
extern uint8_t (&SymbolChars)[256];
extern uint8_t (&LetterOrApostropheChars)[256];
extern uint8_t (&EmailLocalChars)[256];
extern uint8_t (&NameChars)[256];
extern uint8_t (&LineEndChars)[256];
extern uint8_t (&HostNameChars)[256];
extern uint8_t (&FileNameChars)[256];
extern uint8_t (&UpperCaseMap)[256];
extern uint8_t (&LowerCaseMap)[256];
extern uint8_t (&IdentityMap)[256];

// Lookups into tables 0 to 9.
bool LookupLetter(unsigned char c);
bool LookupDigit(unsigned char c);
bool LookupNonLower(unsigned char c);
bool LookupUpper(unsigned char c);
bool LookupNonUpper(unsigned char c);
bool LookupLower(unsigned char c);
bool LookupBlank(unsigned char c);
bool LookupWordChar(unsigned char c);
bool LookupNonLetter(unsigned char c);
bool LookupSentencePunct(unsigned char c);

// A-Z to a-z, every other byte unchanged.
unsigned char LowerAsciiChar(unsigned char c);
// a-z to A-Z, every other byte unchanged.
unsigned char UpperAsciiChar(unsigned char c);

bool IsLineEndChar(unsigned char c);
// Wider than FileNameChars: 0x7F and bytes above 127 are allowed.
bool IsFileNameChar(unsigned char c);

// Capture program only; evaluated through the slots at the moment of the call.
bool IsEmailLocalChar(unsigned char c);
bool IsHostNameChar(unsigned char c);
bool IsNameChar(unsigned char c);

using TCharTest = bool (*)(unsigned char);
using TCharMap = unsigned char (*)(unsigned char);

// The classifier slots, numbered 0 to 15. Several share a function but stay distinct, because
// different callers read different slots.
extern TCharTest IsAlphaChar;      // 0
extern TCharTest IsNotUpperChar;   // 1
extern TCharTest IsNotLowerChar;   // 2
extern TCharTest IsDigitChar;      // 3
extern TCharTest IsAlphaNumChar;   // 4
extern TCharTest IsPunctChar;      // 5
extern TCharTest IsBlankChar;      // 6
extern TCharMap ToLowerChar;       // 7
extern TCharMap ToUpperChar;       // 8
extern TCharTest IsLetter;         // 9
extern TCharTest IsUpperLetter;    // 10
extern TCharTest IsLowerLetter;    // 11
extern TCharTest IsLetterOrDigit;  // 12: the word boundary of every matcher and scanner
extern TCharTest IsNotLetter;      // 13
extern TCharTest IsSentencePunct;  // 14
extern TCharMap LowerCaseChar;     // 15

void BuildCharTables();
void BindCharClassifiers();

// The byte of a text at a 1-based position, or 0 ("no character") outside it.
inline unsigned char CharAt(std::string_view s, long long pos) {
  return pos >= 1 && static_cast<unsigned long long>(pos) <= s.size()
             ? static_cast<unsigned char>(s[static_cast<size_t>(pos - 1)])
             : 0;
}
