#pragma once
// History lists in the registry: the texts a user typed before, kept under one key of
// HKEY_CURRENT_USER as "Count" (an integer) and one text "Item" + index per entry, from 0,
// most recent first when the caller keeps that order. Both programs use them.

#include <string>

class TRegistry;
class TStringList;

// Empties List; opens Key read-only (a missing key is not created) and reads it when it opens.
void LoadHistoryList(const std::string& Key, TStringList& List);
// Opens Key, creating it when missing, and writes at most Maximum entries (all when Maximum is
// 0 or below). A key that cannot be opened leaves the list unsaved without a message.
void SaveHistoryList(const std::string& Key, const TStringList& List, int Maximum);

// The list of the open key. Reading clears the list first; missing items are skipped, so the
// list may come out shorter than "Count" says.
void ReadHistoryList(TRegistry& Reg, TStringList& List);
// Writes "Count" and the first Count entries. Items left over from a longer earlier list stay
// in the key; reading ignores them.
void WriteHistoryList(TRegistry& Reg, const TStringList& List, int Maximum);
// Moves Text to the top of List (inserting it when absent; the list's own comparison decides),
// then cuts the list to Maximum entries when Maximum is above 0. False, and nothing changed,
// when Text is empty or already first.
bool PromoteHistoryItem(const std::string& Text, TStringList& List, int Maximum);
