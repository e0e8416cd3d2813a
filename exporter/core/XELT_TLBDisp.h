#pragma once
// The early-bound faces of the contact input interfaces over objects that answer only late-bound
// calls: a client's own contact (with its lists, addresses, phones and e-mail addresses) handed
// to the server across the bus, which the contact intake reads through its C++ interface.
// Registered once at start-up, before objects are served.

namespace XELT {

// Registers the faces of IContact, IContactList, IAddressList, IAddress, IPhoneList, IPhone,
// IEmailList and IEmail. IContact2 has none: its identity handle means nothing outside the
// server, so a client's own contact is read without the three field lists, as in process.
void InitXELTDispWrappers();

}  // namespace XELT
