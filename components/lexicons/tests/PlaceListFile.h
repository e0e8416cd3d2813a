/*
 * Reads a place-name data file into entries holding the converted entry text, its code and its
 * file line number, and counts blank-separated words in a text.
 */
#pragma once
// Reads one of the place-name data files the way the generator does: "entry<TAB>code" lines,
// '#' comments, UTF-8 converted to Windows-1252.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/codepage.h"

struct PlaceListEntry {
  std::string text;  // Windows-1252
  int code;
  // The 1-based line number in the file, so failures can point at the entry.
  int line;
};

inline std::vector<PlaceListEntry> ReadPlaceListFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::vector<PlaceListEntry> entries;
  std::string line;
  // Skipped lines still advance n, so reported numbers match the file.
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) {
      ADD_FAILURE() << path << ":" << n << " has no TAB";
      continue;
    }
    // For "Bern\t7" this gives text "Bern" and code 7; std::stoi throws when the code does not
    // start with a number.
    entries.push_back({codepage::Utf8ToCp1252(line.substr(0, tab)), std::stoi(line.substr(tab + 1)), n});
  }
  return entries;
}

// Only ' ' separates words, so "  a  b " counts 2 and a tab stays inside a word.
inline int CountWords(const std::string& text) {
  int words = 0;
  bool inWord = false;
  for (char c : text) {
    if (c == ' ') {
      inWord = false;
    } else if (!inWord) {
      inWord = true;
      ++words;
    }
  }
  return words;
}
