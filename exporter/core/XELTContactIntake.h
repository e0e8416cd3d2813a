#pragma once
// Intake of the contacts an automation client handed over into the exporter's contact tree.
//
// The contacts are read through their interfaces only, so a contact that a client implemented
// itself is copied like the server's own; only the tidying of custom fields needs the server's
// own Contact2, which it reaches through the contact's _Obj id and the table of live contacts,
// and the copy skips the name/value lists a server's own contact never made (they are empty,
// and reading them would make them). A failing call of a contact, list or item raises, and its error ends the fill; the records
// made until then stay in the tree.

#include <string>
#include <string_view>

#include "exporter/core/XELT_TLB.h"

class TNameValueList;
class TTovaContact;
class TTovaContactTree;

// Moves each custom field whose name is an extended exporter field into the contact's
// extended fields, under the field's canonical name; a field whose canonical name is there
// already stays a custom field. Nothing for a contact that is not one of the server's live
// Contact2 objects or whose custom fields were never made.
void MoveExtendedCustomFields(XELT::IContact* Contact);

// A root record per contact of List and a record under it per sub-contact (one level only),
// copied with CopyContactToRecord, then each record's RecordNumber set to its position in the
// tree from 1.
void FillContactTreeFromContactList(XELT::IContactList* List, TTovaContactTree& Tree);

// Copies one contact: type, name parts, fields, web site, phones, addresses, e-mails and, for
// an IContact2, its custom, meta and extended fields. FullName is not read; phone kinds
// outside 0..6 become 0.
void CopyContactToRecord(XELT::IContact* Contact, TTovaContact& Record);

// Text of the same length with BEL as "|", LF and CR kept and every other byte below 32 a
// space.
std::string CleanContextText(std::string_view Text);

// Each pair of Source, in order, through Target's SetValue (so Target's hooks decide where a
// value lands). A null Source copies nothing.
void CopyNameValueList(XELT::INameValueList* Source, TNameValueList& Target);
