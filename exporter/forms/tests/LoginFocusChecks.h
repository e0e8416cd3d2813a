#pragma once
// The focus rule of the login sheets whose user name box hands the focus on to the password box
// once a name is there, checked the same way for every page that keeps it.

#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

namespace loginfocustest {

// On the page's "tsLogin" a blank "ebUsername" keeps the focus; with the name "ann" typed the
// focus goes to "ebPassword".
template <class Page>
void ExpectAGivenUserNameSendsTheFocusToThePassword(Page* P) {
  QWidget* control = P->ebUsername;
  P->ResolveFocusControl(P->tsLogin, control);
  EXPECT_EQ(control, P->ebUsername);
  P->ebUsername->setText("ann");
  P->ResolveFocusControl(P->tsLogin, control);
  EXPECT_EQ(control, P->ebPassword);
}

}  // namespace loginfocustest
