#pragma once
// QNXML, the exporter's own contact XML, for the contact-record part of a record: the renderer
// that builds one <Contact> element and the loader that reads one back.
//
// A document is <Contacts> with one <Contact> per record; a <Contact> holds <Meta> (item
// counts), <Fields> (one element per non-empty value) and <Lists> (phones, venues, custom
// values and the second and later addresses, e-mails and web addresses), each only when it has
// children. Every value is element text; no attribute is used. Texts are the records'
// single-byte strings; the element writer escapes them (markup characters as entities, bytes
// above 127 as references to their Windows-1252 characters, control bytes XML cannot carry left
// out), so the renderer never escapes anything itself. The loader compares every name without
// regard to case and takes what it recognises.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "components/base/settings/zanSimpleXML.h"
#include "exporter/core/QNXML_Types.h"
#include "platform/classes.h"

class TkvrContact;

class TkvrContactQNXMLRender {
public:
  TkvrContactQNXMLRender() = default;
  TkvrContactQNXMLRender(const TkvrContactQNXMLRender&) = delete;
  TkvrContactQNXMLRender& operator=(const TkvrContactQNXMLRender&) = delete;
  virtual ~TkvrContactQNXMLRender();

  // The new <Contact> element for Contact; the caller owns it. On a failure every element made
  // so far is freed and the failure passes on.
  std::unique_ptr<TElement> Render(const TkvrContact& Contact, const TQNXMLRenderOptions& Options);

  // Adds a child Name with Text under Parent, only when Text is not empty.
  static void AddField(TElement* Parent, std::string_view Name, std::string_view Text);

protected:
  virtual void RenderFields(const TkvrContact& Contact);
  virtual void RenderMeta();

  // The list element of that name under Lists, made on first use.
  TElement* ListElement(int Which);

  std::unique_ptr<TElement> FContact;
  std::unique_ptr<TElement> FMeta;
  std::unique_ptr<TElement> FLists;
  std::unique_ptr<TElement> FFields;
  const TQNXMLRenderOptions* FOptions = nullptr;
  // Phones, Venues, CustomValues, AdditionalAddresses, AdditionalEmails, AdditionalURLs; owned
  // by FLists once made.
  TElement* FListElements[6] = {};
};

class TkvrContactQNXMLLoader {
public:
  TkvrContactQNXMLLoader();
  TkvrContactQNXMLLoader(const TkvrContactQNXMLLoader&) = delete;
  TkvrContactQNXMLLoader& operator=(const TkvrContactQNXMLLoader&) = delete;
  virtual ~TkvrContactQNXMLLoader();

  // Indexes the <Fields> children of ContactElement and reads them and its <Lists> into
  // Contact.
  void Load(TkvrContact& Contact, TElement& ContactElement);
  // True with the text of the first <Fields> child of that name (any case) that has a text.
  bool GetField(std::string_view Name, std::string& Value) const;

protected:
  virtual void LoadFields(TkvrContact& Contact);

  TElement* FFields = nullptr;  // not owned; may be null
  TElement* FLists = nullptr;   // not owned; may be null
  // Upper-cased name -> the first child of that name with a text.
  std::map<std::string, TElement*> FIndex;
};
