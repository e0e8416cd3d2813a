#pragma once
// What a script plug-in sees of a capture: the parsed contacts (Contacts, Contact) with their
// phones, venues and name/value collections, the capture information, its own plug-in card
// and the raw text of an input pass. The objects are automation objects of the Lumivox type
// library, called in process through their dispatch face; the program alone creates them.
//
// The objects work on the capture's records and lists in place, so every change a script makes
// takes effect at once. They hold no references that own those records: a collection hands
// out one object per item and keeps it, and the object reaches its item through a plain
// pointer. So that no object ever reaches an item that has been freed, the collection cuts an
// object loose before its item goes (Remove, Truncate, Clear of the contacts; Remove and Clear
// of the venues; the record's own clear and copy for its venues), and every object cuts its
// item objects loose when it is freed itself. A call on an object that has been cut loose
// fails with "The contact no longer exists" (or "The venue no longer exists", or "The
// name/value list no longer exists"), and such an object is never handed out again.
//
// Everything here runs on the main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "capture/app/Lumivox_TLB.h"
#include "capture/app/kvrComLib.h"
#include "components/base/containers/kvrHashMaps.h"

class TCaptureEngine;
class TNameValueList;
class TPhoneNumberObjectWrapper;
class TVenue;
class TzanContact;
class TzanContactList;

namespace Lumivox {

// A call on a script object whose contact, venue or list is gone, or an Other argument that is
// not one of this program's Contact objects.
VELMORA_EXCEPTION(EScriptObjectGone, Exception);

class TContact;
class TNameValuePair;

// ---- name/value pairs --------------------------------------------------------------------------

// A collection over a TNameValueList it does not own; one pair object per name (names compared
// ignoring ASCII case), kept after the name leaves the list.
class TNameValuePairs : public TAutoIntfObject, public virtual INameValuePairs, public virtual IVariantCollection {
public:
  explicit TNameValuePairs(TNameValueList* List = nullptr);
  ~TNameValuePairs() override;

  int32_t Get_Count() override;
  TInterfaceRef<INameValuePair> Get_Item(int32_t Value) override;
  TInterfaceRef<INameValuePair> ItemByName(std::string_view Name) override;
  TInterfaceRef<INameValuePair> GetIfExists(std::string_view Name) override;
  bool Exists(std::string_view Name) override;
  void Remove(int32_t Index) override;
  void RemoveName(std::string_view Name) override;
  void Clear() override;
  Variant Get_NewEnum() override;

  TInterfaceRef<IInterface> GetOwnerObject() override;
  int32_t GetItemCount() override;
  Variant GetItemAt(const Variant& Index) override;

  // The list presented; set by the creator right after creation.
  void SetList(TNameValueList* List) { FList = List; }
  // The list is going: every later call fails, and so do the pairs' values.
  void Detach();

  // What a pair reads and writes for its name.
  virtual std::string GetPairValue(const std::string& Name);
  virtual void SetPairValue(const std::string& Name, std::string_view Value);

protected:
  TNameValueList& List();
  virtual const char* GoneMessage() const;

private:
  TNameValuePair* FindOrCreatePair(std::string_view Name);

  TNameValueList* FList;
  std::vector<TInterfaceRef<TNameValuePair>> FPairObjects;
  // By the name lower-cased.
  std::unordered_map<std::string, TNameValuePair*> FPairIndex;
};

// A contact's Custom: the record's custom-field values.
class TContactMetaPairs : public TNameValuePairs {
public:
  explicit TContactMetaPairs(TContact* Contact) : FContact(Contact) {}
  void DetachContact() {
    FContact = nullptr;
    Detach();
  }

protected:
  const char* GoneMessage() const override;

private:
  TContact* FContact;  // not counted
};

// A contact's Extended and Meta: lists of the Contact object's own, never written to the record.
class TExtendedContactFields : public TContactMetaPairs {
public:
  using TContactMetaPairs::TContactMetaPairs;
  std::string GetPairValue(const std::string& Name) override;
  void SetPairValue(const std::string& Name, std::string_view Value) override;
};

class TNameValuePair : public TAutoIntfObject, public virtual INameValuePair {
public:
  TNameValuePair(std::string_view Name, TNameValuePairs* Owner);

  std::string Get_Name() override { return FName; }
  std::string Get_Value() override;
  void Set_Value(std::string_view Value) override;

  void Detach() { FOwner = nullptr; }

private:
  TNameValuePairs& Owner();

  std::string FName;
  TNameValuePairs* FOwner;  // not counted
};

// ---- phones ------------------------------------------------------------------------------------

// One of the record's six phone cells, whichever place it moves to.
class TPhone : public TAutoIntfObject, public virtual IPhone {
public:
  explicit TPhone(TPhoneNumberObjectWrapper* Cell);

  std::string Get_Text() override;
  void Set_Text(std::string_view Value) override;
  int32_t Get_PhoneType() override;
  void Set_PhoneType(int32_t Value) override;

  TPhoneNumberObjectWrapper* Cell() const { return FCell; }
  void Detach() { FCell = nullptr; }

private:
  TPhoneNumberObjectWrapper& Phone();

  TPhoneNumberObjectWrapper* FCell;
};

class TPhones : public TAutoIntfObject, public virtual IPhones, public virtual IVariantCollection {
public:
  explicit TPhones(TContact* Contact);
  ~TPhones() override;

  int32_t Get_Count() override;
  TInterfaceRef<IPhone> Get_Item(int32_t Value) override;
  void Remove(int32_t Index) override;
  void Clear() override;
  Variant Get_NewEnum() override;
  TInterfaceRef<IPhone> Add(std::string_view Text, int32_t PhoneType) override;

  TInterfaceRef<IInterface> GetOwnerObject() override;
  int32_t GetItemCount() override;
  Variant GetItemAt(const Variant& Index) override;

  // The contact or its record is going.
  void Detach();

private:
  TzanContact& Record();
  TPhone* FindOrCreate(TPhoneNumberObjectWrapper* Cell);

  TContact* FContact;  // not counted
  std::vector<TInterfaceRef<TPhone>> FPhoneObjects;
  std::vector<TPhone*> FPhoneLookup;
};

// ---- venues ------------------------------------------------------------------------------------

class TVenue : public TAutoIntfObject, public virtual IVenue {
public:
  explicit TVenue(::TVenue* Entry);

  std::string Get_Text() override;
  void Set_Text(std::string_view Value) override;
  int32_t Get_VenueType() override;
  void Set_VenueType(int32_t Value) override;

  ::TVenue* Entry() const { return FEntry; }
  void Detach() { FEntry = nullptr; }

private:
  ::TVenue& Venue();

  ::TVenue* FEntry;
};

class TVenues : public TAutoIntfObject, public virtual IVenues, public virtual IVariantCollection {
public:
  explicit TVenues(TContact* Contact);
  ~TVenues() override;

  int32_t Get_Count() override;
  TInterfaceRef<IVenue> Get_Item(int32_t Value) override;
  void Remove(int32_t Index) override;
  void Clear() override;
  Variant Get_NewEnum() override;
  TInterfaceRef<IVenue> Add(std::string_view Text, int32_t VenueType) override;

  TInterfaceRef<IInterface> GetOwnerObject() override;
  int32_t GetItemCount() override;
  Variant GetItemAt(const Variant& Index) override;

  // The record's venue records are about to be freed: their objects are cut loose and
  // forgotten, so a new record at the same place gets a new object.
  void ForgetVenues();
  // The contact or its record is going.
  void Detach();

private:
  TzanContact& Record();
  TVenue* FindOrCreate(::TVenue* Entry);
  TVenue* CreateVenueObject(::TVenue* Entry);

  TContact* FContact;  // not counted
  std::vector<TInterfaceRef<TVenue>> FVenueObjects;
  std::vector<TVenue*> FVenueLookup;
};

// ---- contacts ----------------------------------------------------------------------------------

class TContact : public TAutoIntfObject, public virtual IContact {
public:
  explicit TContact(TzanContact* Record);
  ~TContact() override;

  std::string Get_FullName() override;
  void Set_FullName(std::string_view Value) override;
  std::string Get_NamePrefix() override;
  void Set_NamePrefix(std::string_view Value) override;
  std::string Get_NameFirst() override;
  void Set_NameFirst(std::string_view Value) override;
  std::string Get_NameMiddle() override;
  void Set_NameMiddle(std::string_view Value) override;
  std::string Get_NameLast() override;
  void Set_NameLast(std::string_view Value) override;
  std::string Get_NameSuffix() override;
  void Set_NameSuffix(std::string_view Value) override;
  std::string Get_Title() override;
  void Set_Title(std::string_view Value) override;
  std::string Get_Department() override;
  void Set_Department(std::string_view Value) override;
  std::string Get_Company() override;
  void Set_Company(std::string_view Value) override;
  std::string Get_Address1() override;
  void Set_Address1(std::string_view Value) override;
  std::string Get_Address2() override;
  void Set_Address2(std::string_view Value) override;
  std::string Get_City() override;
  void Set_City(std::string_view Value) override;
  std::string Get_State() override;
  void Set_State(std::string_view Value) override;
  std::string Get_ZipCode() override;
  void Set_ZipCode(std::string_view Value) override;
  std::string Get_Country() override;
  void Set_Country(std::string_view Value) override;
  std::string Get_WebSite() override;
  void Set_WebSite(std::string_view Value) override;
  std::string Get_Email() override;
  void Set_Email(std::string_view Value) override;
  TInterfaceRef<IPhones> Get_Phones() override;
  TInterfaceRef<IVenues> Get_Venues() override;
  TInterfaceRef<INameValuePairs> Get_Custom() override;
  TInterfaceRef<INameValuePairs> Get_Extended() override;
  TInterfaceRef<INameValuePairs> Get_Meta() override;
  int32_t Compare(TInterfaceRef<IContact> Other) override;
  bool Equals(TInterfaceRef<IContact> Other) override;
  void Merge(TInterfaceRef<IContact> Other) override;
  void Clear() override;
  std::string Get_ContextPre() override;
  void Set_ContextPre(std::string_view Value) override;
  std::string Get_Context() override;
  void Set_Context(std::string_view Value) override;
  std::string Get_ContextPost() override;
  void Set_ContextPost(std::string_view Value) override;
  std::string Get_SourceURL() override;
  void Set_SourceURL(std::string_view Value) override;
  std::string Get_Extra() override;
  void Set_Extra(std::string_view Value) override;
  void CopyFrom(TInterfaceRef<IContact> Other) override;
  int32_t Get_Object() override;
  bool Get_Keep() override;
  void Set_Keep(bool Value) override;

  // The record; EScriptObjectGone once it has left its list.
  TzanContact& Record();
  bool HasRecord() const { return FRecord != nullptr; }
  // The record is leaving its list: this object and everything it handed out over the record
  // fail from now on.
  void Invalidate();

private:
  // The record of Other, null for Nothing; EScriptObjectGone when Other is not a live Contact
  // of this program.
  TzanContact* GetOtherRecord(const TInterfaceRef<IContact>& Other);
  std::string& Text(std::string TzanContact::*Field);

  TzanContact* FRecord;
  int32_t FObjectId;
  TInterfaceRef<TPhones> FPhones;
  TInterfaceRef<TVenues> FVenues;
  TInterfaceRef<TExtendedContactFields> FExtendedPairs;
  TInterfaceRef<TExtendedContactFields> FMetaPairs;
  TInterfaceRef<TContactMetaPairs> FCustomPairs;
  std::unique_ptr<TNameValueList> FMetaList;
  std::unique_ptr<TNameValueList> FExtendedList;
  bool FKeep = false;
};

class TContacts : public TAutoIntfObject, public virtual IContacts, public virtual IVariantCollection {
public:
  explicit TContacts(TzanContactList* List);
  ~TContacts() override;

  int32_t Get_Count() override;
  TInterfaceRef<IContact> Get_Item(int32_t Index) override;
  Variant Get_NewEnum() override;
  void Clear() override;
  void Remove(int32_t Index) override;
  int32_t Truncate(int32_t Limit) override;
  void Move(int32_t CurIndex, int32_t NewIndex) override;
  void Exchange(int32_t Index1, int32_t Index2) override;
  TInterfaceRef<IContact> Insert(int32_t Index) override;
  TInterfaceRef<IContact> Add() override;

  TInterfaceRef<IInterface> GetOwnerObject() override;
  int32_t GetItemCount() override;
  Variant GetItemAt(const Variant& Index) override;

  // The one Contact object of a record of the list.
  TContact* GetContactObject(TzanContact* Record);
  // The pass over the list is over: every object handed out fails from now on.
  void Detach();

private:
  TzanContactList& List();
  // The record is about to leave the list.
  void ForgetRecord(TzanContact* Record);

  TzanContactList* FList;
  std::vector<TInterfaceRef<TContact>> FContactObjects;
  TPointerToPointerHash FRecordMap;
};

// ---- capture and plug-in information, string content -------------------------------------------

class TPluginInfo : public TAutoIntfObject, public virtual IPluginInfo {
public:
  TPluginInfo();

  std::string Get_Name() override { return FName; }
  void Set_Name(std::string_view Value) override { FName = Value; }
  std::string Get_Author() override { return FAuthor; }
  void Set_Author(std::string_view Value) override { FAuthor = Value; }
  std::string Get_Version() override { return FVersion; }
  void Set_Version(std::string_view Value) override { FVersion = Value; }
  std::string Get_Copyright() override { return FCopyright; }
  void Set_Copyright(std::string_view Value) override { FCopyright = Value; }
  std::string Get_Description() override { return FDescription; }
  void Set_Description(std::string_view Value) override { FDescription = Value; }

  // Empties the five texts.
  void Clear();

private:
  std::string FName, FAuthor, FVersion, FCopyright, FDescription;
};

class TCaptureInfo : public TAutoIntfObject, public virtual ICaptureInfo {
public:
  explicit TCaptureInfo(TCaptureEngine* Engine);
  ~TCaptureInfo() override;

  // The engine's, for the current capture; a script's puts change nothing.
  std::string Get_SourceURL() override;
  void Set_SourceURL(std::string_view) override {}
  int32_t Get_SourceDocumentType() override;
  void Set_SourceDocumentType(int32_t) override {}
  TInterfaceRef<INameValuePairs> Get_Properties() override;
  TInterfaceRef<INameValuePairs> Get_UserData() override;

  // Empties both lists where they exist.
  void Clear();
  // The engine is going; the object then reads as no capture.
  void DetachEngine() { FEngine = nullptr; }

private:
  TInterfaceRef<INameValuePairs> Pairs(std::unique_ptr<TNameValueList>& List, TInterfaceRef<TNameValuePairs>& Pairs);

  TCaptureEngine* FEngine;
  std::unique_ptr<TNameValueList> FPropertiesList;
  std::unique_ptr<TNameValueList> FUserDataList;
  TInterfaceRef<TNameValuePairs> FPropertiesPairs;
  TInterfaceRef<TNameValuePairs> FUserDataPairs;
};

class TStringContent : public TAutoIntfObject, public virtual IStringContent {
public:
  explicit TStringContent(std::string_view Text);

  std::string Get_AsString() override { return FText; }
  void Set_AsString(std::string_view Value) override { FText = Value; }

private:
  std::string FText;
};

// ---- program-side operations -------------------------------------------------------------------

// A Contacts object over the parsed list, for one pass of the scripts. The host removes a record
// a script rejected through IContacts::Remove, so that its object is cut loose, and ends the
// pass with DetachContactsObject.
TInterfaceRef<IContacts> CreateContactsObject(TzanContactList& List);
// Cuts the Contacts object, and every object it handed out, loose from the list; a script that
// kept any of them beyond the pass gets the error "The contact list no longer exists" or "The
// contact no longer exists". Nothing for null or an object of another class.
void DetachContactsObject(IContacts* Contacts);
// Called on the parsed list just before the scripts get it; nothing to do.
void PrepareContactsForScripts(TzanContactList& List);
TInterfaceRef<TCaptureInfo> CreateCaptureInfo(TCaptureEngine* Engine);
TInterfaceRef<IStringContent> CreateStringContent(std::string_view Text);

}  // namespace Lumivox
