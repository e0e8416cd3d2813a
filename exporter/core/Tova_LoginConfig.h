#pragma once
// The lower layers of settings that several targets share: the server and the database on it
// with a login on top (the SQL Server targets), and a service's login alone. A target makes each
// layer its own class by naming its own configuration class as the argument, so that an
// assignment still copies only within one target's settings: another target's configuration
// goes to the base assignment, as a configuration of any other class does.

#include "exporter/core/Tova_ConnectorConfig.h"

// "Server" and "DatabaseName".
template <class Target>
class TServerDatabaseConfigurationOf : public TConnectorConfiguration {
public:
  // From a configuration of the same target: Server and DatabaseName; else the base assignment.
  void Assign(const TPersistent* Source) override {
    if (auto* other = dynamic_cast<const TServerDatabaseConfigurationOf*>(Source)) {
      Server->Value = other->Server->Value;
      DatabaseName->Value = other->DatabaseName->Value;
      return;
    }
    TConnectorConfiguration::Assign(Source);
  }
  // For reuse always; else neither Server nor DatabaseName blank.
  bool IsComplete(bool ForReuse) const override {
    return ForReuse || (!Server->IsBlank() && !DatabaseName->IsBlank());
  }

  TPersistentStringProperty* Server = nullptr;
  TPersistentStringProperty* DatabaseName = nullptr;

protected:
  void CreateProperties() override {
    CreateProperty(Server, "Server");
    CreateProperty(DatabaseName, "DatabaseName");
  }
};

// Base (the target's server and database), then the user "U" and the password "P".
template <class Base>
class TServerLoginConfigurationOf : public Base {
public:
  // From a login configuration of the same target: U and P; then the base assignment.
  void Assign(const TPersistent* Source) override {
    if (auto* other = dynamic_cast<const TServerLoginConfigurationOf*>(Source)) {
      U->Value = other->U->Value;
      P->Assign(other->P);
    }
    Base::Assign(Source);
  }
  // The base test; then, unless for reuse, a user that is not blank and a remembered password
  // (one entered but not saved does not count).
  bool IsComplete(bool ForReuse) const override {
    if (!Base::IsComplete(ForReuse)) return false;
    return ForReuse || (!U->IsBlank() && P->Remember);
  }

  TPersistentStringProperty* U = nullptr;
  TConnectorPasswordProperty* P = nullptr;

protected:
  void CreateProperties() override {
    Base::CreateProperties();
    this->CreateProperty(U, "U");
    this->CreateProperty(P, "P");
  }
};

// A login alone: the user "U" and the password "P" of a service.
template <class Target>
class TUserLoginConfigurationOf : public TConnectorConfiguration {
public:
  // From a configuration of the same target: U and P; else the base assignment.
  void Assign(const TPersistent* Source) override {
    if (auto* other = dynamic_cast<const TUserLoginConfigurationOf*>(Source)) {
      U->Value = other->U->Value;
      P->Assign(other->P);
      return;
    }
    TConnectorConfiguration::Assign(Source);
  }
  // Always reusable; complete when the user is not blank and the password is remembered.
  bool IsComplete(bool ForReuse) const override { return ForReuse || (!U->IsBlank() && P->Remember); }

  TPersistentStringProperty* U = nullptr;
  TConnectorPasswordProperty* P = nullptr;

protected:
  void CreateProperties() override {
    CreateProperty(U, "U");
    CreateProperty(P, "P");
  }
};
