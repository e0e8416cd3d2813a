#pragma once
// A contact tree as a QNXML document in writer form, for tests that compare trees as text:
// handles numbered, one Contact per record in the tree's ordered list, indented.

#include <string>
#include <vector>

#include "components/base/settings/zanSimpleXML.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/QNXML_TovaContact.h"

inline std::string QNXMLTreeText(TTovaContactTree& Tree) {
  NumberQNXMLHandles(Tree);
  std::vector<TTovaContact*> ordered;
  Tree.GetOrderedList(ordered);
  TElement contacts("Contacts");
  TQNXMLRenderOptions options;
  for (TTovaContact* c : ordered) contacts.AppendChild(RenderTovaContactQNXML(*c, options));
  return contacts.GetXML(true);
}
