#pragma once
// Company and industry terms of the company search: the descriptions it steps over before a
// company name ("a Fortune 500 company", "software firm"), the company words and institution
// openers that may end or begin a name ("& Sons", "University of"), and the words that make a
// candidate doubtful alone or at its end ("Company", "Office", "As").
//
// All three are forward matchers on the shared walker, with the word-boundary rule and miss
// step of every position matcher (see zanEmploymentPhrases.h); entries are compared byte for
// byte in the letter case they are listed in. Nothing here allocates or keeps state; the
// character classes must be filled (InitFoundation).

#include <string_view>

// 10 size and listing terms ("Fortune 500", "NASDAQ Listed"), 20 the nouns "company" and
// "firm" (also capitalised), 30 industries ("software", "logistics"), 40 "office of".
int MatchIndustryTerm(std::string_view Text, int& Pos);

// 10 company words ("& Co.", "Corp", "Association"), 20 a single space, 30 institution
// openers ("University of", "Center For").
int MatchCompanyConnector(std::string_view Text, int& Pos);

// 10 "Company", "Corporation", "St"; 20 "Office"; 30 "As".
int MatchCompanyKeyword(std::string_view Text, int& Pos);
