#pragma once
// Credentials written with inner punctuation ("Ph.D.", "R.N.", "rn-c") made into single words
// before the names pass, so that the name word lists recognise them after a name.

#include <string>
#include <string_view>

// Removes the inner periods of "Ph.D.", "M.D.", "R.N.", "D.D.S." and "D.M.D." (any letter
// case, as whole words; a period after the last letter stays: "Ph.D." gives "PhD."). Texts
// shorter than three characters stay as they are; the text can only get shorter.
void CompactDottedCredentials(std::string& Text);

// Text with every credential that the credential list holds in a punctuated or spaced form
// (matched against MatchText, which has Text's length and positions and should be its lower
// case) replaced by its letters in capitals: "Jane Roe, ph.d." gives "Jane Roe, PHD". A
// credential counts only at the start of a word. Texts shorter than three characters come back
// unchanged.
std::string CollapseCredentialPunctuation(std::string_view Text, std::string_view MatchText);
