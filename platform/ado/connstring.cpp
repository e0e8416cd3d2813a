/*
 * Parses OLE DB connection strings into an ordered list of key/value pairs and joins them back
 * with quoting the parser reads again. The constructor fills the list through Set, so a repeated
 * key overwrites the earlier value in its place. Text and MaskedText share JoinPairs. Secrets and
 * ScrubSecrets keep password values out of error texts.
 */
#include "platform/ado/connstring.h"

#include "platform/ado/adoerrors.h"
#include "platform/ansicase.h"

namespace ado {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The parser's only error. It is raised for a segment without "=", an empty key, an unclosed
// quote, or text after a closing quote.
[[noreturn]] void FormatError() {
  RaiseAdoError(E_FAIL_HRESULT, "Format of the initialization string does not conform to the OLE DB specification.",
                "ADODB.Connection");
}

}  // namespace

std::string QuoteConnectionValue(std::string_view value) {
  // Double quotes are always used. For example, pass;word becomes "pass;word", and he said "hi"
  // becomes "he said ""hi""". A single quote forces quoting but is not doubled.
  bool quote = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) || value.front() == '=');
  for (char c : value)
    if (c == ';' || c == '"' || c == '\'') quote = true;
  if (!quote) return std::string(value);
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

TConnectionString::TConnectionString(std::string_view text) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    while (i < n && (IsBlank(text[i]) || text[i] == ';')) i++;
    if (i >= n) break;
    std::string key;
    bool sawEquals = false;
    while (i < n) {
      if (text[i] == '=') {
        // A doubled "=" is a literal character of the key, so "a==b=1" gives key "a=b" with value
        // "1".
        if (i + 1 < n && text[i + 1] == '=') {
          key += '=';
          i += 2;
          continue;
        }
        sawEquals = true;
        i++;
        break;
      }
      // A ";" before any "=" ends the key without sawEquals, so "abc;x=1" fails at "abc".
      if (text[i] == ';') break;
      key += text[i++];
    }
    const std::string_view trimmedKey = Trim(key);
    if (!sawEquals || trimmedKey.empty()) FormatError();
    while (i < n && IsBlank(text[i])) i++;
    std::string value;
    // Within quotes, the quote character doubled stands for itself, so 'it''s' gives it's. The
    // other quote character is kept as is.
    if (i < n && (text[i] == '"' || text[i] == '\'')) {
      const char q = text[i++];
      bool closed = false;
      while (i < n) {
        if (text[i] == q) {
          if (i + 1 < n && text[i + 1] == q) {
            value += q;
            i += 2;
            continue;
          }
          closed = true;
          i++;
          break;
        }
        value += text[i++];
      }
      if (!closed) FormatError();
      while (i < n && IsBlank(text[i])) i++;
      // Only blanks may follow the closing quote before ";" or the end, so x='a'b raises.
      if (i < n && text[i] != ';') FormatError();
    } else {
      // An unquoted value runs to the next ";" and is trimmed. Quotes inside it stay as written,
      // so x=a"b gives a"b.
      const size_t start = i;
      while (i < n && text[i] != ';') i++;
      value = std::string(Trim(text.substr(start, i - start)));
    }
    Set(trimmedKey, value);
  }
}

// A linear scan without regard to ASCII case. Since Set keeps keys unique, the first match is the
// only one.
std::optional<std::string> TConnectionString::Find(std::string_view key) const {
  for (const auto& [k, v] : pairs_)
    if (AsciiSameText(k, key)) return v;
  return std::nullopt;
}

std::string TConnectionString::Value(std::string_view key) const { return Find(key).value_or(""); }

// A replaced value keeps its position and the key's first spelling.
void TConnectionString::Set(std::string_view key, std::string_view value) {
  for (auto& [k, v] : pairs_)
    if (AsciiSameText(k, key)) {
      v = value;
      return;
    }
  pairs_.emplace_back(std::string(key), std::string(value));
}

void TConnectionString::Remove(std::string_view key) {
  std::erase_if(pairs_, [&](const auto& p) { return AsciiSameText(p.first, key); });
}

bool TConnectionString::IsPasswordKey(std::string_view key) {
  // Jet keeps a database's own password under a key of its own.
  return AsciiSameText(key, "Password") || AsciiSameText(key, "PWD") ||
         AsciiSameText(key, "Jet OLEDB:Database Password");
}

namespace {

// "=" in a key is doubled to match the parser's "==" rule. With mask set, a password key shows the
// mask even when its value is empty.
std::string JoinPairs(const std::vector<std::pair<std::string, std::string>>& pairs, bool mask) {
  std::string out;
  for (const auto& [k, v] : pairs) {
    if (!out.empty()) out += ';';
    for (char c : k) {
      if (c == '=') out += '=';
      out += c;
    }
    out += '=';
    out += mask && TConnectionString::IsPasswordKey(k) ? std::string("********") : QuoteConnectionValue(v);
  }
  return out;
}

}  // namespace

std::string TConnectionString::Text() const { return JoinPairs(pairs_, false); }
std::string TConnectionString::MaskedText() const { return JoinPairs(pairs_, true); }

// Empty values are left out, since an empty secret would match everywhere.
std::vector<std::string> TConnectionString::Secrets() const {
  std::vector<std::string> out;
  for (const auto& [k, v] : pairs_)
    if (IsPasswordKey(k) && !v.empty()) out.push_back(v);
  return out;
}

std::string ScrubSecrets(std::string text, const std::vector<std::string>& secrets) {
  for (const std::string& secret : secrets) {
    // Fewer than four characters are left, as in the program's other messages: they would cut
    // into ordinary words and show where they stand anyway.
    if (secret.size() < 4) continue;
    // The search resumes at at + 8, just past the inserted mask, so the mask is never searched
    // again. A secret "abcd" in "abcdabcd" is replaced twice, giving 16 asterisks.
    for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 8))
      text.replace(at, secret.size(), "********");
  }
  return text;
}

}  // namespace ado
