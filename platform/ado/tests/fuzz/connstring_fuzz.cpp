// Fuzzes the connection-string reader, the ODBC mapping and the bare-call shim with arbitrary
// text: a string that reads must write back to one that reads to the same pairs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ado/connstring.h"
#include "platform/ado/odbcprovider.h"
#include "platform/automation/oleerror.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)ado::ApplyBareCallShim(text);
  ado::TConnectionString cs;
  try {
    cs = ado::TConnectionString(text);
  } catch (const EOleException&) {
    return 0;
  }
  const ado::TConnectionString again(cs.Text());
  if (again.Pairs() != cs.Pairs()) std::abort();
  (void)cs.MaskedText();
  for (auto kind : {ado::TOdbcMapping::kOdbc, ado::TOdbcMapping::kSqlServer, ado::TOdbcMapping::kCatalogDsn,
                    ado::TOdbcMapping::kFile}) {
    ado::TOdbcMapping m;
    m.Kind = kind;
    m.Driver = "FreeTDS";
    (void)ado::BuildOdbcConnectionString(m, cs);
  }
  (void)ado::ScrubSecrets(text, cs.Secrets());
  return 0;
}
