#pragma once
// Connection strings in the OLE DB form: "key=value;key=value". Keys compare without regard
// to ASCII case and keep the spelling they were given; a key written twice keeps its last value.
// A value may be enclosed in double or single quotes, the quote doubled inside; outside quotes
// a value runs to the next ";" and loses its surrounding blanks. "==" inside a key is one "=".
//
// QuoteConnectionValue is the one quoting routine for every value that goes into a connection
// string, whatever its source (a setting, the registry, what the user typed).

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ado {

// The value as the connection string carries it: unchanged when it needs no quotes, else in
// double quotes with inner double quotes doubled. A value needs quotes when it holds ";", a
// quote character, "=" at its start, or blanks at either end.
std::string QuoteConnectionValue(std::string_view value);

class TConnectionString {
public:
  TConnectionString() = default;
  // Raises EOleException "Format of the initialization string does not conform to the OLE DB
  // specification." for a quoted value without its closing quote or text after it.
  explicit TConnectionString(std::string_view text);

  // The value of the key; empty when absent.
  std::string Value(std::string_view key) const;
  std::optional<std::string> Find(std::string_view key) const;
  bool Has(std::string_view key) const { return Find(key).has_value(); }
  // Replaces the value of the key (keeping its place) or appends the pair.
  void Set(std::string_view key, std::string_view value);
  void Remove(std::string_view key);

  const std::vector<std::pair<std::string, std::string>>& Pairs() const { return pairs_; }
  // The pairs joined again, each value through QuoteConnectionValue.
  std::string Text() const;
  // The same with the values of password keys ("Password", "PWD", "Jet OLEDB:Database
  // Password") replaced by "********", for
  // anything that is shown or logged.
  std::string MaskedText() const;
  // The non-empty values of the password keys, which no error text may carry.
  std::vector<std::string> Secrets() const;

  static bool IsPasswordKey(std::string_view key);

private:
  std::vector<std::pair<std::string, std::string>> pairs_;
};

// Replaces every occurrence of each secret in text by "********".
std::string ScrubSecrets(std::string text, const std::vector<std::string>& secrets);

}  // namespace ado
