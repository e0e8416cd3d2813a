#pragma once
// Integers as English words with capitalised words ("Fifty-Four", "One Thousand One"), for the
// company-name normaliser's spelled-out numbers.

#include <cstdint>
#include <string>

// The words of any 32-bit integer: "Zero" for 0; a negative number as its decimal digits with
// the minus sign.
std::string NumberToWords(int32_t n);
// The words of one group of three digits, 0..999; a group below 100 starts with a space, and 0
// gives the empty text. Any other number gives the empty text too.
std::string NumberBelow1000ToWords(int n);
// The words of 0..99 ("" for 0, "Seven", "Forty", "Fifty-Four"); any other number gives "".
std::string NumberBelow100ToWords(int n);
