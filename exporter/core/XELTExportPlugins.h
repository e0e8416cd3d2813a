#pragma once
// Plug-in exporters: targets that see their host only through five small interfaces (stage
// control, statistics, configuration, metadata, contacts) instead of deriving from the
// exporter protocol. The exporter factory hands out a plug-in class; CreateExporterForTarget
// wraps a new plug-in into a TExportPluginWrapper, an ordinary exporter that forwards the
// protocol to it and serves the host interfaces through a shim.
//
// Ownership: the wrapper owns the plug-in; the plug-in holds the only counted references to
// the shim, so freeing the plug-in frees the shim.

#include <cstdint>
#include <memory>
#include <string>

#include "components/contacts/Tova_Contact.h"
#include "exporter/core/XELTExporterBase.h"
#include "platform/interfaces.h"

class TConnectorConfiguration;
class TTovaContactTree;

// Statistic kinds.
inline constexpr int32_t stPosition = 0;
inline constexpr int32_t stPeople = 1;
inline constexpr int32_t stCompanies = 2;

// {09EA9019-C277-4AC4-A24F-70F840CE4D77}
inline constexpr TGUID IID_IExportStageControl = {0x09EA9019u, 0xC277u, 0x4AC4u,
                                                  {0xA2u, 0x4Fu, 0x70u, 0xF8u, 0x40u, 0xCEu, 0x4Du, 0x77u}};
// {DD460CB8-6885-4291-A952-E90C53D12C50}
inline constexpr TGUID IID_IExportStatControl = {0xDD460CB8u, 0x6885u, 0x4291u,
                                                 {0xA9u, 0x52u, 0xE9u, 0x0Cu, 0x53u, 0xD1u, 0x2Cu, 0x50u}};
// {5799374E-5455-4D67-9AF3-DC9B18F9CAE7}
inline constexpr TGUID IID_IExportPluginConfigProvider = {
    0x5799374Eu, 0x5455u, 0x4D67u, {0x9Au, 0xF3u, 0xDCu, 0x9Bu, 0x18u, 0xF9u, 0xCAu, 0xE7u}};
// {5C0E8242-4A2F-4865-859A-FD73A674AFA5}
inline constexpr TGUID IID_IExportPluginMetadataProvider = {
    0x5C0E8242u, 0x4A2Fu, 0x4865u, {0x85u, 0x9Au, 0xFDu, 0x73u, 0xA6u, 0x74u, 0xAFu, 0xA5u}};
// {D051BBFF-5D06-4F7C-9A70-32662F605B83}
inline constexpr TGUID IID_IExportPluginContactsProvider = {
    0xD051BBFFu, 0x5D06u, 0x4F7Cu, {0x9Au, 0x70u, 0x32u, 0x66u, 0x2Fu, 0x60u, 0x5Bu, 0x83u}};

class IExportStageControl : public IInterface {
public:
  virtual void ReportStage(TObject* Sender, uint8_t Stage, bool CanCancel) = 0;
  virtual bool CanContinue(TObject* Sender) = 0;

protected:
  ~IExportStageControl() = default;
};

class IExportStatControl : public IInterface {
public:
  virtual int32_t GetStat(TObject* Sender, int32_t Kind) = 0;
  virtual void SetStat(TObject* Sender, int32_t Kind, int32_t Value) = 0;

protected:
  ~IExportStatControl() = default;
};

class IExportPluginConfigProvider : public IInterface {
public:
  virtual TConnectorConfiguration* GetConfiguration(TObject* Sender) = 0;

protected:
  ~IExportPluginConfigProvider() = default;
};

class IExportPluginMetadataProvider : public IInterface {
public:
  // "SourceName" (exact case) is the only name.
  virtual std::string GetMetadata(const std::string& Name) = 0;

protected:
  ~IExportPluginMetadataProvider() = default;
};

class IExportPluginContactsProvider : public IInterface {
public:
  virtual TTovaContactTree* GetContactTree() = 0;

protected:
  ~IExportPluginContactsProvider() = default;
};

class TExportPluginBase : public TObject {
public:
  TExportPluginBase() = default;
  ~TExportPluginBase() override = default;
  TExportPluginBase(const TExportPluginBase&) = delete;
  TExportPluginBase& operator=(const TExportPluginBase&) = delete;

  // ---- in the order of their slots ----
  // The record class the contact tree is to make; none keeps the tree's class.
  virtual TTovaContactClass ContactClass() { return nullptr; }
  virtual void ExportError(const std::string& ClassName, const std::string& Message);
  virtual void SetAdapterList(IXELT1Adapter_ContactList* List);
  virtual bool UsesAdapterList() { return false; }
  virtual void BeginExport() {}
  // As the exporter's CanBeginThreaded: BeginExport may run on a worker. False in the base.
  virtual bool CanBeginThreaded() { return false; }
  virtual void FinishExport() {}
  // The export body; on the stage thread in a threaded run.
  virtual void Execute() {}

  // ---- for plug-in code; without a host: true, nothing, 0, null or empty ----
  bool CanContinue();
  void ReportStage(uint8_t Stage, bool CanCancel);
  void SetStat(int32_t Kind, int32_t Value);
  // The statistic plus one, written back; the new value.
  int32_t IncrementStat(int32_t Kind);
  TTovaContactTree* GetContactTree();
  TConnectorConfiguration* GetConfiguration();
  std::string GetSourceName();

  TInterfaceRef<IExportStageControl> StageControl;
  TInterfaceRef<IExportStatControl> StatControl;
  TInterfaceRef<IExportPluginConfigProvider> ConfigProvider;
  TInterfaceRef<IExportPluginMetadataProvider> MetadataProvider;
  TInterfaceRef<IExportPluginContactsProvider> ContactsProvider;
};

// A plug-in that reads the contacts through the adapter list.
class TExportPluginBase_XELT1 : public TExportPluginBase {
public:
  void SetAdapterList(IXELT1Adapter_ContactList* List) override;
  bool UsesAdapterList() override { return true; }

  TInterfaceRef<IXELT1Adapter_ContactList> AdapterList;
};

template <class T>
TExporterClass PluginClassOf() {
  TExporterClass c;
  c.NewPlugin = []() -> std::unique_ptr<TExportPluginBase> { return std::make_unique<T>(); };
  return c;
}

class TExportPluginWrapper : public TExporterBase {
public:
  // Takes the plug-in and hands it a new shim as each of its five hosts.
  explicit TExportPluginWrapper(std::unique_ptr<TExportPluginBase> APlugin);
  // The plug-in, and with it the shim, goes after the exporter part has cleaned up.
  ~TExportPluginWrapper() override;

  void BeginExport() override;
  bool CanBeginThreaded() override;
  void Cleanup() override;
  void ExportError(const std::string& ClassName, const std::string& Message) override;
  void SetContactTree(TTovaContactTree* Tree) override;
  void SetAdapterList(IXELT1Adapter_ContactList* List) override;
  bool UsesAdapterList() override;
  void Export() override;

  int32_t StatPosition = 0;
  std::unique_ptr<TExportPluginBase> Plugin;
};

// The plug-in's host: every call goes to the wrapper (Sender is ignored).
class TExportPluginWrapperShim final : public IExportStageControl,
                                       public IExportStatControl,
                                       public IExportPluginConfigProvider,
                                       public IExportPluginMetadataProvider,
                                       public IExportPluginContactsProvider {
public:
  explicit TExportPluginWrapperShim(TExportPluginWrapper* AWrapper) : Wrapper(AWrapper) {}

  HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
  int32_t _AddRef() override;
  int32_t _Release() override;

  void ReportStage(TObject* Sender, uint8_t Stage, bool CanCancel) override;
  bool CanContinue(TObject* Sender) override;
  int32_t GetStat(TObject* Sender, int32_t Kind) override;
  void SetStat(TObject* Sender, int32_t Kind, int32_t Value) override;
  TConnectorConfiguration* GetConfiguration(TObject* Sender) override;
  std::string GetMetadata(const std::string& Name) override;
  TTovaContactTree* GetContactTree() override;

  TExportPluginWrapper* Wrapper;  // not counted

private:
  ~TExportPluginWrapperShim() = default;
  std::atomic<int32_t> FRefCount{0};
};
