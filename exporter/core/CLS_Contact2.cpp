/*
 * Gives each TContact2 an integer handle from a process-wide table of live contacts, registered in
 * the constructor and dropped in the destructor, and keeps its three name/value lists in one block
 * made on first need.
 */
#include "exporter/core/CLS_Contact2.h"

#include <typeinfo>

#include "exporter/core/CLS_NameValueList.h"
#include "platform/automation/liveobjects.h"

namespace XELT {

namespace {

// Made on first use, so no start-up order hangs on it; it outlives every contact.
TLiveObjectTable<TContact2>& LiveContacts() {
  static TLiveObjectTable<TContact2>* table = new TLiveObjectTable<TContact2>();
  return *table;
}

}  // namespace

TContact2::TContact2() : TContact(DispIntf_IContact2), FObj(LiveContacts().Register(this)) {}

// From here on FromObj answers null for this handle.
TContact2::~TContact2() { LiveContacts().Unregister(FObj); }

TContact2* TContact2::FromObj(int32_t Obj) { return LiveContacts().Resolve(Obj); }

TContact2* TContact2::ServersOwn(IContact* Contact) {
  auto* own = dynamic_cast<TContact2*>(Contact);
  // The typeid test rules out classes derived from TContact2, for which the cast alone would
  // succeed.
  return own && typeid(*own) == typeid(TContact2) ? own : nullptr;
}

// Ensure makes the shared block first, then the asked-for list; Object and Intf point at the same
// list, Object for the exporter's own calls and Intf as the interface reference handed to clients.
TNameValueList* TContact2::Ensure(TFieldList TFieldLists::*List) {
  if (!FFields) FFields = std::make_unique<TFieldLists>();
  TFieldList& list = (*FFields).*List;
  if (!list.Object) {
    auto* made = new TNameValueList();
    list.Intf = made;
    list.Object = made;
  }
  return list.Object;
}

TNameValueList* TContact2::CustomFieldsObject() { return Ensure(&TFieldLists::Custom); }
TNameValueList* TContact2::ExtendedFieldsObject() { return Ensure(&TFieldLists::Extended); }
TNameValueList* TContact2::MetaFieldsObject() { return Ensure(&TFieldLists::Meta); }

TInterfaceRef<INameValueList> TContact2::Get_CustomFields() {
  Ensure(&TFieldLists::Custom);
  return FFields->Custom.Intf;
}

TInterfaceRef<INameValueList> TContact2::Get_ExtendedFields() {
  Ensure(&TFieldLists::Extended);
  return FFields->Extended.Intf;
}

TInterfaceRef<INameValueList> TContact2::Get_MetaFields() {
  Ensure(&TFieldLists::Meta);
  return FFields->Meta.Intf;
}

}  // namespace XELT
