/*
 * Makes the e-mail entries of a contact: each is a new TEmail appended to the list, and AddEx sets
 * its text after appending it.
 */
#include "exporter/core/CLS_EmailList.h"

#include "exporter/core/CLS_Email.h"

namespace XELT {

TEmailList::TEmailList() : TXELTItemList(DispIntf_IEmailList, TItemPastEnd::GivesNothing, "Email") {}

TInterfaceRef<IEmail> TEmailList::Add() { return Append(new TEmail()); }

TInterfaceRef<IEmail> TEmailList::AddEx(std::string_view Text) {
  TInterfaceRef<IEmail> email = Add();
  email->Set_Text(Text);
  return email;
}

}  // namespace XELT
