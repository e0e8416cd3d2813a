#include "components/contacts/zanNormalizeURL.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "components/contacts/zanNormalizeSettings.h"
#include "components/contacts/zanNormalizerConfig.h"

namespace {

struct TURLOptions {
  uint8_t Protocol = 0;
  uint8_t WWW = 0;
  uint8_t TrailingSlash = 0;
  uint8_t PathPortion = 0;
};

std::string Normalize(const TURLOptions& options, std::string_view text) {
  TURLNormalizer url;
  url.Protocol = options.Protocol;
  url.WWW = options.WWW;
  url.TrailingSlash = options.TrailingSlash;
  url.PathPortion = options.PathPortion;
  return url.Normalize(text);
}

struct TCase {
  const char* Text;
  TURLOptions Options;
  const char* Expected;
};

void ExpectNormalized(const std::vector<TCase>& cases) {
  for (const TCase& c : cases)
    EXPECT_EQ(Normalize(c.Options, c.Text), c.Expected)
        << c.Text << " with Protocol=" << int(c.Options.Protocol) << " WWW=" << int(c.Options.WWW)
        << " TrailingSlash=" << int(c.Options.TrailingSlash) << " PathPortion=" << int(c.Options.PathPortion);
}

std::string Parts(std::string_view text) {
  TNormalizeURL worker;
  worker.SplitURL(text);
  return "[" + worker.Scheme + "][" + worker.Host + "][" + worker.Slash + "][" + worker.Path + "]";
}

}  // namespace

TEST(NormalizeURL, SplitsIntoSchemeHostSlashAndPath) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"http://www.acme.com/a/b/", "[http][www.acme.com][/][a/b/]"},
      {" \thttps://acme.com\r\n", "[https][acme.com][][]"},
      {"acme.com/", "[][acme.com][/][]"},
      {"mailto:joe@acme.com", "[mailto][joe@acme.com][][]"},
      {"file:///tmp/x", "[file][][/][tmp/x]"},
      {"http:acme.com", "[http][acme.com][][]"},
      // A colon before a port number ends no scheme.
      {"acme.com:8080/shop", "[][acme.com:8080][/][shop]"},
      {"localhost:8080", "[][localhost:8080][][]"},
      {"http://acme.com:8080/", "[http][acme.com:8080][/][]"},
      {"", "[][][][]"},
  };
  for (const auto& [text, parts] : cases) EXPECT_EQ(Parts(text), parts) << text;
}

TEST(NormalizeURL, NoOptionsLeaveTheAddressAsItIs) {
  for (const char* text : {"  HTTP://WWW.Acme.com/  ", "mailto:joe@acme.com", "", "acme.com:8080"})
    EXPECT_EQ(Normalize({}, text), text);
}

TEST(NormalizeURL, Protocol) {
  ExpectNormalized({
      {"www.acme.com", {.Protocol = ncAdd}, "http://www.acme.com"},
      {"  acme.com/shop  ", {.Protocol = ncAdd}, "http://acme.com/shop"},
      {"https://acme.com", {.Protocol = ncAdd}, "https://acme.com"},
      {"HTTPS://Acme.com/A?b=1#c", {.Protocol = ncRemove}, "Acme.com/A?b=1#c"},
      {"ftp://x.org/", {.Protocol = ncRemove}, "x.org/"},
      {"acme.com:8080/shop", {.Protocol = ncAdd}, "http://acme.com:8080/shop"},
      // Every kept scheme is written with "://", also one that had a single colon.
      {"mailto:joe@acme.com", {.Protocol = ncAdd}, "mailto://joe@acme.com"},
      {"http:acme.com", {.WWW = ncAdd}, "http://www.acme.com"},
      // Nothing but blanks is no address.
      {"   ", {.Protocol = ncAdd}, ""},
      {"", {.Protocol = ncAdd}, ""},
  });
}

TEST(NormalizeURL, WWW) {
  ExpectNormalized({
      {"acme.com", {.WWW = ncAdd}, "www.acme.com"},
      {"http://acme.com/x.y.z", {.WWW = ncAdd}, "http://www.acme.com/x.y.z"},
      {"shop.acme.com", {.WWW = ncAdd}, "shop.acme.com"},
      {"localhost", {.WWW = ncAdd}, "localhost"},
      {"WWW.acme.com", {.WWW = ncAdd}, "WWW.acme.com"},
      {"http://WwW.acme.com/", {.WWW = ncRemove}, "http://acme.com/"},
      {"www2.acme.com", {.WWW = ncRemove}, "www2.acme.com"},
      {"acme.com/www.x", {.WWW = ncRemove}, "acme.com/www.x"},
  });
}

TEST(NormalizeURL, TrailingSlashAndPath) {
  ExpectNormalized({
      {"http://acme.com/", {.TrailingSlash = ncRemove}, "http://acme.com"},
      {"http://acme.com/shop/", {.TrailingSlash = ncRemove}, "http://acme.com/shop/"},
      {"http://acme.com", {.TrailingSlash = ncAdd}, "http://acme.com/"},
      {"http://acme.com/shop", {.TrailingSlash = ncAdd}, "http://acme.com/shop"},
      {"http://acme.com/shop/a?b", {.PathPortion = ncTruncate}, "http://acme.com/"},
      {"http://acme.com/shop/a?b", {.TrailingSlash = ncRemove, .PathPortion = ncTruncate}, "http://acme.com"},
      {"http://acme.com", {.PathPortion = ncTruncate}, "http://acme.com"},
  });
}

TEST(NormalizeURL, AllTogetherGiveTheBareHost) {
  ExpectNormalized({
      {"http://www.acme.com/", {ncRemove, ncRemove, ncRemove, 0}, "acme.com"},
      {" https://WWW.acme.co.uk/shop/ ", {ncRemove, ncRemove, ncRemove, ncTruncate}, "acme.co.uk"},
      {"acme.com", {ncAdd, ncAdd, ncAdd, 0}, "http://www.acme.com/"},
  });
}
