#pragma once
// The texts besides the name and the lists that the intake tests give a client's contact, and
// what the record read from it holds of them: the same sample in each test of the intake.

#include <gtest/gtest.h>

#include "components/contacts/Tova_Contact.h"
#include "exporter/core/XELT_TLB.h"

namespace intakesample {

// The source, SIC, biography and notes, position 4, reference only, the creator, the group and
// the four user texts.
inline void SetOtherTexts(XELT::IContact* Contact) {
  Contact->Set_SourceURL("http://src");
  Contact->Set_SIC("3599");
  Contact->Set_Biography("bio");
  Contact->Set_Notes("notes");
  Contact->Set_Position(4);
  Contact->Set_ReferenceOnly(true);
  Contact->Set_CreatedBy("me");
  Contact->Set_GroupName("g");
  Contact->Set_User1("u1");
  Contact->Set_User2("u2");
  Contact->Set_User3("u3");
  Contact->Set_User4("u4");
}

// The record holds the texts SetOtherTexts gave.
inline void ExpectOtherTexts(const TTovaContact& Record) {
  const TTovaContactTexts& texts = Record.Extra();
  EXPECT_EQ(Record.SourceURL + "|" + texts.SIC + "|" + texts.Biography + "|" + texts.Notes,
            "http://src|3599|bio|notes");
  EXPECT_EQ(Record.Position, 4);
  EXPECT_TRUE(Record.ReferenceOnly);
  EXPECT_EQ(texts.CreatedBy + "|" + texts.GroupName + "|" + texts.User1 + texts.User2 + texts.User3 + texts.User4,
            "me|g|u1u2u3u4");
}

// The one address of the sample, and the record holding it alone.
inline void AddAddress(XELT::IContact* Contact) {
  Contact->Get_AddressList()->AddEx("1 Main", "Suite 2", "Springfield", "IL", "62701", "USA");
}

inline void ExpectTheAddress(const TTovaContact& Record) {
  ASSERT_EQ(Record.AddressCount(), 1);
  const TkvrAddress* a = Record.GetAddress(0);
  EXPECT_EQ(a->Line1 + "|" + a->Line2 + "|" + a->City + "|" + a->State + "|" + a->PostalCode + "|" + a->Country,
            "1 Main|Suite 2|Springfield|IL|62701|USA");
}

}  // namespace intakesample
