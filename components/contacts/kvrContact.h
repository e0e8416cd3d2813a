#pragma once
// The exporter's contact record and its item records: the one in-memory form in which a
// contact travels through the exporter, from the automation boundary through the normaliser to
// every export target. Records copy through Assign/AssignTo; an unknown pair of item records
// ends in the persistent base's conversion error.
//
// Values are read and written through the typed accessors here, or generically through a
// field-descriptor class and an item index (kvrContactFields.h). Texts are single-byte
// Windows-1252 strings; an empty text means no value. A record has no lock: one thread at a
// time.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/base/text/kvrCompactText.h"
#include "components/records/ixoParserTypes.h"
#include "components/records/kvrVenues.h"
#include "components/base/containers/kvrObjectLists.h"
#include "platform/classes.h"

// Common base of the record classes.
class TkvrContactEntity : public TPersistent {};

// A new object of Entity's own class, assigned from Entity.
std::unique_ptr<TkvrContactEntity> CloneEntity(const TkvrContactEntity& Entity);

// A postal address. Every field is text; an empty text means no value.
class TkvrAddress : public TkvrContactEntity {
public:
  VELMORA_NEW_INSTANCE(TkvrAddress)

  // From a TkvrAddress: all seven fields.
  void Assign(const TPersistent* Source) override;
  // All seven fields, Tag included, equal as exact texts; false for no other.
  virtual bool Equals(const TkvrAddress* Other) const;
  // Line1, Line2, City, State, PostalCode and Country all empty; Tag is not looked at.
  bool IsEmpty() const;
  // Line1, then " " and Line2 when Line2 is not empty (Line2 alone without Line1).
  std::string GetStreetLines() const;

  std::string PostalCode;
  std::string State;
  // Seldom given, so a pointer wide until they hold a value.
  TCompactText Tag;  // free label of the address
  TCompactText Line2;
  std::string Line1;
  std::string Country;
  std::string City;
};

// One text field of TkvrAddress, named by its member whichever text form the member has: the
// tables that walk the fields of an address read and write them through it.
class TAddressField {
public:
  constexpr TAddressField() = default;
  constexpr TAddressField(std::string TkvrAddress::*Member) : FText(Member) {}
  constexpr TAddressField(TCompactText TkvrAddress::*Member) : FCompact(Member) {}

  // False for the field that names no member.
  explicit operator bool() const { return FText || FCompact; }
  const std::string& Get(const TkvrAddress& Address) const {
    return FText ? Address.*FText : (Address.*FCompact).Str();
  }
  void Set(TkvrAddress& Address, std::string_view Value) const {
    if (FText)
      Address.*FText = Value;
    else
      Address.*FCompact = Value;
  }

private:
  std::string TkvrAddress::*FText = nullptr;
  TCompactText TkvrAddress::*FCompact = nullptr;
};

// A telephone: its kind and its text, split into number and extension. The setters keep the
// three texts in step: after SetNumber or SetExtension, Text is the number followed by
// " ext. " and the extension (when there is one); after SetText, Number and Extension are the
// split of the text, and Text is rebuilt only when the number was given dashes.
class TkvrPhone : public TkvrContactEntity {
public:
  VELMORA_NEW_INSTANCE(TkvrPhone)

  // From a TkvrPhone: SetText with its Text, then its PhoneType.
  void Assign(const TPersistent* Source) override;
  // Text (exactly) and PhoneType equal; false for no other.
  virtual bool Equals(const TkvrPhone* Other) const;

  const std::string& GetText() const { return FText; }
  void SetText(std::string_view Value);
  const std::string& GetNumber() const { return FNumber; }
  void SetNumber(std::string_view Value);
  const std::string& GetExtension() const { return FExtension; }
  void SetExtension(std::string_view Value);
  // The kind's display name, and the kind a type word names (zanPhoneTypes).
  std::string GetTypeText() const;
  void SetTypeText(std::string_view Value);

  // Phone kind 0 to 6 (PhoneType of zanPhoneTypes).
  uint8_t PhoneType = 0;

private:
  std::string FText;
  std::string FNumber;
  TCompactText FExtension;  // seldom given: a pointer wide until it is
};

// A plain number of exactly ten digits becomes nnn-nnn-nnnn, and one of eleven digits that
// starts with 1 becomes 1-nnn-nnn-nnnn (after trimming, and only when the trimmed text holds
// nothing but the digits). Anything else comes back trimmed and otherwise unchanged.
std::string FormatPlainPhoneDigits(std::string_view Text);

class TkvrContact;
class TkvrContactField;

// A field-descriptor class: the identity of one kind of value of a record (kvrContactFields.h).
using TContactFieldClass = const TkvrContactField*;

// The callback of TkvrContact::ForEachField: the record, the field, the caller's context, a
// flag the callback clears to stop the walk, the running number of the call (from 0), the
// item count (1 for a single field) and the item index (0 for a single field).
using TFieldEnumProc =
    std::function<void(TkvrContact* Contact, TContactFieldClass Field, void* Context, bool& Continue,
                       int CallNumber, int ItemCount, int ItemIndex)>;

// The exporter's contact record. It owns its name record, every list and every item in them;
// addresses and phones handed out by the accessors stay owned by the record.
//
// Indexed accessors do not check their index beyond what the list does: an index outside the
// list raises "List index out of bounds (%d)". The generic field operations check the index
// themselves (kvrContactFields.h).
class TkvrContact : public TkvrContactEntity {
public:
  TkvrContact();
  ~TkvrContact() override;
  TkvrContact(const TkvrContact&) = delete;
  TkvrContact& operator=(const TkvrContact&) = delete;

  VELMORA_NEW_INSTANCE(TkvrContact)

  // From a TkvrContact (or a descendant): a full copy after Clear. Addresses and phones are
  // cloned in their own classes. Any other source leaves the record as it is, without error.
  void Assign(const TPersistent* Source) override;

  // Counts what the two records hold: SelfOnly, OtherOnly and Equal grow from the values the
  // caller set; Conflict ends true when the records disagree on a value. See CompareKind.
  virtual void Compare(const TkvrContact* Other, int& SelfOnly, int& OtherOnly, int& Equal,
                       bool& Conflict) const;
  // Generic access by field class and item index (kvrContactFields.h for the rules). The
  // result is true exactly when Value is not empty.
  virtual bool GetFieldValue(TContactFieldClass Field, int Index, std::string& Value) const;
  virtual void SetFieldValue(TContactFieldClass Field, int Index, std::string_view Value);
  // Empties every text, the name, every list; frees every address and phone.
  virtual void Clear();
  // 0 the records conflict, 1 they are equal, 2 this record holds more, 3 the other does.
  virtual int CompareKind(const TkvrContact* Other) const;

  // A new, unlinked item of the record's item class; descendants make their own.
  virtual std::unique_ptr<TkvrAddress> NewAddress() const;
  virtual std::unique_ptr<TkvrPhone> NewPhone() const;

  // ---- Name (on the name record) ----
  std::string GetFirstName() const { return Name.First; }
  void SetFirstName(std::string_view Value) { Name.First = Value; }
  std::string GetMiddleName() const { return Name.Middle; }
  void SetMiddleName(std::string_view Value) { Name.Middle = Value; }
  std::string GetLastName() const { return Name.Last; }
  void SetLastName(std::string_view Value) { Name.Last = Value; }
  std::string GetNamePrefix() const { return Name.Pre; }
  void SetNamePrefix(std::string_view Value) { Name.Pre = Value; }
  // Post and Ancestor joined by a space; setting splits at the first space.
  std::string GetNameSuffix() const { return Name.GetSuffix(); }
  void SetNameSuffix(std::string_view Value) { Name.SetSuffix(Value); }
  // The joined name; setting parses the text into the six parts.
  std::string GetFullName() const { return Name.GetAsString(); }
  void SetFullName(std::string_view Value) { Name.SetAsString(Value); }

  // ---- Addresses ----
  int AddressCount() const { return static_cast<int>(FAddresses.size()); }
  TkvrAddress* GetAddress(int Index) const;
  // NewAddress, appended.
  TkvrAddress* AddAddress();
  // The first address; without one, a new one when Create is set, else null.
  TkvrAddress* GetFirstAddress(bool Create);
  const TkvrAddress* GetFirstAddress() const;
  // Fields of the first address, empty without one.
  std::string GetAddressLine1() const;
  std::string GetAddressLine2() const;
  std::string GetCity() const;
  std::string GetState() const;
  std::string GetPostalCode() const;
  std::string GetCountry() const;
  std::string GetAddressTag() const;
  // A non-empty value goes into the first address, made when there is none; an empty value
  // empties the field of a first address and never makes one.
  void SetAddressLine1(std::string_view Value);
  void SetAddressLine2(std::string_view Value);
  void SetCity(std::string_view Value);
  void SetState(std::string_view Value);
  void SetPostalCode(std::string_view Value);
  void SetCountry(std::string_view Value);
  void SetAddressTag(std::string_view Value);
  void ClearAddresses();

  // ---- Phones ----
  int PhoneCount() const { return static_cast<int>(FPhones.size()); }
  TkvrPhone* GetPhone(int Index) const;
  // NewPhone, appended.
  TkvrPhone* AddPhone();
  TkvrPhone* GetFirstPhone(bool Create);
  const TkvrPhone* GetFirstPhone() const;
  // Text of the first phone, empty without one.
  std::string GetPhoneText() const;
  // The N-th (from 0) phone of Kind in list order, or null.
  TkvrPhone* FindPhoneByType(uint8_t Kind, int N) const;
  void ClearPhones();

  // ---- E-mail addresses ----
  int EmailCount() const { return static_cast<int>(Emails.size()); }
  std::string GetEmailAt(int Index) const;
  void SetEmailAt(int Index, std::string_view Value);
  // Appends, also an empty text.
  void AddEmail(std::string_view Value);
  // The first entry, empty when there is none.
  std::string GetEmail() const;
  // Non-empty: appended to an empty list, else replaces the first entry. Empty: the first
  // entry, if there is one, becomes empty and stays in the list.
  void SetEmail(std::string_view Value);
  void ClearEmails() { Emails.clear(); }

  // ---- Web addresses (the first is the record's web site) ----
  int URLCount() const { return static_cast<int>(URLs.size()); }
  std::string GetURLAt(int Index) const;
  void SetURLAt(int Index, std::string_view Value);
  void AddURL(std::string_view Value);
  std::string GetURL() const;
  void SetURL(std::string_view Value);
  void ClearURLs() { URLs.clear(); }

  // ---- Generic field access, convenience forms ----
  bool TryGetFieldValue(TContactFieldClass Field, int Index, std::string& Value) const {
    return GetFieldValue(Field, Index, Value);
  }
  std::string GetFieldAsStringAt(TContactFieldClass Field, int Index) const;
  std::string GetFieldAsString(TContactFieldClass Field) const { return GetFieldAsStringAt(Field, 0); }
  bool HasFieldAt(TContactFieldClass Field, int Index) const;
  bool HasField(TContactFieldClass Field) const { return HasFieldAt(Field, 0); }
  void SetFieldAsString(TContactFieldClass Field, int Index, std::string_view Value) {
    SetFieldValue(Field, Index, Value);
  }
  // Walks every value of the record in the order of the field registry: the single fields,
  // then each list field once per item. Calculated fields, counts and custom-field names are
  // left out.
  void ForEachField(void* Context, const TFieldEnumProc& Callback);

  // ---- Fields, in declaration order ----
  // The texts most contacts leave empty (department, source, context, page, handles) are
  // compact texts, and the lists they leave empty (web addresses, venues, tags) compact lists,
  // each a pointer wide until it holds a value, so that an export of many records holds little
  // more than the values it was given.
  TixoParserName Name;
  // Addresses and phones: FAddresses and FPhones below, through the accessors.
  std::vector<std::string> Emails;
  std::string CompanyName;
  std::string JobTitle;
  TCompactText Department;
  TCompactList<std::string> URLs;
  TVenueList Venues;
  TCompactText SourceURL;    // page the contact was taken from
  TCompactText ContextPre;   // text that stood before the captured block
  TCompactText Context;      // the captured block
  TNameValueList CustomFields;
  TCompactText ContextPost;  // text that stood after the captured block
  TCompactList<std::string> Tags;  // user tags
  TCompactText PageNumber;   // page of the source document
  TNameValueList Meta;      // metadata pairs about the record
  TCompactText Handle;       // the record's identifier in an exchanged contact document
  TCompactText ParentHandle;  // the Handle of the company record this person belongs to

private:
  std::vector<std::unique_ptr<TkvrAddress>> FAddresses;
  std::vector<std::unique_ptr<TkvrPhone>> FPhones;
};
