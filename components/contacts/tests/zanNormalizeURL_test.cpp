#include "components/contacts/zanNormalizeURL.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "components/contacts/tests/NormalizerTestOptions.h"
#include "components/contacts/zanNormalizeSettings.h"
#include "components/contacts/zanNormalizerConfig.h"

using namespace NormalizerTest;

namespace {

std::string Normalize(const TOptions& options, std::string_view text) {
  TURLNormalizer url;
  SetOptions(url, options);
  return url.Normalize(text);
}

void ExpectNormalized(const std::vector<TCase>& cases) {
  ExpectNormalizedBy<TURLNormalizer>(cases, [](const auto& url, std::string_view text) { return url.Normalize(text); });
}

std::string Parts(std::string_view text) {
  TNormalizeURL worker;
  worker.SplitURL(text);
  // Brackets around every piece keep an empty scheme, host, slash or path visible in the expected
  // string.
  return "[" + worker.Scheme + "][" + worker.Host + "][" + worker.Slash + "][" + worker.Path + "]";
}

}  // namespace

TEST(NormalizeURL, SplitsIntoSchemeHostSlashAndPath) {
  // Surrounding blanks, tabs and CR/LF belong to no piece. A colon followed by a port number stays
  // in the host, while "http:" with no slashes still yields a scheme.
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
  // With no option set, even surrounding blanks and letter case are kept.
  for (const char* text : {"  HTTP://WWW.Acme.com/  ", "mailto:joe@acme.com", "", "acme.com:8080"})
    EXPECT_EQ(Normalize({}, text), text);
}

TEST(NormalizeURL, Protocol) {
  ExpectNormalized({
      {{{"Protocol", ncAdd}}, "www.acme.com", "http://www.acme.com"},
      {{{"Protocol", ncAdd}}, "  acme.com/shop  ", "http://acme.com/shop"},
      {{{"Protocol", ncAdd}}, "https://acme.com", "https://acme.com"},
      {{{"Protocol", ncRemove}}, "HTTPS://Acme.com/A?b=1#c", "Acme.com/A?b=1#c"},
      {{{"Protocol", ncRemove}}, "ftp://x.org/", "x.org/"},
      {{{"Protocol", ncAdd}}, "acme.com:8080/shop", "http://acme.com:8080/shop"},
      // Every kept scheme is written with "://", also one that had a single colon.
      {{{"Protocol", ncAdd}}, "mailto:joe@acme.com", "mailto://joe@acme.com"},
      {{{"WWW", ncAdd}}, "http:acme.com", "http://www.acme.com"},
      // Nothing but blanks is no address.
      {{{"Protocol", ncAdd}}, "   ", ""},
      {{{"Protocol", ncAdd}}, "", ""},
  });
}

TEST(NormalizeURL, WWW) {
  ExpectNormalized({
      {{{"WWW", ncAdd}}, "acme.com", "www.acme.com"},
      {{{"WWW", ncAdd}}, "http://acme.com/x.y.z", "http://www.acme.com/x.y.z"},
      {{{"WWW", ncAdd}}, "shop.acme.com", "shop.acme.com"},
      {{{"WWW", ncAdd}}, "localhost", "localhost"},
      {{{"WWW", ncAdd}}, "WWW.acme.com", "WWW.acme.com"},
      {{{"WWW", ncRemove}}, "http://WwW.acme.com/", "http://acme.com/"},
      {{{"WWW", ncRemove}}, "www2.acme.com", "www2.acme.com"},
      {{{"WWW", ncRemove}}, "acme.com/www.x", "acme.com/www.x"},
  });
}

TEST(NormalizeURL, TrailingSlashAndPath) {
  // The slash is removed only when nothing follows it, and added only when there is no path.
  // Truncate drops the path but keeps the slash, unless TrailingSlash Remove also applies.
  ExpectNormalized({
      {{{"TrailingSlash", ncRemove}}, "http://acme.com/", "http://acme.com"},
      {{{"TrailingSlash", ncRemove}}, "http://acme.com/shop/", "http://acme.com/shop/"},
      {{{"TrailingSlash", ncAdd}}, "http://acme.com", "http://acme.com/"},
      {{{"TrailingSlash", ncAdd}}, "http://acme.com/shop", "http://acme.com/shop"},
      {{{"PathPortion", ncTruncate}}, "http://acme.com/shop/a?b", "http://acme.com/"},
      {{{"TrailingSlash", ncRemove}, {"PathPortion", ncTruncate}}, "http://acme.com/shop/a?b", "http://acme.com"},
      {{{"PathPortion", ncTruncate}}, "http://acme.com", "http://acme.com"},
  });
}

TEST(NormalizeURL, AllTogetherGiveTheBareHost) {
  // Blanks are trimmed before the other steps, so padded input still comes out as the bare host.
  ExpectNormalized({
      {{{"Protocol", ncRemove}, {"WWW", ncRemove}, {"TrailingSlash", ncRemove}}, "http://www.acme.com/", "acme.com"},
      {{{"Protocol", ncRemove}, {"WWW", ncRemove}, {"TrailingSlash", ncRemove}, {"PathPortion", ncTruncate}}, " https://WWW.acme.co.uk/shop/ ", "acme.co.uk"},
      {{{"Protocol", ncAdd}, {"WWW", ncAdd}, {"TrailingSlash", ncAdd}}, "acme.com", "http://www.acme.com/"},
  });
}
