/*
 * Exercises the list of named servers and its two file layouts. The older layout keeps one server
 * directly in the given section; the numbered one keeps Count and ItemIndex there and each server
 * in a section with its index appended. Loading replaces the list and picks the layout by Count,
 * and saving writes the numbered layout and clears away what no longer belongs. The selected index
 * is part of the list's state and of its equality, and copies own their servers.
 */
#include "mail/project/NamedMailServerConfigList.h"

#include <gtest/gtest.h>

#include "support/ScopedXdgHome.h"

#include "support/QtPrinters.h"
#include "text/ini/IniFile.h"

namespace {

// Without a password argument the server gets an empty one, which is stored as an empty value.
std::unique_ptr<TNamedMailServerConfig> Server(const QString& name, const QString& host,
                                               const QString& password = QString()) {
    auto server = std::make_unique<TNamedMailServerConfig>(name);
    server->SetSmtpServer(host);
    server->SetSmtpPassword(password);
    return server;
}

class NamedMailServerConfigListTest : public testing::Test {
protected:
    ScopedXdgHome FHome;
};

TEST_F(NamedMailServerConfigListTest, OlderSingleServerLayout) {
    TMemIniFile ini;
    // There is no Count key, so the section itself is read as one server, which is also selected.
    ini.SetText("[SendMailParam]\r\nSmtpServer=mail.example.jp\r\nSmtpPassword=plain\r\nItemIndex=5\r\n");
    TNamedMailServerConfigList list;
    list.LoadFromIni(ini, "SendMailParam");
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetItemIndex(), 0);  // "ItemIndex" is not read in this layout
    EXPECT_EQ(list.GetSelectedItem()->GetName(), "mail.example.jp");
    EXPECT_EQ(list.GetSelectedItem()->GetSmtpPassword(), "plain");

    // Saving moves it to the numbered layout and leaves no readable password in the old place.
    list.SaveToIni(ini, "SendMailParam");
    EXPECT_EQ(ini.ReadSection("SendMailParam"), (QStringList{"ItemIndex", "Count"}));
    // Searches the whole text, so the password must be unreadable in the new SendMailParam0
    // section too.
    EXPECT_FALSE(ini.GetText().contains("plain"));
    TNamedMailServerConfigList again;
    again.LoadFromIni(ini, "SendMailParam");
    EXPECT_TRUE(again.Equals(list));
}

TEST_F(NamedMailServerConfigListTest, CountsFromTheFile) {
    // A usable Count is cut to the number of sections in the file: 2000000000 with [P] and [P0]
    // gives 2, the second server being all defaults. A negative or non-numeric Count falls back to
    // the older layout with one selected server. ItemIndex is not checked against the count, so 2
    // stays with an empty list.
    const struct {
        const char* text;
        int count;
        int itemIndex;
    } cases[] = {
        {"[P]\r\nCount=0\r\n", 0, -1},
        {"[P]\r\nCount=0\r\nItemIndex=2\r\n", 0, 2},
        {"[P]\r\nCount=2\r\nItemIndex=1\r\n[P0]\r\nName=a\r\n", 2, 1},  // a missing section gives defaults
        {"[P]\r\nCount=2000000000\r\n[P0]\r\nName=a\r\n", 2, -1},       // bounded by the sections held
        {"[P]\r\nCount=-7\r\nSmtpServer=h\r\n", 1, 0},                  // negative: the older layout
        {"[P]\r\nCount=x\r\nSmtpServer=h\r\n", 1, 0},
        {"[P]\r\n", 1, 0},              // an empty section is the older layout too
        {"[Q]\r\nCount=3\r\n", 0, -1},  // no section: no servers
    };
    for (const auto& c : cases) {
        TMemIniFile ini;
        ini.SetText(c.text);
        TNamedMailServerConfigList list;
        // This server must be gone after each load, even when the section is missing, which shows
        // that loading replaces instead of appending.
        list.Add(Server("old", "old"));
        list.LoadFromIni(ini, "P");
        EXPECT_EQ(list.GetCount(), c.count) << c.text;
        EXPECT_EQ(list.GetItemIndex(), c.itemIndex) << c.text;
    }
    TMemIniFile ini;
    ini.SetText("[P]\r\nCount=2\r\nItemIndex=1\r\n[P0]\r\nName=a\r\n");
    TNamedMailServerConfigList list;
    list.LoadFromIni(ini, "P");
    EXPECT_EQ(list.GetItems(1)->GetName(), "");
    EXPECT_EQ(list.GetItems(1)->GetSmtpServerPort(), 25);
}

TEST_F(NamedMailServerConfigListTest, SaveDropsNumberedSectionsBeyondTheCount) {
    TMemIniFile ini;
    TNamedMailServerConfigList list;
    list.Add(Server("a", "a.example.jp", "pa"));
    list.Add(Server("b", "b.example.jp", "pb"));
    list.Add(Server("c", "c.example.jp", "pc"));
    list.SetItemIndex(2);
    list.SaveToIni(ini, "SendMailParam");
    // Number 9 lies beyond a gap, so a cleanup that stopped at the first missing number would
    // leave its password behind. "Other" lacks the prefix and must stay.
    ini.WriteString("SendMailParam9", "SmtpPassword", "stale");
    ini.WriteString("Other", "k", "v");

    // Deleting the first server moves b and c down to 0 and 1, so section 2 becomes stale and
    // index 0 now selects b with "pb".
    list.Delete(0);
    list.SetItemIndex(0);
    list.SaveToIni(ini, "SendMailParam");
    EXPECT_EQ(ini.ReadSections(),
              (QStringList{"SendMailParam", "SendMailParam0", "SendMailParam1", "Other"}));
    EXPECT_EQ(ini.ReadInteger("SendMailParam", "Count", -1), 2);

    TNamedMailServerConfigList loaded;
    // Section names match without regard to case, for the numbered sections derived from this name
    // as well.
    loaded.LoadFromIni(ini, "sendmailparam");
    EXPECT_TRUE(loaded.Equals(list));
    EXPECT_EQ(loaded.GetSelectedItem()->GetSmtpPassword(), "pb");
}

TEST_F(NamedMailServerConfigListTest, EqualityCopiesAndIndexErrors) {
    TNamedMailServerConfigList list;
    list.Add(Server("a", "a"));
    list.Add(Server("b", "b"));
    list.SetItemIndex(1);

    TNamedMailServerConfigList copy(list);
    EXPECT_TRUE(copy.Equals(list));
    EXPECT_NE(copy.GetItems(0), list.GetItems(0));  // deep copies
    copy.GetItems(0)->SetName("changed");
    EXPECT_EQ(list.GetItems(0)->GetName(), "a");
    EXPECT_FALSE(copy.Equals(list));

    // The same two servers and the same index, but in the other order: position counts in Equals.
    TNamedMailServerConfigList reversed;
    reversed.Add(Server("b", "b"));
    reversed.Add(Server("a", "a"));
    reversed.SetItemIndex(1);
    EXPECT_FALSE(reversed.Equals(list));
    copy.Assign(list);
    copy.SetItemIndex(0);
    EXPECT_FALSE(copy.Equals(list));

    EXPECT_EQ(list.GetItems(2), nullptr);
    EXPECT_EQ(list.GetItems(-1), nullptr);
    // An index out of range is ignored by Delete and SetItems and gives nullptr from the getters,
    // so callers must test the selected server before using it.
    list.Delete(5);
    list.SetItems(7, Server("x", "x"));
    EXPECT_EQ(list.GetCount(), 2);
    list.SetItems(0, Server("x", "x"));
    EXPECT_EQ(list.GetItems(0)->GetName(), "x");
    list.SetItemIndex(2);
    EXPECT_EQ(list.GetSelectedItem(), nullptr);
    list.SetItemIndex(-1);
    EXPECT_EQ(list.GetSelectedItem(), nullptr);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetItemIndex(), -1);
}

}  // namespace
