/*
 * Exercises the HTML tokenizer. A source is given with SetSource or SetSourceStream, and
 * ParseNextPiece is called until it returns false. After each call the kind, source positions, tag
 * name and id, attributes or text of the piece are read. The Show flags choose which kinds of
 * piece are returned; pieces of other kinds are read over and counted into the span of the next
 * shown piece. Pieces renders a whole run as one string, so that each test compares every piece
 * with its offsets at once.
 */
#include "platform/htmltok.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "testing/support/os_test_helpers.h"

namespace {

// One line per shown piece: the positions before and after it, its kind, and for a tag its
// kind, name and attributes, for the others their text in brackets.
std::string Pieces(std::string_view html, bool showAll = false) {
  // Indexed by PieceKind(), with "none" at index 0 to match pkNone.
  static const char* kinds[] = {"none", "text", "tag", "comment", "decl", "pi", "cdata", "script"};
  THtmlTokenizer t;
  t.ShowText = t.ShowStartTags = t.ShowEndTags = true;
  if (showAll)
    t.ShowComments = t.ShowDeclarations = t.ShowProcessingInstructions = t.ShowCData =
        t.ShowScripts = true;
  t.SetSource(html);
  std::string out;
  for (;;) {
    // Taken before the call, so the printed span includes any hidden pieces read over on the way.
    const int before = t.SourcePosition();
    if (!t.ParseNextPiece()) break;
    out += std::to_string(before) + "-" + std::to_string(t.SourcePosition()) + " ";
    out += kinds[t.PieceKind()];
    if (t.PieceKind() == pkTag) {
      out += t.IsEndTag() ? " /" : " ";
      out += t.TagName();
      if (t.IsEmptyElementTag()) out += "/";
      // A '?' marks a name that has no known id, for tags here and for attributes below.
      if (t.TagId() == tagUnknown) out += "?";
      for (int i = 0; i < t.AttributeCount(); ++i) {
        const THtmlAttribute& a = t.Attribute(i);
        out += " " + a.Name + (a.Id == attrUnknown ? "?" : "") + "=[" + a.Value + "]";
      }
    } else {
      out += " [" + t.Text() + "]";
    }
    out += "\n";
  }
  // Once parsing is exhausted, the kind falls back to pkNone.
  EXPECT_EQ(t.PieceKind(), pkNone);
  return out;
}

// The text of the first text piece.
std::string TextOf(std::string_view html) {
  THtmlTokenizer t;
  t.ShowText = true;
  t.SetSource(html);
  return t.ParseNextPiece() ? t.Text() : std::string("<none>");
}

// The value of the first attribute of the first tag.
std::string ValueOf(std::string_view html) {
  THtmlTokenizer t;
  t.ShowStartTags = true;
  t.SetSource(html);
  if (!t.ParseNextPiece() || t.AttributeCount() == 0) return "<none>";
  return t.Attribute(0).Value;
}

TEST(HtmlTokenizer, TextAndTagsWithTheirOffsets) {
  // Tag and attribute names come back in lowercase. The tag <P class="x y" id=top> is 22
  // characters long, so it spans 14-36, and the text after it spans 36-37.
  EXPECT_EQ(Pieces("a<B>b</b><br/><P class=\"x y\" id=top>c"),
            "0-1 text [a]\n"
            "1-4 tag b\n"
            "4-5 text [b]\n"
            "5-9 tag /b\n"
            "9-14 tag br/\n"
            "14-36 tag p class=[x y] id=[top]\n"
            "36-37 text [c]\n");
}

TEST(HtmlTokenizer, HiddenPiecesCountIntoTheNextShownPiece) {
  // The comment, declaration and processing instruction are read over: the tag after them
  // starts where the previous shown piece ended.
  EXPECT_EQ(Pieces("<!DOCTYPE html>x<!-- <b> -->y<?php echo 1 ?><i>"),
            "0-16 text [x]\n"
            "16-29 text [y]\n"
            "29-47 tag i\n");
  // With every kind shown, a declaration's text lies between "<!" and ">", a comment's between
  // "<!--" and "-->", and a processing instruction keeps its trailing '?'.
  EXPECT_EQ(Pieces("<!DOCTYPE html>x<!-- <b> --><![CDATA[<q>]]><?pi?>", true),
            "0-15 decl [DOCTYPE html]\n"
            "15-16 text [x]\n"
            "16-28 comment [ <b> ]\n"
            "28-43 cdata [<q>]\n"
            "43-49 pi [pi?]\n");
}

TEST(HtmlTokenizer, ScriptAndStyleContentsAreNoText) {
  // The end tag matches without regard to case and may have a space before '>'. The "</p>" inside
  // the script is not an end tag. With scripts hidden, the contents count into the /script span
  // 8-36.
  EXPECT_EQ(Pieces("<script>if (a<b) x='</p>';</SCRIPT >t<style>p{}</style>"),
            "0-8 tag script\n"
            "8-36 tag /script\n"
            "36-37 text [t]\n"
            "37-44 tag style\n"
            "44-55 tag /style\n");
  // "</scripts>" does not close the script, because the whole name must match.
  EXPECT_EQ(Pieces("<script>a</scripts>b</script>", true),
            "0-8 tag script\n"
            "8-20 script [a</scripts>b]\n"
            "20-29 tag /script\n");
  // An empty script, an empty-element script, and one that never ends.
  EXPECT_EQ(Pieces("<script></script><script/>x<style>p", true),
            "0-8 tag script\n"
            "8-17 tag /script\n"
            "17-26 tag script/\n"
            "26-27 text [x]\n"
            "27-34 tag style\n"
            "34-35 script [p]\n");
}

TEST(HtmlTokenizer, KindsOfTag) {
  struct Case {
    const char* html;
    const char* pieces;
  } cases[] = {
      {"<br>", "0-4 tag br\n"},
      {"<br/>", "0-5 tag br/\n"},
      {"<br />", "0-6 tag br/\n"},
      {"</br>", "0-5 tag /br\n"},
      {"</td class=x>", "0-13 tag /td\n"},                  // an end tag carries no attributes
      {"<blink>", "0-7 tag blink?\n"},                      // unknown tags are still tags
      {"<o:p></o:p>", "0-5 tag o:p?\n5-11 tag /o:p?\n"},
      {"<a href=http://x/>", "0-18 tag a href=[http://x/]\n"},  // the slash is the value's
      {"<a href='1>2'>", "0-14 tag a href=[1>2]\n"},
      {"<input checked disabled=\"\">", "0-27 tag input checked=[] disabled=[]\n"},
      {"<a HREF = \"u\" data-x=1 =y>", "0-26 tag a href=[u] data-x?=[1] =y?=[]\n"},
      {"<a/b>", "0-5 tag a b?=[]\n"},
      {"<TD\nALIGN=center\tVALIGN=top>", "0-28 tag td align=[center] valign=[top]\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Pieces(c.html), c.pieces) << c.html;
}

TEST(HtmlTokenizer, WhatCannotBeMarkupIsText) {
  // A '<' followed by a space, a digit, "</ " or '>' cannot start markup, so all 17 characters
  // form one text piece.
  EXPECT_EQ(Pieces("a < b <3 </ c> <>"), "0-17 text [a < b <3 </ c> <>]\n");
  EXPECT_EQ(Pieces("<"), "0-1 text [<]\n");
  EXPECT_EQ(Pieces("x<"), "0-2 text [x<]\n");
}

TEST(HtmlTokenizer, MarkupCutOffByTheEndIsReadOver) {
  // Unfinished markup at the end yields nothing while hidden, but an unfinished comment that is
  // shown comes back with the text it has.
  EXPECT_EQ(Pieces("a<b"), "0-1 text [a]\n");
  EXPECT_EQ(Pieces("a<a href=\"x>b</a>"), "0-1 text [a]\n");
  EXPECT_EQ(Pieces("a<a href="), "0-1 text [a]\n");
  EXPECT_EQ(Pieces("a<!-- b"), "0-1 text [a]\n");
  EXPECT_EQ(Pieces("a<!-- b", true), "0-1 text [a]\n1-7 comment [ b]\n");
  EXPECT_EQ(Pieces(""), "");
}

TEST(HtmlTokenizer, ReferencesInText) {
  struct Case {
    const char* html;
    const char* text;
  } cases[] = {
      {"a&amp;b", "a&b"},
      {"&lt;p&gt; &quot;x&quot;", "<p> \"x\""},
      {"a&nbsp;b", "a\xA0" "b"},
      {"&eacute;&Eacute;", "\xE9\xC9"},
      {"&euro;&mdash;&hellip;&trade;", "\x80\x97\x85\x99"},  // Windows-1252 characters
      {"&alpha;&rarr;", "??"},                               // outside the code page
      {"&#65;&#x42;&#X43;", "ABC"},
      {"&#233;&#8364;&#x2019;", "\xE9\x80\x92"},
      {"&#150;&#x93;", "\x96\x93"},  // 128-159 are the Windows-1252 bytes
      {"&#0;&#xD800;&#1114112;&#99999999999;", "????"},
      {"&#65x", "Ax"},               // the ';' may be left out
      {"&copy 2024", "\xA9 2024"},
      {"&amp", "&"},
      {"&#;&#x;&;& x", "&#;&#x;&;& x"},  // no reference: the '&' is text
      {"&bogus;&Amp;", "&bogus;&Amp;"},   // unknown names and names in the wrong case
      {"&ampx;", "&ampx;"},               // the whole name counts
      {"caf\xE9 \xC2\xA0", "caf\xE9 \xC2\xA0"},  // bytes as they stand
  };
  for (const Case& c : cases) EXPECT_EQ(TextOf(c.html), c.text) << c.html;
}

TEST(HtmlTokenizer, ReferencesInAttributeValues) {
  // Inside attribute values, a name without ';' that is followed by '=' stays literal. In "&lang;"
  // the ';' is present, the name is known, and its character lies outside the code page, so it
  // becomes '?'.
  EXPECT_EQ(ValueOf("<a href=\"?a=1&amp;b=2\">"), "?a=1&b=2");
  // A name without ';' before '=' is a query parameter, not a reference.
  EXPECT_EQ(ValueOf("<a href=\"?id=1&lang=en&copy=2\">"), "?id=1&lang=en&copy=2");
  EXPECT_EQ(ValueOf("<a href=\"?x&lang;=en\">"), "?x?=en");
  EXPECT_EQ(ValueOf("<a title='&copy 2024 &#169;'>"), "\xA9 2024 \xA9");
  EXPECT_EQ(ValueOf("<a title=\" a\tb \">"), " a\tb ");  // values are not trimmed
}

TEST(HtmlTokenizer, AttributeLookupAndIdentities) {
  THtmlTokenizer t;
  t.ShowStartTags = true;
  t.SetSource("<A NAME=n Href=u1 href=u2>");
  ASSERT_TRUE(t.ParseNextPiece());
  EXPECT_EQ(t.TagId(), tagA);
  // Attribute lookup ignores case and returns the first match. "Href" is at index 1, so the later
  // "href=u2" is never found.
  EXPECT_EQ(t.FindAttribute(attrHref), 1);
  EXPECT_EQ(t.Attribute(t.FindAttribute(attrHref)).Value, "u1");
  EXPECT_EQ(t.FindAttribute(attrClass), -1);
  // The source holds only the one tag.
  EXPECT_FALSE(t.ParseNextPiece());

  EXPECT_EQ(HtmlTagFromName("TBODY"), tagTBody);
  EXPECT_EQ(HtmlTagName(tagTBody), "tbody");
  EXPECT_EQ(HtmlTagFromName("h7"), tagUnknown);
  EXPECT_EQ(HtmlTagFromName(""), tagUnknown);
  EXPECT_EQ(HtmlAttribFromName("Accept-Charset"), attrAcceptCharset);
  EXPECT_EQ(HtmlAttribName(attrHttpEquiv), "http-equiv");
  EXPECT_EQ(HtmlAttribName(attrUnknown), "");
  // Every id after the first round-trips through its name in both directions.
  for (int i = 1; i < HtmlTagCount; ++i)
    EXPECT_EQ(HtmlTagFromName(HtmlTagName(static_cast<THtmlTag>(i))), i);
  for (int i = 1; i < HtmlAttribCount; ++i)
    EXPECT_EQ(HtmlAttribFromName(HtmlAttribName(static_cast<THtmlAttrib>(i))), i);
}

TEST(HtmlTokenizer, EntityTable) {
  EXPECT_EQ(HtmlEntityCodePoint("AElig"), 198u);
  EXPECT_EQ(HtmlEntityCodePoint("zwnj"), 8204u);
  EXPECT_EQ(HtmlEntityCodePoint("thetasym"), 977u);
  // A name missing from the table gives 0, the same as the empty name.
  EXPECT_EQ(HtmlEntityCodePoint("apos"), 0u);  // not one of HTML 4's
  EXPECT_EQ(HtmlEntityCodePoint(""), 0u);
}

TEST(HtmlTokenizer, OnlyTheKindsAskedForAreShown) {
  THtmlTokenizer t;
  t.ShowEndTags = true;
  t.SetSource("a<b>c</b><br/>d");
  ASSERT_TRUE(t.ParseNextPiece());
  EXPECT_EQ(t.TagName(), "b");
  EXPECT_TRUE(t.IsEndTag());
  // The text and start tags before "</b>" were read over, so the end tag ends at offset 9. The
  // failing call below then runs on to the end of the 15-character source.
  EXPECT_EQ(t.SourcePosition(), 9);
  EXPECT_FALSE(t.ParseNextPiece());
  EXPECT_EQ(t.SourcePosition(), 15);
}

TEST(HtmlTokenizer, StreamSourceFromItsPosition) {
  TStringStream s("xx<p>y");
  s.SetPosition(2);
  THtmlTokenizer t;
  t.ShowStartTags = t.ShowText = true;
  t.SetSourceStream(s);
  ASSERT_TRUE(t.ParseNextPiece());
  EXPECT_EQ(t.TagId(), tagP);
  // Positions count from where the stream stood, so after "<p>" the position is 3 and not 5.
  EXPECT_EQ(t.SourcePosition(), 3);
  ASSERT_TRUE(t.ParseNextPiece());
  EXPECT_EQ(t.Text(), "y");
}

TEST(HtmlTokenizer, FileStreamSource) {
  ostest::TempDir dir;
  const std::string path = dir / "page.html";
  std::ofstream(path, std::ios::binary) << "ab<i>c";
  TFileStream file(path, fmOpenRead);
  file.SetPosition(1);
  THtmlTokenizer t;
  t.ShowText = true;
  t.SetSourceStream(file);
  ASSERT_TRUE(t.ParseNextPiece());
  EXPECT_EQ(t.Text(), "b");
  ASSERT_TRUE(t.ParseNextPiece());
  EXPECT_EQ(t.Text(), "c");
  // The size counts from the stream's position, so the 6-byte file gives 5 bytes from offset 1.
  EXPECT_EQ(t.SourceSize(), 5);
}

TEST(HtmlTokenizer, ANewSourceStartsAfresh) {
  THtmlTokenizer t;
  t.ShowText = true;
  t.SetSource("<script>");
  EXPECT_FALSE(t.ParseNextPiece());
  // The source "<script>" above left the tokenizer inside a script. SetSource clears that state,
  // so "x" is read as ordinary text.
  t.SetSource("x");  // the script opened above does not reach into the new source
  ASSERT_TRUE(t.ParseNextPiece());
  EXPECT_EQ(t.Text(), "x");
}

}  // namespace
