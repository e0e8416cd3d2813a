#pragma once
// A login target's configuration for the tests: ready with a user name, reusable once the
// password is remembered, and opening records only when ready.

#include "exporter/core/Tova_ConnectorConfig.h"

class TLoginConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TLoginConfiguration)
  bool IsComplete(bool ForReuse) const override {
    return !UserName->IsBlank() && (!ForReuse || Password->Remember);
  }
  int JumpMode() const override { return 2; }

  TPersistentStringProperty* UserName = nullptr;
  TConnectorPasswordProperty* Password = nullptr;

protected:
  void CreateProperties() override {
    CreateProperty(UserName, "UserName");
    CreateProperty(Password, "Password");
  }
};
