/*
 * Creates a database by handing the parsed connection string to the provider it names. Any
 * provider or automation failure is thrown again with every password value of the string masked in
 * its text.
 */
#include "platform/ado/adox.h"

#include "platform/ado/adoerrors.h"
#include "platform/ado/connstring.h"
#include "platform/ado/provider.h"

namespace ado {

void Catalog::Create(const std::string& connectionString) {
  const TConnectionString properties(connectionString);
  // The secrets are collected before the call so that both error paths below can scrub them.
  const std::vector<std::string> secrets = properties.Secrets();
  std::shared_ptr<TProvider> provider = FindProvider(properties.Value("Provider"));
  try {
    provider->CreateDatabase(properties, TConnectOptions());
  } catch (const EProviderError& e) {
    // Only the first reported provider error is passed on. With none reported, the text is
    // "Unspecified error" and the code is E_FAIL_HRESULT.
    const std::string text = e.Errors.empty() ? std::string("Unspecified error") : e.Errors.front().Description;
    const int32_t code = e.Errors.empty() ? E_FAIL_HRESULT : e.Errors.front().Number;
    RaiseAdoError(code, ScrubSecrets(text, secrets), "ADOX.Catalog");
  } catch (const EOleException& e) {
    // Rethrown with the same code, source and help data, only the message scrubbed.
    throw EOleException(ScrubSecrets(e.Message, secrets), e.ErrorCode, e.Source, e.HelpFile, e.HelpContext);
  }
}

}  // namespace ado
