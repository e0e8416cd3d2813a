/*
 * Declares the GoldMine settings' properties, copies them between configurations and checks
 * whether the saved settings are enough to export without the wizard. IsComplete works from the
 * remembered passwords to the system directory, then to the database that directory names, and
 * last to the contact set; any exception on the way answers false.
 */
#include "exporter/targets/crm/Tova_GoldMineConfig.h"

#include "components/base/text/kvrStrUtils.h"
#include "exporter/targets/crm/Tova_GoldMineMetadata.h"
#include "exporter/targets/crm/Tova_GoldMineParams.h"

void TGoldMineConfiguration::CreateProperties() {
  CreateProperty(SysPath, "SysPath");
  CreateProperty(BasePath, "BasePath");
  CreateProperty(U, "U");
  CreateProperty(P, "P");
  CreateProperty(SU, "SU");
  CreateProperty(SP, "SP");
  CreateProperty(CustomFields, "CustomFields");
  CreateProperty(RememberCustomFieldSetup, "RememberCustomFieldSetup");
  CreateProperty(Alias, "Alias");
  CreateProperty(ContactSet, "ContactSet");
}

void TGoldMineConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TGoldMineConfiguration*>(Source)) {
    if (other == this) return;
    // Pairs the properties by index: both objects are GoldMine configurations, so CreateProperties
    // made their lists in the same order.
    for (int i = 0; i < PropertyCount(); ++i) Properties(i)->Assign(other->Properties(i));
    return;
  }
  TConnectorConfiguration::Assign(Source);
}

int TGoldMineConfiguration::JumpMode() const { return 1; }

bool TGoldMineConfiguration::IsComplete(bool ForReuse) const {
  if (!P->Remember) return false;
  // When user-field lines exist but their setup is not remembered, a normal check answers false; a
  // reuse check ignores them.
  if (!ForReuse && CustomFields->Items.Count() > 0 && !RememberCustomFieldSetup->Value) return false;
  TGoldmineParameterSysDir* sysDir = GetSysDirParameter(SysPath->Value);
  if (!sysDir->IsValid()) return false;
  TGoldmineParameterGoldDir* goldDir = nullptr;
  try {
    goldDir = GoldDirOfSysDir(*sysDir);
  } catch (const std::exception&) {
    return false;
  }
  if (!goldDir->IsValid()) return false;
  const bool sqlLogin = SP->Remember && !SU->IsBlank();
  // For reuse, a non-SQL database is enough; an SQL one also needs the remembered SQL password,
  // though not a user name.
  if (ForReuse) return !goldDir->IsSQL || SP->Remember;

  // BasePath is reached through a pointer, so this const check can still empty its value.
  if (!goldDir->IsLocalDir) BasePath->Value.clear();
  try {
    if (goldDir->IsSQL) return sqlLogin;
    std::string path;
    bool isSQL = false;
    if (goldDir->IsLocalDir) {
      if (!FindPreQueriedContactSet(goldDir->Name, ContactSet->Value, path, isSQL)) return false;
      return !isSQL || sqlLogin;
    }
    if (FindPreQueriedSQLContactSet(SysPath->Value, goldDir->Name, ContactSet->Value, U->Value, P->Password,
                                    SU->Value, SP->Password, path, isSQL)) {
      BasePath->Value = goldDir->Name;
      return true;
    }
    return false;
  } catch (const std::exception&) {
    return false;
  }
}
