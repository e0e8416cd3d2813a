#pragma once
// The stored-password text of settings that travel as text:
//   "p:" R1 ":" L ":" password ":" R2
// with R1 and R2 random whole numbers from 10000 to 99998 and L the password's length in bytes,
// zero-padded to 8-byte blocks, Skipjack-encrypted under the password key and written as
// upper-case hexadecimal. The random numbers make the same password give a different text each
// time; like the blob of kvrSkipjackWrapper this hides passwords from a glance, it does not
// protect them.

#include <string>

std::string EncodeStoredPassword(const std::string& password);
// True and the password when the text is a stored-password text under the password key; false
// (never an exception) for anything else.
bool DecodeStoredPassword(const std::string& text, std::string& password);

// The plain text before encryption, with the two numbers given; EncodeStoredPassword draws them.
std::string StoredPasswordPlainText(const std::string& password, int r1, int r2);
