/*
 * Checks how TMidContactList::Build sorts the contacts of an adapter list into nodes and role
 * lists. Load fills a contact tree from a text sketch and wraps it as the adapter list that Build
 * reads. The tests check the expected order and roles, and the Parent, Children and ChildCount
 * links between nodes. They also check that NodeClass picks the class of every node made. Finally
 * they show that a second Build appends to the lists, while Clear empties every list and lets go
 * of each node's contact reference.
 */
#include "exporter/core/MidContactListLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/contacts/Tova_Contact.h"
#include "exporter/core/tests/ContactSketch.h"

namespace {

// Each node as its contact's company name (companies) or first name (people).
std::string Names(const std::vector<TMidContactNode*>& nodes) {
  // Joins the names with single spaces and no trailing space. A company has no first name, so it
  // falls back to the company name; "company X" and "person x1" give "X x1".
  std::string text;
  for (const TMidContactNode* node : nodes) {
    if (!text.empty()) text += " ";
    const std::string first = node->Contact->Get_FirstName();
    text += first.empty() ? node->Contact->Get_CompanyName() : first;
  }
  return text;
}
// Lets the owning AllNodes vector be printed by passing its raw pointers to the overload above.
std::string Names(const std::vector<std::unique_ptr<TMidContactNode>>& nodes) {
  std::vector<TMidContactNode*> plain;
  for (const auto& node : nodes) plain.push_back(node.get());
  return Names(plain);
}

class MidContactListTest : public ::testing::Test {
protected:
  // Must run before Build, because adapters is made from the tree filled here.
  void Load(const std::string& sketch) {
    contactsketch::Fill(sketch, tree);
    adapters = BuildAdapterContactList(tree);
  }

  TTovaContactTree tree;
  TInterfaceRef<IXELT1Adapter_ContactList> adapters;
  TMidContactList list;
};

TEST_F(MidContactListTest, SortsContactsByRole) {
  Load(
      "person A\n"
      "company X\n"
      "  person x1\n"
      "  company x2\n"  // a company's child is one of its people whatever its type
      "company Empty\n"
      "person B\n"
      "  person b1\n");  // a person's own children are not visited
  // Companies come first, each followed by its people, and standalone people come last, in sketch
  // order within each group.
  list.Build(adapters.Get());
  EXPECT_EQ(Names(list.AllNodes), "X x1 x2 Empty A B");
  EXPECT_EQ(Names(list.Companies), "X Empty");
  EXPECT_EQ(Names(list.CompaniesWithPeople), "X");
  EXPECT_EQ(Names(list.CompaniesWithoutPeople), "Empty");
  EXPECT_EQ(Names(list.ChildPeople), "x1 x2");
  EXPECT_EQ(Names(list.StandalonePeople), "A B");
  EXPECT_EQ(Names(list.People), "x1 x2 A B");

  // Companies keeps the order "X Empty", so index 0 is X.
  TMidContactNode* x = list.Companies[0];
  EXPECT_EQ(x->ChildCount, 2);
  EXPECT_EQ(x->Parent, nullptr);
  ASSERT_TRUE(x->Children);
  EXPECT_EQ(Names(*x->Children), "x1 x2");
  for (TMidContactNode* child : *x->Children) EXPECT_EQ(child->Parent, x);
  // x2 is a company by type, yet it still lands in ChildPeople and People.
  EXPECT_TRUE(x->Children->at(1)->IsCompany());
  EXPECT_FALSE(x->Children->at(0)->IsCompany());

  TMidContactNode* empty = list.Companies[1];
  EXPECT_EQ(empty->ChildCount, 0);
  // A node with no children has a null Children, not an empty vector, so callers must test it
  // before use.
  EXPECT_FALSE(empty->Children);
  TMidContactNode* b = list.StandalonePeople[1];
  EXPECT_EQ(b->ChildCount, 0);
  EXPECT_FALSE(b->Children);
  EXPECT_EQ(b->Parent, nullptr);
  // A default node has no contact and is not treated as a company.
  EXPECT_FALSE(TMidContactNode().IsCompany());
}

TEST_F(MidContactListTest, EmptyListLeavesEveryRoleEmpty) {
  Load("");
  list.Build(adapters.Get());
  EXPECT_TRUE(list.AllNodes.empty());
  EXPECT_TRUE(list.Companies.empty());
  EXPECT_TRUE(list.People.empty());
  EXPECT_TRUE(list.StandalonePeople.empty());
}

class TTargetNode : public TMidContactNode {
public:
  std::string RecordID = "none yet";
};

TEST_F(MidContactListTest, MakesEveryNodeOfTheTargetsClass) {
  Load("person A\ncompany X\n  person x1\n");
  // The factory replaces the default node class for every node that Build makes, including the
  // child nodes.
  list.NodeClass = &CreateMidContactNodeOf<TTargetNode>;
  list.Build(adapters.Get());
  ASSERT_EQ(list.AllNodes.size(), 3u);
  for (const auto& node : list.AllNodes) EXPECT_NE(dynamic_cast<TTargetNode*>(node.get()), nullptr);
}

TEST_F(MidContactListTest, SecondBuildAppendsAndClearEmpties) {
  Load("person A\ncompany X\n  person x1\n");
  list.Build(adapters.Get());
  // Build does not reset the lists, so each role list now holds every node twice.
  list.Build(adapters.Get());
  EXPECT_EQ(Names(list.AllNodes), "X x1 A X x1 A");
  EXPECT_EQ(Names(list.People), "x1 A x1 A");
  EXPECT_EQ(Names(list.Companies), "X X");
  // The nodes hold their contacts until they are freed.
  IXELT1Adapter_ContactRef a;
  adapters->Item(0, a);
  // _AddRef returns the new count, so subtracting 1 reads the count before this probe; the
  // matching _Release undoes the probe.
  const int32_t held = a->_AddRef() - 1;
  a->_Release();
  list.Clear();
  // One node per Build holds this contact, so after two builds Clear drops its count by 2.
  EXPECT_EQ(a->_AddRef() - 1, held - 2);
  a->_Release();
  EXPECT_TRUE(list.AllNodes.empty());
  EXPECT_TRUE(list.People.empty());
  EXPECT_TRUE(list.CompaniesWithPeople.empty());
  EXPECT_TRUE(list.ChildPeople.empty());
  list.Build(adapters.Get());
  EXPECT_EQ(Names(list.AllNodes), "X x1 A");
}

}  // namespace
