/*
 * Builds one <Contact> element from a record and reads one back into a record. Render creates the
 * Contact, Meta, Fields and Lists elements as members, lets the virtual RenderFields fill Fields
 * and the list elements (made on demand through ListElement), lets RenderMeta count each list's
 * items, and then attaches only the parts that got children. Load indexes the <Fields> children by
 * upper-cased name, and LoadFields pulls values through GetField and walks the <Lists> children
 * directly. Both classes pass state to their virtual steps through members, so each entry point
 * sets those members up before calling the step that reads them.
 */
#include "exporter/core/QNXML_kvrContact.h"

#include <utility>

#include "components/base/text/kvrStrUtils.h"
#include "components/contacts/kvrContact.h"

namespace {

// The list elements and the Meta count of each, in the order both are written.
constexpr const char* kListNames[6] = {"Phones", "Venues", "CustomValues", "AdditionalAddresses",
                                       "AdditionalEmails", "AdditionalURLs"};
// Indexed the same way as kListNames, so RenderMeta's i-th count describes the i-th list element.
constexpr const char* kCountNames[6] = {"PhoneCount", "VenueCount", "CustomValueCount",
                                        "AdditionalAddressCount", "AdditionalEmailCount",
                                        "AdditionalURLCount"};
// Indexes kListNames, kCountNames and FListElements alike; its order must match both arrays.
enum { lePhones, leVenues, leCustomValues, leAddresses, leEmails, leURLs };

// The first child of that name, any case; null when there is none.
TElement* Child(TElement* parent, std::string_view name) {
  return parent ? parent->FindFirst(name, xfIgnoreCase) : nullptr;
}

// The text of the first child of that name, any case; empty when there is none.
std::string ChildText(TElement* parent, std::string_view name) {
  return parent ? parent->GetChildText(name, xfIgnoreCase) : std::string();
}

}  // namespace

// ---- Renderer ----------------------------------------------------------------------------------

TkvrContactQNXMLRender::~TkvrContactQNXMLRender() = default;

// An empty value is never written, so an empty field and a missing field read back the same way:
// LoadFields leaves the record's value untouched in both cases.
void TkvrContactQNXMLRender::AddField(TElement* Parent, std::string_view Name, std::string_view Text) {
  if (!Text.empty()) Parent->AddElement(Name, Text);
}

// Which must be one of the six list indexes, and FLists exists only during Render. Making the
// element on first use means a list with no items never appears, and RenderMeta reads a null entry
// as a count of 0.
TElement* TkvrContactQNXMLRender::ListElement(int Which) {
  if (!FListElements[Which]) FListElements[Which] = FLists->AddElement(kListNames[Which]);
  return FListElements[Which];
}

std::unique_ptr<TElement> TkvrContactQNXMLRender::Render(const TkvrContact& Contact,
                                                         const TQNXMLRenderOptions& Options) {
  // The members own everything made so far, so a failure frees it all on the way out.
  FContact = std::make_unique<TElement>("Contact");
  FOptions = &Options;
  FMeta = std::make_unique<TElement>("Meta");
  FFields = std::make_unique<TElement>("Fields");
  FLists = std::make_unique<TElement>("Lists");
  // Pointers left by an earlier call that raised before its cleanup would point into a freed Lists
  // element, so they are cleared before anything can use them.
  for (TElement*& list : FListElements) list = nullptr;

  // RenderMeta has to run after RenderFields because it counts the items RenderFields put into the
  // list elements.
  RenderFields(Contact);
  if (Options.IncludeMetaCounts) RenderMeta();

  // The parts are appended in Meta, Fields, Lists order, which is their order in the output. A
  // part with no children is freed by the reset: a record with no phones, venues, custom values or
  // second addresses, e-mails or URLs gets no <Lists>.
  for (std::unique_ptr<TElement>* part : {&FMeta, &FFields, &FLists}) {
    if ((*part)->ChildCount() > 0) FContact->AppendChild(std::move(*part));
    part->reset();
  }
  // The list pointers now point into FContact's tree or into the freed Lists element, so they are
  // dropped before FContact is handed out.
  for (TElement*& list : FListElements) list = nullptr;
  FOptions = nullptr;
  // Moving out leaves FContact null, so the renderer holds no elements between calls.
  return std::move(FContact);
}

void TkvrContactQNXMLRender::RenderFields(const TkvrContact& Contact) {
  TElement* f = FFields.get();
  AddField(f, "Handle", Contact.Handle);
  AddField(f, "ParentHandle", Contact.ParentHandle);
  if (FOptions->IncludeNameParts) {
    AddField(f, "NamePrefix", Contact.GetNamePrefix());
    AddField(f, "FirstName", Contact.GetFirstName());
    AddField(f, "MiddleName", Contact.GetMiddleName());
    AddField(f, "LastName", Contact.GetLastName());
    AddField(f, "NameSuffix", Contact.GetNameSuffix());
  }
  if (FOptions->IncludeFullName) AddField(f, "FullName", Contact.GetFullName());
  AddField(f, "JobTitle", Contact.JobTitle);
  AddField(f, "Department", Contact.Department);
  AddField(f, "CompanyName", Contact.CompanyName);
  AddField(f, "AddressLine1", Contact.GetAddressLine1());
  AddField(f, "AddressLine2", Contact.GetAddressLine2());
  AddField(f, "City", Contact.GetCity());
  AddField(f, "State", Contact.GetState());
  AddField(f, "PostalCode", Contact.GetPostalCode());
  AddField(f, "Country", Contact.GetCountry());
  AddField(f, "AddressTag", Contact.GetAddressTag());
  AddField(f, "Email", Contact.GetEmail());
  AddField(f, "Website", Contact.GetURL());
  AddField(f, "PageNumber", Contact.PageNumber);
  AddField(f, "SourceURL", Contact.SourceURL);
  // Tags are joined with commas, and LoadFields splits them on commas and trims each part.
  if (!Contact.Tags.empty()) AddField(f, "Tags", JoinStrings(Contact.Tags, ",", 0));
  if (FOptions->IncludeContext) {
    AddField(f, "Context", Contact.Context);
    AddField(f, "ContextPre", Contact.ContextPre);
    AddField(f, "ContextPost", Contact.ContextPost);
  }

  // Every phone gets an item, but AddField leaves out an empty text, and the loader skips any
  // phone item without a Text.
  for (int i = 0; i < Contact.PhoneCount(); ++i) {
    const TkvrPhone* phone = Contact.GetPhone(i);
    TElement* item = ListElement(lePhones)->AddElement("Phone");
    AddField(item, "Text", phone->GetText());
    AddField(item, "Type", phone->GetTypeText());
  }
  for (int i = 0; i < Contact.Venues.Count(); ++i) {
    TElement* item = ListElement(leVenues)->AddElement("Venue");
    AddField(item, "Text", Contact.Venues.GetText(i));
    AddField(item, "Type", VenueTypeToText(Contact.Venues.GetKind(i)));
  }
  // Custom values with no name are skipped. The Value is added directly rather than through
  // AddField, so an empty value still gets its element.
  for (int i = 0; i < Contact.CustomFields.Count(); ++i) {
    std::string name = Contact.CustomFields.GetNameByIndex(i);
    if (name.empty()) continue;
    TElement* item = ListElement(leCustomValues)->AddElement("CustomValue");
    item->AddElement("Name", name);
    item->AddElement("Value", Contact.CustomFields.GetValueByIndex(i));
  }
  // Index 0 is the main address, already written as the AddressLine1 to AddressTag fields, so only
  // the second and later addresses go into AdditionalAddresses; empty ones are skipped.
  for (int i = 1; i < Contact.AddressCount(); ++i) {
    const TkvrAddress* a = Contact.GetAddress(i);
    if (a->IsEmpty()) continue;
    TElement* item = ListElement(leAddresses)->AddElement("Address");
    AddField(item, "AddressLine1", a->Line1);
    AddField(item, "AddressLine2", a->Line2);
    AddField(item, "City", a->City);
    AddField(item, "State", a->State);
    AddField(item, "PostalCode", a->PostalCode);
    AddField(item, "Country", a->Country);
    AddField(item, "AddressTag", a->Tag);
  }
  // As with addresses, index 0 is the Email field, so only the later non-empty ones are listed.
  for (int i = 1; i < Contact.EmailCount(); ++i) {
    std::string email = Contact.GetEmailAt(i);
    if (!email.empty()) ListElement(leEmails)->AddElement("Email", email);
  }
  // Index 0 is the Website field; only the later non-empty URLs are listed.
  for (int i = 1; i < Contact.URLCount(); ++i) {
    std::string url = Contact.GetURLAt(i);
    if (!url.empty()) ListElement(leURLs)->AddElement("URL", url);
  }
}

void TkvrContactQNXMLRender::RenderMeta() {
  for (int i = 0; i < 6; ++i) {
    // For example, two phones give PhoneCount 2, while a venue list that was never made counts 0
    // and is written only when IncludeZeroCounts is set.
    int count = FListElements[i] ? FListElements[i]->ChildCount() : 0;
    if (count != 0 || FOptions->IncludeZeroCounts) FMeta->AddElement(kCountNames[i], std::to_string(count));
  }
}

// ---- Loader ------------------------------------------------------------------------------------

TkvrContactQNXMLLoader::TkvrContactQNXMLLoader() = default;
TkvrContactQNXMLLoader::~TkvrContactQNXMLLoader() = default;

// FFields and FLists point into ContactElement and are only meaningful while it lives; LoadFields
// uses them within this call.
void TkvrContactQNXMLLoader::Load(TkvrContact& Contact, TElement& ContactElement) {
  FFields = Child(&ContactElement, "Fields");
  FLists = Child(&ContactElement, "Lists");
  FIndex.clear();
  // Only children with text are indexed, so an empty <FirstName/> counts as absent. Names are
  // upper-cased here to match the upper-cased lookup in GetField.
  if (FFields) {
    for (const std::unique_ptr<TElement>& child : FFields->GetChildren())
      if (!child->Text.empty()) FIndex.emplace(UpperCase(child->Name), child.get());  // first stays
  }
  LoadFields(Contact);
}

bool TkvrContactQNXMLLoader::GetField(std::string_view Name, std::string& Value) const {
  // On a miss Value is left untouched, which lets LoadFields reuse one buffer for every field.
  auto it = FIndex.find(UpperCase(Name));
  if (it == FIndex.end()) return false;
  Value = it->second->Text;
  return true;
}

void TkvrContactQNXMLLoader::LoadFields(TkvrContact& Contact) {
  std::string v;
  // This flag is true only when FullName is present and no name part is. For example, FullName
  // alone sets the Meta value FullNameIn to 1, while FullName plus LastName does not.
  bool fullNameOnly = false;
  // FullName is set before the parts, so any part that is given is applied after it.
  if (GetField("FullName", v)) {
    Contact.SetFullName(v);
    fullNameOnly = true;
  }
  using Setter = void (TkvrContact::*)(std::string_view);
  const std::pair<const char*, Setter> nameParts[] = {
      {"NamePrefix", &TkvrContact::SetNamePrefix}, {"FirstName", &TkvrContact::SetFirstName},
      {"MiddleName", &TkvrContact::SetMiddleName}, {"LastName", &TkvrContact::SetLastName},
      {"NameSuffix", &TkvrContact::SetNameSuffix},
  };
  for (const auto& [name, set] : nameParts) {
    if (GetField(name, v)) {
      (Contact.*set)(v);
      fullNameOnly = false;
    }
  }
  if (fullNameOnly) Contact.Meta.SetValue("FullNameIn", "1");

  // The texts are plain and compact strings alike.
  auto takeText = [&](const char* Name, auto& Field) {
    if (GetField(Name, v)) Field = v;
  };
  takeText("Handle", Contact.Handle);
  takeText("ParentHandle", Contact.ParentHandle);
  takeText("JobTitle", Contact.JobTitle);
  takeText("Department", Contact.Department);
  takeText("CompanyName", Contact.CompanyName);

  const std::pair<const char*, Setter> address[] = {
      {"AddressLine1", &TkvrContact::SetAddressLine1}, {"AddressLine2", &TkvrContact::SetAddressLine2},
      {"City", &TkvrContact::SetCity}, {"State", &TkvrContact::SetState},
      {"PostalCode", &TkvrContact::SetPostalCode}, {"Country", &TkvrContact::SetCountry},
      {"AddressTag", &TkvrContact::SetAddressTag},
  };
  for (const auto& [name, set] : address)
    if (GetField(name, v)) (Contact.*set)(v);

  if (GetField("Email", v)) Contact.SetEmail(v);
  if (GetField("Website", v)) Contact.SetURL(v);
  if (GetField("PageNumber", v)) Contact.PageNumber = v;
  if (GetField("SourceURL", v)) Contact.SourceURL = v;
  if (GetField("Tags", v)) SplitIntoStrings(v, ',', Contact.Tags.Edit(), sfTrim);
  if (GetField("Context", v)) Contact.Context = v;
  if (GetField("ContextPre", v)) Contact.ContextPre = v;
  if (GetField("ContextPost", v)) Contact.ContextPost = v;

  // Without a <Lists> element only the fields are read.
  if (!FLists) return;
  // Each list: the first element of its name, and in it only the items of the item name.
  auto forEachItem = [this](std::string_view listName, std::string_view itemName, auto&& read) {
    TElement* list = Child(FLists, listName);
    if (!list) return;
    for (const std::unique_ptr<TElement>& item : list->GetChildren())
      if (SameText(item->Name, itemName)) read(item.get());
  };
  // A phone is added only when its Text is non-empty; its type is set after its text.
  forEachItem("Phones", "Phone", [&](TElement* item) {
    std::string text = ChildText(item, "Text");
    if (text.empty()) return;
    TkvrPhone* phone = Contact.AddPhone();
    phone->SetText(text);
    phone->SetTypeText(ChildText(item, "Type"));
  });
  forEachItem("Venues", "Venue", [&](TElement* item) {
    std::string text = ChildText(item, "Text");
    if (!text.empty()) Contact.Venues.AddVenue(text, VenueTypeFromName(ChildText(item, "Type")));
  });
  forEachItem("CustomValues", "CustomValue", [&](TElement* item) {
    std::string name = ChildText(item, "Name");
    // A custom value needs a name; an empty or missing Value is still stored under that name.
    if (!name.empty()) Contact.CustomFields.SetValue(name, ChildText(item, "Value"));
  });
  forEachItem("AdditionalAddresses", "Address", [&](TElement* item) {
    // AddressTag is left out of this table so that a tag alone never creates an address. For
    // example, an <Address> holding only AddressTag adds nothing, while one with a City and a tag
    // adds an address carrying both.
    const std::pair<const char*, TAddressField> parts[] = {
        {"AddressLine1", &TkvrAddress::Line1}, {"AddressLine2", &TkvrAddress::Line2},
        {"City", &TkvrAddress::City}, {"State", &TkvrAddress::State},
        {"PostalCode", &TkvrAddress::PostalCode}, {"Country", &TkvrAddress::Country},
    };
    TkvrAddress* a = nullptr;
    for (const auto& [name, field] : parts) {
      std::string text = ChildText(item, name);
      if (text.empty()) continue;
      if (!a) a = Contact.AddAddress();
      field.Set(*a, text);
    }
    if (a) {
      std::string tag = ChildText(item, "AddressTag");
      if (!tag.empty()) a->Tag = tag;
    }
  });
  // The item's own text is the address here; empty items are skipped, and the same holds for URLs
  // below.
  forEachItem("AdditionalEmails", "Email", [&](TElement* item) {
    if (!item->Text.empty()) Contact.AddEmail(item->Text);
  });
  forEachItem("AdditionalURLs", "URL", [&](TElement* item) {
    if (!item->Text.empty()) Contact.AddURL(item->Text);
  });
}
