/*
 * Turns an adapter contact list into role lists of nodes. Companies are placed as they are met,
 * each followed at once by its children as person nodes linked back to it. Top-level people are
 * held aside and appended only after every company, so AllNodes and People end with them. Nodes
 * come from NodeClass through the virtual CreateNode. AllNodes owns every node, and the six other
 * lists only point into it.
 */
#include "exporter/core/MidContactListLayer.h"

#include <utility>

void TMidContactNode::AddChild(TMidContactNode* Node) {
  if (!Children) Children = std::make_unique<std::vector<TMidContactNode*>>();
  Children->push_back(Node);
}

bool TMidContactNode::IsCompany() const { return Contact && Contact->Get_ContactType() == 1; }

TMidContactList::~TMidContactList() { Clear(); }

std::unique_ptr<TMidContactNode> TMidContactList::CreateNode() { return NodeClass(); }

void TMidContactList::Build(IXELT1Adapter_ContactList* List) {
  if (!List) return;
  // People wait here until every company is placed; until then they are owned here, so an
  // error of an adapter part way leaves no node unowned.
  std::vector<std::unique_ptr<TMidContactNode>> standalone;
  const int32_t count = List->Count();
  for (int32_t i = 0; i < count; ++i) {
    IXELT1Adapter_ContactRef contact;
    List->Item(i, contact);
    std::unique_ptr<TMidContactNode> node = CreateNode();
    node->Contact = contact;
    // Any type other than 1 counts as a person here, not just 0.
    if (contact->Get_ContactType() != 1) {
      standalone.push_back(std::move(node));
      continue;
    }
    TMidContactNode* company = node.get();
    AllNodes.push_back(std::move(node));
    Companies.push_back(company);
    TInterfaceRef<IXELT1Adapter_ContactList> children = contact->ContactList();
    // The count is taken once and drives the loop. A company whose ContactList is empty counts 0,
    // so the null list is never used.
    company->ChildCount = children ? children->Count() : 0;
    (company->ChildCount == 0 ? CompaniesWithoutPeople : CompaniesWithPeople).push_back(company);
    for (int32_t j = 0; j < company->ChildCount; ++j) {
      std::unique_ptr<TMidContactNode> child = CreateNode();
      child->Parent = company;
      // Item fills the node's Contact directly. The node is still owned by the local pointer, so
      // an error here frees it.
      children->Item(j, child->Contact);
      TMidContactNode* person = child.get();
      AllNodes.push_back(std::move(child));
      People.push_back(person);
      ChildPeople.push_back(person);
      company->AddChild(person);
    }
  }
  // Example: adapter order P1, C1 (children A, B), P2 gives AllNodes C1, A, B, P1, P2 and People
  // A, B, P1, P2.
  for (std::unique_ptr<TMidContactNode>& node : standalone) {
    StandalonePeople.push_back(node.get());
    People.push_back(node.get());
    AllNodes.push_back(std::move(node));
  }
}

// The pointer lists are emptied before AllNodes frees the nodes they point to.
void TMidContactList::Clear() {
  Companies.clear();
  StandalonePeople.clear();
  People.clear();
  CompaniesWithoutPeople.clear();
  ChildPeople.clear();
  CompaniesWithPeople.clear();
  AllNodes.clear();
}
