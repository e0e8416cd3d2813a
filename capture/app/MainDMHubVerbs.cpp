// The main data module's commands of other hub servers in the grid's context menu: the quick
// search and the adding of the current company, offered while the company-research product
// has its verbs in the hub.
#include "capture/app/MainDM.h"

#include "capture/app/zanAvenorClient.h"
#include "components/base/settings/zanSimpleXML.h"

namespace {

// Server name used by every verb lookup below; a verb the server does not offer comes back null,
// and its menu item is left out.
constexpr const char* kOrvantServer = "Orvant";
// Image index shared by both menu items.
constexpr int32_t kHubVerbImageIndex = 68;

// Returns empty when the table has no such column, so callers can simply test for emptiness.
std::string FieldText(memtable::TMemTable& Table, const char* Name) {
  memtable::TField* field = Table.FindField(Name);
  return field ? field->AsString() : std::string();
}

}  // namespace

// From here on, every change the client reports rebuilds the menu items, and the first build
// happens straight away.
void TdmMain::BindHubClient() {
  TAvenorClient* client = GetAvenorClient();
  client->OnChange = [this](TObject*) { BuildHubVerbItems(); };
  FHubClientBound = true;
  BuildHubVerbItems();
}

void TdmMain::FreeHubVerbItems() noexcept {
  // The items live in the window's menu: once the window is gone, so are they.
  std::vector<IGridPopupItem*> items = std::move(FHubItems);
  // A moved-from vector is only valid with an unspecified state, so clear makes sure the list is
  // empty.
  FHubItems.clear();
  // Without the form the pointers are simply dropped, because their menu went with it.
  if (!MainFormIntf()) return;
  for (IGridPopupItem* item : items)
    if (item) item->Remove();
}

// Rebuilds from scratch: the old items are removed, all three verbs are reset, and they are looked
// up only if the client exists. Without a client every verb stays null and no item is added.
void TdmMain::BuildHubVerbItems() {
  FreeHubVerbItems();
  QuickSearchURLVerb = QuickSearchCompanyNameVerb = AddNewCompaniesXMLVerb = nullptr;
  if (TAvenorClient* client = AvenorClientIfCreated()) {
    QuickSearchURLVerb = client->FindVerb(kOrvantServer, "QuickSearchURL");
    QuickSearchCompanyNameVerb = client->FindVerb(kOrvantServer, "QuickSearchCompanyName");
    AddNewCompaniesXMLVerb = client->FindVerb(kOrvantServer, "AddNewCompaniesXML");
  }
  IMainForm* form = MainFormIntf();
  if (!form) return;
  // One item covers both search verbs, and it opens a menu group.
  if (QuickSearchURLVerb || QuickSearchCompanyNameVerb) {
    if (IGridPopupItem* item = form->AddGridPopupItem()) {
      FHubItems.push_back(item);
      item->SetCaption("Orvant: Quick search this company");
      item->SetHint("Run a Orvant quick search on the current record");
      item->SetImageIndex(kHubVerbImageIndex);
      item->SetOnUpdate([this] { return QuickSearchUpdate(); });
      item->SetOnClick([this] { QuickSearchExecute(); });
      item->SetBeginGroup(true);
    }
  }
  if (AddNewCompaniesXMLVerb) {
    // This is read before the push, so the add item opens the group only when no search item came
    // before it.
    const bool first = FHubItems.empty();
    if (IGridPopupItem* item = form->AddGridPopupItem()) {
      FHubItems.push_back(item);
      item->SetCaption("Orvant: Add this company");
      item->SetHint("Add this company to Velmora Orvant");
      item->SetImageIndex(kHubVerbImageIndex);
      item->SetOnUpdate([this] { return AddCompanyUpdate(); });
      item->SetOnClick([this] { AddCompanyExecute(); });
      item->SetBeginGroup(first);
    }
  }
}

// Enabled while a record exists and at least one verb has its field: Company for the name search,
// Web for the URL search.
bool TdmMain::QuickSearchUpdate() {
  if (!HasRecords()) return false;
  return (QuickSearchCompanyNameVerb && !FieldText(tblContacts, "Company").empty()) ||
         (QuickSearchURLVerb && !FieldText(tblContacts, "Web").empty());
}

void TdmMain::QuickSearchExecute() {
  const std::string web = FieldText(tblContacts, "Web");
  const std::string company = FieldText(tblContacts, "Company");
  // The URL search wins when both verbs and both fields are present; for example, with Web empty
  // and Company set, the name search runs.
  if (QuickSearchURLVerb && !web.empty())
    RunAvenorVerb(*QuickSearchURLVerb, web);
  else if (QuickSearchCompanyNameVerb && !company.empty())
    RunAvenorVerb(*QuickSearchCompanyNameVerb, company);
}

// Needs the verb plus either a company or a web address; every other field may be empty.
bool TdmMain::AddCompanyUpdate() {
  return HasRecords() && AddNewCompaniesXMLVerb &&
         (!FieldText(tblContacts, "Company").empty() || !FieldText(tblContacts, "Web").empty());
}

std::string TdmMain::BuildAddCompanyXML() {
  std::string xml = "<COMPANIES><ITEM>";
  auto element = [&xml](const char* Tag, const std::string& Value) {
    if (Value.empty()) return;
    xml += std::string("<") + Tag + ">" + EncodeXMLText(Value) + "</" + Tag + ">";
  };
  const std::string address1 = FieldText(tblContacts, "Address1");
  const std::string address2 = FieldText(tblContacts, "Address2");
  element("PLAN", "Imported");
  element("NAME", FieldText(tblContacts, "Company"));
  element("URL", FieldText(tblContacts, "Web"));
  element("PHONE", FieldText(tblContacts, "Phone1"));
  // Empty values produce no element. "1 Main St" with "Suite 2" gives "1 Main St, Suite 2", and
  // when only one of them is set, that one is used alone.
  element("ADDRESS", !address1.empty() && !address2.empty() ? address1 + ", " + address2 : address1 + address2);
  element("CITY", FieldText(tblContacts, "City"));
  element("STATE", FieldText(tblContacts, "State"));
  element("ZIP", FieldText(tblContacts, "Zip"));
  element("COUNTRY", FieldText(tblContacts, "Country"));
  return xml + "</ITEM></COMPANIES>";
}

void TdmMain::AddCompanyExecute() {
  // Does nothing if a rebuild has since reset the verb to null.
  if (!AddNewCompaniesXMLVerb) return;
  RunAvenorVerb(*AddNewCompaniesXMLVerb, BuildAddCompanyXML());
}
