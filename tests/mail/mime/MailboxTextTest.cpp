/*
 * Checks TMailboxText in both directions: Print makes one text from a name and an address, Parse
 * takes such a text apart, and ParseList does so for a comma-separated list. PrintCases serves
 * both directions, so each row states that printing and parsing undo each other. Forms that can be
 * read but that Print writes differently have their own tables further down.
 */
#include "mail/mime/MailboxText.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "support/QtPrinters.h"

namespace {

// Name and address are the input for printing and the expected result of parsing; text is the
// reverse. A row that holds in one direction only doesn't belong in PrintCases.
struct TPrintCase {
    const char16_t* name;
    const char16_t* address;
    const char16_t* text;
};

const TPrintCase PrintCases[] = {
    {u"", u"a@example.com", u"a@example.com"},
    {u"Ann", u"ann@example.com", u"Ann <ann@example.com>"},
    {u"Ann Lee", u"ann@example.com", u"Ann Lee <ann@example.com>"},
    {u"O'Neil", u"o@example.com", u"O'Neil <o@example.com>"},
    {u"山田", u"y@example.jp", u"\"山田\" <y@example.jp>"},
    {u"A. Lee", u"a@example.com", u"\"A. Lee\" <a@example.com>"},
    {u"a\"b\\c", u"x@example.com", u"\"a\\\"b\\\\c\" <x@example.com>"},
    {u"Ann", u"", u"Ann <>"},
    {u"", u"", u""},
    {u"", u"a b@example.com", u"\"a b\"@example.com"},
    {u"", u"a\"b@example.com", u"\"a\\\"b\"@example.com"},
    {u"", u"a@b@example.com", u"\"a@b\"@example.com"},
    {u"Ann", u"first.last@example.com", u"Ann <first.last@example.com>"},
    // A blank or comma after a dot is quoted too, or the text would not read back as one address.
    {u"", u"a.b c@example.com", u"\"a.b c\"@example.com"},
    {u"", u"a.b,c@example.com", u"\"a.b,c\"@example.com"},
    {u"", u".a..b.@example.com", u".a..b.@example.com"},
};

TEST(MailboxText, PrintsRfc5322Mailboxes) {
    for (const TPrintCase& c : PrintCases)
        EXPECT_EQ(TMailboxText::Print(QString::fromUtf16(c.name), QString::fromUtf16(c.address)),
                  QString::fromUtf16(c.text))
            << QString::fromUtf16(c.text).toStdString();
}

// This can't be a row of PrintCases: the names match when case is ignored, the printed text drops
// the name, and parsing could not bring it back. The angle brackets stay, unlike for an empty
// name.
TEST(MailboxText, NameEqualToAddressIsLeftOut) {
    EXPECT_EQ(TMailboxText::Print("ANN@example.com", "ann@example.com"), "<ann@example.com>");
}

TEST(MailboxText, ParsesWhatItPrints) {
    QStringList texts;
    // Pointers to the rows that went into the joined text, so that position i of the parsed list
    // can be matched to its row although some rows are skipped.
    std::vector<const TPrintCase*> listed;
    for (const TPrintCase& c : PrintCases) {
        const TMailboxText::TMailbox mailbox = TMailboxText::Parse(QString::fromUtf16(c.text));
        EXPECT_EQ(mailbox.Name, QString::fromUtf16(c.name)) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(mailbox.Address, QString::fromUtf16(c.address)) << QString::fromUtf16(c.text).toStdString();
        // Rows without an address stay out of the list, since ParseList drops such entries. That
        // leaves 14 of the 16 rows.
        if (*c.address) {
            texts << QString::fromUtf16(c.text);
            listed.push_back(&c);
        }
    }
    // Joined into one address list, the texts read back as the same mailboxes.
    const std::vector<TMailboxText::TMailbox> list = TMailboxText::ParseList(texts.join(u", "));
    // The loop below indexes listed by the size of list, so unequal sizes must stop the test here.
    ASSERT_EQ(list.size(), listed.size());
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i].Address, QString::fromUtf16(listed[i]->address));
}

// Runs of blanks shrink to one in an unquoted name but stay inside quotes. A comment in
// parentheses serves as the name when there is no other, and is dropped when there is one. A
// missing ">" at the end is tolerated.
TEST(MailboxText, ParsesOtherMailboxForms) {
    const struct {
        const char16_t* text;
        const char16_t* name;
        const char16_t* address;
    } cases[] = {
        {u"  Ann    Lee  < ann@example.com > ", u"Ann Lee", u"ann@example.com"},
        {u"\"山田  太郎\" <y@example.jp>", u"山田  太郎", u"y@example.jp"},
        {u"ann@example.com (Ann Lee)", u"Ann Lee", u"ann@example.com"},
        {u"Ann (the boss) <ann@example.com>", u"Ann", u"ann@example.com"},
        {u"\"a <b>\" <c@example.com>", u"a <b>", u"c@example.com"},
        {u"Ann <ann@example.com", u"Ann", u"ann@example.com"},
    };
    for (const auto& c : cases) {
        const TMailboxText::TMailbox mailbox = TMailboxText::Parse(QString::fromUtf16(c.text));
        EXPECT_EQ(mailbox.Name, QString::fromUtf16(c.name)) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(mailbox.Address, QString::fromUtf16(c.address)) << QString::fromUtf16(c.text).toStdString();
    }
}

// A comma inside quotes, parentheses or angle brackets doesn't separate mailboxes. Empty items and
// "<>" leave no entry, and a group such as "friends: ...;" gives its members without the label.
TEST(MailboxText, SplitsAddressLists) {
    const struct {
        const char16_t* text;
        std::vector<std::pair<const char16_t*, const char16_t*>> mailboxes;
    } cases[] = {
        {u"", {}},
        {u"  ", {}},
        {u"a@example.com, Ann <b@example.com>", {{u"", u"a@example.com"}, {u"Ann", u"b@example.com"}}},
        {u"\"Lee, Ann\" <a@example.com>,c@example.com",
         {{u"Lee, Ann", u"a@example.com"}, {u"", u"c@example.com"}}},
        {u"a@example.com (x, y)", {{u"x, y", u"a@example.com"}}},
        {u"<a,b@example.com>", {{u"", u"a,b@example.com"}}},
        {u"a@example.com,, <> ,b@example.com,", {{u"", u"a@example.com"}, {u"", u"b@example.com"}}},
        {u"friends: a@example.com, Ann <b@example.com>;, c@example.com",
         {{u"", u"a@example.com"}, {u"Ann", u"b@example.com"}, {u"", u"c@example.com"}}},
    };
    for (const auto& c : cases) {
        const auto parsed = TMailboxText::ParseList(QString::fromUtf16(c.text));
        // Stops the whole test, later rows included, because the loop below would otherwise index
        // past the shorter list.
        ASSERT_EQ(parsed.size(), c.mailboxes.size()) << QString::fromUtf16(c.text).toStdString();
        for (size_t i = 0; i < parsed.size(); ++i) {
            EXPECT_EQ(parsed[i].Name, QString::fromUtf16(c.mailboxes[i].first));
            EXPECT_EQ(parsed[i].Address, QString::fromUtf16(c.mailboxes[i].second));
        }
    }
}

}  // namespace
