/*
 * Copies the user name from U, and the password with its remember flag from P, into the simple
 * login page's fields, and writes them back the same way on save.
 */
#include "exporter/targets/web/pages/BigBillerSubwiz.h"

#include "exporter/targets/web/Tova_BigBiller.h"

void TBigBillerSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TBigBillerExportConfiguration*>(Configuration);
  if (!config) return;
  SetUsername(config->U->Value);
  SetPassword(config->P->Password);
  SetRememberPassword(config->P->Remember);
}

void TBigBillerSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TBigBillerExportConfiguration*>(Configuration);
  if (!config) return;
  config->U->Value = GetUsername();
  config->P->Password = GetPassword();
  config->P->Remember = GetRememberPassword();
}
