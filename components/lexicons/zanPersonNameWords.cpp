/*
 * Forwarders with no logic of their own: a change of word list or matching rule belongs in the
 * personal-name operations, and every caller here sees it.
 */
#include "components/lexicons/zanPersonNameWords.h"

#include "components/records/kvrNameOps.h"

int MatchHonorificAt(std::string_view Text, int& Pos) { return MatchHonorificWordAt(Text, Pos); }

int MatchHonorificBefore(std::string_view Text, int& Pos) {
  return MatchHonorificWordBackward(Text, Pos);
}

int MatchCredentialAt(std::string_view Text, int& Pos) { return MatchCredentialWordAt(Text, Pos); }

bool IsNamePrefixWord(std::string_view Word) { return IsHonorificWord(Word); }

bool IsNameCredentialWord(std::string_view Word) { return IsCredentialWord(Word); }

bool IsNameSuffixWord(std::string_view Word) { return IsGenerationSuffixWord(Word); }
