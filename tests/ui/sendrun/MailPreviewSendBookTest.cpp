// The preview's send bookkeeping: which built mails a further run still offers.
#include "ui/sendrun/MailPreviewSendBook.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/QtPrinters.h"

namespace {

TEST(MailPreviewSendBookTest, ASecondRunOffersOnlyTheMailsNotSent) {
    std::vector<TRowMailData> mails;
    for (int row = 10; row < 15; ++row)
        mails.emplace_back(row, EMail::CreateMailData());
    const auto rows = [](const std::vector<TRowMailData>& list) {
        std::vector<int> keys;
        for (const auto& mail : list)
            keys.push_back(mail.first);
        return keys;
    };
    TMailPreviewSendBook book;
    book.Reset(mails.size());
    EXPECT_EQ(rows(book.Unsent(mails)), (std::vector<int>{10, 11, 12, 13, 14}));
    book.MarkSent({0, 2});
    const std::vector<TRowMailData> second = book.Unsent(mails);
    EXPECT_EQ(rows(second), (std::vector<int>{11, 13, 14}));
    EXPECT_EQ(second[0].second, mails[1].second);  // the built mail itself, shared
    EXPECT_EQ(book.Offered(), (std::vector<size_t>{1, 3, 4}));
    // Positions are those of the list offered last; unknown ones are ignored.
    book.MarkSent({1, -1, 3});
    EXPECT_EQ(rows(book.Unsent(mails)), (std::vector<int>{11, 14}));
    EXPECT_EQ(book.SentCount(), 3u);
    book.MarkSent({0, 1});
    EXPECT_TRUE(book.Unsent(mails).empty());
    // A new build starts with nothing sent.
    book.Reset(mails.size());
    EXPECT_EQ(book.Unsent(mails).size(), 5u);
}

}  // namespace
