#pragma once
// The folder tree of the Tamrin and Orvant pages as text, for their tests: a node is
// "Name[image](children)", [0] when it shows the first of the page's two images, [1] else.

#include <QIcon>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>

#include "ui/uiStrings.h"

namespace recruitingfoldertree {

// Node and its children. ExpectExpanded: a node with children is expected to be open.
inline std::string NodeText(QTreeWidgetItem* Node, const QIcon& FirstImage, bool ExpectExpanded) {
  std::string out = FromQString(Node->text(0));
  out += Node->icon(0).cacheKey() == FirstImage.cacheKey() ? "[0]" : "[1]";
  if (Node->childCount() == 0) return out;
  if (ExpectExpanded) {
    EXPECT_TRUE(Node->isExpanded()) << out;
  }
  out += "(";
  for (int i = 0; i < Node->childCount(); ++i)
    out += (i ? "," : "") + NodeText(Node->child(i), FirstImage, ExpectExpanded);
  return out + ")";
}

// The top-level nodes, separated by blanks.
inline std::string TreeText(const QTreeWidget* Tree, const QIcon& FirstImage, bool ExpectExpanded) {
  std::string out;
  for (int i = 0; i < Tree->topLevelItemCount(); ++i)
    out += (i ? " " : "") + NodeText(Tree->topLevelItem(i), FirstImage, ExpectExpanded);
  return out;
}

// The name of the current node; "(none)" without one.
inline std::string SelectedText(const QTreeWidget* Tree) {
  QTreeWidgetItem* node = Tree->currentItem();
  return node ? FromQString(node->text(0)) : "(none)";
}

}  // namespace recruitingfoldertree
