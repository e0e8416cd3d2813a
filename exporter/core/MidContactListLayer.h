#pragma once
// The adapter list sorted once into companies and people with their links, for targets that
// look a contact up by its role rather than walking the list: every adapter contact is wrapped
// in a node, the nodes are kept in seven lists by role, and each child person is linked to its
// company. A target derives its own node class to carry what it needs per contact (the id its
// server gave the record, a moved address ...) and sets NodeClass before Build.

#include <cstdint>
#include <memory>
#include <vector>

#include "exporter/core/LegacyTypes.h"
#include "platform/classes.h"

class TMidContactNode;

// The class of the nodes a list makes: a routine that creates one.
using TMidContactNodeClass = std::unique_ptr<TMidContactNode> (*)();

// The class reference of T (TMidContactNode or a descendant).
template <class T>
std::unique_ptr<TMidContactNode> CreateMidContactNodeOf() {
  return std::make_unique<T>();
}

class TMidContactNode : public TObject {
public:
  // Appends Node to Children, creating the list on first use.
  void AddChild(TMidContactNode* Node);
  // True when Contact is set and is a company.
  bool IsCompany() const;

  IXELT1Adapter_ContactRef Contact;
  // The number of a company's children when the node was made; 0 for people.
  int32_t ChildCount = 0;
  // The company node of a child person; not owned.
  TMidContactNode* Parent = nullptr;
  // The child-person nodes of a company in adapter order; none until the first child. The
  // nodes are not owned.
  std::unique_ptr<std::vector<TMidContactNode*>> Children;
};

class TMidContactList : public TObject {
public:
  TMidContactList() = default;
  TMidContactList(const TMidContactList&) = delete;
  TMidContactList& operator=(const TMidContactList&) = delete;
  ~TMidContactList() override;

  // One node of NodeClass.
  virtual std::unique_ptr<TMidContactNode> CreateNode();

  // Sorts the list's contacts into the role lists. Earlier content stays: a second Build
  // appends. A top-level person's own children are not visited; a company's children are
  // people whatever their own type.
  void Build(IXELT1Adapter_ContactList* List);
  // Frees every node and empties all seven lists.
  void Clear();

  // Every company node, in adapter order.
  std::vector<TMidContactNode*> Companies;
  // Every top-level contact that is not a company, in adapter order.
  std::vector<TMidContactNode*> StandalonePeople;
  // Every node in creation order (each company followed by its people, then the standalone
  // people); this list owns the nodes.
  std::vector<std::unique_ptr<TMidContactNode>> AllNodes;
  // Every child person, company by company, then every standalone person.
  std::vector<TMidContactNode*> People;
  TMidContactNodeClass NodeClass = &CreateMidContactNodeOf<TMidContactNode>;
  std::vector<TMidContactNode*> CompaniesWithoutPeople;
  // Every child person, company by company.
  std::vector<TMidContactNode*> ChildPeople;
  std::vector<TMidContactNode*> CompaniesWithPeople;
};
