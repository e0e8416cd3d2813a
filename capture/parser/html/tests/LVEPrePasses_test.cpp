#include <gtest/gtest.h>

#include <string>

#include "capture/parser/html/LVEHTMLConverter.h"
#include "capture/parser/html/LVEPPGoogleMaps.h"
#include "capture/parser/html/LVEPPSkype.h"
#include "components/records/zanRegPaths.h"
#include "platform/codepage.h"
#include "platform/registry.h"

namespace {

// Sets the host setting for the life of the object, then removes it again.
class THostSetting {
public:
  explicit THostSetting(const std::string& value) {
    TRegistry reg;
    EXPECT_TRUE(reg.OpenKey(GetAppRegKeySettings(), true));
    reg.WriteString(MapServiceHostValueName, value);
  }
  ~THostSetting() {
    TRegistry reg;
    if (reg.OpenKey(GetAppRegKeySettings(), false)) reg.DeleteValue(MapServiceHostValueName);
  }
};

TEST(MapCardPass, ServiceAddresses) {
  struct Case {
    const char* address;
    bool map;
  } cases[] = {
      {"http://maps.google.com/maps?q=diner", true},
      {"HTTP://MAPS.GOOGLE.COM/", true},
      {"https://maps.google.com/maps", true},
      {"  \tmaps.google.com/maps\r\n", true},
      {"Maps.Google.Com", true},
      {"ftp://maps.google.com/", false},        // another scheme
      {"http://www.maps.google.com/", false},   // a further sub-domain
      {"http://www.google.com/maps", false},
      {"http://https://maps.google.com", true}, // both prefixes go, in that order
      {"https://http://maps.google.com", false},
      {"", false},
      {"   ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsMapServiceURL(c.address), c.map) << c.address;
}

TEST(MapCardPass, TheHostIsASetting) {
  EXPECT_EQ(MapServiceHost(), "maps.google.com");
  {
    THostSetting setting(" Maps.Example.ORG ");
    EXPECT_EQ(MapServiceHost(), "Maps.Example.ORG");
    EXPECT_TRUE(IsMapServiceURL("https://maps.example.org/place/1"));
    EXPECT_FALSE(IsMapServiceURL("http://maps.google.com/"));
  }
  {
    THostSetting blank("  ");  // a blank setting counts as none
    EXPECT_EQ(MapServiceHost(), "maps.google.com");
  }
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(GetAppRegKeySettings(), true));
    reg.WriteInteger(MapServiceHostValueName, 7);  // not a text: unreadable, so none
    EXPECT_EQ(MapServiceHost(), "maps.google.com");
    reg.DeleteValue(MapServiceHostValueName);
  }
}

const char* const kCard =
    "<div class=\"basics selected vcard\">"
    "<span class=\"fn org\">Joe's Diner</span>"
    "<div class=\"rating\">4 stars - 12 reviews</div>"
    "<div class=\"adr\"><span class=\"street-address\">1 Main St</span>, "
    "<span class=\"locality\">Springfield</span></div></div>";

TEST(MapCardPass, ACardReadsNameThenAddress) {
  std::string text = "x";
  ASSERT_TRUE(ExtractMapCard(kCard, text));
  EXPECT_EQ(text,
            "<div class=\"basics selected vcard\">"
            "<span class=\"fn org\">Joe's Diner</span><BR>Address: "
            "<span class=\"street-address\">1 Main St</span>, "
            "<span class=\"locality\">Springfield</span></div></div>");
  EXPECT_EQ(ConvertHTMLForCapture(kCard, "http://maps.google.com/maps?q=diner"),
            "Joe's Diner\rAddress: 1 Main St, Springfield\r\r");
  // On another page the card is left as it is.
  EXPECT_EQ(ConvertHTMLForCapture(kCard, "http://example.com/"),
            "Joe's Diner4 stars - 12 reviews\r1 Main St, Springfield\r\r");
}

TEST(MapCardPass, CardsThatAreNotRewritten) {
  std::string text = "x";
  // No card: the div lacks one of the three classes, or spells one in another case.
  EXPECT_FALSE(ExtractMapCard("<div class=\"basics vcard\"><span class=\"fn org\">A</span>"
                              "<span class=street-address>B</span></div>", text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(ExtractMapCard("<div class=\"basics Selected vcard\"><span class=\"fn org\">A</span>"
                              "<span class=street-address>B</span></div>", text));
  // A card whose name stands at its end, with no address.
  EXPECT_FALSE(ExtractMapCard("<div class=\"basics selected vcard\">x<span class=\"fn org\">A</span></div>", text));
  // The address span starts inside the name span: skipped, nothing queued.
  EXPECT_FALSE(ExtractMapCard("<div class=\"basics selected vcard\"><span class=\"fn org\">A "
                              "<span class=street-address>B</span></span></div>", text));
  // The address comes before the name.
  EXPECT_FALSE(ExtractMapCard("<div class=\"basics selected vcard\"><span class=street-address>B</span>"
                              "<span class=\"fn org\">A</span></div>", text));
  EXPECT_EQ(text, "");
  // A span outside the card does not count.
  EXPECT_FALSE(ExtractMapCard("<div class=\"basics selected vcard\"><span class=\"fn org\">A</span></div>"
                              "<span class=street-address>B</span>", text));
}

TEST(MapCardPass, OnlyCardsWithBothSpansAreRewritten) {
  // The second card follows the first with nothing between them, or with a line break: it is
  // not inside the first either way.
  for (const char* between : {"", "\n"}) {
    const std::string html =
        std::string("<div class=\"basics selected vcard\"><span class=\"fn org\">A</span>x</div>") +
        between +
        "<div class=\"vcard selected basics\"><span class=\"fn org\">B</span>y"
        "<span class=\"street-address\">2 Elm</span></div>";
    std::string text;
    ASSERT_TRUE(ExtractMapCard(html, text)) << between;
    EXPECT_EQ(text,
              std::string("<div class=\"basics selected vcard\"><span class=\"fn org\">A</span>x</div>") +
                  between +
                  "<div class=\"vcard selected basics\"><span class=\"fn org\">B</span><BR>Address: "
                  "<span class=\"street-address\">2 Elm</span></div>");
  }
}

TEST(MapCardPass, NestedCardsLeaveOnlyTheOuter) {
  const std::string html =
      "<div class=\"basics selected vcard\"><span class=\"fn org\">Outer</span>o"
      "<div class=\"basics selected vcard\"><span class=\"fn org\">Inner</span>i"
      "<span class=\"street-address\">3 Oak</span></div></div>";
  std::string text;
  ASSERT_TRUE(ExtractMapCard(html, text));
  // One replacement, from the outer name to the first address inside the outer card.
  EXPECT_EQ(text,
            "<div class=\"basics selected vcard\"><span class=\"fn org\">Outer</span><BR>Address: "
            "<span class=\"street-address\">3 Oak</span></div></div>");
}

TEST(MapCardPass, ASpanThatIsBothIsTheName) {
  const std::string html =
      "<div class=\"basics selected vcard\"><span class=\"fn org street-address\">A</span>z"
      "<span class=\"street-address\">4 Pine</span></div>";
  std::string text;
  ASSERT_TRUE(ExtractMapCard(html, text));
  EXPECT_EQ(text,
            "<div class=\"basics selected vcard\"><span class=\"fn org street-address\">A</span>"
            "<BR>Address: <span class=\"street-address\">4 Pine</span></div>");
}

TEST(MapCardPass, AdjacentSpansKeepTheAddressTag) {
  // Nothing stands between the name's end tag and the address's start tag: the label goes
  // in between and the address's '<' stays.
  const std::string html =
      "<div class=\"basics selected vcard\"><span class=\"fn org\">A</span>"
      "<span class=\"street-address\">5 Ash</span></div>";
  std::string text;
  ASSERT_TRUE(ExtractMapCard(html, text));
  EXPECT_EQ(text,
            "<div class=\"basics selected vcard\"><span class=\"fn org\">A</span><BR>Address: "
            "<span class=\"street-address\">5 Ash</span></div>");
  EXPECT_EQ(ConvertHTMLForCapture(html, "maps.google.com"), "A\rAddress: 5 Ash\r");
}

// The doubly encoded no-break space as the clipboard layer hands it on.
const std::string kMarker("\xC2\xA0", 2);

TEST(SkypePass, DeletesStretchesBetweenMarkers) {
  const std::string html = "<i>skype:span</i>AB" + kMarker + "begin" + kMarker + "<b>x</b>";
  std::string text;
  ASSERT_TRUE(RemoveSkypeMarkup(html, text));
  EXPECT_EQ(text, "<i>skype:span</i>AB<b>x</b>");
}

// The page's bytes as the clipboard holds them (UTF-8, the no-break space encoded twice) reach
// the pass as its marker once the clipboard edge has decoded them.
TEST(SkypePass, FindsTheMarkerAfterTheClipboardDecoding) {
  const std::string clipboard = "<i>skype:span</i>AB\xC3\x82\xC2\xA0" "begin\xC3\x82\xC2\xA0<b>x</b>";
  std::string text;
  ASSERT_TRUE(RemoveSkypeMarkup(codepage::Utf8ToCp1252(clipboard), text));
  EXPECT_EQ(text, "<i>skype:span</i>AB<b>x</b>");
}

TEST(SkypePass, MarkersAroundATagStay) {
  const std::string html = "<i>skype:span</i>" + kMarker + "<b>" + kMarker + "<b>";
  std::string text = "x";
  EXPECT_FALSE(RemoveSkypeMarkup(html, text));
  EXPECT_EQ(text, "");
}

TEST(SkypePass, TheFirstMarkerMayGoAlone) {
  // From position 5 on, the first marker is found again as the second one: with no '<' in
  // between it is deleted by itself.
  const std::string html = "skype:spanxx" + kMarker + "y<b>";
  std::string text;
  ASSERT_TRUE(RemoveSkypeMarkup(html, text));
  EXPECT_EQ(text, "skype:spanxxy<b>");
}

TEST(SkypePass, TheMarkerTextDecidesWhetherItRuns) {
  const std::string marked = "a" + kMarker + "b" + kMarker + "<c>";
  std::string text;
  EXPECT_FALSE(RemoveSkypeMarkup(marked, text));  // no "skype:span": unchanged
  EXPECT_EQ(text, marked);
  ASSERT_TRUE(RemoveSkypeMarkup("<SPAN class=SKYPE:SPAN>" + marked, text));  // any letter case
  EXPECT_EQ(text, "<SPAN class=SKYPE:SPAN>a<c>");
  EXPECT_FALSE(RemoveSkypeMarkup("<p>skype:span</p> no markers", text));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(HasSkypeSpan("x skype:span"));
  EXPECT_FALSE(HasSkypeSpan("x Skype:span"));  // the caller lower-cases
}

TEST(SkypePass, OverlappingStretchesMerge) {
  const std::string html = "<u>skype:span</u>" + kMarker + "1" + kMarker + "2" + kMarker + "<b>";
  std::string text;
  ASSERT_TRUE(RemoveSkypeMarkup(html, text));
  EXPECT_EQ(text, "<u>skype:span</u><b>");
}

TEST(SkypePass, MarkersWithoutATagAfterThemStay) {
  // A '<' must come later for the look at the next marker to happen.
  const std::string html = "<u>skype:span</u>" + kMarker + "1" + kMarker;
  std::string text;
  EXPECT_FALSE(RemoveSkypeMarkup(html, text));
}

TEST(HTMLForCapture, ThePassesNeverBothApply) {
  // A map page whose card is rewritten is not given to the Skype pass.
  const std::string card =
      "<div class=\"basics selected vcard\"><span class=\"fn org\">A</span>skype:span" + kMarker +
      "x" + kMarker + "<span class=\"street-address\">B</span></div>";
  EXPECT_EQ(ConvertHTMLForCapture(card, "http://maps.google.com/"), "A\rAddress: B\r");
  // Elsewhere the Skype pass runs.
  EXPECT_EQ(ConvertHTMLForCapture(card, ""), "Askype:spanB\r");
  // A map page without a card to rewrite goes to the Skype pass.
  const std::string plain = "<p>skype:span" + kMarker + "+1 555" + kMarker + "<b>Call</b>";
  EXPECT_EQ(ConvertHTMLForCapture(plain, "http://maps.google.com/"), "\rskype:spanCall");
  EXPECT_EQ(ConvertHTMLForCapture("", ""), "");
}

}  // namespace
