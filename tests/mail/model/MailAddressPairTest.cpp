#include "mail/model/MailAddressPair.h"

#include <gtest/gtest.h>

#include "support/MailAddressPairs.h"
#include "support/QtPrinters.h"

namespace {

TEST(MailAddressPair, TextFormsGoThroughTheMailboxText) {
    const IMailAddressPairPtr pair = EMail::CreateMailAddressPair("\"Lee, Ann\" <ann@example.com>");
    EXPECT_EQ(pair->GetName(), "Lee, Ann");
    EXPECT_EQ(pair->GetAddress(), "ann@example.com");
    EXPECT_EQ(pair->GetText(), "\"Lee, Ann\" <ann@example.com>");
    pair->SetText("bob@example.com");
    // SetText replaces both parts: a text without a name clears the earlier "Lee, Ann".
    EXPECT_EQ(pair->GetName(), "");
    EXPECT_EQ(pair->GetAddress(), "bob@example.com");
}

TEST(MailAddressPair, EqualityIsExactAndClonesAreIndependent) {
    const IMailAddressPairPtr pair = EMail::CreateMailAddressPair("Ann", "ann@example.com");
    const IMailAddressPairPtr clone = pair->Clone();
    // Compares the pointers, not the contents: the clone must be another object, or the SetAddress
    // below would change the original as well.
    EXPECT_NE(clone, pair);
    EXPECT_TRUE(clone->Equal(*pair));
    EXPECT_FALSE(clone->NotEqual(*pair));
    clone->SetAddress("ANN@example.com");
    EXPECT_TRUE(clone->NotEqual(*pair));
    EXPECT_EQ(pair->GetAddress(), "ann@example.com");
    EXPECT_FALSE(EMail::CreateMailAddressPair("ann", "ann@example.com")->Equal(*pair));
}

TEST(MailAddressPair, ListTexts) {
    const TMailAddressPairDynArray pairs = Pairs({{"", "a@example.com"}, {"Ann", "b@example.com"}});
    EXPECT_EQ(MailData::ToText(pairs), "a@example.com, Ann <b@example.com>");
    EXPECT_EQ(MailAddressPair::ToCommaText(pairs), MailData::ToText(pairs));
    // A "," separator gives the same text as the default, with a blank after each comma; the ";"
    // in the next check is put in without one.
    EXPECT_EQ(MailAddressPair::ToCommaText(pairs, ","), MailData::ToText(pairs));
    EXPECT_EQ(MailAddressPair::ToCommaText(pairs, ";"), "a@example.com;Ann <b@example.com>");
    EXPECT_EQ(MailData::ToText({}), "");

    const TMailAddressPairDynArray parsed = MailData::ToMailAddressList(MailData::ToText(pairs));
    EXPECT_TRUE(EMail::Equal(parsed, pairs));
}

TEST(MailAddressPair, ArraysCompareElementWise) {
    const TMailAddressPairDynArray pairs = Pairs({{"A", "a@x"}, {"B", "b@x"}});
    const TMailAddressPairDynArray clone = MailAddressPairDynArray::Clone(pairs);
    ASSERT_EQ(clone.size(), 2u);
    EXPECT_NE(clone[0], pairs[0]);
    EXPECT_TRUE(EMail::Equal(clone, pairs));
    EXPECT_TRUE(EMail::Equal({}, {}));
    // Arrays of different length are unequal even where the shared part matches.
    EXPECT_FALSE(EMail::Equal(pairs, Pairs({{"A", "a@x"}})));
    EXPECT_FALSE(EMail::Equal(pairs, Pairs({{"A", "a@x"}, {"B", "c@x"}})));
}

// The length decides first, then the elements in turn, by name and then by address. In the fourth
// check "B" sorts before "C" and gives -1, although the address b@x sorts after a@x.
TEST(MailAddressPair, Comparer) {
    const auto compare = &TMailAddressPairDynArrayComparer::Compare;
    const TMailAddressPairDynArray ab = Pairs({{"A", "a@x"}, {"B", "b@x"}});
    EXPECT_EQ(compare(ab, Pairs({{"A", "a@x"}, {"B", "b@x"}})), 0);
    EXPECT_EQ(compare(Pairs({{"Z", "z@x"}}), ab), -1);  // shorter first, whatever it holds
    EXPECT_EQ(compare(ab, Pairs({{"Z", "z@x"}})), 1);
    EXPECT_EQ(compare(ab, Pairs({{"A", "a@x"}, {"C", "a@x"}})), -1);      // the name decides first
    EXPECT_EQ(compare(ab, Pairs({{"A", "a@x"}, {"B", "a@x"}})), 1);       // then the address
    EXPECT_EQ(compare(Pairs({{"a", "a@x"}}), Pairs({{"B", "a@x"}})), 1);  // ordinal: "a" after "B"
}

}  // namespace
