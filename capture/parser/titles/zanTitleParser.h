#pragma once
// The job-title robot: finds job titles in running text ("Senior Vice President of Sales",
// "Director (Sales)", "Engineer 2"). The words of the text are classified with the title-term
// lexicon into a word list, and a small state machine over the eight word classes looks, from
// each word, for the longest run of at most 16 words it accepts.
//
// Mode 1 accepts a title only when it ends in a role noun, a worker noun, a rank after a
// complete title ("Engineer II") or a qualifier after one ("Manager, Sales"); mode 0 also takes
// a business area alone ("Marketing").
//
// Texts are single-byte with 1-based positions. Every entry point builds its own word list and
// robot, so titles may be recognised on several threads at once; the character classes must be
// filled (InitFoundation) before the first call.

#include <string>
#include <string_view>
#include <vector>

class TStringList;

// The title-term lookup the classifier calls (lower-cased text, position, length out -> flag
// word). Starts as MatchTitleTermAt; a test or a caller with another lexicon may replace it
// while no title search runs.
using TTitleTermMatcher = int (*)(std::string_view Text, int Pos, int& Len);
extern TTitleTermMatcher TitleTermMatcher;

// One classified word: its position and length in the text and its flag word. A filler (length
// 1, flags 0) marks that something which is no title word followed a run of title words; the
// robot appends an empty entry (all 0) before it runs.
struct TTitleWord {
  int Position = 0;
  int Length = 0;
  int Flags = 0;
};
using TTitleWordList = std::vector<TTitleWord>;

// The flag word of the word or phrase at Pos (0 when it is no title term), with Length the
// length of what was classified: the lexicon's phrase, else a word by its ending, a short
// upper-case word by its context, or a plural by its singular (a plural role noun qualifies:
// "Directors" gives a field word). LowerText is the lower-cased Text with room to look past
// its end.
int ClassifyTitleWord(std::string_view Text, std::string_view LowerText, int Pos, int& Length);

// Whether Text[Start .. Start+Length-1] keeps the case rule of the flag bits 0x40 (proper
// case) and 0x80 (no lower-case letter); both bits: every word begins with a capital.
bool MatchesTermCase(std::string_view Text, int Start, int Length, bool ProperCase, bool UpperCase);

// Appends the classified words of Text[Start .. End] to List. LowerText must be at least as
// long as Text.
void ScanTitleWords(std::string_view Text, std::string_view LowerText, TTitleWordList& List, int Start,
                    int End);
// The same over the whole text, with its own lower-cased copy.
void BuildTitleWordList(std::string_view Text, TTitleWordList& List);

class TTitleParserRobot {
public:
  // Runs the state machine over List (the sentinel is appended first). Every title found is
  // added to Strings, when given, with its position as the object; Pos and Len hold the last
  // title found (the first with StopAtFirst). True when a title was found. The robot keeps
  // nothing of the run.
  bool Run(std::string_view Text, TTitleWordList& List, TStringList* Strings, int Mode, int& Pos, int& Len,
           bool StopAtFirst);

private:
  // Index of the last word of the longest accepted path from the search start.
  int LongestTitlePath(int Depth, int State, int Best);
  int PathEnd(int Depth, int State);

  const TTitleWordList* FList = nullptr;
  int FMode = 0;
  int FStart = 0;
  // Results of PathEnd for the current search start, by depth and state (-2: not yet known).
  int FMemo[16][12];
};

bool RunTitleRobot(TTitleParserRobot& Robot, std::string_view Text, TTitleWordList& List, TStringList* Strings,
                   int Mode, int& Pos, int& Len, bool StopAtFirst);
bool FindFirstTitle(TTitleParserRobot& Robot, std::string_view Text, TTitleWordList& List, int Mode, int& Pos,
                    int& Len);
bool FindLastTitle(TTitleParserRobot& Robot, std::string_view Text, TTitleWordList& List, int Mode, int& Pos,
                   int& Len);
bool CollectTitles(TTitleParserRobot& Robot, std::string_view Text, TTitleWordList& List, TStringList& Strings,
                   int Mode);

// Widens a title that opened a parenthesis over its closing ')' (or " )").
void ExtendTitleOverParen(std::string_view Text, int Pos, int& Len);

// Every title of the text (mode 1) added to Strings, each with its position as the object.
void ExtractTitles(std::string_view Text, TStringList& Strings);
// The first title of the text (mode 1); End is the position after its last character.
bool MatchJobTitleAt(std::string_view Text, int& Pos, int& End);
// The first title (mode 1) among the words of Text[Start .. End]; LowerText is the caller's
// lower-cased copy, at least as long as Text. End comes out as the position after the title.
bool MatchJobTitleInRange(std::string_view Text, std::string_view LowerText, int Start, int End, int& Pos,
                          int& TitleEnd);
// A title at position 1 with at most two characters after it ("Sales Manager, ").
bool IsWholeJobTitle(std::string_view Text);
