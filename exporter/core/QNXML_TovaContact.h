#pragma once
// QNXML for the exporter record: the renderer and the loader of the contact-record part
// extended by the exporter's own fields, the reading of a whole <Contacts> element into a
// contact tree, and the Handle numbering a QNXML document carries.
//
// Handle and ParentHandle are the only link between a company and its people in a document:
// a person whose ParentHandle names a company of the same document is read back under it.

#include <memory>

#include "exporter/core/QNXML_kvrContact.h"

class TTovaContact;
class TTovaContactTree;

class TTovaContactQNXMLRender : public TkvrContactQNXMLRender {
protected:
  // The record's fields, then RecordType and the exporter's own fields.
  void RenderFields(const TkvrContact& Contact) override;
};

class TTovaContactQNXMLLoader : public TkvrContactQNXMLLoader {
protected:
  // The record's fields, then RecordType, the exporter's own fields and PositionIndex.
  void LoadFields(TkvrContact& Contact) override;
};

// A new <Contact> element for Contact; the caller owns it.
std::unique_ptr<TElement> RenderTovaContactQNXML(const TTovaContact& Contact, const TQNXMLRenderOptions& Options);
// Fills Contact from one <Contact> element.
void LoadTovaContactQNXML(TElement& ContactElement, TTovaContact& Contact);

// One record with its company (or none) and its position among the loaded <Contact> elements.
struct TContactRelation {
  TTovaContact* Contact = nullptr;
  TTovaContact* Parent = nullptr;
  int Position = 0;
};

// 1 when A's parent is B's record, -1 when B's parent is A's record, else A's position minus
// B's. This is no strict weak ordering; it is meant for QuickSortListRange only.
int CompareContactRelations(const TContactRelation& A, const TContactRelation& B);

// Adds one record of Tree's record class per <Contact> child of Contacts (any case), each
// person under the company its ParentHandle names. Nothing is added when filling a record
// fails.
void LoadQNXMLContacts(TElement& Contacts, TTovaContactTree& Tree);

// Sets each record's Handle to its position from 1 in the tree's ordered list (each root
// followed by its people), then each ParentHandle to its parent's Handle (empty for a root).
void NumberQNXMLHandles(TTovaContactTree& Tree);
