/*
 * Keeps one CRM server's prospect lists in an XML file and in FLists. The constructor names the
 * file and loads it. Refresh pages every list from the server's SOAP service, rewrites the file
 * and reloads it. CreateList creates one list on the server, appends it to the file and reloads.
 * Only LoadFromFile fills FLists, so after each save the lists in memory are the file as read
 * back. kFields and FieldOf share one index order, 0 to 5, which AddItem and LoadFromFile both
 * walk.
 */
#include "exporter/targets/web/Tova_SugarCRMProspectLists.h"

#include "components/base/codecs/zanHash.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "components/base/settings/zanSimpleXML.h"
#include "exporter/targets/web/Tova_SugarCRM.h"
#include "platform/fileutils.h"
#include "platform/stream.h"

namespace {

// Index i here must name the same field as index i in FieldOf's array, because writing and reading
// loop over both together.
const char* const kFields[] = {"ID", "Name", "ListType", "AssignedUserID", "CreatedByID", "Description"};

// Lets the code loop over the six string members by address; Index must be 0 to 5, the size of the
// array.
std::string* FieldOf(TSugarCRMProspectListNode& Node, int Index) {
  std::string* fields[] = {&Node.ID,          &Node.Name,        &Node.ListType,
                           &Node.AssignedUserID, &Node.CreatedByID, &Node.Description};
  return fields[Index];
}

void AddItem(TElement& Root, const TSugarCRMProspectListNode& Node) {
  TElement* item = Root.AddElement("Item");
  // FieldOf takes a non-const node; AddItem only reads through the pointers it returns.
  auto& node = const_cast<TSugarCRMProspectListNode&>(Node);
  for (int i = 0; i < 6; ++i) item->AddElement(kFields[i], *FieldOf(node, i));
}

}  // namespace

std::string SugarCRMProspectListFileName(const std::string& Folder, const std::string& Server) {
  // The server text is hashed exactly as passed, so the same server written another way (other
  // case, a trailing slash) gets a different file.
  return fileutils::IncludeTrailingPathDelimiter(Folder) + "Prospects-" + SHA1HexOfText(Server).substr(0, 8) + ".xml";
}

TSugarCRMProspectListCache::TSugarCRMProspectListCache(const std::string& Folder, const std::string& Server)
    : FServer(Server), FFileName(SugarCRMProspectListFileName(Folder, Server)) {
  // A new cache therefore already holds the file's lists, or none when the file is missing or
  // unreadable.
  LoadFromFile();
}

TSugarCRMProspectListCache::~TSugarCRMProspectListCache() = default;

TSugarCRMProspectListNode* TSugarCRMProspectListCache::GetItem(int Index) const {
  // For example, Index 3 with three lists throws "List index out of bounds (3)".
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FLists[static_cast<size_t>(Index)].get();
}

int TSugarCRMProspectListCache::IndexOfID(const std::string& ID) const {
  for (int i = 0; i < Count(); ++i)
    if (FLists[static_cast<size_t>(i)]->ID == ID) return i;
  return -1;
}

void TSugarCRMProspectListCache::Clear() { FLists.clear(); }

void TSugarCRMProspectListCache::LoadFromFile() {
  // Cleared first so that a missing or broken file leaves an empty cache rather than the previous
  // lists.
  Clear();
  if (!fileutils::FileExists(FFileName)) return;
  std::unique_ptr<TElement> root;
  try {
    // Texts as written: a description keeps its spacing.
    root = LoadXMLFile(FFileName, 8);
  } catch (const Exception&) {
    return;  // an unreadable cache is an empty one
  }
  // Only direct children named "Item" count; any other element under the root is skipped.
  for (int i = 0; i < root->ChildCount(); ++i) {
    TElement* item = root->GetChild(i);
    if (item->Name != "Item") continue;
    auto node = std::make_unique<TSugarCRMProspectListNode>();
    for (int f = 0; f < 6; ++f) *FieldOf(*node, f) = item->GetChildText(kFields[f]);
    // Items without an id are dropped here, so GetItem and IndexOfID never return one.
    if (node->ID.empty()) continue;
    FLists.push_back(std::move(node));
  }
}

void TSugarCRMProspectListCache::SaveToFile(const std::vector<const TSugarCRMProspectListNode*>& Nodes, bool Append) {
  std::unique_ptr<TElement> root;
  // When appending, the file is parsed again instead of reusing FLists, so items that LoadFromFile
  // skipped (those with no id) stay in the file.
  if (Append && fileutils::FileExists(FFileName)) {
    try {
      root = LoadXMLFile(FFileName, 8);
    } catch (const Exception&) {
      // An unparsable file is given up when appending: root stays null and the file is rewritten
      // with only the new nodes.
      root.reset();
    }
  }
  if (!root) root = std::make_unique<TElement>("Content");
  for (const TSugarCRMProspectListNode* node : Nodes) AddItem(*root, *node);
  // Creates the folder if needed before writing.
  fileutils::ForceDirectories(fileutils::ExtractFilePath(FFileName));
  TStringStream stream;
  root->WriteToStream(stream);
  // Through a temporary file: a failed write keeps the old cache.
  WriteStringToFile(FFileName, stream.DataString());
}

void TSugarCRMProspectListCache::Refresh(TSugarCRMSession& Session) {
  std::vector<std::unique_ptr<TSugarCRMProspectListNode>> read;
  // Pages of 100 starting at offset 0. With 250 lists, the calls use offsets 0, 100 and 200, and
  // the call at 250 returns nothing and ends the loop.
  int offset = 0;
  for (;;) {
    const sugarsoap::get_entry_list_result result = Session.Service->get_entry_list(
        Session.SessionID, "ProspectLists", "", "", offset,
        {"name", "list_type", "assigned_user_id", "created_by", "description"}, 100, 0);
    if (result.result_count == 0 || result.entry_list.empty()) break;
    for (const sugarsoap::entry_value& entry : result.entry_list) {
      // Entries without an id are not kept.
      if (entry.id.empty()) continue;
      auto node = std::make_unique<TSugarCRMProspectListNode>();
      node->ID = entry.id;
      node->Name = entry.Value("name");
      node->ListType = entry.Value("list_type");
      node->AssignedUserID = entry.Value("assigned_user_id");
      node->CreatedByID = entry.Value("created_by");
      node->Description = entry.Value("description");
      read.push_back(std::move(node));
    }
    // A server that does not move on would be asked for the same page for ever.
    if (result.next_offset <= offset) break;
    offset = result.next_offset;
  }
  std::vector<const TSugarCRMProspectListNode*> nodes;
  for (const auto& node : read) nodes.push_back(node.get());
  // A failed server call throws before this point, so the file is rewritten only after every page
  // was read. Append is false, so the file then holds exactly these lists, and the reload brings
  // FLists into line with it.
  SaveToFile(nodes, false);
  LoadFromFile();
}

int TSugarCRMProspectListCache::CreateList(TSugarCRMSession& Session, const std::string& Name) {
  TStringList names, values;
  names.Add("name");
  values.Add(Name);
  names.Add("list_type");
  values.Add("Default");
  const std::unique_ptr<sugarsoap::set_entry_result> result = SugarSetEntry(Session, "ProspectLists", names, values);
  // A refused creation answers no id, or the id "-1"; its error is not looked at.
  if (!result || result->id.empty() || result->id == "-1") return -1;
  TSugarCRMProspectListNode node;
  node.ID = result->id;
  node.Name = Name;
  node.CreatedByID = Session.UserID;
  // Only the new list is appended; lists created on the server by others since the last Refresh
  // are not fetched.
  SaveToFile({&node}, true);
  LoadFromFile();
  // Looked up by id after the reload because the new item's position depends on the file's
  // contents.
  return IndexOfID(result->id);
}
