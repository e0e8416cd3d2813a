// lexgen: compiles a word list into the static trie tables that the shared word matcher
// (components/base/kvrWordMatcher) walks. Run by the build for every lexicon.
//
//   lexgen --name SYMBOL --data FILE --header OUT.h --source OUT.cpp --include PATH
//          [--forward] [--backward] [--case exact|fold|both] [--count N] [--origin TEXT]
//          [--code-count CODE=N ...]
//   lexgen --synthesize N --out FILE [--seed S] [--alphabet UTF8] [--min-length A]
//          [--max-length B] [--codes K]
//
// Data file: UTF-8, one entry per line, "entry<TAB>code" (the code may be left out and is
// then 1; it may be written as decimal, 0x-hex, or several such joined by '|', which are
// or-ed together). Lines starting with '#' are comments; the file must open with a comment
// header that records where the list came from. In an entry, "\\" is a backslash, "\t" a
// TAB, "\#" a '#' (needed only at the start), "\xHH" the Windows-1252 byte HH; every other
// character is converted to Windows-1252 and refused when the code page lacks it.
//
// The synthesize mode writes a deterministic list of random distinct words for tests and
// benchmarks, so that large lists need not be kept in the repository.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ansicase.h"
#include "platform/codepage.h"

namespace {

[[noreturn]] void Fail(const std::string& message) {
  std::cerr << "lexgen: " << message << "\n";
  std::exit(1);
}

std::string Where(const std::string& file, int line) { return file + ":" + std::to_string(line) + ": "; }

// ---- reading the data file ---------------------------------------------------------------

// Decodes one UTF-8 character at text[i], advancing i; -1 for malformed input.
long DecodeUtf8(std::string_view text, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  int extra;
  long cp;
  if (c < 0x80) {
    ++i;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    extra = 1, cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2, cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3, cp = c & 0x07;
  } else {
    return -1;
  }
  if (i + static_cast<size_t>(extra) >= text.size()) return -1;
  for (int k = 1; k <= extra; ++k) {
    const unsigned char n = static_cast<unsigned char>(text[i + k]);
    if ((n & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (n & 0x3F);
  }
  static const long kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  i += extra + 1;
  return cp;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Printable(const std::string& cp1252) {
  std::string out;
  for (unsigned char c : cp1252) {
    if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      codepage::AppendUtf8(out, codepage::Cp1252ToUnicode(c));
    }
  }
  return out;
}

// The entry field of a line, unescaped and in Windows-1252.
std::string ParseEntry(std::string_view field, const std::string& where) {
  std::string out;
  size_t i = 0;
  while (i < field.size()) {
    if (field[i] == '\\') {
      if (i + 1 >= field.size()) Fail(where + "a backslash ends the entry; write \\\\ for one");
      const char e = field[i + 1];
      if (e == '\\' || e == '#') {
        out += e;
        i += 2;
      } else if (e == 't') {
        out += '\t';
        i += 2;
      } else if (e == 'x') {
        const int h = i + 3 < field.size() ? HexDigit(field[i + 2]) : -1;
        const int l = i + 3 < field.size() ? HexDigit(field[i + 3]) : -1;
        if (h < 0 || l < 0) Fail(where + "\\x needs two hex digits");
        out += static_cast<char>(h * 16 + l);
        i += 4;
      } else {
        Fail(where + "unknown escape \\" + std::string(1, e) + " (known: \\\\ \\t \\# \\xHH)");
      }
      continue;
    }
    const size_t start = i;
    const long cp = DecodeUtf8(field, i);
    if (cp < 0) Fail(where + "malformed UTF-8");
    if (cp == '\r' || cp == '\n') Fail(where + "line break inside an entry");
    const int b = codepage::UnicodeToCp1252(static_cast<char32_t>(cp));
    if (b < 0) {
      char buf[24];
      std::snprintf(buf, sizeof buf, "U+%04lX", static_cast<unsigned long>(cp));
      Fail(where + "character " + std::string(field.substr(start, i - start)) + " (" + buf +
           ") has no Windows-1252 form");
    }
    out += static_cast<char>(b);
  }
  return out;
}

int32_t ParseCode(std::string_view field, const std::string& where) {
  uint64_t code = 0;
  size_t i = 0;
  while (true) {
    size_t j = field.find('|', i);
    std::string part(field.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i));
    const bool hex = part.size() > 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X');
    const std::string digits = hex ? part.substr(2) : part;
    if (digits.empty() || digits.size() > 10 ||
        digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
      Fail(where + "code \"" + std::string(field) + "\" is no number (decimal, 0x-hex, joined by |)");
    code |= std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10);
    if (j == std::string_view::npos) break;
    i = j + 1;
  }
  if (code == 0 || code > INT32_MAX) Fail(where + "code must lie between 1 and 2147483647");
  return static_cast<int32_t>(code);
}

enum CaseMode { caseExact, caseFold, caseBoth };

struct Entry {
  std::string text;  // Windows-1252, in the form the trie holds
  int32_t code;
  int line;
};

std::vector<Entry> ReadData(const std::string& path, CaseMode mode) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path + ": cannot open the data file: " + std::strerror(errno));
  std::vector<Entry> entries;
  std::map<std::string, int> seen;  // entry -> line
  bool header = false;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line[0] == '#') {
      if (entries.empty()) header = true;
      continue;
    }
    const std::string where = Where(path, number);
    if (!header) Fail(where + "the list must open with a '#' header that records its provenance");
    const size_t tab = line.find('\t');
    std::string_view field(line);
    std::string_view codeField;
    if (tab != std::string::npos) {
      field = field.substr(0, tab);
      codeField = std::string_view(line).substr(tab + 1);
      if (codeField.find('\t') != std::string_view::npos)
        Fail(where + "more than two fields (write a TAB inside an entry as \\t)");
    }
    Entry e{ParseEntry(field, where), codeField.empty() ? 1 : ParseCode(codeField, where), number};
    if (e.text.empty()) Fail(where + "empty entry");
    if (mode == caseFold && e.text.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos)
      Fail(where + "entry \"" + Printable(e.text) +
           "\" holds a capital letter, which never matches a folded text; write it in lower case");
    // Folded as the walker folds the text it reads.
    if (mode == caseBoth)
      for (char& c : e.text) c = static_cast<char>(AsciiLowerChar(static_cast<unsigned char>(c)));
    auto [it, fresh] = seen.emplace(e.text, number);
    if (!fresh)
      Fail(where + "entry \"" + Printable(e.text) + "\" repeats line " + std::to_string(it->second) +
           (mode == caseBoth ? " (letter case is ignored in this list)" : ""));
    entries.push_back(std::move(e));
  }
  if (!header) Fail(path + ": the list must open with a '#' header that records its provenance");
  if (entries.empty()) Fail(path + ": the list holds no entry");
  return entries;
}

// ---- the trie ----------------------------------------------------------------------------

struct Tables {
  std::vector<uint32_t> nodes;  // link, code for each node
  std::vector<uint8_t> labels;
};

// Must agree with components/base/text/kvrWordMatcher.h.
constexpr unsigned kCountBits = 9;

// Keys are inserted in byte order, so a node's children are created in ascending order and
// the newest child is the only one a next key can share. The nodes are then numbered block
// by block: a node's children get consecutive numbers, and the blocks follow each other
// depth first, which keeps every single-child chain in consecutive nodes.
Tables BuildTrie(std::vector<std::pair<std::string, int32_t>> keys, const std::string& data) {
  std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
    return std::lexicographical_compare(
        a.first.begin(), a.first.end(), b.first.begin(), b.first.end(),
        [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
  });
  struct Node {
    std::vector<uint32_t> kids;
    uint8_t label = 0;
    int32_t code = 0;
  };
  std::vector<Node> nodes(1);
  for (const auto& [key, code] : keys) {
    uint32_t n = 0;
    for (char ch : key) {
      const uint8_t b = static_cast<uint8_t>(ch);
      if (!nodes[n].kids.empty() && nodes[nodes[n].kids.back()].label == b) {
        n = nodes[n].kids.back();
      } else {
        const uint32_t id = static_cast<uint32_t>(nodes.size());
        nodes[n].kids.push_back(id);
        nodes.emplace_back();
        nodes.back().label = b;
        n = id;
      }
    }
    nodes[n].code = code;
  }
  if (nodes.size() >= (1u << (32 - kCountBits)))
    Fail(data + ": the list is too large for one table (" + std::to_string(nodes.size()) + " trie nodes)");

  std::vector<uint32_t> number(nodes.size());
  std::vector<uint32_t> byNumber;
  byNumber.reserve(nodes.size());
  byNumber.push_back(0);
  std::vector<uint32_t> pending{0};
  while (!pending.empty()) {
    const uint32_t n = pending.back();
    pending.pop_back();
    for (uint32_t kid : nodes[n].kids) {
      number[kid] = static_cast<uint32_t>(byNumber.size());
      byNumber.push_back(kid);
    }
    for (auto it = nodes[n].kids.rbegin(); it != nodes[n].kids.rend(); ++it)
      if (!nodes[*it].kids.empty()) pending.push_back(*it);
  }
  Tables t;
  t.nodes.reserve(2 * nodes.size());
  t.labels.reserve(nodes.size());
  for (uint32_t old : byNumber) {
    const Node& node = nodes[old];
    const uint32_t first = node.kids.empty() ? 0 : number[node.kids.front()];
    t.nodes.push_back(first << kCountBits | static_cast<uint32_t>(node.kids.size()));
    t.nodes.push_back(static_cast<uint32_t>(node.code));
    t.labels.push_back(node.label);
  }
  return t;
}

// ---- output ------------------------------------------------------------------------------

// The nodes as plain words, two per node; compilers read flat lists far faster than
// lists of braced pairs.
void EmitNodes(std::ostream& out, const std::string& name, const std::vector<uint32_t>& words) {
  out << "const uint32_t " << name << "[] = {";
  for (size_t i = 0; i < words.size(); ++i) {
    if (i % 16 == 0) out << "\n   ";
    out << ' ' << words[i] << ',';
  }
  out << "\n};\n";
}

// The labels as one string literal, which compilers read far faster than a list of numbers.
// Octal escapes always take three digits, so a following digit is never swallowed.
void EmitLabels(std::ostream& out, const std::string& name, const std::vector<uint8_t>& labels) {
  out << "const uint8_t " << name << "[] =";
  for (size_t i = 0; i < labels.size(); ++i) {
    if (i % 64 == 0) out << (i ? "\"" : "") << "\n    \"";
    const uint8_t b = labels[i];
    if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\' && b != '?') {
      out << static_cast<char>(b);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", b);
      out << buf;
    }
  }
  out << "\";\n";
}

void WriteIfChanged(const std::string& path, const std::string& text) {
  {
    std::ifstream old(path, std::ios::binary);
    if (old) {
      std::stringstream buf;
      buf << old.rdbuf();
      if (buf.str() == text) return;
    }
  }
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) Fail(path + ": cannot write");
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) Fail(path + ": cannot write: " + std::strerror(errno));
}

struct Options {
  std::string name, data, header, source, include, origin;
  bool forward = false, backward = false;
  CaseMode mode = caseExact;
  long count = -1;
  std::map<long, long> codeCounts;  // code -> entries expected; when given, no other code may occur
};

// Fails unless every code named in the table has exactly its count of entries and no entry
// carries a code the table leaves out.
void CheckCodeCounts(const Options& o, const std::vector<Entry>& entries) {
  if (o.codeCounts.empty()) return;
  std::map<long, long> found;
  for (const Entry& e : entries) {
    if (!o.codeCounts.count(e.code))
      Fail(Where(o.data, e.line) + "code " + std::to_string(e.code) + " is not among the expected codes");
    ++found[e.code];
  }
  std::string faults;
  for (const auto& [code, expected] : o.codeCounts) {
    const long got = found.count(code) ? found[code] : 0;
    if (got != expected)
      faults += "\n  code " + std::to_string(code) + ": " + std::to_string(got) + " entries where " +
                std::to_string(expected) + " are expected";
  }
  if (!faults.empty()) Fail(o.data + ": the list " + o.name + " has wrong counts per code:" + faults);
}

void Generate(const Options& o) {
  const std::vector<Entry> entries = ReadData(o.data, o.mode);
  if (o.count >= 0 && static_cast<long>(entries.size()) != o.count)
    Fail(o.data + ": the list " + o.name + " holds " + std::to_string(entries.size()) +
         " entries where " + std::to_string(o.count) + " are expected");
  CheckCodeCounts(o, entries);

  const char* modeName[] = {"wcExact", "wcFoldCopy", "wcBothCases"};
  const std::string origin = o.origin.empty() ? o.data : o.origin;
  std::ostringstream h, s;
  h << "#pragma once\n// Generated by tools/lexgen from " << origin << "; do not edit.\n\n"
    << "#include \"components/base/text/kvrWordMatcher.h\"\n\n";
  s << "// Generated by tools/lexgen from " << origin << "; do not edit.\n"
    << "#include \"" << o.include << "\"\n\nnamespace {\n\n";

  const bool forward = o.forward || !o.backward;
  std::string definitions;
  for (int pass = 0; pass < 2; ++pass) {
    const bool reversed = pass == 1;
    if (reversed ? !o.backward : !forward) continue;
    std::vector<std::pair<std::string, int32_t>> keys;
    keys.reserve(entries.size());
    for (const Entry& e : entries)
      keys.emplace_back(reversed ? std::string(e.text.rbegin(), e.text.rend()) : e.text, e.code);
    const Tables t = BuildTrie(std::move(keys), o.data);
    const std::string symbol = o.name + (reversed ? "Backward" : "");
    const std::string prefix = reversed ? "kBackward" : "kForward";
    EmitNodes(s, prefix + "Nodes", t.nodes);
    EmitLabels(s, prefix + "Labels", t.labels);
    s << "\n";
    h << "// " << entries.size() << " entries"
      << (reversed ? ", stored reversed for backward matching" : "") << ".\n"
      << "extern const TWordTrie " << symbol << ";\n";
    definitions += "const TWordTrie " + symbol + " = {" + prefix + "Nodes, " + prefix + "Labels, " +
                   std::to_string(t.labels.size()) + "u, " +
                   std::to_string(entries.size()) + "u, " + modeName[o.mode] + ", " +
                   (reversed ? "true" : "false") + "};\n";
  }
  s << "}  // namespace\n\n" << definitions;
  WriteIfChanged(o.header, h.str());
  WriteIfChanged(o.source, s.str());
}

// ---- synthetic lists ---------------------------------------------------------------------

struct SynthOptions {
  long count = 0;
  uint32_t seed = 1;
  std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
  int minLength = 2, maxLength = 10;
  int codes = 1;
  std::string out;
};

// A fixed generator, so that the same arguments give the same list everywhere.
struct SplitMix {
  uint64_t state;
  uint32_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
  }
};

void Synthesize(const SynthOptions& o) {
  // The alphabet is UTF-8; split it into characters.
  std::vector<std::string> chars;
  for (size_t i = 0; i < o.alphabet.size();) {
    const size_t start = i;
    const long cp = DecodeUtf8(o.alphabet, i);
    if (cp < 0 || cp == '\t' || cp == '\\' || cp == '\r' || cp == '\n' ||
        codepage::UnicodeToCp1252(static_cast<char32_t>(cp)) < 0)
      Fail("--alphabet: characters must be Windows-1252 and no TAB, backslash or line break");
    chars.push_back(o.alphabet.substr(start, i - start));
  }
  if (chars.empty() || o.minLength < 1 || o.maxLength < o.minLength || o.codes < 1 || o.count < 1)
    Fail("--synthesize: bad arguments");
  SplitMix rng{o.seed};
  std::set<std::string> seen;
  std::ostringstream out;
  out << "# Synthetic word list for tests and benchmarks, written by lexgen --synthesize " << o.count
      << " --seed " << o.seed << " --min-length " << o.minLength << " --max-length " << o.maxLength
      << " --codes " << o.codes << ".\n";
  long written = 0, attempts = 0;
  while (written < o.count) {
    if (++attempts > o.count * 50) Fail("--synthesize: the alphabet is too small for that many words");
    const int len = o.minLength + static_cast<int>(rng.Next() % (o.maxLength - o.minLength + 1));
    std::string word;
    for (int i = 0; i < len; ++i) word += chars[rng.Next() % chars.size()];
    if (!seen.insert(word).second) continue;
    if (word[0] == '#') word.insert(0, "\\");
    out << word << '\t' << 1 + rng.Next() % o.codes << '\n';
    ++written;
  }
  WriteIfChanged(o.out, out.str());
}

long ParseLong(const char* flag, const char* value) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(value, &end, 10);
  if (errno != 0 || end == value || *end != '\0') Fail(std::string(flag) + ": \"" + value + "\" is no number");
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  SynthOptions so;
  bool synth = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) Fail(a + " needs a value");
      return argv[++i];
    };
    if (a == "--name") o.name = value();
    else if (a == "--data") o.data = value();
    else if (a == "--header") o.header = value();
    else if (a == "--source") o.source = value();
    else if (a == "--include") o.include = value();
    else if (a == "--origin") o.origin = value();
    else if (a == "--forward") o.forward = true;
    else if (a == "--backward") o.backward = true;
    else if (a == "--count") o.count = ParseLong("--count", value());
    else if (a == "--code-count") {
      const std::string v = value();
      const size_t eq = v.find('=');
      if (eq == std::string::npos) Fail("--code-count: \"" + v + "\" is not CODE=N");
      const long code = ParseLong("--code-count", v.substr(0, eq).c_str());
      if (o.codeCounts.count(code)) Fail("--code-count: code " + std::to_string(code) + " given twice");
      o.codeCounts[code] = ParseLong("--code-count", v.substr(eq + 1).c_str());
    }
    else if (a == "--case") {
      const std::string m = value();
      if (m == "exact") o.mode = caseExact;
      else if (m == "fold") o.mode = caseFold;
      else if (m == "both") o.mode = caseBoth;
      else Fail("--case: \"" + m + "\" is none of exact, fold, both");
    } else if (a == "--synthesize") {
      synth = true;
      so.count = ParseLong("--synthesize", value());
    } else if (a == "--out") so.out = value();
    else if (a == "--seed") so.seed = static_cast<uint32_t>(ParseLong("--seed", value()));
    else if (a == "--alphabet") so.alphabet = value();
    else if (a == "--min-length") so.minLength = static_cast<int>(ParseLong("--min-length", value()));
    else if (a == "--max-length") so.maxLength = static_cast<int>(ParseLong("--max-length", value()));
    else if (a == "--codes") so.codes = static_cast<int>(ParseLong("--codes", value()));
    else Fail("unknown argument " + a);
  }
  if (synth) {
    if (so.out.empty()) Fail("--synthesize needs --out");
    Synthesize(so);
    return 0;
  }
  if (o.name.empty() || o.data.empty() || o.header.empty() || o.source.empty() || o.include.empty())
    Fail("--name, --data, --header, --source and --include are required");
  Generate(o);
  return 0;
}
