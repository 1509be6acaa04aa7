#include "ui/template/MailHeaderRows.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {

TEST(MailHeaderRowsTest, AddReplacesTheRowOfTheSameNameWhateverItsCase) {
    TMailHeaderRows rows;
    using R = TMailHeaderRows::TAddResult;
    EXPECT_EQ(rows.AddHeader("Reply-To", "a@example.com"), R::Appended);
    EXPECT_EQ(rows.AddHeader("X-Campaign", "<#p col=\"B\">"), R::Appended);
    EXPECT_EQ(rows.AddHeader("reply-to", "b@example.com"), R::Replaced);
    EXPECT_EQ(rows.AddHeader("Organization", ""), R::Ignored);
    EXPECT_EQ(rows.AddHeader(" \t", "x"), R::Ignored);
    EXPECT_EQ(rows.GetHeaders(), (QStringList{"reply-to=b@example.com", "X-Campaign=<#p col=\"B\">"}));
    EXPECT_EQ(rows.GetRows()[0].FName, "reply-to");

    // What the sender could not write, or the template could not store, is refused.
    for (const QString& name :
         {QStringLiteral("Reply-To "), QStringLiteral("X Y"), QStringLiteral("X:Y"), QStringLiteral("X=Y"),
          QStringLiteral("Ｒｅｐｌｙ"), QStringLiteral("X-ﾃｽﾄ"), QStringLiteral("X-é")})
        EXPECT_EQ(rows.AddHeader(name, "v"), R::RefusedName) << name.toStdString();
    EXPECT_EQ(rows.AddHeader("X-Id", "a\r\nBcc: x@example.com"), R::RefusedData);
    EXPECT_EQ(rows.GetRows().size(), 2u);
}

TEST(MailHeaderRowsTest, StoredLinesAreShownAsTheTemplateSendsThem) {
    TMailHeaderRows rows;
    rows.SetHeaders({"Reply-To=a@example.com", "REPLY-TO=b@example.com", "=nameless",
                     "Empty=", "Ｘ-ヘッダ=kept", "Precedence=bulk=yes"});
    ASSERT_EQ(rows.GetRows().size(), 3u);
    EXPECT_EQ(rows.GetRows()[0].FName, "REPLY-TO");
    EXPECT_EQ(rows.GetRows()[0].FData, "a@example.com");
    // Kept so that it can be seen and deleted; the send check names it.
    EXPECT_EQ(rows.GetRows()[1].FName, "Ｘ-ヘッダ");
    EXPECT_EQ(rows.GetRows()[2].FData, "bulk=yes");
    rows.Delete(1);
    rows.Delete(7);
    EXPECT_EQ(rows.GetHeaders(), (QStringList{"REPLY-TO=a@example.com", "Precedence=bulk=yes"}));
}

}  // namespace
