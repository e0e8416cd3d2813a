#pragma once
// The contact of every contact the server makes: a Contact with three name/value lists (custom,
// extended and meta fields), made on their first read like the other lists, and an identity
// handle. The handle (_Obj) is an id from the table of live contacts, never an address: only
// FromObj turns it back into the contact, and only while that contact lives, so a number a
// client made up, or kept after the contact went, names no contact.

#include <cstdint>
#include <memory>

#include "exporter/core/CLS_Contact.h"

namespace XELT {

class TNameValueList;

class TContact2 : public TContact, public virtual IContact2 {
public:
  TContact2();
  ~TContact2() override;

  TInterfaceRef<INameValueList> Get_CustomFields() override;
  TInterfaceRef<INameValueList> Get_ExtendedFields() override;
  TInterfaceRef<INameValueList> Get_MetaFields() override;
  int32_t Get_Obj() override { return FObj; }

  // The lists themselves, made when not there yet, for the exporter's own moves between them.
  TNameValueList* CustomFieldsObject();
  TNameValueList* ExtendedFieldsObject();
  TNameValueList* MetaFieldsObject();
  // Whether each list was made already (by a read or by its ...Object).
  bool HasCustomFieldsObject() const { return FFields && FFields->Custom.Object; }
  bool HasExtendedFieldsObject() const { return FFields && FFields->Extended.Object; }
  bool HasMetaFieldsObject() const { return FFields && FFields->Meta.Object; }

  // The live contact whose _Obj is Obj; null for any value the server did not hand out and for
  // a contact that is gone.
  static TContact2* FromObj(int32_t Obj);
  // The contact when it is a Contact2 the server made itself, not one of a class derived from
  // it (which may answer differently); else null.
  static TContact2* ServersOwn(IContact* Contact);

private:
  struct TFieldList {
    TNameValueList* Object = nullptr;
    TInterfaceRef<INameValueList> Intf;
  };
  // Most contacts never make any of the three lists: their room is one pointer until one of
  // them is made.
  struct TFieldLists {
    TFieldList Custom;
    TFieldList Extended;
    TFieldList Meta;
  };
  TNameValueList* Ensure(TFieldList TFieldLists::*List);

  std::unique_ptr<TFieldLists> FFields;
  int32_t FObj;
};

}  // namespace XELT
