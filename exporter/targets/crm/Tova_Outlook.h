#pragma once
// Target 2, Microsoft Outlook: the stored folder path, the folder path text, and the two
// connections to Outlook's object model, one for the wizard page (the folder tree, testing and
// creating folder paths, the default contact folder) and one for the export (the target folder
// and the contact items written into it). Every call into Outlook is late-bound by member name.
//
// Folder path text names a folder by the names from its store's top-level folder down to
// itself, joined with "/"; a "/" or "\" inside a name is written with a "\" in front.
//
// Outlook does not run on Linux: nothing answers "Outlook.Application", so connecting fails with
// "There was a problem connecting to Microsoft Outlook." and the class error.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/base/settings/zanPersistent.h"
#include "exporter/core/Exporter_LinearContactExport.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "platform/automation/variant.h"
#include "platform/classes.h"

inline constexpr int32_t OutlookTargetID = 2;
inline constexpr const char* OutlookConnectErrorMessage = "There was a problem connecting to Microsoft Outlook.";
// The folder the export writes into when no path is stored.
inline constexpr const char* OutlookDefaultFolderName = "Contacts";

class TOutlookExportConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TOutlookExportConfiguration)
  // Quick: true. Otherwise true when Outlook can be reached and holds the stored path (an
  // empty path counts as held); any failure answers false.
  bool IsComplete(bool Quick) const override;
  // From another Outlook configuration: "Path"; else the base assignment.
  void Assign(const TPersistent* Source) override;

  // Folder path text of the target folder; empty until one is chosen.
  TPersistentStringProperty* Path = nullptr;

protected:
  void CreateProperties() override;
};

// The folder names of one path, top-level folder first.
class TOutlookFolderPath : public TStringList {
public:
  // Clears the list and fills it from folder path text: split at every unescaped "/", every
  // escaping "\" dropped; a last empty piece gives no name, earlier ones give empty names.
  void SetPathText(std::string_view Text);
  // The names escaped and joined with "/"; empty for an empty list.
  std::string GetPathText() const;
  // "\" and "/" with a "\" in front.
  static std::string EscapeElement(std::string_view Name);
  // Every escaping "\" dropped, the character after it kept.
  static std::string UnescapeElement(std::string_view Text);
};

// Starts or attaches to Outlook: the object of "Outlook.Application", queried for _Application.
// Any failure raises ETovaConnector "There was a problem connecting to Microsoft Outlook." CR LF
// " (" class name ": " message ")".
void CreateOutlookApplication(TInterfaceRef<IDispatch>& Application);

// One folder of the wizard's folder tree while it is collected.
class TOutlookHierarchyNode : public TObject {
public:
  Variant Folder;
  // 0 the root (the namespace), 1 the stores' top-level folders, one more per level.
  int32_t Depth = 0;
  // The folder's DefaultItemType as decimal text ("2" for contact folders).
  std::string FolderItemType;
  std::vector<std::unique_ptr<TOutlookHierarchyNode>> Children;
};

// Receives one folder of the tree with the tree node made for its parent (null for a store's
// top-level folder) and answers the tree node made for it. Tree nodes are the caller's own.
using TOutlookFolderEvent = std::function<void*(void* ParentTreeNode, const Variant& Folder)>;

// The wizard's connection, connected from creation to destruction.
class TOutlookContactFolderConnector : public TObject {
public:
  // Connects; a failure raises (CreateOutlookApplication's error, or ETovaConnector "Outlook: "
  // and the cause) and no object results.
  TOutlookContactFolderConnector();
  ~TOutlookContactFolderConnector() override;
  TOutlookContactFolderConnector(const TOutlookContactFolderConnector&) = delete;
  TOutlookContactFolderConnector& operator=(const TOutlookContactFolderConnector&) = delete;

  // Calls OnFolder for every folder that holds contact or post items, has such a folder below
  // it, or is a store's top-level folder; parents before children, in Outlook's order. A
  // folder that cannot be read ends the walk with Outlook's error before any folder is told.
  void EnumerateFolders(TOutlookFolderEvent AOnFolder);
  // True when every name is found, level by level; an empty path is true. Nothing is created.
  bool FolderPathExists(const TOutlookFolderPath& Path);
  bool FolderPathExists(std::string_view PathText);
  // Creates the missing folders of the path as contact folders; Outlook's refusal raises.
  void CreateFolderPath(const TOutlookFolderPath& Path);
  // Folder path text of Outlook's default contact folder; empty when Outlook gives none.
  std::string DefaultContactsFolderPath();

  TInterfaceRef<IDispatch> Application;
  TInterfaceRef<IDispatch> NameSpace;
  TInterfaceRef<IDispatch> DefaultContactsFolder;
  TOutlookFolderEvent OnFolder;

private:
  void Report(const TOutlookHierarchyNode& Node, void* ParentTreeNode);
};

// The folder path text of a folder path as Outlook writes it ("\\Store\Folder\Sub"): the two
// leading backslashes dropped, each name escaped, joined with "/". A name holding a backslash
// cannot be told apart from two names in Outlook's form and reads as two.
std::string OutlookFolderPathToPathText(std::string_view FolderPath);

// The contact reader: the contact items of every contact folder of the profile, one at a time.
// Getters write their out value and answer true when the connector serves that field.
class ILinearContactImport : public IInterface {
public:
  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual void Next() = 0;
  virtual bool Eof() = 0;
  virtual bool GetFullName(std::string& Value) = 0;
  virtual bool GetNamePrefix(std::string& Value) = 0;
  virtual bool GetFirstName(std::string& Value) = 0;
  virtual bool GetMiddleName(std::string& Value) = 0;
  virtual bool GetLastName(std::string& Value) = 0;
  virtual bool GetNameSuffix(std::string& Value) = 0;
  virtual bool UsesNameParts() = 0;
  virtual bool GetCompanyName(std::string& Value) = 0;
  virtual bool SupportsPhoneType(int32_t PhoneType) = 0;
  virtual bool GetPhone(int32_t PhoneType, int32_t Index, std::string& Number, std::string& Extension) = 0;
  virtual bool GetJobTitle(std::string& Value) = 0;
  virtual bool GetDepartment(std::string& Value) = 0;
  virtual bool GetPrimaryEmail(std::string& Value) = 0;
  virtual int32_t EmailCount() = 0;
  virtual bool GetEmail(int32_t Index, std::string& Value) = 0;
  virtual int32_t AddressCount() = 0;
  virtual bool GetAddressStreet(int32_t Index, std::string& Line1, std::string& Line2) = 0;
  virtual bool GetAddressCity(int32_t Index, std::string& Value) = 0;
  virtual bool GetAddressState(int32_t Index, std::string& Value) = 0;
  virtual bool GetAddressZip(int32_t Index, std::string& Value) = 0;
  virtual bool GetAddressCountry(int32_t Index, std::string& Value) = 0;
  virtual bool GetWebsite(std::string& Value) = 0;
  virtual bool GetContext(std::string& Value) = 0;
  virtual bool GetNotes(std::string& Value) = 0;
  virtual bool GetBiography(std::string& Value) = 0;
  virtual bool GetSIC(std::string& Value) = 0;
  virtual bool GetSourceURL(std::string& Value) = 0;
  virtual bool GetPositionIndex(int32_t& Value) = 0;
  virtual bool GetUser(int32_t Index, std::string& Value) = 0;
  virtual bool GetCreatedBy(std::string& Value) = 0;
  virtual bool GetRecordCount(int32_t& Count) = 0;

protected:
  ~ILinearContactImport() = default;
};

// One contact item of the reader's list.
class TOutlookReadNode : public TObject {
public:
  ~TOutlookReadNode() override { Contact = Variant(); }
  Variant Contact;
};

class TOutlookConnector;

// The contact reader of an Outlook connector. Its Open and Close are the reader's own (they
// collect and drop the items), apart from the connector's Open and Close, which connect and
// disconnect; the connector must be open first. Counted without being freed: the connector
// owns it.
class TOutlookContactImport : public ILinearContactImport {
public:
  explicit TOutlookContactImport(TOutlookConnector& Owner) : FOwner(Owner) {}

  HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
  int32_t _AddRef() override { return ++FRefCount; }
  int32_t _Release() override { return --FRefCount; }

  // Every contact item (Class 40) of every folder whose DefaultItemType is contact items, in
  // Outlook's order; positioned on the first.
  void Open() override;
  void Close() override;
  void Next() override;
  bool Eof() override;
  bool GetFullName(std::string& Value) override;
  bool GetNamePrefix(std::string&) override { return false; }
  bool GetFirstName(std::string&) override { return false; }
  bool GetMiddleName(std::string&) override { return false; }
  bool GetLastName(std::string&) override { return false; }
  bool GetNameSuffix(std::string&) override { return false; }
  bool UsesNameParts() override { return false; }
  bool GetCompanyName(std::string& Value) override;
  // Every kind but 5 (voice mail).
  bool SupportsPhoneType(int32_t PhoneType) override;
  // Index 0 only; the number and extension split from the item's text.
  bool GetPhone(int32_t PhoneType, int32_t Index, std::string& Number, std::string& Extension) override;
  bool GetJobTitle(std::string& Value) override;
  bool GetDepartment(std::string&) override { return false; }
  bool GetPrimaryEmail(std::string& Value) override;
  int32_t EmailCount() override { return 2; }
  bool GetEmail(int32_t Index, std::string& Value) override;
  int32_t AddressCount() override { return 2; }
  bool GetAddressStreet(int32_t Index, std::string& Line1, std::string& Line2) override;
  bool GetAddressCity(int32_t Index, std::string& Value) override;
  bool GetAddressState(int32_t Index, std::string& Value) override;
  bool GetAddressZip(int32_t Index, std::string& Value) override;
  bool GetAddressCountry(int32_t Index, std::string& Value) override;
  bool GetWebsite(std::string& Value) override;
  bool GetContext(std::string&) override { return false; }
  bool GetNotes(std::string&) override { return false; }
  bool GetBiography(std::string&) override { return false; }
  bool GetSIC(std::string&) override { return false; }
  bool GetSourceURL(std::string&) override { return false; }
  bool GetPositionIndex(int32_t&) override { return false; }
  bool GetUser(int32_t, std::string&) override { return false; }
  bool GetCreatedBy(std::string&) override { return false; }
  bool GetRecordCount(int32_t& Count) override;

private:
  // A text property of the current item; false past the end.
  bool ReadText(const char* Name, std::string& Value);
  bool ReadAddressPart(int32_t Index, const char* Business, const char* Other, std::string& Value);
  void Collect(IDispatch* Object);

  TOutlookConnector& FOwner;
  std::atomic<int32_t> FRefCount{0};
};

// The export's connection: Open connects, OpenFolder finds or creates the target folder, and
// the contact-writer calls fill one new contact item at a time.
class TOutlookConnector : public TTovaConnectorOf<ILinearContactConnector> {
public:
  TOutlookConnector();
  ~TOutlookConnector() override;

  // The application, the "MAPI" namespace and the default contact folder; a failure after the
  // application raises "Outlook: " and the cause.
  void Connect() override;
  // Lets go of the reader's list and every Outlook object.
  void Disconnect() override;
  // The stored path, or "Contacts" when it holds no name; another configuration class raises.
  void SetConfiguration(TConnectorConfiguration* Configuration) override;
  void ApplySettings(TConnectorConfiguration* Configuration) { SetConfiguration(Configuration); }
  // Looks each name up level by level from the stores' top-level folders and creates what is
  // missing as a contact folder; Outlook's refusal to create raises.
  void OpenFolder();

  // ---- contact writer ----
  // A new contact item of the target folder.
  void NewRecord() override;
  void SaveRecord() override;
  void BeginContacts() override { OpenFolder(); }
  void SetFullName(std::string_view Value) override;
  bool UsesNameParts() override { return false; }
  void SetCompanyName(std::string_view Value) override;
  void SetTitle(std::string_view Value) override;
  // Index 0 and 1 only.
  void SetEmail(int32_t Index, std::string_view Address) override;
  // Index 0 the business, 1 the other address; "Line1, Line2".
  void SetAddressLines(int32_t Index, std::string_view Line1, std::string_view Line2) override;
  void SetCity(int32_t Index, std::string_view Value) override;
  void SetState(int32_t Index, std::string_view Value) override;
  void SetZip(int32_t Index, std::string_view Value) override;
  void SetCountry(int32_t Index, std::string_view Value) override;
  void BeginPhones() override;
  // Fax, cell, pager and home fill their one field, every other kind the two business fields;
  // a number whose field is taken is dropped.
  void AddPhone(int32_t PhoneType, std::string_view Number, std::string_view Extension) override;
  // Sets the pending numbers that are not empty.
  void EndPhones() override;
  void SetWebsite(std::string_view Value) override;

  // The contact reader over this connection.
  ILinearContactImport& ContactImport() { return FImport; }

  // Created holding the single name "Contacts".
  std::unique_ptr<TOutlookFolderPath> FolderNames;
  TInterfaceRef<IDispatch> Application;
  TInterfaceRef<IDispatch> NameSpace;
  TInterfaceRef<IDispatch> DefaultContactsFolder;
  // Where contact items are added; set by OpenFolder.
  Variant TargetFolder;
  // The contact item of the writer between NewRecord and SaveRecord.
  Variant NewItem;
  bool PhonesPending = false;
  std::string PendingBusinessPhone, PendingBusiness2Phone, PendingBusinessFax, PendingMobilePhone, PendingPager,
      PendingHomePhone;
  std::unique_ptr<std::vector<std::unique_ptr<TOutlookReadNode>>> ReadList;
  int32_t ReadIndex = 0;
  Variant ReadItem;

private:
  // Sets a text property of the writer's item.
  void PutItem(const char* Name, std::string_view Value);

  TOutlookContactImport FImport{*this};
};
