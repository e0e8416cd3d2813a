/*
 * Tests that one offscreen QApplication is present for the UI tests, and that ToQString and
 * FromQString carry Windows-1252 text into and out of a widget, including characters that code
 * page cannot hold.
 */
#include "ui/uiStrings.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

TEST(UiSetUp, OneOffscreenApplicationForAllTests) {
  ASSERT_NE(qApp, nullptr);
  EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
}

TEST(UiStrings, Windows1252ThroughAWidget) {
  struct Case { const char* text; const char16_t* unicode; } cases[] = {
      {"", u""},
      {"plain", u"plain"},
      {"\x80 5", u"\u20AC 5"},              // euro sign
      {"Caf\xE9 M\xFCller", u"Caf\u00E9 M\u00FCller"},
      {"\x93quoted\x94", u"\u201Cquoted\u201D"},
      {"\x81", u"\u0081"},                  // an undefined byte keeps its value
  };
  QLineEdit edit;
  for (const auto& c : cases) {
    // Passing through a QLineEdit checks the Unicode the widget really stores, not just a round
    // trip of the string.
    edit.setText(ToQString(c.text));
    EXPECT_EQ(edit.text(), QString::fromUtf16(c.unicode)) << c.text;
    EXPECT_EQ(FromQString(edit.text()), c.text) << c.text;
  }
}

TEST(UiStrings, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  // Of the three characters only "x" exists in the code page, so each of the other two becomes one
  // "?".
  EXPECT_EQ(FromQString(QString::fromUtf16(u"\u0416x\u4E2D")), "?x?");
}

}  // namespace
