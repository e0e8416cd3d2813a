#pragma once
// E-mail addresses in captured text, found outwards from an '@' over two character sets and
// then held to three plausibility tests rather than to a published grammar.
//
// Local part: ASCII letters and digits and - . ^ _ ~ (IsEmailLocalChar), and '+' inside it
// ("jane+news@example.com"; a '+' at its start is left out). Domain: letters, digits, '-' and
// '.' (IsHostNameChar). Tests: at least four domain characters, a final label of two to four
// letters, and no letter or digit glued to the end. One full stop after a letter at the end of
// the domain (the end of a sentence) is left out of the address.

#include <string_view>

// The next address whose '@' lies at From..Limit; its domain may not run beyond Limit. The
// local part may begin before From. A Limit of 0 finds nothing. True: AddressStart is the
// address's first character, AddressEnd the position after its last. False: the two positions
// carry no meaning (rejected candidates may have written them).
bool FindEmailAddress(std::string_view Text, int& AddressStart, int& AddressEnd, int From,
                      int Limit);
