/*
 * Adds the Tova record's own fields to the general QNXML contact render and load, and loads and
 * renumbers whole contact trees. Render writes RecordType, then the two field tables with
 * PositionIndex between them. Load reads the same names back and parses PositionIndex with
 * WholeNumber. LoadQNXMLContacts loads every Contact element, links people to companies by handle,
 * sorts parents ahead of children and adds them to the tree. NumberQNXMLHandles rewrites handles
 * as 1..n in tree order and resets each parent handle to match.
 */
#include "exporter/core/QNXML_TovaContact.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "components/base/text/kvrStrUtils.h"
#include "components/contacts/Tova_Contact.h"
#include "components/contacts/kvrListSort.h"

namespace {

// The exporter's own text fields in the order they are written and read; PositionIndex, which
// is a number, stands between Notes and ResumeEducationText when written and is read last.
using TovaText = TCompactText TTovaContactTexts::*;
// A field name paired with a member pointer, so one table drives both writing and reading.
struct TovaField {
  const char* Name;
  TovaText Field;
};
constexpr TovaField kFieldsBeforePosition[] = {
    {"AssistantName", &TTovaContactTexts::AssistantName},
    {"Biography", &TTovaContactTexts::Biography},
    {"Birthday", &TTovaContactTexts::Birthday},
    {"Citizenship", &TTovaContactTexts::Citizenship},
    {"ContactOK", &TTovaContactTexts::ContactOK},
    {"CreatedBy", &TTovaContactTexts::CreatedBy},
    {"DUNS", &TTovaContactTexts::DUNS},
    {"DateFirstAvailable", &TTovaContactTexts::DateFirstAvailable},
    {"DateLastAvailable", &TTovaContactTexts::DateLastAvailable},
    {"Employees", &TTovaContactTexts::Employees},
    {"Gender", &TTovaContactTexts::Gender},
    {"GroupName", &TTovaContactTexts::GroupName},
    {"Industry", &TTovaContactTexts::Industry},
    {"MaritalStatus", &TTovaContactTexts::MaritalStatus},
    {"NAICS", &TTovaContactTexts::NAICS},
    {"NTEE", &TTovaContactTexts::NTEE},
    {"Nickname", &TTovaContactTexts::Nickname},
    {"Notes", &TTovaContactTexts::Notes},
};
constexpr TovaField kFieldsAfterPosition[] = {
    {"ResumeEducationText", &TTovaContactTexts::ResumeEducationText},
    {"ResumeExperienceText", &TTovaContactTexts::ResumeExperienceText},
    {"ResumeHRXML", &TTovaContactTexts::ResumeHRXML},
    {"ResumeSkillsText", &TTovaContactTexts::ResumeSkillsText},
    {"ResumeText", &TTovaContactTexts::ResumeText},
    {"Revenue", &TTovaContactTexts::Revenue},
    {"SIC", &TTovaContactTexts::SIC},
    {"SalaryCurrent", &TTovaContactTexts::SalaryCurrent},
    {"SalaryRequest", &TTovaContactTexts::SalaryRequest},
    {"SchoolDegree", &TTovaContactTexts::SchoolDegree},
    {"SchoolDegree2", &TTovaContactTexts::SchoolDegree2},
    {"Score", &TTovaContactTexts::Score},
    {"SearchKeywords", &TTovaContactTexts::SearchKeywords},
    {"SearchSite", &TTovaContactTexts::SearchSite},
    {"SpouseName", &TTovaContactTexts::SpouseName},
    {"StockSymbol", &TTovaContactTexts::StockSymbol},
    {"User1", &TTovaContactTexts::User1},
    {"User2", &TTovaContactTexts::User2},
    {"User3", &TTovaContactTexts::User3},
    {"User4", &TTovaContactTexts::User4},
    {"WillingToRelocate", &TTovaContactTexts::WillingToRelocate},
    {"WillingToTravel", &TTovaContactTexts::WillingToTravel},
    {"YearEstablished", &TTovaContactTexts::YearEstablished},
};

// The decimal integer Text spells, else 0: optional blanks and sign, then digits only.
int32_t WholeNumber(std::string_view text) {
  // Examples: " -2147483648 " gives INT32_MIN; "2147483648" exceeds INT32_MAX and gives 0; "+", ""
  // and "12a" all give 0.
  std::string_view t = TrimView(text);
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  if (i == t.size()) return 0;
  int64_t value = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return 0;
    value = value * 10 + (t[i] - '0');
    // Stopping at INT32_MAX + 1 keeps the 64-bit value from overflowing on long digit runs. It
    // still lets the magnitude of INT32_MIN through.
    if (value > int64_t{INT32_MAX} + 1) return 0;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return 0;
  return static_cast<int32_t>(value);
}

}  // namespace

void TTovaContactQNXMLRender::RenderFields(const TkvrContact& Contact) {
  TkvrContactQNXMLRender::RenderFields(Contact);
  // The cast assumes the contact really is a TTovaContact.
  const auto& record = static_cast<const TTovaContact&>(Contact);
  TElement* f = FFields.get();
  AddField(f, "RecordType", record.GetRecordType());
  for (const TovaField& field : kFieldsBeforePosition) AddField(f, field.Name, record.Extra().*field.Field);
  // A Position of 0 or below is not written. Loading such a file then leaves the record's Position
  // as it was.
  if (record.Position > 0) AddField(f, "PositionIndex", std::to_string(record.Position));
  for (const TovaField& field : kFieldsAfterPosition) AddField(f, field.Name, record.Extra().*field.Field);
}

void TTovaContactQNXMLLoader::LoadFields(TkvrContact& Contact) {
  TkvrContactQNXMLLoader::LoadFields(Contact);
  auto& record = static_cast<TTovaContact&>(Contact);
  std::string v;
  // A name missing from the element leaves that field of the record unchanged.
  if (GetField("RecordType", v)) record.SetRecordType(v);
  for (const TovaField& field : kFieldsBeforePosition)
    if (GetField(field.Name, v)) record.SetExtraText(field.Field, v);
  for (const TovaField& field : kFieldsAfterPosition)
    if (GetField(field.Name, v)) record.SetExtraText(field.Field, v);
  // Text that is not a whole number sets Position to 0.
  if (GetField("PositionIndex", v)) record.Position = WholeNumber(v);
}

std::unique_ptr<TElement> RenderTovaContactQNXML(const TTovaContact& Contact, const TQNXMLRenderOptions& Options) {
  TTovaContactQNXMLRender render;
  return render.Render(Contact, Options);
}

void LoadTovaContactQNXML(TElement& ContactElement, TTovaContact& Contact) {
  TTovaContactQNXMLLoader loader;
  loader.Load(Contact, ContactElement);
}

// A record sorts after its own parent and before its own child; other pairs keep file order.
// Example: a person at position 0 whose company is at position 5 returns 1, so the company comes
// first.
int CompareContactRelations(const TContactRelation& A, const TContactRelation& B) {
  if (A.Parent == B.Contact) return 1;
  if (B.Parent == A.Contact) return -1;
  return A.Position - B.Position;
}

void LoadQNXMLContacts(TElement& Contacts, TTovaContactTree& Tree) {
  // The references keep the records alive until the tree holds them, and free them when a
  // record fails to load.
  std::vector<TInterfaceRef<IInterface>> held;
  std::vector<std::pair<std::string, TTovaContact*>> handles;
  for (const std::unique_ptr<TElement>& child : Contacts.GetChildren()) {
    // Element names are compared by SameText; anything not named Contact is skipped.
    if (!SameText(child->Name, "Contact")) continue;
    // The record is held by a reference before it is loaded, so a load error frees it.
    TTovaContact* record = Tree.RecordClass();
    held.emplace_back(static_cast<IInterface*>(record));
    LoadTovaContactQNXML(*child, *record);
    handles.emplace_back(record->Handle, record);
  }

  // The first record under each handle, ignoring ASCII case: a parent is found in one look-up,
  // not by a walk over every record for every person.
  std::unordered_map<std::string, TTovaContact*> firstByHandle;
  // On duplicate handles, emplace keeps the first record. With "Acme" then "ACME", only the first
  // can become a parent.
  for (const auto& [handle, record] : handles) firstByHandle.emplace(LowerCase(handle), record);

  std::vector<TContactRelation> relations(handles.size());
  // The entries point into relations, which is sized once and never grows, so the pointers stay
  // valid.
  std::vector<void*> order;
  order.reserve(handles.size());
  for (size_t i = 0; i < handles.size(); ++i) {
    TContactRelation& r = relations[i];
    r.Contact = handles[i].second;
    r.Position = static_cast<int>(i);
    // Only non-company records with a parent handle look for a parent. The match must be a company
    // other than the record itself; otherwise no parent is set.
    if (!r.Contact->IsCompany && !r.Contact->ParentHandle.empty()) {
      const auto found = firstByHandle.find(LowerCase(r.Contact->ParentHandle));
      if (found != firstByHandle.end()) {
        TTovaContact* record = found->second;
        if (record->IsCompany && record != r.Contact) r.Parent = record;
      }
    }
    order.push_back(&r);
  }
  QuickSortListRange(order, 0, static_cast<int>(order.size()) - 1,
                     [](const std::vector<void*>& list, int a, int b) {
                       return CompareContactRelations(*static_cast<const TContactRelation*>(list[a]),
                                                      *static_cast<const TContactRelation*>(list[b]));
                     });
  // After the sort a company is added before the people that name it as parent.
  for (void* entry : order) {
    const auto* r = static_cast<const TContactRelation*>(entry);
    Tree.AddContact(r->Contact, r->Parent);
  }
}

// Handles become "1", "2", ... in the order GetOrderedList gives.
void NumberQNXMLHandles(TTovaContactTree& Tree) {
  std::vector<TTovaContact*> ordered;
  Tree.GetOrderedList(ordered);
  for (size_t i = 0; i < ordered.size(); ++i) ordered[i]->Handle = std::to_string(i + 1);
  // This runs only after every handle has been renumbered, so it does not depend on parents coming
  // first. Records without a parent get an empty parent handle.
  for (TTovaContact* record : ordered) record->ParentHandle = record->Parent ? record->Parent->Handle.Str() : std::string();
}
