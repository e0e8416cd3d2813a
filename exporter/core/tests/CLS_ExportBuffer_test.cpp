/*
 * Tests TExportBuffer, which collects the contacts written to it as QNXML text into an
 * accumulator, and TExportBufferDelivery, which fills a contact tree from a buffer only when that
 * buffer's __Access value names a live TExportBuffer. The first test feeds a run of good and bad
 * texts and checks the running count and order. The second tries a live buffer, then forged and
 * stale values, then no buffer at all.
 */
#include "exporter/core/CLS_ExportBuffer.h"

#include <gtest/gtest.h>

#include <string>

#include "components/base/settings/zanSimpleXML.h"
#include "components/contacts/Tova_Contact.h"

namespace {

// Builds the smallest contact element the tests need: one with only a LastName field.
std::string Person(const std::string& Last) {
  return "<Contact><Fields><LastName>" + Last + "</LastName></Fields></Contact>";
}

TEST(ExportBufferTest, WritesCollectInOrderAndRejectedTextsAddNothing) {
  TInterfaceRef<XELT::IExportBuffer> ref(new TExportBuffer());
  auto* buffer = dynamic_cast<TExportBuffer*>(ref.Get());
  struct TCase {
    std::string Text;
    bool Fails;
    int CountAfter;
  };
  // A bare Contact, a Contacts wrapper, an empty Contacts and a lower-case contacts nested under
  // another root are all accepted. Unclosed markup, a root without Contacts and empty text throw,
  // and the count stays where it was.
  const TCase cases[] = {
      {Person("Ann"), false, 1},
      {"<Contacts>" + Person("Bob") + "</Contacts>", false, 2},
      {"<Contacts/>", false, 2},
      {"<Root><contacts>" + Person("Cy") + "</contacts></Root>", false, 3},
      {"<Contacts><Contact>", true, 3},
      {"<Root/>", true, 3},
      {"", true, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    if (c.Fails) {
      EXPECT_THROW(ref->WriteQNXML(c.Text), Exception);
    }
    else EXPECT_NO_THROW(ref->WriteQNXML(c.Text));
    TTovaContactTree tree;
    // Filling a fresh tree each time shows the accumulator's running total, which only grows.
    buffer->Accumulator().Fill(tree);
    EXPECT_EQ(tree.Count(), c.CountAfter);
  }
  const std::string xml = buffer->Accumulator().Contacts().GetXML(true);
  EXPECT_LT(xml.find("Ann"), xml.find("Bob"));
  EXPECT_LT(xml.find("Bob"), xml.find("Cy"));
  try {
    ref->WriteQNXML("<Root/>");
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Invalid QNXML.  <Contacts> element not found");
  }
}

// A buffer of another kind (a client's own object, or a proxy of a buffer served elsewhere)
// whose identity value the exporter cannot vouch for.
class TForgedBuffer : public TAutoIntfObject, public virtual XELT::IExportBuffer {
public:
  // __Access reports the value given at construction, so the test can offer any identity value to
  // the delivery.
  explicit TForgedBuffer(int64_t Value) : TAutoIntfObject(XELT::DispIntf_IExportBuffer), FValue(Value) {}
  void WriteQNXML(std::string_view) override {}
  int64_t __Access() override { return FValue; }

private:
  int64_t FValue;
};

TEST(ExportBufferDeliveryTest, FillsFromALiveBufferAndRefusesAnyOtherValue) {
  TInterfaceRef<XELT::IExportBuffer> live(new TExportBuffer());
  live->WriteQNXML(Person("Ann"));
  {
    TExportBufferDelivery delivery(live);
    TTovaContactTree tree;
    delivery.Fill(tree);
    EXPECT_EQ(delivery.RecordCount, 1);
    // The identity value of a live buffer has its upper 32 bits clear.
    EXPECT_EQ(live->__Access() >> 32, 0);
  }
  int64_t gone = 0;
  {
    TInterfaceRef<XELT::IExportBuffer> dead(new TExportBuffer());
    gone = dead->__Access();
  }
  // Zero, minus one, a freed buffer's value, a live value plus 1000, a value beyond 32 bits and
  // the buffer's own pointer must each be refused.
  const int64_t forged[] = {0, -1, gone, live->__Access() + 1000, int64_t(1) << 40,
                            static_cast<int64_t>(reinterpret_cast<intptr_t>(live.Get()))};
  for (int64_t value : forged) {
    SCOPED_TRACE(value);
    TExportBufferDelivery delivery(TInterfaceRef<XELT::IExportBuffer>(new TForgedBuffer(value)));
    TTovaContactTree tree;
    try {
      delivery.Fill(tree);
      ADD_FAILURE() << "filled";
    } catch (const EAPI& e) {
      EXPECT_EQ(e.Message, TExportBufferDelivery::UnknownBufferMessage);
    }
    // A refused fill adds nothing to the tree.
    EXPECT_EQ(tree.Count(), 0);
  }
  // A delivery built around an empty reference also throws EAPI on Fill.
  TExportBufferDelivery empty{TInterfaceRef<XELT::IExportBuffer>()};
  TTovaContactTree tree;
  EXPECT_THROW(empty.Fill(tree), EAPI);
}

}  // namespace
