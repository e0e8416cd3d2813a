#pragma once
// What the name parser hands back: the person-name record every part of the system holds a
// name in, the contacts built from accepted names, and the elements that say where each
// e-mail address, phone number and name stands in the parsed document.
//
// Texts are single-byte Windows-1252 strings with 1-based positions; an empty string is no
// value. Records copy through Assign/AssignTo; a list owns the objects it holds.
//
// Published properties and their stored flag, for whatever saves them: Pre, First, Middle,
// Last, Post, Ancestor and Suffix are stored; AsString and FirstLastAsString are computed and
// not stored.
//
// Every record and every client contact carries a name, and most people have no honorific,
// middle name, credential or generation suffix: those four parts are compact texts, a pointer
// wide while empty.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/base/text/kvrCompactText.h"
#include "platform/classes.h"

// A person's name in six parts.
class TixoParserName : public TPersistent {
public:
  std::string First;      // given name
  TCompactText Pre;       // honorific before the name ("Dr", "Mrs")
  TCompactText Middle;    // middle name or initial
  std::string Last;       // family name
  TCompactText Post;      // credential after the name ("PhD", "CPA")
  TCompactText Ancestor;  // generation suffix ("Jr", "III")

  VELMORA_NEW_INSTANCE(TixoParserName)

  void Clear();
  // Each of the six parts replaced by what Change makes of it.
  void ChangeParts(std::string (*Change)(std::string_view));
  // True when all six parts are empty; a part of blanks counts as filled.
  bool IsEmpty() const;

  // The parts joined: Pre First Middle Last Ancestor Post, each trimmed, empty ones left out.
  std::string GetAsString() const;
  // Splits Value into all six parts (also those the text leaves empty). It is the writer of
  // both AsString and FirstLastAsString.
  void SetAsString(std::string_view Value);
  // First and Last, trimmed, with one space between when both are there.
  std::string GetFirstLastAsString() const;
  // Post and Ancestor with one space between, or whichever is non-empty.
  std::string GetSuffix() const;
  // Post := the text before the first space, Ancestor := the text after it, both trimmed; a
  // value without a space goes whole into Post and empties Ancestor.
  void SetSuffix(std::string_view Value);

  std::string AsString() const { return GetAsString(); }
  void SetFirstLastAsString(std::string_view Value) { SetAsString(Value); }
  std::string FirstLastAsString() const { return GetFirstLastAsString(); }
  std::string Suffix() const { return GetSuffix(); }

protected:
  void AssignTo(TPersistent* Dest) const override;
};

// A contact as the name parser returns it: one per accepted name.
class TixoContact : public TPersistent {
public:
  TixoContact();
  ~TixoContact() override;
  TixoContact(const TixoContact&) = delete;
  TixoContact& operator=(const TixoContact&) = delete;

  VELMORA_NEW_INSTANCE(TixoContact)

  // The name record, edited in place; never null.
  TixoParserName* Name();
  const TixoParserName* Name() const { return FName.get(); }
  // Writing the property leaves the record in place: the caller keeps what it passed.
  void SetName(const TixoParserName* Value);

  int Score = 0;          // recognition score the names pass gave the name
  std::string JobTitle;
  std::string Email;
  std::string Phone;
  std::string SourceUrl;  // address of the page the contact came from
  int NameStart = 0;      // first character of the name in the parser's document text
  int NameEnd = 0;        // last character of the name (inclusive)

protected:
  void AssignTo(TPersistent* Dest) const override;

private:
  std::unique_ptr<TixoParserName> FName;
};

// Owning list of contacts. An entry may be empty (null).
class TixoContactList : public TPersistent {
public:
  TixoContactList() = default;
  ~TixoContactList() override;
  TixoContactList(const TixoContactList&) = delete;
  TixoContactList& operator=(const TixoContactList&) = delete;

  VELMORA_NEW_INSTANCE(TixoContactList)

  virtual TixoContact* GetItem(int Index) const;
  virtual int GetCount() const;
  // Frees the item at Index and stores Item there; an Index equal to the count appends.
  virtual void SetItem(int Index, std::unique_ptr<TixoContact> Item);
  virtual int Add(std::unique_ptr<TixoContact> Item);
  // A new contact, appended; the list owns it.
  virtual TixoContact* AddNew();
  // Deletes the items from the last to the first.
  virtual void Clear();
  virtual void Delete(int Index);
  virtual void Exchange(int Index1, int Index2);
  virtual int IndexOf(const TixoContact* Item) const;
  // Index may be the count, which appends.
  virtual void Insert(int Index, std::unique_ptr<TixoContact> Item);
  virtual void Move(int CurIndex, int NewIndex);

  TixoContact* Items(int Index) const { return GetItem(Index); }
  int Count() const { return GetCount(); }

protected:
  // A deep copy: the destination is cleared and gets a copy of each item in order.
  void AssignTo(TPersistent* Dest) const override;

private:
  std::vector<std::unique_ptr<TixoContact>> FItems;
};

// One piece found in the document.
class TixoResultElement : public TObject {
public:
  std::string Text;
  int Start = 0;   // first character in the document text
  int Length = 0;  // in characters
};

class TixoResultEmail : public TixoResultElement {};

class TixoResultPhone : public TixoResultElement {
public:
  int PhoneType = 0;  // phone kind 0..6 (zanPhoneTypes)
};

class TixoResultName : public TixoResultElement {
public:
  int Score = 0;  // the name's recognition score
};

// Owning list of result elements. An entry may be empty (null).
class TixoResultList : public TObject {
public:
  TixoResultList() = default;
  ~TixoResultList() override;
  TixoResultList(const TixoResultList&) = delete;
  TixoResultList& operator=(const TixoResultList&) = delete;

  virtual TixoResultElement* GetItem(int Index) const;
  virtual int GetCount() const;
  // Frees the item at Index and stores Item there; an Index equal to the count appends.
  virtual void SetItem(int Index, std::unique_ptr<TixoResultElement> Item);
  // Deletes the items from the last to the first.
  virtual void Clear();
  virtual int Add(std::unique_ptr<TixoResultElement> Item);
  virtual void Delete(int Index);
  virtual void Exchange(int Index1, int Index2);
  virtual int IndexOf(const TixoResultElement* Item) const;
  // Index may be the count, which appends.
  virtual void Insert(int Index, std::unique_ptr<TixoResultElement> Item);
  virtual void Move(int CurIndex, int NewIndex);

  TixoResultElement* Items(int Index) const { return GetItem(Index); }
  int Count() const { return GetCount(); }

private:
  std::vector<std::unique_ptr<TixoResultElement>> FItems;
};

// The typed getters fail with EInvalidCast on an element of another class.
class TixoResultEmailList : public TixoResultList {
public:
  TixoResultEmail* GetEmail(int Index) const;
};

class TixoResultPhoneList : public TixoResultList {
public:
  TixoResultPhone* GetPhone(int Index) const;
};

class TixoResultNameList : public TixoResultList {
public:
  TixoResultName* GetName(int Index) const;
};

// One candidate name word of the names pass: where it stands, what follows it, and what the
// name database and the word lists make of it. The pass keeps one per word beside the word's
// text and frees them itself. A new record is all zero.
class TixoNameDetails : public TObject {
public:
  int Separator = 0;       // what follows: 0 blanks, 1 a period, 3 a comma, 4 a hard break
  int StartPos = 0;        // first character
  int EndPos = 0;          // the character that ended the word (the first one after it)
  int FirstFrequency = 0;  // 0 when not a first name
  int LastFrequency = 0;   // 0 when not a last name
  int WordScore = 0;       // -1 ordinary, 50 generation suffix, 100 prefix or credential
  bool IsPrefix = false;
  bool IsFirst = false;
  bool IsLast = false;
  bool IsCredential = false;
  bool IsSuffix = false;
  bool IsOrdinaryWord = false;
  bool IsArea = false;
  bool IsCountryArea = false;
  bool IsCityArea = false;
  bool AreaFlag8 = false;
  bool IsProperCase = false;
  bool IsDateWord = false;
  bool IsDirection = false;
  bool IsStreetWord = false;
  bool IsUSState = false;
  bool IsCommon100 = false;
  bool IsCommon1000 = false;
};
