/*
 * Tests the layered login configuration templates through small local classes. Each template is
 * given the concrete class as its parameter, so two targets built on the same layers are distinct
 * types whose settings cannot be assigned to each other. The tests check that properties follow
 * layer order, when each layer counts as complete, how assignment copies only the layers two
 * configurations share, and that crossing targets throws EConvertError.
 */
#include "exporter/core/Tova_LoginConfig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/exception.h"

namespace login_config_tests {

// Two targets that stand on the same layers, as two SQL Server targets and two services do.
class TFirstServer : public TServerDatabaseConfigurationOf<TFirstServer> {
public:
  VELMORA_NEW_INSTANCE(TFirstServer)
};
// The login takes the server class as its parameter, so a TFirstServer can be assigned to it but a
// TSecondServer cannot.
class TFirstServerLogin : public TServerLoginConfigurationOf<TFirstServer> {
public:
  VELMORA_NEW_INSTANCE(TFirstServerLogin)
};
class TSecondServer : public TServerDatabaseConfigurationOf<TSecondServer> {
public:
  VELMORA_NEW_INSTANCE(TSecondServer)
};
class TSecondServerLogin : public TServerLoginConfigurationOf<TSecondServer> {
public:
  VELMORA_NEW_INSTANCE(TSecondServerLogin)
};
class TFirstService : public TUserLoginConfigurationOf<TFirstService> {
public:
  VELMORA_NEW_INSTANCE(TFirstService)
};
class TSecondService : public TUserLoginConfigurationOf<TSecondService> {
public:
  VELMORA_NEW_INSTANCE(TSecondService)
};

// Lists names in the order the configuration stores them, the order the layer test checks.
std::vector<std::string> PropertyNames(const TPersistentConfiguration& Config) {
  std::vector<std::string> names;
  for (int i = 0; i < Config.PropertyCount(); ++i) names.push_back(Config.Properties(i)->Name);
  return names;
}

// Returns a login with every layer filled and the password remembered, used as an assignment
// source.
std::unique_ptr<TFirstServerLogin> FilledFirstLogin() {
  auto config = TPersistentConfiguration::Create<TFirstServerLogin>();
  config->Server->Value = "Srv1";
  config->DatabaseName->Value = "Db1";
  config->U->Value = "ANN";
  config->P->Password = "pw";
  config->P->Remember = true;
  return config;
}

TEST(LoginConfig, PropertiesAreStoredInLayerOrder) {
  EXPECT_EQ(PropertyNames(*TPersistentConfiguration::Create<TFirstServer>()),
            (std::vector<std::string>{"Server", "DatabaseName"}));
  EXPECT_EQ(PropertyNames(*TPersistentConfiguration::Create<TFirstServerLogin>()),
            (std::vector<std::string>{"Server", "DatabaseName", "U", "P"}));
  // A service login has only the user layer, so it holds U and P without server names.
  EXPECT_EQ(PropertyNames(*TPersistentConfiguration::Create<TFirstService>()), (std::vector<std::string>{"U", "P"}));
}

// Server and database must both be non-blank; the login adds a non-blank user and a remembered
// password. Whitespace counts as blank, and ForReuse makes either configuration complete whatever
// it holds.
TEST(LoginConfig, ServerLoginIsCompleteWithBothNamesAUserAndARememberedPassword) {
  const struct {
    const char *Server, *Database, *User;
    bool Remember, ForReuse, Expected, ServerExpected;
  } cases[] = {
      {"Srv", "Db", "ANN", true, false, true, true},
      {"Srv", "Db", "ANN", false, false, false, true},  // entered but not remembered
      {"Srv", "Db", " \t", true, false, false, true},   // a blank user
      {"", "Db", "ANN", true, false, false, false},
      {"Srv", " ", "ANN", true, false, false, false},
      {"", "", "", false, true, true, true},  // for reuse always
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Server) + "|" + c.Database + "|" + c.User);
    auto login = TPersistentConfiguration::Create<TFirstServerLogin>();
    login->Server->Value = c.Server;
    login->DatabaseName->Value = c.Database;
    login->U->Value = c.User;
    login->P->Remember = c.Remember;
    EXPECT_EQ(login->IsComplete(c.ForReuse), c.Expected);
    // The server layer alone asks only for the two names.
    auto plain = TPersistentConfiguration::Create<TFirstServer>();
    plain->Server->Value = c.Server;
    plain->DatabaseName->Value = c.Database;
    EXPECT_EQ(plain->IsComplete(c.ForReuse), c.ServerExpected);
  }
}

TEST(LoginConfig, ServiceLoginIsCompleteWithAUserAndARememberedPassword) {
  const struct {
    const char* User;
    bool Remember, ForReuse, Expected;
  } cases[] = {
      {"ANN", true, false, true}, {"ANN", false, false, false}, {"", true, false, false}, {"", false, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.User);
    auto service = TPersistentConfiguration::Create<TFirstService>();
    service->U->Value = c.User;
    service->P->Remember = c.Remember;
    EXPECT_EQ(service->IsComplete(c.ForReuse), c.Expected);
  }
}

TEST(LoginConfig, AssignmentCopiesTheLayersBothConfigurationsHave) {
  auto source = FilledFirstLogin();
  auto login = TPersistentConfiguration::Create<TFirstServerLogin>();
  login->Assign(source.get());
  EXPECT_EQ(login->Server->Value, "Srv1");
  EXPECT_EQ(login->DatabaseName->Value, "Db1");
  EXPECT_EQ(login->U->Value, "ANN");
  EXPECT_EQ(login->P->Password, "pw");
  EXPECT_TRUE(login->P->Remember);

  // A server layer gives a login only its two names; a login gives the server layer the same.
  auto plain = TPersistentConfiguration::Create<TFirstServer>();
  plain->Server->Value = "Srv2";
  plain->DatabaseName->Value = "Db2";
  // A server-only source changes just the two names; the login keeps its user "ANN".
  login->Assign(plain.get());
  EXPECT_EQ(login->Server->Value, "Srv2");
  EXPECT_EQ(login->DatabaseName->Value, "Db2");
  EXPECT_EQ(login->U->Value, "ANN");
  // In the other direction the server layer takes only Server and DatabaseName from the full
  // login.
  plain->Assign(source.get());
  EXPECT_EQ(plain->Server->Value, "Srv1");
  EXPECT_EQ(plain->DatabaseName->Value, "Db1");

  auto service = TPersistentConfiguration::Create<TFirstService>();
  service->U->Value = "BOB";
  service->P->Password = "secret";
  auto copy = TPersistentConfiguration::Create<TFirstService>();
  copy->Assign(service.get());
  EXPECT_EQ(copy->U->Value, "BOB");
  EXPECT_EQ(copy->P->Password, "secret");
}

TEST(LoginConfig, AnotherTargetsSettingsAreAConversionError) {
  auto first = FilledFirstLogin();
  auto second = TPersistentConfiguration::Create<TSecondServerLogin>();
  // Same layers but a different target class, so assignment throws instead of copying.
  EXPECT_THROW(second->Assign(first.get()), EConvertError);
  auto secondPlain = TPersistentConfiguration::Create<TSecondServer>();
  EXPECT_THROW(secondPlain->Assign(first.get()), EConvertError);
  // After the throw the server name is still empty, so nothing was copied before the error.
  EXPECT_EQ(secondPlain->Server->Value, "");

  auto service = TPersistentConfiguration::Create<TFirstService>();
  auto otherService = TPersistentConfiguration::Create<TSecondService>();
  EXPECT_THROW(otherService->Assign(service.get()), EConvertError);
  // A service cannot take another service's settings or a server login's settings.
  EXPECT_THROW(otherService->Assign(first.get()), EConvertError);
}

}  // namespace login_config_tests
