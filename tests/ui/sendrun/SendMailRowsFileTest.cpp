/*
 * Checks that row indices pick document rows in the order asked, repeats included, while -1, 2 and
 * a null document give none.
 */
#include "ui/sendrun/SendMailRowsFile.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "text/csv/Csv.h"

namespace {

TEST(SendMailRowsFileTest, RowsOutsideTheDocumentAreSkipped) {
    TCsv csv;
    ASSERT_TRUE(csv.LoadFromString(QStringLiteral("a\r\nb\r\n"), 0));
    EXPECT_EQ(TSendMailRowsFile::Rows(&csv, {1, -1, 2, 1, 0}), (TStringDynArrayArray{{"b"}, {"b"}, {"a"}}));
    EXPECT_TRUE(TSendMailRowsFile::Rows(nullptr, {0}).isEmpty());
}

}  // namespace
