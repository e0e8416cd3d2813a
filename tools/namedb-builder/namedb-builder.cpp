// Builds the name database image from the name list (namedb/data/names.txt):
//   namedb-builder LIST IMAGE [--expect-entries N]
// Each line of the list is: name, TAB, A, TAB, B, TAB, C, TAB, D; lines starting with "#" are
// comments. A value outside the range the library's callers expect fails the build. The names are encoded into keys with the same encoder the capture program uses.
// The image is checked and every name looked up again before it is written.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "namedb/NameDbTrie.h"
#include "namedb/NameDbWriter.h"
#include "namedb/zanNameTableEncoding.h"
#include "platform/codepage.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::cerr << "namedb-builder: " << what << "\n";
  std::exit(1);
}

bool ParseNumber(const std::string& s, long lo, long hi, long& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  v = std::strtol(s.c_str(), &end, 10);
  return errno == 0 && *end == '\0' && v >= lo && v <= hi;
}

// The ranges the name library's callers rely on: A -1..6153, B 0..14148, and the frequency
// classes 0 (none) or C 33..54, D 33..52. Empty when the values lie in them.
std::string OutOfRange(long a, long b, long c, long d) {
  if (a < -1 || a > 6153) return "A " + std::to_string(a) + " outside -1..6153";
  if (b < 0 || b > 14148) return "B " + std::to_string(b) + " outside 0..14148";
  if (c != 0 && (c < 33 || c > 54)) return "C " + std::to_string(c) + " outside 0 or 33..54";
  if (d != 0 && (d < 33 || d > 52)) return "D " + std::to_string(d) + " outside 0 or 33..52";
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--expect-entries"))
    Fail("usage: namedb-builder LIST IMAGE [--expect-entries N]");
  std::ifstream in(argv[1]);
  if (!in) Fail(std::string("cannot open ") + argv[1]);

  std::vector<TNameDbEntry> entries;
  std::vector<std::string> names;
  // Room for the whole list at once: growing the vectors entry by entry copies the list over
  // and over, which with a few hundred thousand names is most of the builder's time.
  in.seekg(0, std::ios::end);
  const auto listBytes = static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0));
  in.seekg(0);
  entries.reserve(listBytes / 16);
  names.reserve(listBytes / 16);
  std::string line;
  std::vector<std::string> fields;
  for (size_t lineNo = 1; std::getline(in, line); ++lineNo) {
    if (line.empty() || line[0] == '#') continue;
    fields.clear();
    for (size_t from = 0;;) {
      const size_t tab = line.find('\t', from);
      fields.emplace_back(line, from, tab == std::string::npos ? std::string::npos : tab - from);
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    const std::string where = std::string(argv[1]) + ":" + std::to_string(lineNo) + ": ";
    long a, b, c, d;
    if (fields.size() != 5 || !ParseNumber(fields[1], -32768, 32767, a) ||
        !ParseNumber(fields[2], 0, 32767, b) || !ParseNumber(fields[3], 0, 255, c) ||
        !ParseNumber(fields[4], 0, 255, d))
      Fail(where + "expected a name and four values in range");
    if (const std::string why = OutOfRange(a, b, c, d); !why.empty()) Fail(where + why);
    TNameDbEntry e;
    std::string name = codepage::Utf8ToCp1252(fields[0]);
    if (!EncodeNameTableKey(name, e.Key)) Fail(where + "name does not encode: " + fields[0]);
    e.Record = {static_cast<int16_t>(a), static_cast<int16_t>(b), static_cast<uint8_t>(c),
                static_cast<uint8_t>(d)};
    entries.push_back(std::move(e));
    names.push_back(std::move(name));
  }
  if (argc == 5) {
    long expected;
    if (!ParseNumber(argv[4], 0, 100000000, expected)) Fail("bad --expect-entries");
    if (static_cast<size_t>(expected) != entries.size())
      Fail("the list has " + std::to_string(entries.size()) + " entries, expected " + argv[4]);
  }

  std::vector<uint8_t> image;
  try {
    image = BuildNameDbImage(entries);
  } catch (const Exception& e) {
    Fail(e.Message);
  }

  TNameDbImage view;
  if (!OpenNameDbImage(image.data(), image.size(), view)) Fail("image does not open");
  TNameDbStats stats;
  if (const std::string err = CheckNameDbImage(view, &stats); !err.empty())
    Fail("image check: " + err);
  if (stats.Keys != entries.size()) Fail("image holds another number of keys than the list");
  for (size_t i = 0; i < entries.size(); ++i) {
    TNameRecord r;
    const auto* key = reinterpret_cast<const uint8_t*>(entries[i].Key.data());
    if (!FindNameDbKey(view, key, entries[i].Key.size(), r) || !(r == entries[i].Record))
      Fail("lookup of " + names[i] + " does not answer its values");
  }

  const std::string out = argv[2];
  const std::string tmp = out + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    // The tail of the image leaves the buffer only when the file is closed; a short write there
    // would otherwise put a cut-off database in place.
    f.close();
    if (!f) Fail("cannot write " + tmp);
  }
  if (std::rename(tmp.c_str(), out.c_str()) != 0) Fail("cannot write " + out);
  std::cout << "name database: " << entries.size() << " keys, " << view.RecordCount
            << " value records, trie " << view.TrieSize << " bytes (" << stats.Groups
            << " groups, " << stats.Nodes << " nodes), image " << image.size()
            << " bytes, longest key " << stats.MaxDepth << " codes\n";
  return 0;
}
