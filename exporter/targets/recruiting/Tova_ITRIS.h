#pragma once
// Target 69, "ITRIS": the settings (server, database, user and password), the connection to
// ITRIS's integration component with its login, and the one connection the process shares, so
// that the login made on the wizard page serves the export that follows. Also the ITRIS log
// "XELT_ITRIS.log", on when "ITRIS.Debug.Logging" is set.

#include <cstdint>
#include <string>

#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/targets/recruiting/ITEC_VelmoraAPI_TLB.h"

class TLogWriter;

inline constexpr int32_t ITRISTargetID = 69;

// "ServerName", "Database", "U" and the password "P", stored only when it is to be remembered.
class TITRISConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TITRISConfiguration)
  void Assign(const TPersistent* Source) override;
  // For reuse always; otherwise only with the password remembered, so the login page comes
  // before every export unless it is.
  bool IsComplete(bool ForReuse) const override;

  TPersistentStringProperty* ServerName = nullptr;
  TPersistentStringProperty* Database = nullptr;
  TPersistentStringProperty* U = nullptr;
  TConnectorPasswordProperty* P = nullptr;

protected:
  void CreateProperties() override;
};

// The class registered for the target.
class TITRISExportConfiguration : public TITRISConfiguration {
public:
  VELMORA_NEW_INSTANCE(TITRISExportConfiguration)
};

// A login to ITRIS: the four values its users set before Login, and the calls of the
// component.
class TITRISConnection : public TObject {
public:
  TITRISConnection() = default;
  TITRISConnection(const TITRISConnection&) = delete;
  TITRISConnection& operator=(const TITRISConnection&) = delete;
  // Subclasses close the connection while they still hold the component.
  ~TITRISConnection() override = default;

  virtual void CreateApi() = 0;
  virtual void Disconnect() = 0;
  virtual void Init() = 0;
  virtual void Push(std::string& Result) = 0;
  virtual bool IsFieldSupported(const std::string& Name) = 0;
  virtual bool AddFieldValue(const std::string& Name, const std::string& Value) = 0;
  virtual bool Connect() = 0;
  virtual void GetLastError(std::string& Text) = 0;

  // Logs in, unless already logged in with the same four values (compared case-sensitively).
  // False with the component's reason when the login is refused.
  bool Login(std::string& ErrorText);
  // Logs out when logged in; nothing otherwise.
  void CloseConnection();

  std::string Database;
  std::string Password;
  std::string UserName;
  std::string ServerName;
  std::string LastLoginKey;
  bool Connected = false;
};

// The connection over the component's IXelt. A component that cannot be made raises
// ETovaConnector with the "not installed" message.
class TITRISConnector : public TITRISConnection {
public:
  TITRISConnector();
  ~TITRISConnector() override;

  void CreateApi() override;
  void Disconnect() override;
  void Init() override;
  void Push(std::string& Result) override;
  bool IsFieldSupported(const std::string& Name) override;
  // Logged with a PASSWORD value shown as asterisks of its length; always true.
  bool AddFieldValue(const std::string& Name, const std::string& Value) override;
  bool Connect() override;
  void GetLastError(std::string& Text) override;

  TInterfaceRef<IXelt> Api;
  TLogWriter* Log = nullptr;  // the shared ITRIS log; not owned
};

inline constexpr char ITRISNotInstalledMessage[] =
    "Cannot connect to the ITRIS database because the ITRIS Velmora Integration Link is not "
    "installed.\r\n\r\nPlease contact ITRIS support.";

// The process's one connection, made on first use and kept until the program ends. When it
// cannot be made the error passes on and the next call tries again.
TITRISConnector* GetITRISConnection();
// Frees the shared connection (closing it first), so that the next request makes a new one.
void ForgetITRISConnection();
// The ITRIS log: a file writer when debug logging is on (cleared first unless cumulative), a
// muted writer otherwise; made on first use.
TLogWriter* GetITRISLog();
// Drops the log, so that the next request reads the settings again.
void ForgetITRISLog();
// The text that the log shows of a field value: asterisks of its length for PASSWORD in any
// letter case, else the value.
std::string ITRISLoggedValue(const std::string& Name, const std::string& Value);
